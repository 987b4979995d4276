/*
 * Runs the commands that talk to a radio against a simulated one and checks exit codes, messages,
 * profiles and backups. The cable argument names a radio file, optionally with a fault to inject,
 * and the profiles and backups of one command are the input of later ones. Two tests first run the
 * same exchange inside the test process, to learn at which byte or frame the fault has to strike.
 */
#include "CliRunner.h"
#include "TransferRig.h"

#include "radio/RadioProgrammer.h"
#include "radio/SimTransport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>

namespace kivo::test {
namespace {

// googletest builds a new fixture for each test, so every test has its own rig and temporary
// folder, and its backup list starts empty.
class TransferCli : public ::testing::Test {
protected:
    // Backups go to the rig's folder through XDG_DATA_HOME. The two unset variables could come
    // from the developer's shell and would answer the password question or move the backups. One
    // test passes KIVOCPS_PASSWORD in extraEnv all the same, so runCli has to unset first and set
    // afterwards.
    CliRun cli(const QString& cable, const QStringList& args, const QStringList& extraEnv = {})
    {
        return runCli(rig.installation, QStringList{QStringLiteral("--cable"), cable} + args,
                      {.environment = extraEnv + QStringList{QStringLiteral("XDG_DATA_HOME=") + rig.temp.file(QStringLiteral("data"))},
                       .unset = {QStringLiteral("KIVOCPS_PASSWORD"), QStringLiteral("KIVOCPS_BACKUP_DIR")}});
    }
    // Options are appended as they are and bring their own leading comma, as in ",drop-write=3";
    // without them the radio has no fault.
    QString sim(const QString& options = QString()) const
    {
        return QStringLiteral("sim:") + TransferRig::fixture(QStringLiteral("uhf122")) + options;
    }

