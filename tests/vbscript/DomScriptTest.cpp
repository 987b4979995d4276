/*
 * Runs VBScript hook functions against a small XML profile and checks both the values they return
 * and the changes they leave in the document. DomFixture loads the profile, binds the selection
 * prefix and parses the script; tests then pass nodes in as arguments and inspect the same nodes
 * from C++. Arguments assigned by a script come back through the fixture's stored argument list,
 * so they must be read before the next call replaces it. Two further tests cover engine start-up
 * with an error site and the conversion of results to C++ values.
 */
#include "ScriptTestSupport.h"

#include "vbscript/ScriptSite.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// The default xmlns puts the elements in the profile namespace, and XPath 1.0 does not apply a
// default namespace to unprefixed names, so queries spell them dfns:name. The attributes have no
// prefix and so belong to no namespace, which is why they are looked up by bare name.
const char* const Profile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<KivoProfile xmlns=\"http://www.kivocps.org/DataProfile\">"
    "<general_setting vox_level=\"3\" microphoneGain=\"2\"/>"
    "<channels><channel name=\"CH1\" tx_freq_ndx=\"0\"/><channel name=\"CH2\" tx_freq_ndx=\"1\"/></channels>"
    "</KivoProfile>";

const char* const Rules = R"(Option Explicit
' Hooks in the shape the data items call them.
Function SetVal(element, attr, newValue, msg, confirm, extra)
    If CLng(newValue) > 9 Then
        msg = 120
        SetVal = 1
        Exit Function
    End If
    element.setAttribute attr.nodeName, newValue
    extra = confirm + 1
    SetVal = 0
End Function

Function CanAddChild(channels)
    CanAddChild = channels.selectNodes("dfns:channel").length < 3
End Function

Function OnAddNew(channels)
    Dim c
    Set c = channels.ownerDocument.createNode(1, "channel", channels.namespaceURI)
    c.setAttribute "name", "CH" & (channels.childNodes.length + 1)
    channels.appendChild c
    Set OnAddNew = c
End Function

Function OnDelete(child, index, msg, confirm, extra)
    Dim parent
    Set parent = child.parentNode
    parent.removeChild child
    ' A removed node stays usable while it is held.
    msg = Len(child.getAttribute("name")) * 10 + parent.childNodes.length
    OnDelete = index
End Function

Function Names(root)
    Dim n, s
    For Each n In root.selectNodes("//dfns:channel")
        s = s & n.getAttribute("name") & ","
    Next
    Names = s
End Function

Function Inspect(root)
    Dim g, a, s, first
    Set g = root.selectSingleNode("dfns:general_setting")
    Set a = g.attributes
    s = g.nodeName & "|" & g.baseName & "|" & g.nodeType & "|" & a.length & "|" & a.item(0).nodeName & "|"
    s = s & a.getNamedItem("microphoneGain").value & "|" & IsNull(g.getAttribute("missing")) & "|"
    s = s & (g.parentNode Is root) & "|" & (root.firstChild Is g) & "|" & root.hasChildNodes & "|"
    s = s & TypeName(g) & "|" & TypeName(a.item(1)) & "|" & root.childNodes(1).nodeName & "|"
    s = s & (g.nextSibling.previousSibling Is g) & "|" & root.lastChild.tagName & "|" & IsNull(g.nodeValue) & "|"
    s = s & (root.selectSingleNode("dfns:nothing") Is Nothing) & "|" & root.ownerDocument.documentElement.nodeName
    Inspect = s
End Function

Function Rearrange(channels)
    Dim first, last, copy
    Set first = channels.firstChild
    Set last = channels.lastChild
    channels.insertBefore last, first
    Set copy = first.cloneNode(True)
    copy.setAttribute "name", "COPY"
    channels.replaceChild copy, first
    a = 1
    Rearrange = Names(channels.ownerDocument.documentElement)
End Function

Function Attrs(g)
    g.attributes.removeNamedItem "vox_level"
    g.removeAttribute "microphoneGain"
    g.setAttribute "added", True
    Dim at
    Set at = g.ownerDocument.createAttribute("fresh")
    at.value = "v"
    g.setAttributeNode at
    Attrs = g.xml
End Function
)";

