/*
 * Parses text into libxml2 trees, runs XPath over them and writes them back as text. A document
 * and its node handles share one XmlDocImpl, which owns the current tree, the trees replaced by
 * later loads, the detached nodes and the XPath cache. loadXml first counts attributes in the raw
 * bytes, then parses with hooks that report into a ParseCapture on its stack, and swaps the new
 * tree in only on success. Queries pass through the document node to XmlDocImpl::select, which
 * builds its XPath context on first use; a new tree or new prefix bindings discard that context.
 */
#include "xml/XmlDocument.h"

#include "xml/XmlDocImpl.h"
#include "xml/XmlException.h"

#include <QRegularExpression>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace kivo {
namespace detail {

// Not owned: the function pointed to must outlive the time the pointer is set.
thread_local const std::function<bool(const QString&)>* t_allowedReadCheck = nullptr;

namespace {

// libxml2's own loader, saved before refuseExternalEntity takes its place.
xmlExternalEntityLoader g_defaultLoader = nullptr;

// Installed for the whole process, while the check it asks is per thread: a transformation on one
// thread opens no files to a parse running on another.
xmlParserInputPtr refuseExternalEntity(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    // Nothing outside the text is ever read (no DTD, no external entity, no network), except the
    // files a style sheet may read from its own folder while a transformation runs.
    if (url && t_allowedReadCheck && (*t_allowedReadCheck)(QString::fromUtf8(url)) && g_defaultLoader)
        return g_defaultLoader(url, id, ctxt);
    return nullptr;
}

// Takes the place of libxml2's default handler, which prints messages to stderr.
void silentGenericError(void*, const char*, ...) {}

// What one parse reports back to loadXml. Two routes lead here: captureError receives it as the
// handler's data, refuseInternalSubset finds it through ctxt->_private.
struct ParseCapture {
    bool dtdSeen = false;
    bool haveError = false;
    int code = 0;
    QString reason;
    int line = 0;
    int column = 0;
};

// Keeps the first error, as later ones are often just its consequences. Warnings lie below
// XML_ERR_ERROR and do not fail a load.
void captureError(void* data, xmlErrorPtr error)
{
    auto* capture = static_cast<ParseCapture*>(data);
    if (!error || capture->haveError || error->level < XML_ERR_ERROR)
        return;
    capture->haveError = true;
    capture->code = error->code;
    capture->reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
    capture->line = error->line;
    // For parser errors libxml2 puts the column in int2.
    capture->column = error->int2;
}

// Replaces the SAX callback that would create the DTD. It runs before the declarations between the
// brackets are read, so stopping here means no entity gets defined.
void refuseInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* capture = static_cast<ParseCapture*>(ctxt->_private);
    capture->dtdSeen = true;
    xmlStopParser(ctxt);
}

// Lines count from 1; zero or a line past the end gives a null string. The pair \r\n comes first
// in the pattern so that it counts as one line end, not two.
QString sourceLine(const QString& text, int line)
{
    if (line <= 0)
        return {};
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    return line <= lines.size() ? lines[line - 1] : QString();
}

// The parser checks each attribute of a start tag against all before it: an element with very many
// attributes takes quadratic time (200,000 of them, minutes). No document of this system has more
// than a few dozen on one element, so more than MaxAttributes is refused before the parse, in one
// pass over the text. Returns the line of the first such element, or 0.
int lineOfCrowdedElement(const QByteArray& utf8)
{
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    int line = 1;
    // Moves p behind the next closing mark and counts the line ends passed. If the mark is
    // missing, p goes to the end, which finishes the scan and leaves the error to the parser.
    const auto skipPast = [&](const char* close) {
        const char* found = std::search(p, end, close, close + std::strlen(close));
        line += int(std::count(p, found, '\n'));
        p = found == end ? end : found + std::strlen(close);
    };
    while (p < end) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!lt)
            break;
        line += int(std::count(p, lt, '\n'));
        p = lt + 1;
        if (p < end && *p == '!') {
            // Comments and CDATA sections may contain '<', '=' and '>', so they are skipped to
            // their own closing marks. The length tests keep p[1] and p[2] inside the buffer.
            skipPast(end - p >= 3 && p[1] == '-' && p[2] == '-' ? "-->" : (end - p >= 8 && p[1] == '[') ? "]]>" : ">");
            continue;
        }
        if (p < end && (*p == '?' || *p == '/')) {
            skipPast(*p == '?' ? "?>" : ">");
            continue;
        }
        // Remembered here because line moves on inside a tag that spans several lines.
        const int tagLine = line;
        int attributes = 0;
        char quote = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (c == '\n')
                ++line;
            // Inside quotes '=' and '>' are plain text: a="x=1>2" counts as one attribute and does
            // not end the tag.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                // With the limit at 256, the 257th '=' outside quotes ends the scan.
                if (++attributes > XmlDocument::MaxAttributes)
                    return tagLine;
            } else if (c == '>') {
                ++p;
                break;
            }
        }
    }
    return 0;
}

} // namespace

void ensureXmlLibraryInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Must be read before the next call replaces it; otherwise refuseExternalEntity would
        // forward to itself.
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(reinterpret_cast<xmlExternalEntityLoader>(refuseExternalEntity));
    });
    // Error handlers are per thread in libxml2.
    thread_local bool threadReady = false;
    if (!threadReady) {
        xmlSetGenericErrorFunc(nullptr, silentGenericError);
        threadReady = true;
    }
}

XmlDocImpl::XmlDocImpl()
{
    ensureXmlLibraryInitialised();
    // An empty tree instead of null, so nodes can be created and attached before any load.
    doc = xmlNewDoc(BAD_CAST "1.0");
}

void XmlDocImpl::clearCompiled()
{
    for (auto* expr : std::as_const(compiled))
        xmlXPathFreeCompExpr(expr);
    compiled.clear();
}

XmlDocImpl::~XmlDocImpl()
{
    clearCompiled();
    if (xpathContext)
        xmlXPathFreeContext(xpathContext);
    // Free only detached roots; their subtrees (and any orphan moved into them) go with them.
    // A node may have been adopted more than once (created, attached, removed again): once each.
    std::sort(orphans.begin(), orphans.end());
    orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
    // Collected before anything is freed: freeing one root may free other orphans inside it, and
    // their parent field could then no longer be read.
    std::vector<xmlNodePtr> roots;
    for (xmlNodePtr n : orphans)
        if (n->parent == nullptr)
            roots.push_back(n);
    // Goes before the documents are freed, because xmlFreeNode looks in the node's document for
    // the dictionary that may hold its names. It handles detached attributes too.
    for (xmlNodePtr n : roots)
        xmlFreeNode(n);
    if (droppedNs)
        xmlFreeNsList(droppedNs);
    if (doc)
        xmlFreeDoc(doc);
    for (xmlDocPtr d : retired)
        xmlFreeDoc(d);
}

void XmlDocImpl::replaceDoc(xmlDocPtr newDoc)
{
    if (doc)
        retired.push_back(doc);
    doc = newDoc;
    // The context is bound to the old tree; the next select builds one for the new tree.
    if (xpathContext) {
        xmlXPathFreeContext(xpathContext);
        xpathContext = nullptr;
    }
}

// Returns pointers into the tree, which keeps owning them. firstOnly shortens just the copying of
// the result: the whole expression is evaluated either way.
QVector<xmlNodePtr> XmlDocImpl::select(xmlNodePtr contextNode, const QString& xpath, bool firstOnly)
{
    ensureXmlLibraryInitialised();
    if (!xpathContext) {
        xpathContext = xmlXPathNewContext(doc);
        for (const auto& b : std::as_const(bindings))
            xmlXPathRegisterNs(xpathContext, xc(b.first), xc(b.second));
    }
    // The path text alone can be the key because setSelectionNamespaces empties the map when
    // prefixes change their meaning.
    xmlXPathCompExprPtr expr = compiled.value(xpath, nullptr);
    if (!expr) {
        const QByteArray utf8 = toXml(xpath);
        expr = xmlXPathCtxtCompile(xpathContext, xc(utf8));
        if (!expr)
            throw XmlException(QStringLiteral("Invalid XPath expression"), xpath, QStringLiteral("selectNodes"));
        // Scripts build paths with values in them; a long-lived document must not keep every one.
        if (compiled.size() >= MaxCompiledPaths)
            clearCompiled();
        // Comes after the clearing, so the expression about to run is not among those freed. With
        // 512 paths held, the next new one empties the map and becomes its single entry.
        compiled.insert(xpath, expr);
    }
    // Set for each query, since all nodes of the document share this context.
    xpathContext->node = contextNode ? contextNode : reinterpret_cast<xmlNodePtr>(doc);
    xmlXPathObjectPtr result = xmlXPathCompiledEval(expr, xpathContext);
    if (!result)
        throw XmlException(QStringLiteral("XPath evaluation failed"), xpath, QStringLiteral("selectNodes"));
    QVector<xmlNodePtr> nodes;
    if (result->type == XPATH_NODESET && result->nodesetval) {
        const int n = result->nodesetval->nodeNr;
        for (int i = 0; i < n; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // Namespace results are not tree nodes but copies owned by the result, and they would
            // dangle once it is freed.
            if (node->type == XML_NAMESPACE_DECL)
                continue;
            nodes.append(node);
            if (firstOnly)
                break;
        }
    } else if (result->type != XPATH_NODESET) {
        // Reached by expressions such as count(//x), which yield a number. An empty node set is no
        // error and returns an empty list.
        xmlXPathFreeObject(result);
        throw XmlException(QStringLiteral("Expression does not return a node set"), xpath, QStringLiteral("selectNodes"));
    }
    xmlXPathFreeObject(result);
    return nodes;
}

} // namespace detail

