/*
 * Opens a compiled help file through a Qt Help engine and looks up its pages. The constructor
 * settles the status once and for all; after that hasTopic() builds an address with topicUrl() and
 * reads it with fileData(), the same two steps a viewer goes through.
 */
#include "app/HelpFile.h"

#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QRegularExpression>

namespace kivo::app {

namespace {
// Every help project puts its topics into this folder (see cmake/HelpProject.cmake).
const QString kFolder = QStringLiteral("doc");
const QString kHome = QStringLiteral("index.htm");
} // namespace

HelpFile::HelpFile(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{
    if (path.isEmpty()) {
        m_status = NotInRegistry;
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_status = Missing;
        return;
    }
    // m_status starts as Invalid, so the plain returns from here on report a file that exists but
    // cannot be used.
    m_namespace = QHelpEngineCore::namespaceName(path);
    if (m_namespace.isEmpty() || !m_collection.isValid())
        return;
    m_engine = new QHelpEngine(m_collection.filePath(QStringLiteral("help.qhc")), this);
    m_engine->setReadOnly(false); // the private collection is made here
    m_engine->setUsesFilterEngine(true);
    // The first setupData() creates the collection that registration writes to; the second sets
    // the engine up again with the file registered.
    if (!m_engine->setupData() || !m_engine->registerDocumentation(path) || !m_engine->setupData()) {
        // Keeps the engine null unless the status is Ready, which fileData() relies on.
        delete m_engine;
        m_engine = nullptr;
        return;
    }
    m_status = Ready;
    // Built in the background; the viewer shows them when they are there.
    m_engine->contentModel()->createContents(QString());
    m_engine->indexModel()->createIndex(QString());
}

HelpFile::~HelpFile() = default;

int HelpFile::messageNumber() const
{
    switch (m_status) {
    case Ready: return 0;
    case NotInRegistry: return 146;
    case Missing: return 148;
    case Invalid: break;
    }
    return 147;
}

QUrl HelpFile::topicUrl(const QString& pageName) const
{
    if (!isReady() || pageName.trimmed().isEmpty())
        return {};
    // The name is a path inside the help, not a URL: a blank is a blank (%20), "#" starts the anchor.
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(m_namespace);
    url.setPath(QLatin1Char('/') + kFolder + QLatin1Char('/') + pageName.section(u'#', 0, 0));
    // Everything after the first "#" is the anchor: "channel.htm#name" gives the path
    // /doc/channel.htm and the fragment "name".
    const QString anchor = pageName.section(u'#', 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QUrl HelpFile::homeUrl() const { return topicUrl(kHome); }

QByteArray HelpFile::fileData(const QUrl& url) const
{
    if (!m_engine || url.scheme() != QLatin1String("qthelp"))
        return {};
    return m_engine->fileData(url.adjusted(QUrl::RemoveFragment));
}

bool HelpFile::hasTopic(const QString& pageName) const
{
    // A file that is not ready gives an empty address, for which fileData() returns nothing, so
    // the answer is false.
    const QUrl url = topicUrl(pageName);
    const QByteArray data = fileData(url);
    if (data.isEmpty())
        return false;
    if (!url.hasFragment())
        return true;
    // Escaped so that a dot in an anchor matches only a dot. The pattern wants white space before
    // id or name and double quotes around the value, so data-id="x" does not match.
    const QString id = QRegularExpression::escape(url.fragment());
    static const QString pattern = QStringLiteral("\\s(id|name)\\s*=\\s*\"%1\"");
    return QRegularExpression(pattern.arg(id)).match(QString::fromUtf8(data)).hasMatch();
}

} // namespace kivo::app
