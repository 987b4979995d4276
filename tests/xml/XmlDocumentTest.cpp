/*
 * Checks how XmlDocument and XmlNode parse, select from and change a tree, and how XsltProcessor
 * transforms one. The tests share no changing state: each builds its own documents, many through
 * loaded(), which also binds the dfns prefix for queries. Refused text makes loadXml() return
 * false and fills parseError(), while malformed paths and forbidden tree changes throw
 * XmlException. Much of the rest concerns node lifetime: a handle to a removed node or attribute
 * has to stay readable, and nodes must not mix between documents or across a reload.
 */
#include "TestSupport.h"
#include "xml/XmlDocument.h"
#include "xml/XmlException.h"
#include "xml/XmlNames.h"
#include "xml/XsltProcessor.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Both channels are in the default namespace, so XPath finds them only with a prefix bound to it.
// The tabs and line ends between the elements are the blank text that the selection test expects
// to be dropped.
const QString kProfile = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
    "<KivoProfile xmlns=\"%1\">\r\n"
    "\t<channels>\r\n"
    "\t\t<channel name=\"CH1\" rx=\"1\" />\r\n"
    "\t\t<channel name=\"CH2\" rx=\"2\" />\r\n"
    "\t</channels>\r\n"
    "</KivoProfile>\r\n").arg(ProfileNamespaceUri);

// A failed parse is reported with its reason, but the document is still returned and the calling
// test goes on with it.
XmlDocument loaded(const QString& text)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    return doc;
}

} // namespace

TEST(XmlDocument, ParseErrorGivesReasonLineAndSourceLine)
{
    XmlDocument doc;
    ASSERT_FALSE(doc.loadXml(QStringLiteral("<a>\n  <b>\n</a>")));
    const auto& e = doc.parseError();
    EXPECT_NE(e.code, 0);
    EXPECT_FALSE(e.reason.isEmpty());
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.srcText, QStringLiteral("</a>"));

    // A null string is a parse failure with a code of its own, not an empty document.
    EXPECT_FALSE(doc.loadXml(QString()));
    EXPECT_NE(doc.parseError().code, 0);
}

TEST(XmlDocument, RefusesDocumentTypesAndExternalEntities)
{
    test::TempFolder tmp;
    const QString secret = tmp.write("secret.txt", "top secret");
    // In the second text each entity level multiplies the length by ten: a is 10 characters, b
    // 100, c 1000 and d 10000, so the three references in the element would expand to 30000.
    const QStringList hostile = {
        // external entity
        QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"file://%1\">]><a>&x;</a>").arg(secret),
        // entity expansion bomb
        QStringLiteral("<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><a>&d;&d;&d;</a>"),
        // external DTD
        QStringLiteral("<!DOCTYPE a SYSTEM \"file://%1\"><a/>").arg(secret),
    };
    for (const auto& text : hostile) {
        XmlDocument doc;
        EXPECT_FALSE(doc.loadXml(text)) << text.toStdString();
        EXPECT_NE(doc.parseError().code, 0);
        // The word is in the file's content and also in its path, so neither the expanded entity
        // nor its declaration may remain in the tree.
        EXPECT_FALSE(doc.xml().contains(QStringLiteral("secret")));
    }
}

// An element with very many attributes would take the parser quadratic time (minutes near the input
// cap): more than MaxAttributes on one element is refused before the parse, with its line. Markup
// that only looks like attributes (in values, comments, CDATA, text) does not count.
TEST(XmlDocument, ElementsWithTooManyAttributesAreRefusedBeforeTheParse)
{
    // Each value holds an equals sign, a closing bracket and a single quote, so a count that
    // ignored the double quotes would go wrong. For n = 2 the result is a0 and a1, each preceded
    // by a space.
    const auto attributes = [](int n, const char* name = "a") {
        QString out;
        for (int i = 0; i < n; ++i)
            out += QStringLiteral(" %1%2=\"x=>'\"").arg(QLatin1String(name)).arg(i);
        return out;
    };
    // The CDATA section carries five more lookalikes than the limit, while the real element e has
    // exactly MaxAttributes, which is still accepted.
    const QString many = QStringLiteral("<r>\n <!-- <c a=1 b=2> -->\n<![CDATA[ <e %1/> ]]> a=b=c\n<e%2/></r>")
                             .arg(attributes(XmlDocument::MaxAttributes + 5), attributes(XmlDocument::MaxAttributes));
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(many)) << doc.parseError().reason.toStdString();
    EXPECT_EQ(doc.documentElement().lastChild().attributes().length(), XmlDocument::MaxAttributes);

    struct Case {
        QString text;
        int line;
    };
    const Case cases[] = {
        {QStringLiteral("<r>\n<e%1/></r>").arg(attributes(XmlDocument::MaxAttributes + 1)), 2},
        {QStringLiteral("<r\n%1 xmlns:b='u'/>").arg(attributes(XmlDocument::MaxAttributes)), 1},
        {QStringLiteral("<r>\n\n<e%1/>").arg(attributes(200000)), 3}, // 4.6 MB, not even well-formed
    };
    // The document that loaded successfully above is reused, so each failed load has to fill in
    // parseError() afresh.
    for (const Case& c : cases) {
        ASSERT_FALSE(doc.loadXml(c.text));
        // The limit is spelled out here as 256 and does not follow MaxAttributes; changing the
        // constant means changing this text.
        EXPECT_EQ(doc.parseError().reason, QStringLiteral("An element has more than 256 attributes."));
        EXPECT_EQ(doc.parseError().line, c.line);
    }
}