// The ScriptFixture base is constructed first, so its error sink is already recording when this
// constructor parses the script, and a failed parse can print its first error.
struct DomFixture : ScriptFixture {
    XmlDocument doc;
    DomFixture()
    {
        EXPECT_TRUE(doc.loadXml(QString::fromUtf8(Profile)));
        // Must come before the first query, since select() and the scripts' own selectNodes calls
        // rely on the dfns prefix.
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        EXPECT_TRUE(load(QString::fromUtf8(Rules))) << (errors.empty() ? QString() : errors[0].siteText()).toStdString();
    }
    XmlNode select(const char* xpath) { return doc.selectSingleNode(QString::fromUtf8(xpath)); }
    ScriptCallResult call(const char* name, QVector<ScriptArg> args)
    {
        // The engine writes by-reference results into the list it is given, so the list has to
        // outlive the call for a test to read them.
        last = args;
        return engine.call(QString::fromUtf8(name), last);
    }
    QVector<ScriptArg> last;
};

} // namespace

TEST(VBScriptDom, SetValHookWritesOrRefusesWithOutputs)
{
    DomFixture f;
    XmlNode g = f.select("//dfns:general_setting");
    XmlNode attr = g.getAttributeNode(QStringLiteral("vox_level"));

    // CLng turns the string "7" into a number not above 9, so the attribute is written. This path
    // never assigns msg, which reads as 0, and extra becomes confirm + 1 = 2.
    ScriptCallResult r = f.call("SetVal", {ScriptArg::fromNode(g), ScriptArg::fromNode(attr), ScriptArg::fromAny(QStringLiteral("7")),
                                           ScriptArg::output(), ScriptArg::fromInt(1), ScriptArg::output()});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.toInt32(), 0);
    EXPECT_EQ(g.getAttribute(QStringLiteral("vox_level")), QStringLiteral("7"));
    EXPECT_EQ(f.last[3].value.toInt(), 0);
    EXPECT_EQ(f.last[5].value.toInt(), 2);

    // 12 is above 9, so the hook sets msg to 120, returns 1 and exits before setAttribute; the 7
    // from the first call must survive.
    r = f.call("SetVal", {ScriptArg::fromNode(g), ScriptArg::fromNode(attr), ScriptArg::fromInt(12), ScriptArg::output(),
                          ScriptArg::fromInt(0), ScriptArg::output()});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.toInt32(), 1);
    EXPECT_EQ(f.last[3].value.toInt(), 120);
    EXPECT_EQ(g.getAttribute(QStringLiteral("vox_level")), QStringLiteral("7"));
}

TEST(VBScriptDom, AddAndDeleteChildren)
{
    DomFixture f;
    XmlNode channels = f.select("//dfns:channels");
    // The profile starts with two channels and the hook allows another while the count is below
    // three: 2 < 3 here, but 3 < 3 fails after the addition.
    EXPECT_TRUE(f.call("CanAddChild", {ScriptArg::fromNode(channels)}).toBool());

    ScriptCallResult added = f.call("OnAddNew", {ScriptArg::fromNode(channels)});
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    ASSERT_TRUE(added.isNode());
    // The name is built from the child count before appending: 2 + 1 gives CH3.
    EXPECT_EQ(added.node.getAttribute(QStringLiteral("name")), QStringLiteral("CH3"));
    EXPECT_EQ(added.node.namespaceURI(), ProfileNamespaceUri);
    EXPECT_EQ(added.node.parentNode(), channels);
    EXPECT_FALSE(f.call("CanAddChild", {ScriptArg::fromNode(channels)}).toBool());

    XmlNode first = f.select("//dfns:channel");
    ScriptCallResult del = f.call("OnDelete", {ScriptArg::fromNode(first), ScriptArg::fromInt(0), ScriptArg::output(),
                                               ScriptArg::fromInt(1), ScriptArg::output()});
    ASSERT_TRUE(del.ok) << del.error.toStdString();
    // The script reads the name after removing the node: Len("CH1") * 10 + 2 remaining children =
    // 32.
    EXPECT_EQ(f.last[2].value.toInt(), 32);
    EXPECT_TRUE(first.parentNode().isNull());
    EXPECT_EQ(f.engine.call(QStringLiteral("Names"), f.last = {ScriptArg::fromNode(f.doc.documentElement())}).value.toString(),
              QStringLiteral("CH2,CH3,"));
}

