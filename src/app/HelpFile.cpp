/*
 * Opens one help file through a Qt help engine and turns topic names into qthelp addresses, whose
 * content it then reads from that engine. The engine needs a writable collection file in a
 * temporary folder. HelpCollectionAhead can fill such a folder on a thread beforehand, and take()
 * hands it over to the HelpFile constructor.
 */
#include "app/HelpFile.h"

#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QRegularExpression>

namespace kivo::app {

namespace {
// Every help project puts its topics into this folder (see cmake/HelpProject.cmake).
const QString kFolder = QStringLiteral("doc");
const QString kHome = QStringLiteral("index.htm");
} // namespace

// Every early return leaves a status that messageNumber() can report; m_status starts as Invalid,
// so the returns that set nothing mean an unreadable file or an unusable folder.
HelpFile::HelpFile(const QString& path, QObject* parent, std::unique_ptr<QTemporaryDir> collection)
    : QObject(parent), m_path(path), m_collection(collection ? std::move(collection) : std::make_unique<QTemporaryDir>())
{
    if (path.isEmpty()) {
        m_status = NotInRegistry;
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_status = Missing;
        return;
    }
    m_namespace = QHelpEngineCore::namespaceName(path);
    if (m_namespace.isEmpty() || !m_collection->isValid())
        return;
    // The file name has to match the one HelpCollectionAhead uses, or the collection made ahead is
    // not found and the registration is done again.
    m_engine = new QHelpEngine(m_collection->filePath(QStringLiteral("help.qhc")), this);
    m_engine->setReadOnly(false); // the private collection is made here
    m_engine->setUsesFilterEngine(true);
    // A collection made ahead already lists the namespace, so registering is skipped; a fresh one
    // registers the file and sets the engine up again to take it in.
    const auto registered = [&] {
        return m_engine->registeredDocumentations().contains(m_namespace) ||
               (m_engine->registerDocumentation(path) && m_engine->setupData());
    };
    if (!m_engine->setupData() || !registered()) {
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

HelpCollectionAhead::HelpCollectionAhead(const QString& path)
    : m_path(path), m_collection(std::make_unique<QTemporaryDir>())
{
    if (!m_collection->isValid() || !QFileInfo(path).isFile())
        return;
    // The thread works on copies of both paths and its own engine core, which is gone before
    // join() returns.
    m_thread = std::thread([file = m_collection->filePath(QStringLiteral("help.qhc")), path] {
        // What fails here fails again, with its message, where the help file is opened.
        QHelpEngineCore core(file);
        core.setReadOnly(false);
        core.setUsesFilterEngine(true);
        if (core.setupData())
            core.registerDocumentation(path);
    });
}

HelpCollectionAhead::~HelpCollectionAhead()
{
    // Joining first keeps the folder from being removed while the thread still writes into it.
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<QTemporaryDir> HelpCollectionAhead::take(const QString& path)
{
    if (path != m_path || !m_collection)
        return nullptr;
    if (m_thread.joinable())
        m_thread.join();
    // Moving leaves m_collection null, which is why a second call returns null.
    return std::move(m_collection);
}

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
    // For "channel.htm#name" the path becomes "/doc/channel.htm" and the fragment "name".
    url.setPath(QLatin1Char('/') + kFolder + QLatin1Char('/') + pageName.section(u'#', 0, 0));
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
    const QUrl url = topicUrl(pageName);
    // An unusable name gives an empty URL, which fileData() answers with no data, so it ends as
    // false here.
    const QByteArray data = fileData(url);
    if (data.isEmpty())
        return false;
    if (!url.hasFragment())
        return true;
    // Escaped so that a dot or bracket in the anchor matches literally. The pattern wants double
    // quotes: name="busy" is found, name='busy' is not.
    const QString id = QRegularExpression::escape(url.fragment());
    static const QString pattern = QStringLiteral("\\s(id|name)\\s*=\\s*\"%1\"");
    return QRegularExpression(pattern.arg(id)).match(QString::fromUtf8(data)).hasMatch();
}

} // namespace kivo::app
