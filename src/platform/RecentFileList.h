#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class Hive;

// The most recently used profile files, newest first, kept in the user hive as the window
// framework keeps them: values File1..FileN of "<application key>\Q5 & Q7 CPS\Recent File List".
// Every call reads the hive afresh, so two running instances see each other's files.
class RecentFileList {
public:
    explicit RecentFileList(Hive& user, int maxEntries = 4);

    QStringList entries() const;
    // Moves path to the front (a path already listed is not listed twice) and keeps at most
    // maxEntries.
    void add(const QString& path);
    void remove(int index);
    void removePath(const QString& path);
    int maxEntries() const { return m_max; }

    static QString key();

private:
    void store(const QStringList& paths);

    Hive& m_user;
    int m_max;
};

} // namespace kivo
