/*
 * Serves qthelp addresses from the help file and passes the others to QTextBrowser. doSetSource()
 * keeps m_base, which loadResource() uses to resolve relative names.
 */
#include "app/HelpBrowser.h"

#include "app/HelpFile.h"

namespace kivo::app {

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    setOpenLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() && m_base.isValid() ? m_base.resolved(name) : name;
    if (url.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = m_help ? m_help->fileData(url) : QByteArray();
        if (data.isEmpty())
            return {};
        // Text is decoded as UTF-8 here; pictures stay raw bytes.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(data);
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    const QUrl previous = m_base;
    // Moved before the base call, because loading the page already asks loadResource() for its
    // parts.
    m_base = name.isRelative() && m_base.isValid() ? m_base.resolved(name) : name;
    QTextBrowser::doSetSource(name, type);
    if (source().isEmpty())
        m_base = previous;
}

} // namespace kivo::app