TEST(XmlDocument, SelectsWithDfnsPrefixRelativeAndFromRoot)
{
    XmlDocument doc = loaded(kProfile);
    const XmlNodeList channels = doc.selectNodes(QStringLiteral("//dfns:channel"));
    ASSERT_EQ(channels.length(), 2);
    EXPECT_EQ(channels.item(1).getAttribute(QStringLiteral("name")), QStringLiteral("CH2"));
    const XmlNode container = doc.documentElement().selectSingleNode(QStringLiteral("dfns:channels"));
    ASSERT_FALSE(container.isNull());
    EXPECT_EQ(container.selectNodes(QStringLiteral("dfns:channel[@rx='1']")).length(), 1);
    // "//" from a nested node still searches the whole document
    EXPECT_EQ(channels.item(0).selectNodes(QStringLiteral("//dfns:channel")).length(), 2);
    // A path that matches nothing gives a null node; only a malformed path throws.
    EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//dfns:nothing")).isNull());
    EXPECT_THROW(doc.selectNodes(QStringLiteral("//dfns:[")), XmlException);
    // blank text between elements is dropped, as the setting-file queries expect
    EXPECT_EQ(container.childNodes().length(), 2);
    // With two children, -1 and 2 lie out of range: childAt() and the list's item() have to agree
    // there as well as on 0 and 1.
    for (const int index : {-1, 0, 1, 2})
        EXPECT_EQ(container.childAt(index).raw(), container.childNodes().item(index).raw()) << index;
}

TEST(XmlDocument, RemovedNodesStayUsableAndNewElementsTakeTheParentsNamespace)
{
    XmlDocument doc = loaded(kProfile);
    XmlNode container = doc.selectSingleNode(QStringLiteral("//dfns:channels"));
    XmlNode first = container.firstChild();
    // Removal only detaches the node: the handle keeps its attributes and reports no parent.
    container.removeChild(first);
    EXPECT_EQ(first.getAttribute(QStringLiteral("name")), QStringLiteral("CH1"));
    EXPECT_TRUE(first.parentNode().isNull());

    XmlNode added = doc.createElement(QStringLiteral("channel"), ProfileNamespaceUri);
    added.setAttribute(QStringLiteral("name"), QStringLiteral("A&B <\"x\">"));
    container.appendChild(added);
    container.insertBefore(first, added); // a removed node can come back
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//dfns:channel")).length(), 3);
    // The order is now CH2, CH1, then the new element: CH2 was left after the removal, the new one
    // was appended, and CH1 went in before it. That is also why the new one is item 2 after the
    // round trip.
    EXPECT_EQ(container.firstChild().nextSibling().getAttribute(QStringLiteral("name")), QStringLiteral("CH1"));
    // The parent's namespace is already declared further up, so the element needs no declaration
    // of its own in the text.
    EXPECT_FALSE(added.xml().contains(QStringLiteral("xmlns")));
    EXPECT_EQ(added.getAttribute(QStringLiteral("name")), QStringLiteral("A&B <\"x\">"));

    // round trip through text keeps the escaped value
    XmlDocument again = loaded(doc.xml());
    EXPECT_EQ(again.selectNodes(QStringLiteral("//dfns:channel")).item(2).getAttribute(QStringLiteral("name")),
              QStringLiteral("A&B <\"x\">"));
}

TEST(XmlDocument, NodesMovedInAndOutManyTimesAreFreedOnce)
{
    XmlDocument d;
    XmlNode root = d.createElement(QStringLiteral("root"), ProfileNamespaceUri);
    d.setDocumentElement(root);
    XmlNode k = root.appendChild(d.createElement(QStringLiteral("k"), ProfileNamespaceUri));
    root.removeChild(k);
    root.appendChild(k);
    // k ends up detached, as do the attribute a and the element replaced further down, while root
    // ends up attached. The document's destruction therefore meets both kinds of node, each after
    // several moves.
    root.removeChild(k);
    XmlNode a = d.createAttribute(QStringLiteral("a"));
    root.setAttributeNode(a);
    root.removeAttribute(QStringLiteral("a"));
    root.setAttributeNode(a);
    root.removeAttribute(QStringLiteral("a"));
    XmlNode replaced = d.createElement(QStringLiteral("other"));
    d.setDocumentElement(replaced);
    d.setDocumentElement(root);
    EXPECT_EQ(d.documentElement(), root);
    // the sanitizers check that nothing is freed twice when d goes
}

