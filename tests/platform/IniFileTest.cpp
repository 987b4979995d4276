/*
 * Holds IniFile to what QSettings does with the same ini text. Both readers flatten a file into a
 * map from slash-separated path to text, readByQSettings() through allKeys() and readByIniFile()
 * by walking the groups, so one comparison covers names, values and missing or surplus entries. It
 * runs in both directions: IniFile reads hand-written text and QSettings output, and QSettings
 * reads what IniFile serializes. The last test compares serialized bytes instead, because a sorted
 * map says nothing about order.
 */
#include "platform/IniFile.h"

#include "TestSupport.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace kivo {
namespace {

// What QSettings makes of a file: every value by path, lists joined as the hive joins them.
QMap<QString, QString> readByQSettings(const QString& file)
{
    QSettings s(file, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : s.allKeys()) {
        const QVariant v = s.value(key);
        // Unquoted commas, as in list=a, b ,c, make QSettings return a QStringList, and toString()
        // on a list of several entries gives an empty string. The join turns that value into "a,
        // b, c", which can be compared as one text.
        values[key] = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1String(", ")) : v.toString();
    }
    return values;
}

QMap<QString, QString> readByIniFile(const IniFile& ini, const QString& group = QString())
{
    QMap<QString, QString> values;
    // Keys at the top have no group in their path, so the prefix stays empty there; a leading
    // slash would match no path that allKeys() gives.
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    for (const QString& key : ini.childKeys(group))
        values[prefix + key] = ini.value(prefix + key).value_or(QStringLiteral("<missing>"));
    // childGroups() gives one path segment at a time, so the recursion passes the whole path so
    // far: first Software, then Software/Corvalle, and so on down.
    for (const QString& child : ini.childGroups(group))
        values.insert(readByIniFile(ini, prefix + child));
    return values;
}

// Each file is read as QSettings reads it (each under its own name: QSettings keeps what it read).
TEST(IniFileTest, ReadsHandWrittenFilesAsQSettingsDoes)
{
    const char* const files[] = {
        "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\nInstallPath=\"sz:../share/kivocps%00\"\nShow=dword:1\n",
        "; a comment\n[General]\ntop=1\n[%General]\nsub = spaced value  \n[A]\nB\\C=deep\n",
        "[K]\nlist=a, b ,c\nquoted=\"x, y\" , z\nempty=\nblank=   \nsemi=1 ; tail\n",
        "[K]\nesc=\\x41\\102\\n\\t\\\"q\\\"\\\\\\zX\nlong=one \\\ntwo\nq=\"multi\nline\"\n",
        "\xEF\xBB\xBF[K]\nutf8=Stra\xC3\x9F" "e\ndup=1\ndup=2\n[%55%U00DF]\nname%3Dx=1\nat=@@home\ninvalid=@Invalid()\n",
        "[Broken\nno equals here\n[K]\nk=v\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        test::TempFolder tmp;
        const QString path = tmp.write(QStringLiteral("h.ini"), text);
        EXPECT_EQ(readByIniFile(IniFile::parse(text)), readByQSettings(path));
    }
}

// Written and read back here, and read by QSettings, every value and name comes out as it went in.
TEST(IniFileTest, WritesWhatQSettingsAndItselfReadBackExactly)
{
    const QList<QPair<QString, QString>> values = {
        {"Software/Corvalle/Kivo BR China Dealer CPS/InstallPath", "sz:/opt/kivo%00"},
        {"Software/Corvalle/Kivo BR China Dealer CPS/Language/German/DealerInfoLeft",
         QStringLiteral("multi:Ihr H\u00e4ndler, Stra\u00dfe 1%00\"Quoted\" \\ back%00%00")},
        {"Software/Odd = name; here/v", " leading and trailing "},
        {"Software/Odd = name; here/controls", QStringLiteral("a\r\nb\tc\x01" "d\x1f" "f\x7f")},
        {QStringLiteral("Software/\u4e2d\u6587/emoji"), QStringLiteral("\U0001F600 @x")},
        {"Software/at", "@ByteArray(not one)"},
        {"Software/general", "section named like the top"},
        {"General/x", "1"},
        {"top", "at the top"},
        {"Software/empty", ""},
    };
    IniFile ini;
    QMap<QString, QString> expected;
    for (const auto& [path, value] : values) {
        ini.setValue(path, value);
        expected[path] = value;
    }
    const QByteArray text = ini.serialize();
    EXPECT_EQ(readByIniFile(IniFile::parse(text)), expected) << text.constData();
    test::TempFolder tmp;
    EXPECT_EQ(readByQSettings(tmp.write(QStringLiteral("ours.ini"), text)), expected) << text.constData();

    // and what QSettings writes reads back the same here
    const QString theirs = tmp.file(QStringLiteral("theirs.ini"));
    {
        // The block ends the life of s before the file is read: its destructor writes the pending
        // values to disk, and readAll() could otherwise find an incomplete file.
        QSettings s(theirs, QSettings::IniFormat);
        for (const auto& [path, value] : values)
            s.setValue(path, value);
    }
    EXPECT_EQ(readByIniFile(IniFile::parse(test::readAll(theirs))), expected) << test::readAll(theirs).constData();
}

TEST(IniFileTest, ChangesKeepTheOrderAndSectionsTogether)
{
    IniFile ini = IniFile::parse("[A]\nx=1\n[B]\ny=2\n");
    ini.setValue(QStringLiteral("A/z"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("B/y"), QStringLiteral("4"));
    ini.setValue(QStringLiteral("C/D/w"), QStringLiteral("5"));
    // The new z joins the end of [A], y changes in place, and C/D/w opens the section [C\D] at the
    // end. The blank lines between sections come from serialize(), as the parsed text had none.
    EXPECT_EQ(ini.serialize(), QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=4\n\n[C\\D]\nw=5\n"));
    EXPECT_EQ(ini.childGroups(QString()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(ini.childGroups(QStringLiteral("C")), QStringList{"D"});
    EXPECT_EQ(ini.childKeys(QStringLiteral("A")), (QStringList{"x", "z"}));
    EXPECT_FALSE(ini.value(QStringLiteral("A/missing")));
}

} // namespace
} // namespace kivo
