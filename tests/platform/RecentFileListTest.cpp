/*
 * Checks the order of the recent file list and that it writes its hive only when the order
 * changes. Writes are detected through the inode of the hive file, since a rewrite puts a new file
 * in its place.
 */
#include "platform/Hive.h"
#include "platform/RecentFileList.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kivo {
namespace {

// Gives 0 when the file cannot be examined.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST(RecentFileList, TheNewestFirstAndAReopenedNewestWritesNothing)
{
    test::TempFolder tmp;
    const QString file = tmp.file("user.ini");
    Hive user(file, Hive::Access::ReadWrite);
    RecentFileList list(user, 4);
    list.add("/p/a.rc9");
    list.add("/p/b.rc9");
    EXPECT_EQ(list.entries(), (QStringList{"/p/b.rc9", "/p/a.rc9"}));

    const ino_t before = inodeOf(file); // every write replaces the file
    list.add("/p/b.rc9");
    EXPECT_EQ(inodeOf(file), before) << "the newest opened again: the hive is not written";
    // An older entry moves to the front and is not listed twice.
    list.add("/p/a.rc9");
    EXPECT_NE(inodeOf(file), before);
    EXPECT_EQ(list.entries(), (QStringList{"/p/a.rc9", "/p/b.rc9"}));
}

} // namespace
} // namespace kivo
