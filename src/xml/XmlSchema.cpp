/*
 * Turns schema text into a validator and a declaration lookup that live and die together. The text
 * is parsed once; the index reads that tree, while libxml2 compiles a copy of it. Callers enter
 * through fromText, which answers from a one-entry cache per thread and compiles on a miss.
 * Validation then uses the library's half and declarationOf the index, and both failing paths
 * report the first error the library gave.
 */
#include "xml/XmlSchema.h"

#include "xml/XmlDocImpl.h"
#include "xml/XmlException.h"
#include "xml/XmlSchemaIndex.h"

#include <QStringList>
#include <libxml/xmlschemas.h>

namespace kivo {

struct XmlSchema::Index {
    std::unique_ptr<detail::XmlSchemaIndex> declarations;
    xmlDocPtr compiledFrom = nullptr; // the copy the schema parser worked on; the schema points into it
    xmlSchemaPtr schema = nullptr;
    ~Index()
    {
        // The schema goes first because it points into compiledFrom; freeing the document earlier
        // would leave it with dangling pointers during its own cleanup.
        if (schema)
            xmlSchemaFree(schema);
        if (compiledFrom)
            xmlFreeDoc(compiledFrom);
    }
};

namespace {

// Keeps the first error the library reports.
struct FirstError {
    bool set = false;
    int code = 0;
    QString message;
    int line = 0;
    int column = 0;

    // Called by libxml2 for each error, with self being the pointer given at registration. Later
    // errors are dropped, so message, line and column belong to the same error. The library passes
    // the column in int2.
    static void collect(void* self, xmlErrorPtr error)
    {
        auto* me = static_cast<FirstError*>(self);
        if (me->set || !error)
            return;
        me->set = true;
        me->code = error->code;
        me->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
        me->line = error->line;
        me->column = error->int2;
    }
};

QString sourceLine(const QString& text, int line)
{
    if (line <= 0)
        return QString();
    int start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.indexOf(QLatin1Char('\n'), start);
        if (start < 0)
            return QString();
        ++start;
    }
    int end = text.indexOf(QLatin1Char('\n'), start);
    QString result = text.mid(start, end < 0 ? -1 : end - start);
    if (result.endsWith(QLatin1Char('\r')))
        result.chop(1);
    return result;
}

} // namespace

XmlSchema::XmlSchema() : m_index(std::make_unique<Index>()) {}
XmlSchema::~XmlSchema() = default;

namespace {

// Every profile load compiles the installation's schema; the compiled schema is read-only, so
// the last one this thread compiled is kept for the same text. Per thread, so that no two
// threads share one library schema.
struct LastSchema {
    QString text, targetNamespace;
    std::shared_ptr<const XmlSchema> schema;
};
thread_local LastSchema t_lastSchema;

} // namespace

std::shared_ptr<const XmlSchema> XmlSchema::fromText(const QString& schemaText, const QString& targetNamespace)
{
    LastSchema& last = t_lastSchema;
    if (last.schema && last.text == schemaText && last.targetNamespace == targetNamespace)
        return last.schema;
    // compile throws on a bad schema before the cache is assigned, so a failure leaves the
    // previous entry in place.
    std::shared_ptr<const XmlSchema> schema = compile(schemaText, targetNamespace);
    last = {schemaText, targetNamespace, schema};
    return schema;
}

void XmlSchema::adopt(const QString& schemaText, const QString& targetNamespace, std::shared_ptr<const XmlSchema> schema)
{
    if (schema)
        t_lastSchema = {schemaText, targetNamespace, std::move(schema)};
}

std::shared_ptr<const XmlSchema> XmlSchema::compile(const QString& schemaText, const QString& targetNamespace)
{
    detail::ensureXmlLibraryInitialised();
    XmlDocument document;
    if (!document.loadXml(schemaText))
        throw XmlException(QStringLiteral("The schema is not well formed."), document.parseError().reason,
                           QStringLiteral("schema"));
    // The constructor is private, which rules out make_shared. From here on result owns whatever
    // is allocated, so each throw below also frees the copy.
    std::shared_ptr<XmlSchema> result(new XmlSchema());
    result->m_index->declarations = std::make_unique<detail::XmlSchemaIndex>(document);
    if (result->m_index->declarations->targetNamespace() != targetNamespace)
        throw XmlException(QStringLiteral("The schema's target namespace differs from the namespace it is added under."),
                           QStringLiteral("targetNamespace='%1'").arg(result->targetNamespace()),
                           QStringLiteral("schema"));

    // The schema parser strips comments, blank text and annotations from the document it is
    // given, so it gets a copy and our index keeps the original.
    result->m_index->compiledFrom = xmlCopyDoc(document.impl()->doc, 1);
    if (!result->m_index->compiledFrom)
        throw XmlException(QStringLiteral("Out of memory."), QStringLiteral("xmlCopyDoc failed"), QStringLiteral("schema"));
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(result->m_index->compiledFrom);
    // Must outlive the parse, as the parser context holds its address.
    FirstError error;
    xmlSchemaSetParserStructuredErrors(parser, &FirstError::collect, &error);
    result->m_index->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!result->m_index->schema)
        throw XmlException(QStringLiteral("The schema is not valid."), error.message, QStringLiteral("schema"));
    return result;
}

QString XmlSchema::targetNamespace() const { return m_index->declarations->targetNamespace(); }

bool XmlSchema::loadValidated(XmlDocument& doc, const QString& text) const
{
    if (!doc.loadXml(text))
        return false;
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(m_index->schema);
    if (!validator)
        throw XmlException(QStringLiteral("Out of memory."), QStringLiteral("xmlSchemaNewValidCtxt failed"),
                           QStringLiteral("schema"));
    FirstError error;
    xmlSchemaSetValidStructuredErrors(validator, &FirstError::collect, &error);
    // Zero means valid, a positive value is an error code and -1 an internal failure of the
    // library.
    const int rc = xmlSchemaValidateDoc(validator, doc.impl()->doc);
    xmlSchemaFreeValidCtxt(validator);
    if (rc == 0)
        return true;
    // Overwrites the parse result of a text that was well formed, so callers read both kinds of
    // failure from one place. The document keeps its loaded tree.
    XmlParseError& failure = doc.impl()->parseError;
    // The collected code wins if it is not zero; otherwise a positive rc is used as it is, and a
    // negative one becomes -1.
    failure.code = error.set && error.code ? error.code : (rc > 0 ? rc : -1);
    failure.reason = error.set ? error.message : QStringLiteral("The document is not valid against the schema.");
    failure.line = error.line;
    failure.linepos = error.column;
    // Without a collected error the line is 0, and the source text is then null.
    failure.srcText = sourceLine(text, error.line);
    return false;
}

XmlSchemaDeclaration XmlSchema::declarationOf(const XmlNode& node) const
{
    void* decl = m_index->declarations->declarationOf(static_cast<xmlNodePtr>(node.raw()));
    // shared_from_this needs a schema already held by a shared_ptr, which compile ensures. The
    // declaration shares that ownership, so decl stays valid while it is held.
    return decl ? XmlSchemaDeclaration(shared_from_this(), decl) : XmlSchemaDeclaration();
}

const detail::XmlSchemaIndex& XmlSchema::declarations() const { return *m_index->declarations; }

} // namespace kivo
