/*
 * Drives the command line through a newcomer's first steps, with demo radios standing in for a
 * cable. All runs go through the fixture's cli, which gives them one temporary data folder and
 * backup folder per test, so what a run stores is there for the next one in that test and gone for
 * other tests. The round trip relies on this: it creates a profile, edits it, writes it to a demo
 * radio, reads the radio back and compares. The other tests check single commands by exit code,
 * text and the files left.
 */
#include "CliRunner.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kivo;

// What a dealer new to kivocps-cli meets first: template names as people type them, a demo radio
// named when no cable is there, a quiet report and a round trip whose diff shows only real changes.
namespace {

const QString kTemplate = QStringLiteral("Q5 UHF Display 19 Channels");
const QString kRadios = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/");

class FirstUse : public ::testing::Test {
protected:
    // Data and backups are redirected into the temporary folder, and a password or cable set in
    // the developer's own environment is removed, since either could change the outcome. Names in
    // unset are removed in addition to those two.
    test::CliRun cli(const QStringList& args, const QStringList& unset = {})
    {
        return test::runCli(install, args,
                            {.environment = {QStringLiteral("XDG_DATA_HOME=") + tmp.file(QStringLiteral("data")),
                                             QStringLiteral("KIVOCPS_BACKUP_DIR=") + tmp.file(QStringLiteral("backups"))},
                             .unset = unset + QStringList{QStringLiteral("KIVOCPS_PASSWORD"), QStringLiteral("KIVOCPS_CABLE")}});
    }
    QString demo(const QString& name = kTemplate) const { return QStringLiteral("sim:demo:") + name; }

    test::TestInstallation install;
    test::TempFolder tmp;
};

} // namespace

TEST_F(FirstUse, TemplatesByNameInAnyCaseWithOrWithoutTheExtension)
{
    struct Case {
        QString name;
        int code;
        QString says;
    };
    // The text for Q9 ends in a comma on purpose: it pins the start of the template list and lets
    // more templates follow.
    const Case cases[] = {
        {"q5 uhf display 19 channels", 0, "Created"},
        {"Q5 UHF DISPLAY 19 CHANNELS.RC9", 0, "Created"},
        {"Q5 Lite UHF 8 Channels.rc9", 0, "Created"},
        {"Q9", 1, "There is no template \"Q9\". The installed templates: Q5 Lite UHF 8 Channels, Q5 UHF Display 19 Channels,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString out = tmp.file(QStringLiteral("new.rc9"));
        // Q9 must leave no file, but the case before it has just created one at this path.
        QFile::remove(out);
        const test::CliRun r = cli({QStringLiteral("new"), c.name, QStringLiteral("-o"), out});
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE((r.out + r.err).contains(c.says)) << (r.out + r.err).toStdString();
        EXPECT_EQ(QFile::exists(out), c.code == 0);
    }
}

TEST_F(FirstUse, TheRoundTripOfTheReadmeShowsOnlyRealChanges)
{
    const QString shop = tmp.file(QStringLiteral("shop.rc9")), shop2 = tmp.file(QStringLiteral("shop2.rc9")),
                  back = tmp.file(QStringLiteral("back.rc9"));
    // Each step needs the file or the radio content left by the one before, so the first failure
    // ends the test.
    ASSERT_EQ(cli({QStringLiteral("new"), kTemplate, QStringLiteral("-o"), shop}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("edit"), shop, QStringLiteral("-o"), shop2, QStringLiteral("--set"), QStringLiteral("channel[1]@name=SHOP"),
                   QStringLiteral("--set"), QStringLiteral("channel[1]@rx_code=79.7")})
                  .code,
              0);
    ASSERT_EQ(cli({QStringLiteral("--cable"), demo(), QStringLiteral("write"), shop2}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("--cable"), demo(), QStringLiteral("read"), QStringLiteral("-o"), back}).code, 0);
    // The comparison is with the profile before the edit, so the edited fields have to show up.
    // Exit code 1 here means that differences were found, not that the command failed.
    const test::CliRun diff = cli({QStringLiteral("diff"), shop, back});
    EXPECT_EQ(diff.code, 1);
    EXPECT_FALSE(diff.out.contains(QStringLiteral("voice_announcement"))) << diff.out.toStdString();
    // The edit set only name and rx_code; tx_code followed rx_code. Serial and firmware differ
    // because the profile now comes from a radio.
    EXPECT_EQ(diff.out.count(u'\n'), 5) << diff.out.toStdString(); // serial, firmware, name, rx_code, tx_code

    // A radio of another model: the write says which check failed, with both values.
    const test::CliRun other = cli({QStringLiteral("--cable"), demo(QStringLiteral("Q5 VHF Display 16 Channels")), QStringLiteral("write"), shop2});
    EXPECT_EQ(other.code, 1);
    // The region is the last two digits of the model number: QVD51612 gives 12 and QUD51907 gives
    // 07.
    EXPECT_TRUE(other.err.contains(QStringLiteral("Check failed: model region; the radio has 12 (QVD51612), the profile 07 (QUD51907)."))) << other.err.toStdString();
}

