/*
 * Checks the schema class against the fixture schema and profile. The lookup tests validate a
 * profile first, pick nodes from it by XPath and ask the schema for the declaration behind each
 * node, with its type chain, hooks and annotation. The remaining tests cover failures: invalid or
 * broken profile text must leave a usable error in the document, and a schema that is unsuitable
 * or reaches for other files must not be accepted.
 */
#include "ProfileTestbed.h"
#include "xml/XmlException.h"
#include "xml/XmlNames.h"
#include "xml/XmlSchema.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ProfileTestbed;

namespace {

// The namespace passed in has to be the schema's own target namespace; the last test shows that a
// different one throws.
std::shared_ptr<const XmlSchema> fixtureSchema()
{
    return XmlSchema::fromText(ProfileTestbed::fixtureText(QStringLiteral("DataProfile.xsd")), ProfileNamespaceUri);
}

// The prefix is bound here so that callers can select with dfns. A failed validation is recorded
// but does not stop the caller, which still gets the document.
XmlDocument validatedProfile(const XmlSchema& schema, const QString& text)
{
    XmlDocument doc;
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    EXPECT_TRUE(schema.loadValidated(doc, text)) << doc.parseError().reason.toStdString();
    return doc;
}

} // namespace

// Declarations are found through the schema's structure: local and global elements, refs, groups,
// attribute groups, extension of a named type, named and anonymous simple types.
TEST(XmlSchemaTest, ResolvesDeclarationsTypeChainsAndHooks)
{
    const auto schema = fixtureSchema();
    const XmlDocument doc = validatedProfile(*schema, ProfileTestbed::profileText());
    struct Case {
        const char* element;
        const char* attribute; // null: the element itself
        // The chain runs from the declared type down to the built-in one, and an empty string
        // stands for an anonymous type. So vox_level gives Level, SmallNumber, long, while a
        // channel's name starts with an unnamed type based on Name8.
        QStringList chain;
        const char* hookKey;
        const char* function; // null: no hook
    };
    const Case cases[] = {
        {"//dfns:channel", "name", {"", "Name8", "string"}, "SetVal", "SetChannelName"},
        {"//dfns:channel", "rx_code", {"long"}, "SetVal", nullptr},
        {"//dfns:channel", "disable_channel", {"Flag", "boolean"}, "SetVal", "SetChannelDisabled"},
        {"//dfns:setting", "vox_level", {"Level", "SmallNumber", "long"}, "SetVal", "SetVoxLevel"},
        {"//dfns:setting", "password", {"string"}, "SetVal", nullptr},
        {"//dfns:limit", "start_freq", {"Hertz", "unsignedLong"}, "SetVal", nullptr},
        {"//dfns:frequency", "bandwidth", {"unsignedByte"}, "SetVal", nullptr},
        // The type's own annotation is not the declaration's.
        {"//dfns:channel", nullptr, {"ChannelType"}, "SetVal", nullptr},
        {"//dfns:channel", nullptr, {"ChannelType"}, "OnDelete", "DeleteChannel"},
        {"//dfns:channels", nullptr, {""}, "OnAddNew", "AddChannel"},
        {"//dfns:frequencies", nullptr, {""}, "SetFreqAttr", "SetFrequency"},
        {"//dfns:frequency", nullptr, {""}, "OnDelete", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "@" + (c.attribute ? c.attribute : ""));
        // The path gives the first matching element. For an attribute case the lookup moves on to
        // the attribute's own node, since element and attribute have separate declarations.
        XmlNode node = doc.selectSingleNode(QString::fromLatin1(c.element));
        if (c.attribute)
            node = node.getAttributeNode(QString::fromLatin1(c.attribute));
        const XmlSchemaDeclaration decl = schema->declarationOf(node);
        ASSERT_FALSE(decl.isNull());
        EXPECT_EQ(decl.isAttribute(), c.attribute != nullptr);
        EXPECT_EQ(decl.typeChain(), c.chain);
        // A declaration without the hook gives an empty string, so a null function in the table
        // means that no hook may be found.
        EXPECT_EQ(decl.hook(QString::fromLatin1(c.hookKey)), c.function ? QString::fromLatin1(c.function) : QString());
    }

    // A node in a namespace the schema does not declare has no declaration.
    XmlDocument foreign;
    // The root has the same local name as the profile's, so only the namespace can make the lookup
    // fail.
    ASSERT_TRUE(foreign.loadXml(QStringLiteral("<KivoProfile xmlns='urn:other'/>")));
    EXPECT_TRUE(schema->declarationOf(foreign.documentElement()).isNull());
}

