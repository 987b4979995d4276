#include "platform/Hive.h"

#include "TestSupport.h"

#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo {
namespace {

const QString kApp = QStringLiteral("Software\\Corvalle\\Kivo BR China Dealer CPS");

TEST(HiveTest, KeysAndValueNamesCompareWithoutCase)
{
    test::TempFolder tmp;
    Hive hive(tmp.file("user.ini"), Hive::Access::ReadWrite);
    ASSERT_TRUE(hive.createKey(kApp + "\\Language\\German"));
    // Forward slashes separate keys just as backslashes do.
    EXPECT_TRUE(hive.keyExists("software/corvalle/KIVO BR CHINA DEALER CPS/language/german"));
    EXPECT_TRUE(hive.keyExists("Software/Corvalle")); // parents exist too
    EXPECT_FALSE(hive.keyExists(kApp + "\\Language\\French"));

    ASSERT_TRUE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("German")));
    // Another spelling of the key and the name overwrites the value set above instead of adding a
    // second one.
    ASSERT_TRUE(hive.setValue("SOFTWARE\\corvalle\\kivo br china dealer cps", "currentlanguage", RegValue::sz("French")));
    EXPECT_EQ(hive.readString(kApp, "CURRENTLANGUAGE"), "French");
    // one key and one value, spelt as first created
    EXPECT_EQ(hive.subKeyNames("software\\corvalle"), QStringList{"Kivo BR China Dealer CPS"});
    EXPECT_EQ(hive.valueNames(kApp), QStringList{"CurrentLanguage"});
    EXPECT_EQ(hive.subKeyNames(kApp + "\\Language"), QStringList{"German"});
}

TEST(HiveTest, TypedValuesRoundTripExactly)
{
    test::TempFolder tmp;
    const QString file = tmp.file("h.ini");
    // arg puts a zero character at all four %1 marks. The rest holds what a text format has to
    // escape: percent signs, a comma, a line break, quotes, a backslash and a letter outside
    // ASCII.
    const QString multi = QStringLiteral("Shop%1Stra\u00dfe, 5%%\r\nx=\"y\"\\z%1%1").arg(QChar(u'\0'));
    {
        Hive hive(file, Hive::Access::ReadWrite);
        ASSERT_TRUE(hive.createKey(kApp));
        ASSERT_TRUE(hive.setValue(kApp, "Sz", RegValue::sz("English")));
        ASSERT_TRUE(hive.setValue(kApp, "Multi", RegValue::multiSz(multi)));
        ASSERT_TRUE(hive.setValue(kApp, "Empty", RegValue::multiSz(QString())));
        ASSERT_TRUE(hive.setValue(kApp, "Dword", RegValue::dword(0xFFFFFFFFu)));
    }
    // A new object, so the values below come from the file and not from the memory of the one that
    // wrote them.
    Hive hive(file, Hive::Access::ReadOnly);
    EXPECT_EQ(hive.queryValue(kApp, "Sz"), RegValue::sz("English"));
    // Sizes are in bytes of UTF-16: 8 units of 2 bytes.
    EXPECT_EQ(hive.valueSize(kApp, "Sz"), 16); // 7 characters and the terminator
    EXPECT_EQ(hive.queryValue(kApp, "Multi")->units(), multi);
    EXPECT_EQ(hive.queryValue(kApp, "Multi")->type, RegType::MultiSz);
    // The text brings its own closing zeros, so no terminator is added to the size.
    EXPECT_EQ(hive.valueSize(kApp, "Multi"), multi.size() * 2);
    // A value of 0 bytes still exists; a missing one, further down, has no size at all.
    EXPECT_EQ(hive.valueSize(kApp, "Empty"), 0);
    EXPECT_EQ(hive.readDword(kApp, "Dword"), 0xFFFFFFFFu);
    EXPECT_EQ(hive.valueSize(kApp, "Dword"), 4);
    // the string read stops at the first zero unit and ignores the type
    EXPECT_EQ(hive.readString(kApp, "Multi"), "Shop");
    EXPECT_EQ(hive.readString(kApp, "Missing"), "");
    EXPECT_FALSE(hive.valueSize(kApp, "Missing"));
    // Unlike the string read, the number read checks the type.
    EXPECT_FALSE(hive.readDword(kApp, "Sz"));

    const QByteArray text = test::readAll(file);
    EXPECT_TRUE(text.contains("Sz=sz:English%00")) << text.constData();
    EXPECT_TRUE(text.contains("Dword=dword:4294967295")) << text.constData();
}