TEST_F(FirstUse, WithoutACableTheDemoRadiosAreNamed)
{
    // The device path lies in the temporary folder and does not exist, so the test gives the same
    // result on a machine with a real cable attached.
    const test::CliRun r = cli({QStringLiteral("--cable"), QStringLiteral("tty:") + tmp.file(QStringLiteral("ttyUSB9")), QStringLiteral("read"), QStringLiteral("-o"),
                                tmp.file(QStringLiteral("radio.rc9"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No radio at hand? A demo radio answers as one does: --cable \"sim:demo:")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(kTemplate)) << r.err.toStdString();
}

TEST_F(FirstUse, AQuietReportPrintsNothingAndNoPlatformWarning)
{
    const QString pdf = tmp.file(QStringLiteral("r.pdf")), html = tmp.file(QStringLiteral("r.html"));
    const QString profile = install.file(QStringLiteral("profiletemplate/") + kTemplate + QStringLiteral(".rc9"));
    // XDG_RUNTIME_DIR is removed to provoke the warning that Qt prints when it is not set; with
    // the variable present the check below would prove nothing.
    const test::CliRun r = cli({QStringLiteral("-q"), QStringLiteral("report"), profile, QStringLiteral("--kind"), QStringLiteral("handout"),
                                QStringLiteral("-o"), html, QStringLiteral("--pdf"), pdf},
                               {QStringLiteral("XDG_RUNTIME_DIR")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << r.err.toStdString();
    // Silence counts only if the work was done, so both outputs must exist.
    EXPECT_TRUE(QFile::exists(pdf) && QFile::exists(html));
}

// xml2image makes no image of a profile that check and write refuse: an unknown region, a control
// character in a name (refused with its line).
TEST_F(FirstUse, Xml2ImageTakesOnlyWhatTheAcceptanceCheckTakes)
{
    QByteArray xml = test::readAll(kRadios + "uhf19.xml");
    ASSERT_FALSE(xml.isEmpty());
    QByteArray region = xml;
    // Changes the region digits from 06 to 99. The replacement does nothing if the fixture no
    // longer holds this exact model text, and the case would then fail because the profile is
    // accepted.
    region.replace("model=\"QUD31906\"", "model=\"QUD31999\"");
    QByteArray control = xml;
    control.insert(control.indexOf("name=\"") + 6, '\x01');
    struct Case {
        const char* file;
        QByteArray text;
        QString says;
    };
    const Case cases[] = {{"region.xml", region, "region"}, {"control.xml", control, "Line: 10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString in = tmp.write(QString::fromLatin1(c.file), c.text);
        const QString out = tmp.file(QStringLiteral("out.radio"));
        // check has to refuse the same file first, so that the two commands are shown to agree.
        EXPECT_EQ(cli({QStringLiteral("check"), in}).code, 1);
        const test::CliRun r = cli({QStringLiteral("xml2image"), in, QStringLiteral("--radio"), kRadios + "uhf19.radio", QStringLiteral("-o"), out});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}
