#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <thread>

class QHelpEngine;

namespace kivo::app {

// The compiled help file of one language (a Qt Help file), opened for reading: its topics by the
// names the help map gives them ("channel.htm#name"), their content, and the engine behind the
// contents and index of the help viewer. The engine's collection lives in a private temporary
// folder, so nothing of the installation or the user's settings is written.
class HelpFile : public QObject {
    Q_OBJECT
public:
    enum Status { Ready, NotInRegistry, Missing, Invalid };

    // path is the help file path of the registry; empty when the registry names none. collection
    // is a private collection made ahead for it (HelpCollectionAhead), if there is one.
    explicit HelpFile(const QString& path, QObject* parent = nullptr, std::unique_ptr<QTemporaryDir> collection = nullptr);
    ~HelpFile() override;

    Status status() const { return m_status; }
    bool isReady() const { return m_status == Ready; }
    // The message that tells the user why the file cannot be shown (146, 148, 147); 0 when ready.
    int messageNumber() const;
    const QString& path() const { return m_path; }

    // The address of a topic; empty for an empty name or a file that is not ready.
    QUrl topicUrl(const QString& pageName) const;
    // The first topic of the contents.
    QUrl homeUrl() const;
    // A file of the help (a topic, its style sheet, a picture); empty when there is none.
    QByteArray fileData(const QUrl& url) const;
    // Whether the topic's file exists and holds its anchor (an element with that id).
    bool hasTopic(const QString& pageName) const;

    // The contents and the index; null when the file is not ready.
    QHelpEngine* engine() const { return m_engine; }

private:
    QString m_path;
    Status m_status = Invalid;
    std::unique_ptr<QTemporaryDir> m_collection;
    QHelpEngine* m_engine = nullptr;
    QString m_namespace;
};

// The private collection of a help file, made on a thread of its own while the window starts: the
// help file registered into it is what the first help pane would otherwise wait for.
class HelpCollectionAhead {
public:
    explicit HelpCollectionAhead(const QString& path);
    ~HelpCollectionAhead(); // waits for it
    HelpCollectionAhead(const HelpCollectionAhead&) = delete;
    HelpCollectionAhead& operator=(const HelpCollectionAhead&) = delete;

    // The collection made for path, once (after waiting for it); null for another path or again.
    std::unique_ptr<QTemporaryDir> take(const QString& path);

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_collection;
    std::thread m_thread;
};

} // namespace kivo::app
