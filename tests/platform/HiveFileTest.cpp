#include "platform/Hive.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

const QString kApp = QStringLiteral("Software\\Corvalle\\Kivo BR China Dealer CPS");

mode_t typeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A user hive kept elsewhere and linked in is written through the link; the link stays.
TEST(HiveFile, ALinkedHiveIsWrittenThroughTheLink)
{
    test::TempFolder tmp;
    QDir().mkpath(tmp.file("dotfiles"));
    const QString link = tmp.file("user.ini");
    ASSERT_EQ(::symlink("dotfiles/kivocps.ini", QFile::encodeName(link).constData()), 0);
    Hive hive(link, Hive::Access::ReadWrite);
    ASSERT_TRUE(hive.createKey(kApp));
    ASSERT_TRUE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("German")));
    EXPECT_EQ(typeOf(link), mode_t(S_IFLNK));
    EXPECT_EQ(Hive(tmp.file("dotfiles/kivocps.ini"), Hive::Access::ReadOnly).readString(kApp, "CurrentLanguage"), "German");
}

// A hive that is a FIFO (or a link to one) is neither read nor replaced, and nothing waits on it.
TEST(HiveFile, AHiveThatIsNoFileIsLeftAlone)
{
    test::TempFolder tmp;
    const QString fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = tmp.file("user.ini");
    ASSERT_EQ(::symlink("fifo", QFile::encodeName(link).constData()), 0);
    for (const QString& path : {fifo, link}) {
        Hive hive(path, Hive::Access::ReadWrite);
        EXPECT_FALSE(hive.keyExists(kApp));
        EXPECT_FALSE(hive.createKey(kApp));
        EXPECT_FALSE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("German")));
    }
    EXPECT_EQ(typeOf(fifo), mode_t(S_IFIFO));
    EXPECT_EQ(typeOf(link), mode_t(S_IFLNK));
}

// A change that does not reach the disk fails, and the hive keeps every value it had.
TEST(HiveFile, AFullDiskFailsTheChangeAndKeepsTheHive)
{
    test::TempFolder tmp;
    const QString file = tmp.file("user.ini");
    Hive hive(file, Hive::Access::ReadWrite);
    ASSERT_TRUE(hive.createKey(kApp));
    ASSERT_TRUE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("English")));
    ASSERT_TRUE(hive.setValue(kApp, "DealerInfoLeft", RegValue::sz(QString(2000, u'd'))));
    const QByteArray before = test::readAll(file);
    {
        test::FileSizeLimit full(1000); // room for the lock file, not for the hive
        EXPECT_FALSE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("German")));
        EXPECT_FALSE(hive.setValue(kApp, "ShowContextHelp", RegValue::dword(1)));
    }
    EXPECT_EQ(test::readAll(file), before);
    EXPECT_EQ(hive.readString(kApp, "CurrentLanguage"), "English");
}

} // namespace
} // namespace kivo