TEST(HiveTest, HandWrittenFileIsRead)
{
    test::TempFolder tmp;
    // %20 stands for a space in a key and %00 for a zero character in a value. The quotes matter:
    // in the INI format of QSettings a bare comma would split the value into a list.
    const QString file = tmp.write("machine.ini",
        "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\n"
        "DefaultLanguage=sz:English%00\n"
        "ShowContextHelp=dword:1\n"
        "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS\\Language\\German]\n"
        "DealerInfoLeft=\"multi:Shop, Street%00Town%00%00\"\n"
        "Broken=what\n");
    Hive hive(file, Hive::Access::ReadOnly);
    EXPECT_EQ(hive.readString(kApp, "DefaultLanguage"), "English");
    EXPECT_EQ(hive.readDword(kApp, "ShowContextHelp"), 1u);
    EXPECT_EQ(hive.queryValue(kApp + "\\Language\\German", "DealerInfoLeft"),
              RegValue::multiSzList({"Shop, Street", "Town"}));
    EXPECT_FALSE(hive.queryValue(kApp + "\\Language\\German", "Broken")); // no type: unreadable
}

TEST(HiveTest, KeyWithoutValuesExistsAndValuesNeedAnExistingKey)
{
    test::TempFolder tmp;
    Hive hive(tmp.file("h.ini"), Hive::Access::ReadWrite);
    EXPECT_FALSE(hive.setValue(kApp, "CurrentLanguage", RegValue::sz("English"))); // not created here
    ASSERT_TRUE(hive.createKey(kApp + "\\Language"));
    // The second object finds a key that holds no value, so createKey alone has to leave a trace
    // in the file.
    Hive again(tmp.file("h.ini"), Hive::Access::ReadOnly);
    EXPECT_TRUE(again.keyExists(kApp + "\\Language"));
    EXPECT_TRUE(again.valueNames(kApp + "\\Language").isEmpty());
    EXPECT_TRUE(again.subKeyNames(kApp + "\\Language").isEmpty());
    EXPECT_TRUE(hive.createKey(kApp)); // already there
}

TEST(HiveTest, StringReadHoldsAtMost1023Characters)
{
    test::TempFolder tmp;
    Hive hive(tmp.file("h.ini"), Hive::Access::ReadWrite);
    ASSERT_TRUE(hive.createKey(kApp));
    ASSERT_TRUE(hive.setValue(kApp, "Long", RegValue::sz(QString(1500, u'x'))));
    // Only the read is cut short. The value is stored whole, as its size of 1501 units, terminator
    // included, shows.
    EXPECT_EQ(hive.readString(kApp, "Long").size(), Hive::MaxStringUnits);
    EXPECT_EQ(hive.valueSize(kApp, "Long"), 1501 * 2);
}

TEST(HiveTest, ReadOnlyHiveRefusesEveryChange)
{
    test::TempFolder tmp;
    // Within a section the part after the last backslash is the value's name, so this is Value in
    // the key Software\Corvalle.
    const QString file = tmp.write("machine.ini", "[Software]\nCorvalle\\Value=sz:x%00\n");
    const QByteArray before = test::readAll(file);
    Hive hive(file, Hive::Access::ReadOnly);
    EXPECT_FALSE(hive.createKey("Software\\Other"));
    EXPECT_FALSE(hive.setValue("Software\\Corvalle", "Value", RegValue::sz("y")));
    EXPECT_EQ(hive.readString("Software\\Corvalle", "Value"), "x");
    EXPECT_EQ(test::readAll(file), before);
}

// Each writer changes its own values while another writes the same file. The new values have the
// old values' length, so a writer that trusted a cached copy of the file would put old values back.
void writeValues(const QString& file, const QString& prefix, int count, quint32 value)
{
    Hive hive(file, Hive::Access::ReadWrite);
    for (int i = 0; i < count; ++i)
        hive.setValue(kApp, QStringLiteral("%1%2").arg(prefix).arg(i), RegValue::dword(value));
}