TEST(XmlDocument, AttributeAndTextOperations)
{
    XmlDocument doc = loaded(QStringLiteral("<r a=\"1\"><t>x</t></r>"));
    XmlNode r = doc.documentElement();
    XmlNode attr = r.getAttributeNode(QStringLiteral("a"));
    r.removeAttribute(QStringLiteral("a"));
    EXPECT_EQ(attr.nodeValue(), QStringLiteral("1")); // still valid after removal
    // A missing attribute reads as a null string, which isNull() tells apart from one that is
    // present but empty.
    EXPECT_TRUE(r.getAttribute(QStringLiteral("a")).isNull());
    EXPECT_FALSE(r.hasAttribute(QStringLiteral("a")));

    XmlNode b = doc.createAttribute(QStringLiteral("b"));
    b.setNodeValue(QStringLiteral("&amp;"));
    r.setAttributeNode(b);
    EXPECT_EQ(r.getAttribute(QStringLiteral("b")), QStringLiteral("&amp;")); // no entity parsing of values
    EXPECT_EQ(r.attributes().length(), 1);

    XmlNode t = r.firstChild();
    XmlNode oldText = t.firstChild();
    t.setText(QStringLiteral("y"));
    // setText() puts a new text node in place of the old one instead of overwriting it, so the
    // earlier handle still reads "x".
    EXPECT_EQ(oldText.nodeValue(), QStringLiteral("x"));
    EXPECT_EQ(t.text(), QStringLiteral("y"));

    // A shallow clone takes the attributes but no children; the deep one below brings the subtree.
    XmlNode copy = r.cloneNode(false);
    EXPECT_EQ(copy.getAttribute(QStringLiteral("b")), QStringLiteral("&amp;"));
    EXPECT_FALSE(copy.hasChildNodes());
    EXPECT_EQ(r.cloneNode(true).firstChild().text(), QStringLiteral("y"));

    // r is the parent of t, so this append would close a cycle in the tree.
    EXPECT_THROW(t.appendChild(r), XmlException); // not below itself
    XmlDocument other;
    EXPECT_THROW(r.appendChild(other.createElement(QStringLiteral("x"))), XmlException);
}

TEST(XsltProcessor, TransformsAndRefusesReadsOutsideItsFolder)
{
    test::TempFolder tmp;
    const QString outside = tmp.write("outside/data.xml", "<d>outside</d>");
    tmp.write("report/inside.xml", "<d>inside</d>");
    // The template writes the number of channels and then the extra content into one paragraph, so
    // an empty extra gives exactly "<p>2</p>" for the two channels of kProfile.
    const auto sheet = [](const QString& extra) {
        return QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                              "xmlns:dfns=\"%1\" exclude-result-prefixes=\"dfns\"><xsl:output method=\"html\"/>"
                              "<xsl:template match=\"/\"><p><xsl:value-of select=\"count(//dfns:channel)\"/>%2</p>"
                              "</xsl:template></xsl:stylesheet>").arg(ProfileNamespaceUri, extra);
    };
    XmlDocument source = loaded(kProfile);
    // This folder is the boundary for document(): inside.xml is found in it by relative name,
    // while data.xml lies in a sibling folder and is addressed by its full path.
    XsltProcessor processor(tmp.file("report"));

    XmlDocument plain = loaded(sheet(QString()));
    const QString plainOut = processor.transform(source, plain);
    EXPECT_TRUE(plainOut.contains(QStringLiteral("<p>2</p>"))) << plainOut.toStdString();

    XmlDocument inside = loaded(sheet(QStringLiteral("<xsl:value-of select=\"document('inside.xml')/d\"/>")));
    EXPECT_TRUE(processor.transform(source, inside).contains(QStringLiteral("inside")));

    XmlDocument reading = loaded(sheet(QStringLiteral("<xsl:value-of select=\"document('%1')/d\"/>").arg(outside)));
    QString out;
    // The refusal may come as an exception or as output without the data; both pass. After an
    // exception out is still empty, so the check below holds in either case.
    try {
        out = processor.transform(source, reading);
    } catch (const XmlException&) {
    }
    EXPECT_FALSE(out.contains(QStringLiteral("outside")));

    XmlDocument writing = loaded(QStringLiteral(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
        "<xsl:template match=\"/\"><exsl:document href=\"%1\">x</exsl:document></xsl:template></xsl:stylesheet>")
        .arg(tmp.file("written.txt")));
    // Unlike the read above, a write has to throw, and the target file must not have been created
    // either.
    EXPECT_THROW(processor.transform(source, writing), XmlException);
    EXPECT_FALSE(QFile::exists(tmp.file("written.txt")));
}