    TransferRig rig{QStringLiteral("uhf122")};
};

// The order counts: the backups listed and pruned at the end are those left by the two reads and
// the write before them.
TEST_F(TransferCli, ReadWriteVerifyAndTheBackupsList)
{
    const QString out = rig.temp.file(QStringLiteral("radio.rc9"));
    CliRun r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--password"), QStringLiteral("99")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(out).isFile());
    EXPECT_TRUE(r.err.contains(QStringLiteral("kivocps/backups/"))) << r.err.toStdString();

    r = cli(sim(), {QStringLiteral("write"), out, QStringLiteral("--verify"), QStringLiteral("--password"), QStringLiteral("99")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Verified"))) << r.err.toStdString();

    // The "No" answer of a read: an open profile of another model takes the radio's content.
    const QString other = rig.temp.file(QStringLiteral("other.rc9"));
    // The profile starts as another model, so the model code found by "show" afterwards can only
    // come from the radio.
    ASSERT_EQ(cli(sim(), {QStringLiteral("new"), QStringLiteral("Q5 Lite UHF 8 Channels"), QStringLiteral("-o"), other}).code, 0);
    r = cli(sim(), {QStringLiteral("read"), QStringLiteral("--into"), other, QStringLiteral("--password"), QStringLiteral("99")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(cli(sim(), {QStringLiteral("show"), other}).out.contains(QStringLiteral("model=\"QUD20512\"")));

    r = cli(sim(), {QStringLiteral("backups")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("QUD20512")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("before-write")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("  read ")));

    // Backups go only when pruned, each one listed, and the newest of the radio stays.
    r = cli(sim(), {QStringLiteral("backups"), QStringLiteral("--prune"), QStringLiteral("0")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Three transfers left three backups: read, before-write and read --into. Pruning to 0 removes
    // two of them, and one remains because the newest is kept even then.
    EXPECT_EQ(r.out.count(QStringLiteral("Removed ")), 2) << r.out.toStdString();
    r = cli(sim(), {QStringLiteral("backups")});
    EXPECT_EQ(r.out.count(QStringLiteral(".radio")), 1) << r.out.toStdString();
    EXPECT_EQ(cli(sim(), {QStringLiteral("backups"), QStringLiteral("--prune"), QStringLiteral("soon")}).code, 2);
}

TEST_F(TransferCli, PasswordFromAFileOrTheEnvironmentKeepsItOffTheCommandLine)
{
    const QString out = rig.temp.file(QStringLiteral("radio.rc9"));
    // The line break at the end is what an editor leaves behind; it must not count as part of the
    // password.
    const QString file = rig.temp.write(QStringLiteral("password.txt"), "99\n");
    CliRun r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--password-file"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The first read already created the output file, so this one needs --force.
    r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--force")}, {QStringLiteral("KIVOCPS_PASSWORD=99")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A password file that is missing is a wrong argument, not a reason to go on without a
    // password.
    r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--password-file"),
                    rig.temp.file(QStringLiteral("absent.txt"))});
    EXPECT_EQ(r.code, 2);
}

TEST_F(TransferCli, UnansweredQuestionsStopWithTheirText)
{
    const QString out = rig.temp.file(QStringLiteral("radio.rc9"));
    // No option, file or variable gives the password and nobody is there to type it, so the
    // command ends with 2 and prints the question it could not ask.
    CliRun r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Please enter the password:"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A wrong --password is one error and no question: the radio's message, exit 1.
    r = cli(sim(), {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--password"), QStringLiteral("11")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(QStringLiteral("The password is not correct. Please check it!")), 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("question"), Qt::CaseInsensitive)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // The reset asks for a confirmation. --yes answers that question only; the password is still
    // given on its own.
    r = cli(sim(), {QStringLiteral("factory-reset")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("bring back the repeater's default settings"))) << r.err.toStdString();
    EXPECT_EQ(cli(sim(), {QStringLiteral("factory-reset"), QStringLiteral("--yes"), QStringLiteral("--password"), QStringLiteral("99")}).code, 0);
}

TEST_F(TransferCli, FaultInTheMiddleOfAReadWritesNoProfile)
{
    // The bytes an identification puts on the wire; the cable is pulled well after them.
    auto radio = std::make_shared<SimulatedRadio>();
    ASSERT_TRUE(radio->load(TransferRig::fixture(QStringLiteral("uhf122")), nullptr));
    // The transport shares ownership of the radio, so its recorded frames can still be read after
    // the programmer is done with the transport.
    RadioProgrammer programmer([radio] { return std::make_unique<SimTransport>(radio); });
    RadioIdentity identity;
    ASSERT_TRUE(programmer.identify(identity));
    // The length is measured and not written down as a number, so the test still hits the right
    // moment if the identification changes.
    qint64 bytes = 0;
    for (const QByteArray& f : radio->frames())
        bytes += f.size();

    const QString out = rig.temp.file(QStringLiteral("radio.rc9"));
    // Twice the identification's bytes puts the break behind it: if it took 60 bytes, the cable
    // would go after 120, with the read under way.
    const CliRun r = cli(sim(QStringLiteral(",pull-after=%1").arg(bytes * 2)),
                      {QStringLiteral("read"), QStringLiteral("-o"), out, QStringLiteral("--password"), QStringLiteral("99")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error: Communication Error."))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QStringLiteral("Communication Error")), 1);
    EXPECT_FALSE(QFileInfo::exists(out));
    // A read that broke off must not announce a backup either.
    EXPECT_FALSE(r.err.contains(QStringLiteral("backups/")));
}

TEST_F(TransferCli, VerifyCatchesARadioThatSilentlyLosesAWrite)
{
    // Only the first four bytes of the first channel's name are replaced, without a terminator;
    // the rest of the image equals the fixture.
    std::unique_ptr<CKivoCPSDoc> doc =
        rig.profileFrom(QStringLiteral("uhf122"), [](VirtualCP& i) { std::memcpy(i.channels[0].name, "LOST", 4); });
    const QString profile = rig.temp.file(QStringLiteral("changed.rc9"));
    ASSERT_TRUE(doc->DoSave(profile));

    // The same write in process tells which memory-write frame carries the change.
    rig.prompter.passwords = {QStringLiteral("99")};
    ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get(), {}); }), TransferController::Succeeded);
    // The comparison needs the fixture's file, since the radio in the rig already holds the
    // changed name after the write.
    const MemoryMap before = TransferRig::radioFile(QStringLiteral("uhf122")).memory;
    int writes = 0;
    int changing = 0;
    for (const QByteArray& f : rig.radio->frames()) {
        // The casts matter where char is signed: 0xFF would otherwise read as -1 and never match.
        // Nine bytes is the least that leaves one byte of data.
        if (f.size() < 9 || quint8(f[0]) != 0xFF || quint8(f[1]) != 0x17)
            continue;
        ++writes;
        // Bytes 4 to 6 are the address, highest byte first: 01 02 03 gives 0x010203. Data starts
        // at byte 7 and the last byte of the frame is not part of it, hence size - 8.
        const quint32 address = (quint32(quint8(f[4])) << 16) | (quint32(quint8(f[5])) << 8) | quint8(f[6]);
        const QByteArray data = f.mid(7, f.size() - 8);
        // The first frame whose data differs from the fixture at its address carries the change.
        // Frames are counted from 1, so 0 can stand for "none found".
        if (before.read(address, int(data.size())) != data) {
            changing = writes;
            break;
        }
    }
    ASSERT_GT(changing, 0);

    const QStringList write = {QStringLiteral("write"), profile, QStringLiteral("--verify"), QStringLiteral("--password"),
                               QStringLiteral("99")};
    // The number found above fits only because the command sends the same frames in the same order
    // as the write in process.
    CliRun r = cli(sim(QStringLiteral(",drop-write=%1").arg(changing)), write);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Verification failed"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("(channel "))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Verified")));

    // The same command on a radio without the fault succeeds, so the failure above came from the
    // lost frame alone.
    r = cli(sim(), write);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Verified"))) << r.err.toStdString();
}

// A radio whose channel names no valid frequency (programmed elsewhere) reads into a profile all the
// same, with message 511 as a warning; write refuses it until edit has corrected the channel.
TEST_F(TransferCli, AReadKeepsChannelsOutOfTheBandForEditToCorrect)
{
    // Starts from the fixture's image and moves only the receive and transmit index of the first
    // channel. The result is saved because the cable argument takes a file path.
    VirtualCP image = rig.radioImage();
    image.channels[0].rx_freq_ndx = 40;
    image.channels[0].tx_freq_ndx = 40;
    const QString radio = rig.temp.file(QStringLiteral("elsewhere.radio"));
    QString error;
    ASSERT_TRUE(TransferRig::radioFor(image).save(radio, &error)) << error.toStdString();
    const QString cable = QStringLiteral("sim:") + radio;
    const QStringList password = {QStringLiteral("--password"), QStringLiteral("99")};

    const QString out = rig.temp.file(QStringLiteral("read.rc9"));
    CliRun r = cli(cable, QStringList{QStringLiteral("read"), QStringLiteral("-o"), out} + password);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Warning: At least one channel frequency is out of the valid frequency range."))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"write\" refuses it until \"edit\" has corrected the channels"))) << r.err.toStdString();
    ASSERT_TRUE(QFileInfo(out).isFile());

    const QString into = rig.temp.file(QStringLiteral("into.rc9"));
    ASSERT_EQ(cli(cable, {QStringLiteral("new"), QStringLiteral("Q5 Lite UHF 8 Channels"), QStringLiteral("-o"), into}).code, 0);
    r = cli(cable, QStringList{QStringLiteral("read"), QStringLiteral("--into"), into} + password);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("out of the valid frequency range"))) << r.err.toStdString();

    // What was a warning for a read is an error for a write, with the same message text.
    r = cli(cable, QStringList{QStringLiteral("write"), out} + password);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("out of the valid frequency range"))) << r.err.toStdString();
    // edit counts channels from 1, so channel[1] is channels[0] of the image. Both indexes must be
    // corrected before the write below is accepted.
    r = cli(cable, {QStringLiteral("edit"), out, QStringLiteral("--in-place"), QStringLiteral("--set"), QStringLiteral("channel[1]@rx_freq_ndx=1"),
                    QStringLiteral("--set"), QStringLiteral("channel[1]@tx_freq_ndx=1")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = cli(cable, QStringList{QStringLiteral("write"), out} + password);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

} // namespace
} // namespace kivo::test
