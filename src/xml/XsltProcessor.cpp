/*
 * Compiles a copy of the style sheet, applies it to the source and returns the serialised result.
 * File and network access is decided by callbacks that libxslt calls during both compiling and
 * running. They find the permitted folder in a thread-local pointer, so the preferences and the
 * ReadScope have to be in place before the sheet is compiled. A failure in any of these steps
 * becomes an XmlException.
 */
#include "xml/XsltProcessor.h"

#include "xml/XmlDocImpl.h"
#include "xml/XmlException.h"

#include <QDir>
#include <QFileInfo>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

namespace kivo {

namespace {

// Zero tells libxslt to deny the access.
int refuse(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char*) { return 0; }

// Null while no transformation runs on this thread, in which case every read is refused.
thread_local const QString* t_readableFolder = nullptr;

// Canonical paths resolve symbolic links and "..", so the comparison is made on real locations.
// They are empty for files that do not exist, which are therefore refused too.
bool isBelowReadableFolder(const QString& url)
{
    if (!t_readableFolder || t_readableFolder->isEmpty())
        return false;
    QString path = url;
    if (path.startsWith(QStringLiteral("file://")))
        path = path.mid(7);
    if (path.contains(QStringLiteral("://")))
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(*t_readableFolder).canonicalFilePath();
    // The added slash keeps siblings out: for /data/in, the file /data/in/a.xsl passes and
    // /data/input/a.xsl does not.
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

int readOnlyBelowFolder(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    return value && isBelowReadableFolder(QString::fromUtf8(value)) ? 1 : 0;
}

// A lasting object, because ReadScope publishes its address rather than a copy.
const std::function<bool(const QString&)> kReadCheck = isBelowReadableFolder;

// Lets the entity loader open files below the folder for the lifetime of one transformation.
struct ReadScope {
    // Borrows the folder string, which must outlive the scope. The destructor resets to null, not
    // to an earlier value, so scopes must not be nested on a thread.
    explicit ReadScope(const QString* folder)
    {
        t_readableFolder = folder;
        detail::t_allowedReadCheck = &kReadCheck;
    }
    ~ReadScope()
    {
        t_readableFolder = nullptr;
        detail::t_allowedReadCheck = nullptr;
    }
};

struct SheetDeleter { void operator()(xsltStylesheet* p) const { xsltFreeStylesheet(p); } };
struct ContextDeleter { void operator()(xsltTransformContext* p) const { xsltFreeTransformContext(p); } };
struct DocDeleter { void operator()(xmlDoc* p) const { xmlFreeDoc(p); } };

void silentXsltError(void*, const char*, ...) {}

// One set of preferences for the whole process, also the default that compiling (xsl:include,
// xsl:import) checks: no writes, no folders, no network, reads only below the folder of the
// transformation running on this thread. Set once, so threads never swap it under each other.
xsltSecurityPrefsPtr restrictivePrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, refuse);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, refuse);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, refuse);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, refuse);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, readOnlyBelowFolder);
        xsltSetDefaultSecurityPrefs(p);
        return p;
    }();
    return prefs;
}

} // namespace

XsltProcessor::XsltProcessor(QString readableFolder) : m_readableFolder(std::move(readableFolder)) {}

QString XsltProcessor::transform(const XmlDocument& source, const XmlDocument& styleSheet) const
{
    detail::ensureXmlLibraryInitialised();
    xsltSetGenericErrorFunc(nullptr, silentXsltError);
    // Always throws; the QString return type only permits writing "return fail(...)".
    const auto fail = [](const QString& why) -> QString {
        throw XmlException(QStringLiteral("The transformation failed"), why, QStringLiteral("XSLT"));
    };

    // The compiled sheet takes ownership of its document: give it a copy.
    xmlDocPtr sheetCopy = xmlCopyDoc(styleSheet.impl()->doc, 1);
    if (!sheetCopy)
        return fail(QStringLiteral("the style sheet could not be copied"));
    if (!m_readableFolder.isEmpty()) {
        // Relative references in the sheet resolve against this base: with /data/in, "common.xsl"
        // becomes /data/in/common.xsl. Only the folder part matters, so stylesheet.xsl need not
        // exist.
        const QByteArray base = (QDir(m_readableFolder).absolutePath() + QStringLiteral("/stylesheet.xsl")).toUtf8();
        xmlNodeSetBase(reinterpret_cast<xmlNodePtr>(sheetCopy), reinterpret_cast<const xmlChar*>(base.constData()));
    }

    xsltSecurityPrefsPtr prefs = restrictivePrefs();
    ReadScope scope(&m_readableFolder);
    std::unique_ptr<xsltStylesheet, SheetDeleter> sheet(xsltParseStylesheetDoc(sheetCopy));
    if (!sheet) {
        xmlFreeDoc(sheetCopy); // a sheet that does not compile leaves its document to the caller
        return fail(QStringLiteral("the style sheet does not compile"));
    }

    // Declared after the sheet so that it is destroyed before the sheet it refers to.
    std::unique_ptr<xsltTransformContext, ContextDeleter> ctxt(xsltNewTransformContext(sheet.get(), source.impl()->doc));
    xsltSetCtxtSecurityPrefs(prefs, ctxt.get());
    std::unique_ptr<xmlDoc, DocDeleter> result(
        xsltApplyStylesheetUser(sheet.get(), source.impl()->doc, nullptr, nullptr, nullptr, ctxt.get()));
    // A run ended by xsl:message with terminate="yes" can still deliver a partial document, so the
    // state has to be checked as well.
    const bool failed = !result || ctxt->state != XSLT_STATE_OK;
    if (failed)
        return fail(QStringLiteral("the style sheet stopped with an error"));

    xmlChar* out = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&out, &length, result.get(), sheet.get()) != 0)
        return fail(QStringLiteral("the result could not be serialised"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(out), length);
    xmlFree(out);
    return text;
}

} // namespace kivo