TEST(XmlDocument, RefusesTreeChangesThatWouldFreeOrMixNodes)
{
    // Text-like nodes take no children: setting their value would free a child a handle still holds.
    XmlDocument doc;
    const XmlNode text = doc.createTextNode(QStringLiteral("t"));
    const XmlNode child = doc.createElement(QStringLiteral("c"));
    // XmlNode(text) makes a non-const copy of the handle that refers to the same node, so the
    // calls act on text itself.
    EXPECT_THROW(XmlNode(text).appendChild(child), XmlException);
    XmlNode(text).setNodeValue(QStringLiteral("u"));
    EXPECT_EQ(child.nodeName(), QStringLiteral("c"));

    // Nodes of another document, or of the text this document held before its last load, stay out.
    XmlDocument other = loaded(QStringLiteral("<r><x/></r>"));
    XmlDocument mine = loaded(QStringLiteral("<r/>"));
    const XmlNode stranger = other.documentElement();
    EXPECT_THROW(mine.setDocumentElement(stranger), XmlException);
    EXPECT_THROW(mine.asNode().replaceChild(stranger, mine.documentElement()), XmlException);
    // A reload turns nodes of the earlier text into strangers in both directions: the old root can
    // neither be put into the new tree nor take a node created after the load.
    const XmlNode before = mine.documentElement();
    ASSERT_TRUE(mine.loadXml(QStringLiteral("<s/>")));
    EXPECT_THROW(mine.documentElement().appendChild(before), XmlException);
    EXPECT_THROW(XmlNode(before).appendChild(mine.createElement(QStringLiteral("n"))), XmlException);
    // The refused calls must leave nothing half done, so both documents are compared as whole
    // text.
    EXPECT_EQ(mine.xml(), QStringLiteral("<s/>"));
    EXPECT_EQ(other.xml(), QStringLiteral("<r><x/></r>"));
}

TEST(XmlDocument, NamespaceDroppedOnAttachStaysValidForDetachedNodes)
{
    // e declares the namespace itself; once attached under a parent in the same namespace the
    // declaration goes, but c, removed from e earlier, still refers to it.
    XmlDocument doc = loaded(QStringLiteral("<r xmlns=\"urn:k\"/>"));
    XmlNode e = doc.createElement(QStringLiteral("e"), QStringLiteral("urn:k"));
    const XmlNode c = e.appendChild(doc.createElement(QStringLiteral("c"), QStringLiteral("urn:k")));
    e.removeChild(c);
    doc.documentElement().appendChild(e);
    EXPECT_EQ(doc.xml(), QStringLiteral("<r xmlns=\"urn:k\"><e/></r>"));
    EXPECT_EQ(c.namespaceURI(), QStringLiteral("urn:k"));
}

TEST(XmlDocument, ManyDistinctPathsKeepSelecting)
{
    // Paths built with values in them are compiled once each; the store of them is bounded.
    XmlDocument doc = loaded(QStringLiteral("<r><c n=\"7\"/></r>"));
    // The 1500 rounds use 700 different paths, each at least twice, so a path must select
    // correctly again whether or not the store still holds it. Only the value 7 matches, in rounds
    // 7, 707 and 1407.
    for (int i = 0; i < 1500; ++i)
        EXPECT_EQ(doc.selectNodes(QStringLiteral("//c[@n='%1']").arg(i % 700)).length(), i % 700 == 7 ? 1 : 0) << i;
}

TEST(XmlDocument, ClonedAttributeKeepsItsQualifiedName)
{
    XmlDocument doc = loaded(QStringLiteral("<r xmlns:x=\"urn:x\" x:a=\"1\" b=\"2\"/>"));
    XmlNode root = doc.documentElement();
    const XmlNode copy = root.getAttributeNode(QStringLiteral("x:a")).cloneNode(true);
    EXPECT_EQ(copy.nodeName(), QStringLiteral("x:a"));
    EXPECT_EQ(copy.namespaceURI(), QStringLiteral("urn:x"));
    EXPECT_EQ(copy.nodeValue(), QStringLiteral("1"));
    // The original goes first, so the copy is added as a new attribute and lands behind b in the
    // text. Its prefix is still covered by the declaration on r.
    root.removeAttribute(QStringLiteral("x:a"));
    root.setAttributeNode(copy);
    EXPECT_EQ(doc.xml(), QStringLiteral("<r xmlns:x=\"urn:x\" b=\"2\" x:a=\"1\"/>"));
}