// Runs change in a child process; true when it ended well.
bool inOtherProcess(const std::function<bool()>& change)
{
    // The child leaves through _exit, which skips exit handlers and does not flush output buffers
    // copied from the parent, so test output is not printed twice.
    const pid_t child = fork();
    if (child == 0)
        _exit(change() ? 0 : 1);
    int status = 0;
    // The check for child > 0 comes first because waitpid with -1 would wait for any child. The
    // exit status has a meaning only after WIFEXITED.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another instance changes a value in the same tick as this one's last look at the file: the file's
// size and time are as they were. The change is seen, and this instance's own change keeps it.
TEST(HiveTest, ChangeOfAnotherProcessInTheSameTickIsSeenAndKept)
{
    test::TempFolder tmp;
    const QString file = tmp.file("user.ini");
    Hive hive(file, Hive::Access::ReadWrite);
    ASSERT_TRUE(hive.createKey(kApp));
    ASSERT_TRUE(hive.setValue(kApp, "Theirs", RegValue::dword(1)));
    ASSERT_TRUE(hive.setValue(kApp, "Mine", RegValue::dword(1)));
    // Lets another process write and then sets the file's times back. The numbers used have one
    // digit each, so the size does not change either.
    const auto sameTickAs = [&](quint32 theirs) {
        struct stat before = {};
        EXPECT_EQ(stat(QFile::encodeName(file).constData(), &before), 0);
        EXPECT_TRUE(inOtherProcess([&] { return Hive(file, Hive::Access::ReadWrite).setValue(kApp, "Theirs", RegValue::dword(theirs)); }));
        // utimensat expects the access time first and the modification time second.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };

    // Makes hive look at the file before the other process changes it, so that there is an older
    // state it could wrongly rely on.
    EXPECT_EQ(hive.readDword(kApp, "Theirs"), 1u);
    sameTickAs(2);
    EXPECT_EQ(hive.readDword(kApp, "Theirs"), 2u);
    sameTickAs(3);
    // Changing Mine must start from the file as it is now. Starting from the state last read would
    // write Theirs back as 2 and lose the 3.
    ASSERT_TRUE(hive.setValue(kApp, "Mine", RegValue::dword(2)));
    EXPECT_EQ(Hive(file, Hive::Access::ReadOnly).readDword(kApp, "Theirs"), 3u);
    EXPECT_EQ(hive.readDword(kApp, "Mine"), 2u);
}

TEST(HiveTest, ConcurrentWritersLoseNoValue)
{
    test::TempFolder tmp;
    const QString file = tmp.file("user.ini");
    {
        Hive hive(file, Hive::Access::ReadWrite);
        // The key must exist before the writers start: setValue does not create it, and
        // writeValues ignores a failed call.
        ASSERT_TRUE(hive.createKey(kApp));
    }
    constexpr int kCount = 40;
    // The first round stores 0 everywhere, so that replacing it with 7 keeps all lengths and a
    // lost write shows up as 0.
    writeValues(file, "Child", kCount, 0);
    writeValues(file, "Parent", kCount, 0);
    // No hive is open at the fork; both processes open their own in writeValues and share nothing
    // but the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeValues(file, "Child", kCount, 7);
        // Without this the child would run on into the checks below and the tests after them.
        _exit(0);
    }
    writeValues(file, "Parent", kCount, 7);
    int status = 0;
    // Waiting first makes sure that the child has finished its writes before the values are read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second settings object in this process sees the other process's writes too.
    Hive hive(file, Hive::Access::ReadOnly);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(hive.readDword(kApp, QStringLiteral("Child%1").arg(i)), 7u) << i;
        EXPECT_EQ(hive.readDword(kApp, QStringLiteral("Parent%1").arg(i)), 7u) << i;
    }
}

// The installation's hive is parsed once and kept while its file stays as it was (a file is kept
// once its last change is two seconds old); a file changed since, in place with the same size or
// replaced, is read again.
TEST(HiveTest, AReadOnlyHiveSeesEveryChangeOfItsFile)
{
    test::TempFolder tmp;
    const QString file = tmp.write("machine.ini", "[Software]\nCorvalle\\Value=sz:a%00\n");
    QThread::msleep(2500);
    const Hive hive(file, Hive::Access::ReadOnly);
    EXPECT_EQ(hive.readString("Software\\Corvalle", "Value"), "a");
    EXPECT_EQ(hive.readString("Software\\Corvalle", "Value"), "a");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("[Software]\nCorvalle\\Value=sz:b%00\n");
    }
    EXPECT_EQ(hive.readString("Software\\Corvalle", "Value"), "b") << "changed in place";
    ASSERT_TRUE(Hive(file, Hive::Access::ReadWrite).setValue("Software\\Corvalle", "Value", RegValue::sz("c")));
    EXPECT_EQ(hive.readString("Software\\Corvalle", "Value"), "c") << "replaced";
}


} // namespace
} // namespace kivo