// The annotation is written into a separate document, where it can be searched like any other once
// a prefix is bound to the extension namespace. The dfns binding of the profile does not carry
// over.
TEST(XmlSchemaTest, WritesTheAnnotationOfADeclaration)
{
    const auto schema = fixtureSchema();
    const XmlDocument doc = validatedProfile(*schema, ProfileTestbed::profileText());
    XmlDocument annotation;
    ASSERT_TRUE(schema->declarationOf(doc.selectSingleNode(QStringLiteral("//dfns:channels"))).writeAnnotation(annotation));
    annotation.setSelectionNamespaces(QStringLiteral("xmlns:ccps='%1'").arg(SchemaExtensionNamespaceUri));
    EXPECT_EQ(annotation.selectSingleNode(QStringLiteral("//ccps:SchemaExtension")).getAttribute(QStringLiteral("OnAddNew")),
              QStringLiteral("AddChannel"));

    XmlDocument none;
    // The limit element is declared without an annotation. It still has a declaration to ask, and
    // that answers false.
    const XmlNode limit = doc.selectSingleNode(QStringLiteral("//dfns:limit"));
    EXPECT_FALSE(schema->declarationOf(limit).writeAnnotation(none));
}

TEST(XmlSchemaTest, InvalidTextFailsWithReasonLineAndSourceLine)
{
    const auto schema = fixtureSchema();
    XmlDocument doc;
    // Raises vox_level from 2 to 12, beyond what its type allows. The text stays well-formed, so
    // only validation can reject it, and the error must name the attribute and point to the line
    // of the setting element.
    EXPECT_FALSE(schema->loadValidated(doc, ProfileTestbed::profileText({{"vox_level=\"2\"", "vox_level=\"12\""}})));
    const XmlParseError& error = doc.parseError();
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(error.reason.contains(QStringLiteral("vox_level"))) << error.reason.toStdString();
    EXPECT_EQ(error.line, 5);
    EXPECT_TRUE(error.srcText.contains(QStringLiteral("<setting "))) << error.srcText.toStdString();

    // This text is cut off inside its first tag, so it already fails as XML before the schema
    // matters; the error is reported through the same document.
    EXPECT_FALSE(schema->loadValidated(doc, QStringLiteral("<KivoProfile")));
    EXPECT_NE(doc.parseError().code, 0);
}

// The schema may not reach outside its text: an include of a file that exists is refused.
TEST(XmlSchemaTest, RefusesSchemasThatReachOutside)
{
    kivo::test::TempFolder temp;
    const QString included = temp.write(QStringLiteral("part.xsd"),
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='http://www.kivocps.org/DataProfile'>"
        "<xs:element name='KivoProfile'/></xs:schema>");
    const QString text = QStringLiteral(
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='%1'>"
        "<xs:include schemaLocation='file://%2'/></xs:schema>").arg(ProfileNamespaceUri, included);
    // Two outcomes count as a refusal: the schema is rejected outright, or it is built without the
    // included part. In the second case KivoProfile stays undeclared, so validating a document
    // with that root must fail.
    try {
        const auto schema = XmlSchema::fromText(text, ProfileNamespaceUri);
        XmlDocument doc;
        EXPECT_FALSE(schema->loadValidated(doc, QStringLiteral("<KivoProfile xmlns='%1'/>").arg(ProfileNamespaceUri)));
    } catch (const XmlException&) {
        SUCCEED();
    }
    // The fixture schema is valid in itself and fails here only because the namespace asked for is
    // not its target.
    EXPECT_THROW(XmlSchema::fromText(ProfileTestbed::fixtureText(QStringLiteral("DataProfile.xsd")), QStringLiteral("urn:other")),
                 XmlException);
    // Well-formed XML whose root is not a schema element must throw too.
    EXPECT_THROW(XmlSchema::fromText(QStringLiteral("<notASchema/>"), ProfileNamespaceUri), XmlException);
}