TEST(VBScriptDom, NavigationAndAttributeMap)
{
    DomFixture f;
    ScriptCallResult r = f.call("Inspect", {ScriptArg::fromNode(f.doc.documentElement())});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The fields follow the order in which Inspect joins them. The 1 is the DOM node type of an
    // element and the 2 after it is the attribute count; the later 2 is the value of
    // microphoneGain.
    EXPECT_EQ(r.value.toString(),
              QStringLiteral("general_setting|general_setting|1|2|vox_level|2|True|True|True|True|DOMElement|DOMAttribute|"
                             "channels|True|channels|True|True|KivoProfile"));

    r = f.call("Attrs", {ScriptArg::fromNode(f.select("//dfns:general_setting"))});
    ASSERT_TRUE(r.ok) << r.error.toStdString() << f.engine.lastError().line;
    XmlNode g = f.select("//dfns:general_setting");
    EXPECT_FALSE(g.hasAttribute(QStringLiteral("vox_level")));
    EXPECT_FALSE(g.hasAttribute(QStringLiteral("microphoneGain")));
    // The script passes the Boolean True, and the attribute stores its VBScript text.
    EXPECT_EQ(g.getAttribute(QStringLiteral("added")), QStringLiteral("True"));
    EXPECT_EQ(g.getAttribute(QStringLiteral("fresh")), QStringLiteral("v"));
}

TEST(VBScriptDom, RuntimeErrorInsideAHookFailsTheCallAndReachesTheSite)
{
    DomFixture f;
    std::vector<ScriptError> shown;
    ScriptSite site([&](const ScriptError& e) { shown.push_back(e); });
    ASSERT_TRUE(f.engine.setScriptSite(site));
    // Rearrange assigns an undeclared name under Option Explicit after moving the nodes.
    ScriptCallResult r = f.call("Rearrange", {ScriptArg::fromNode(f.select("//dfns:channels"))});
    EXPECT_FALSE(r.ok);
    // Asserted, not just expected, because the checks below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 500);
    EXPECT_EQ(shown[0].line, 64);
    EXPECT_TRUE(shown[0].siteText().startsWith(QStringLiteral("IActiveScriptSite::OnScriptError()\nLine: 64\nVariable is undefined")));

    // A function the script lacks: a failed call, nothing shown.
    r = f.call("NoSuchHook", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(VBScriptDom, EngineStartSteps)
{
    // The steps follow the order a script host uses: attach the site, initialise, then parse. With
    // the site attached first, the parse error below has somewhere to go.
    EXPECT_TRUE(vbScriptEngineCheck());
    EXPECT_EQ(createScriptEngine(QStringLiteral("JScript")), nullptr);
    auto engine = createScriptEngine(QStringLiteral("VBScript"));
    ASSERT_NE(engine, nullptr);
    std::vector<ScriptError> shown;
    ScriptSite site([&](const ScriptError& e) { shown.push_back(e); });
    EXPECT_TRUE(engine->setScriptSite(site));
    // The local object is still alive here, so a count of 2 shows that the engine holds a
    // reference of its own.
    EXPECT_EQ(site.refCount(), 2);
    EXPECT_TRUE(engine->initNew());
    EXPECT_FALSE(engine->parseScriptText(QStringLiteral("Function F(\n")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].siteText(), QStringLiteral("IActiveScriptSite::OnScriptError()\nLine: 1\nExpected identifier"));
}

TEST(VBScriptDom, ResultConversions)
{
    ScriptCallResult r;
    // VBScript's True is -1 as a number, not 1 as in C++.
    r.value = true;
    EXPECT_EQ(r.toInt32(), -1);
    EXPECT_TRUE(r.toBool());
    // 2 is the result both of rounding half to even and of truncation, so this value does not tell
    // the two apart.
    r.value = 2.5;
    EXPECT_EQ(r.toInt32(), 2);
    r.value = QStringLiteral("12");
    EXPECT_EQ(r.toInt32(), 12);
    // Text that is not a number converts to 0 and False instead of failing, as does a missing
    // value to 0.
    r.value = QStringLiteral("abc");
    EXPECT_EQ(r.toInt32(), 0);
    EXPECT_FALSE(r.toBool());
    r.value = QVariant();
    EXPECT_EQ(r.toInt32(), 0);
}
