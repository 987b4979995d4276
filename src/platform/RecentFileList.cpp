/*
 * Keeps a most-recently-used list of paths as numbered string values under one key. A change runs
 * the same way each time: entries() reads the list, a copy is edited, and store() writes the full
 * set of slots back, so no list is held between calls.
 */
#include "platform/RecentFileList.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

namespace kivo {

namespace {

QString valueName(int i) { return QStringLiteral("File%1").arg(i + 1); }

} // namespace

RecentFileList::RecentFileList(Hive& user, int maxEntries) : m_user(user), m_max(maxEntries) {}

QString RecentFileList::key()
{
    return RegistryConfig::applicationKey() + QStringLiteral("\\Q5 & Q7 CPS\\Recent File List");
}

QStringList RecentFileList::entries() const
{
    QStringList paths;
    for (int i = 0; i < m_max; ++i) {
        const QString path = m_user.readString(key(), valueName(i));
        // Empty slots are skipped, so an index given to remove() counts listed paths, not slots:
        // with File1 empty, index 0 is File2's path.
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void RecentFileList::store(const QStringList& paths)
{
    if (!m_user.createKey(key()))
        return;
    // one write for the whole list: one disk wait, and another instance never sees half of it
    QList<std::pair<QString, RegValue>> values;
    // Slots past the end get an empty text, so a shortened list leaves no old path behind: two
    // paths with m_max 4 clear File3 and File4.
    for (int i = 0; i < m_max; ++i)
        values.append({valueName(i), RegValue::sz(i < paths.size() ? paths[i] : QString())});
    m_user.setValues(key(), values);
}

void RecentFileList::add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QStringList listed = entries();
    QStringList paths = listed;
    paths.removeAll(path);
    paths.prepend(path);
    paths = paths.mid(0, m_max);
    if (paths != listed) // the newest already: nothing to write
        store(paths);
}

void RecentFileList::remove(int index)
{
    QStringList paths = entries();
    if (index < 0 || index >= paths.size())
        return;
    paths.removeAt(index);
    store(paths);
}

void RecentFileList::removePath(const QString& path)
{
    QStringList paths = entries();
    if (paths.removeAll(path))
        store(paths);
}

} // namespace kivo