using detail::fromXml;
using detail::toXml;
using detail::xc;

XmlDocument::XmlDocument() : m_impl(std::make_shared<detail::XmlDocImpl>()) {}

// A failed load leaves the current tree in place and changes only parseError.
bool XmlDocument::loadXml(const QString& text)
{
    detail::ensureXmlLibraryInitialised();
    detail::ParseCapture capture;
    const QByteArray utf8 = text.toUtf8();
    if (const int line = detail::lineOfCrowdedElement(utf8)) {
        XmlParseError& err = m_impl->parseError;
        err = XmlParseError();
        // Stands for a failure without a libxml2 code, as 0 means success.
        err.code = -1;
        err.reason = QStringLiteral("An element has more than %1 attributes.").arg(MaxAttributes);
        err.line = line;
        err.srcText = detail::sourceLine(text, line).left(200);
        return false;
    }

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw XmlException(QStringLiteral("Out of memory"), QStringLiteral("cannot create a parser"), QStringLiteral("loadXml"));
    ctxt->_private = &capture;
    ctxt->sax->internalSubset = detail::refuseInternalSubset;
    xmlSetStructuredErrorFunc(&capture, detail::captureError);

    // XML_PARSE_NOCDATA turns CDATA sections into ordinary text nodes, so they are saved as
    // escaped text.
    int options = XML_PARSE_NONET | XML_PARSE_NOCDATA;
    if (!m_impl->preserveWhiteSpace)
        options |= XML_PARSE_NOBLANKS;
    // The encoding given here overrides the one named in the declaration, which no longer fits
    // once the text has been converted to UTF-8.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, utf8.constData(), utf8.size(), nullptr, "UTF-8", options);
    // The handler belongs to the thread, not to ctxt, and must not keep pointing at capture after
    // this function returns.
    xmlSetStructuredErrorFunc(nullptr, nullptr);

    XmlParseError& err = m_impl->parseError;
    err = XmlParseError();
    // A returned tree is not proof of success: an undeclared prefix is reported as an error, yet
    // libxml2 still delivers a well-formed tree. Such a tree is freed below.
    if (capture.dtdSeen || !doc || capture.haveError || !ctxt->wellFormed) {
        err.code = capture.code ? capture.code : -1;
        err.reason = capture.dtdSeen ? QStringLiteral("A document type declaration is not allowed.")
                                     : (capture.reason.isEmpty() ? QStringLiteral("The document is not well-formed.") : capture.reason);
        // refuseInternalSubset records no position, so it is taken from the parser's input, which
        // exists until ctxt is freed.
        err.line = capture.dtdSeen ? ctxt->input->line : capture.line;
        err.linepos = capture.dtdSeen ? ctxt->input->col : capture.column;
        err.srcText = detail::sourceLine(text, err.line);
        if (text.isEmpty())
            err.reason = QStringLiteral("The document is empty.");
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlFreeParserCtxt(ctxt);
    // Judged from the text, because the tree carries a version even when no declaration was
    // written.
    m_impl->hadDeclaration = text.trimmed().startsWith(QStringLiteral("<?xml"), Qt::CaseInsensitive);
    m_impl->replaceDoc(doc);
    return true;
}

const XmlParseError& XmlDocument::parseError() const { return m_impl->parseError; }

void XmlDocument::setSelectionNamespaces(const QString& bindings)
{
    // Group 2 holds a double-quoted URI and group 3 a single-quoted one: xmlns:dfns='uri' leaves
    // group 2 null. A default xmlns without a prefix does not match.
    static const QRegularExpression re(QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    m_impl->selectionNamespaces = bindings;
    m_impl->bindings.clear();
    auto it = re.globalMatch(bindings);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString uri = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
        m_impl->bindings.append({m.captured(1).toUtf8(), uri.toUtf8()});
    }
    // Prefixes are registered when the context is created, so it must be rebuilt to see the new
    // ones.
    if (m_impl->xpathContext) {
        xmlXPathFreeContext(m_impl->xpathContext);
        m_impl->xpathContext = nullptr;
    }
    m_impl->clearCompiled();
}

QString XmlDocument::selectionNamespaces() const { return m_impl->selectionNamespaces; }

// Takes effect at the next loadXml; the current tree stays as it is.
void XmlDocument::setPreserveWhiteSpace(bool preserve) { m_impl->preserveWhiteSpace = preserve; }

QString XmlDocument::xml() const
{
    QString out;
    xmlDocPtr doc = m_impl->doc;
    if (m_impl->hadDeclaration) {
        out = QStringLiteral("<?xml version=\"%1\"").arg(doc->version ? fromXml(doc->version) : QStringLiteral("1.0"));
        if (doc->encoding)
            out += QStringLiteral(" encoding=\"%1\"").arg(fromXml(doc->encoding));
        // The value is 1 for "yes" alone; a declared "no" is not written back.
        if (doc->standalone == 1)
            out += QStringLiteral(" standalone=\"yes\"");
        out += QStringLiteral("?>\r\n");
    }
    // Line ends go between top-level nodes, none after the last: a comment and the root give
    // comment, CRLF, root.
    for (xmlNodePtr child = doc->children; child; child = child->next) {
        out += XmlNode(m_impl, child).xml();
        if (child->next)
            out += QStringLiteral("\r\n");
    }
    return out;
}

XmlNode XmlDocument::documentElement() const
{
    return XmlNode(m_impl, xmlDocGetRootElement(m_impl->doc));
}

// Passing the current root changes nothing. A first root goes through the checks of appendChild, a
// later one is swapped in place by replaceChild.
void XmlDocument::setDocumentElement(const XmlNode& element)
{
    if (element.isNull() || element.nodeType() != XmlNodeType::Element)
        throw XmlException(QStringLiteral("Not an element"), QStringLiteral("setDocumentElement"));
    const XmlNode old = documentElement();
    if (old.isNull())
        asNode().appendChild(element);
    else if (old != element)
        asNode().replaceChild(element, old);
}

// The cast works because xmlDoc begins with the same link fields as xmlNode.
XmlNode XmlDocument::asNode() const { return XmlNode(m_impl, reinterpret_cast<xmlNodePtr>(m_impl->doc)); }

// With a URI, dfns:Item becomes the local name Item plus a dfns declaration on the element itself,
// which insertBefore drops again where the parent already provides it.
XmlNode XmlDocument::createElement(const QString& qualifiedName, const QString& namespaceUri)
{
    const QByteArray qn = toXml(qualifiedName);
    const int colon = qn.indexOf(':');
    const QByteArray local = colon >= 0 ? qn.mid(colon + 1) : qn;
    xmlNodePtr node = xmlNewDocNode(m_impl->doc, nullptr, xc(local), nullptr);
    if (!namespaceUri.isEmpty()) {
        const QByteArray prefix = colon >= 0 ? qn.left(colon) : QByteArray();
        const QByteArray uri = toXml(namespaceUri);
        xmlNsPtr ns = xmlNewNs(node, xc(uri), prefix.isEmpty() ? nullptr : xc(prefix));
        xmlSetNs(node, ns);
    } else if (colon >= 0) {
        // Without a URI there is no namespace to carry the prefix, so the full name, colon
        // included, becomes the element's name.
        xmlNodeSetName(node, xc(qn));
    }
    m_impl->adopt(node);
    return XmlNode(m_impl, node);
}

XmlNode XmlDocument::createAttribute(const QString& qualifiedName, const QString& namespaceUri)
{
    Q_UNUSED(namespaceUri); // attributes of profiles carry no namespace
    const QByteArray qn = toXml(qualifiedName);
    xmlAttrPtr attr = xmlNewDocProp(m_impl->doc, xc(qn), nullptr);
    auto* node = reinterpret_cast<xmlNodePtr>(attr);
    m_impl->adopt(node);
    return XmlNode(m_impl, node);
}

XmlNode XmlDocument::createTextNode(const QString& text)
{
    const QByteArray t = toXml(text);
    // Stores the text literally; characters such as '&' are escaped on saving.
    xmlNodePtr node = xmlNewDocText(m_impl->doc, xc(t));
    m_impl->adopt(node);
    return XmlNode(m_impl, node);
}

XmlNodeList XmlDocument::selectNodes(const QString& xpath) const { return asNode().selectNodes(xpath); }
XmlNode XmlDocument::selectSingleNode(const QString& xpath) const { return asNode().selectSingleNode(xpath); }

} // namespace kivo
