/*
 * Tests the fleet command, which writes one profile to a series of radios, using radio files in
 * place of hardware. The profile is first read from the fixture radio, and copies of that radio
 * under other serials form the series, so model and password match. Results are then checked in
 * four places: the messages, the radio files themselves, the summary table and the programming
 * log.
 */
#include "CliRunner.h"
#include "TransferRig.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

class FleetCli : public ::testing::Test {
protected:
    // The log goes to a file of this test's own, so its records can be counted exactly. The
    // password variable is removed because the tests pass the password as an argument.
    CliRun cli(const QStringList& args)
    {
        return runCli(rig.installation, args,
                      {.environment = {QStringLiteral("KIVOCPS_LOG_FILE=") + rig.temp.file(QStringLiteral("log.sqlite"))},
                       .unset = {QStringLiteral("KIVOCPS_PASSWORD"), QStringLiteral("KIVOCPS_BACKUP_DIR")}});
    }
    // The fixture radio under another serial, as a file of its own.
    QString radio(const QString& name, const char* serial)
    {
        RadioFile file = TransferRig::radioFile(QStringLiteral("uhf122"));
        QByteArray bytes(serial);
        // Pads the serial with zero bytes to the 10 that are written: FLT0001 has 7 characters and
        // gets 3 zeros. Without them the end of the fixture's own serial could remain behind the
        // new one. A text longer than 10 would be cut.
        bytes.resize(10, '\0');
        file.memory.write(address::FactoryBlock, bytes);
        const QString path = rig.temp.file(name);
        // A fatal ASSERT works only in a function that returns void, so a failed save is reported
        // here and the test goes on.
        EXPECT_TRUE(file.save(path));
        return path;
    }
    // Decodes the radio file as it is on disk now, so a call after the fleet run sees what was
    // written to it.
    VirtualCP image(const QString& path)
    {
        RadioFile file;
        EXPECT_TRUE(file.load(path));
        return CodeplugMemory::readImage(file);
    }
    TransferRig rig{QStringLiteral("uhf122")};
};

TEST_F(FleetCli, WritesEachRadioOfTheSeriesWithItsOwnValuesAndSumsUp)
{
    const QString profile = rig.temp.file(QStringLiteral("fleet.rc9"));
    ASSERT_EQ(cli({QStringLiteral("--cable"), QStringLiteral("sim:") + TransferRig::fixture(QStringLiteral("uhf122")), QStringLiteral("read"),
                   QStringLiteral("-o"), profile, QStringLiteral("--password"), QStringLiteral("99")})
                  .code,
              0);
    const QString r1 = radio(QStringLiteral("r1.radio"), "FLT0001");
    const QString r2 = radio(QStringLiteral("r2.radio"), "FLT0002");
    // The row is matched by the radio's number in the series. There is none for radio 1, which
    // therefore keeps the text from the profile.
    const QString values = rig.temp.write(QStringLiteral("values.csv"), "radio,setting@powerupString\n2,TRUCK2\n");
    const QString summary = rig.temp.file(QStringLiteral("summary.csv"));
    // r1 is given twice to act as a radio that is connected again by mistake. Its serial is
    // recognised and it is not written a second time.
    CliRun r = cli({QStringLiteral("fleet"), profile, QStringLiteral("--verify"), QStringLiteral("--values"), values, QStringLiteral("--summary"),
                    summary, QStringLiteral("--password"), QStringLiteral("99"), QStringLiteral("--radios"), r1, r2, r1});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Connect radio 1 of 3 to the cable."))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Radio 1 of 3 (serial FLT0001): written and verified — connect the next radio")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Radio 2 of 3 (serial FLT0002): written and verified")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("The radio with serial FLT0001 was written in this series already")));
    // The prompts count three connections, but the total counts different radios, so the repeat is
    // neither a success nor a failure and the exit code stays 0.
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 of 2 radios written, 0 not."))) << r.out.toStdString();
    // Compares exactly six bytes, so the result does not depend on what follows the text in the
    // field.
    EXPECT_EQ(QByteArray(image(r2).powerupString, 6), QByteArray("TRUCK2"));
    EXPECT_NE(QByteArray(image(r1).powerupString, 6), QByteArray("TRUCK2"));
    const QStringList lines = QString::fromUtf8(readAll(summary)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header and a row for each of the three connections, including the repeated one.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("number,serial,model,result,message,backup,seconds"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,FLT0002,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral(",already-done,")));

    // Each write is in the programming log, with its profile.
    r = cli({QStringLiteral("log"), QStringLiteral("--operation"), QStringLiteral("write"), QStringLiteral("--json")});
    const QJsonArray records = QJsonDocument::fromJson(r.out.toUtf8()).array();
    // The repeated radio was not written, so it adds no record. The newest record comes first,
    // which puts FLT0002 at index 0.
    ASSERT_EQ(records.size(), 2) << r.out.toStdString();
    EXPECT_EQ(records[0].toObject()[QStringLiteral("serial")].toString(), QStringLiteral("FLT0002"));
    EXPECT_EQ(records[0].toObject()[QStringLiteral("profile")].toString(), profile);
}

TEST_F(FleetCli, SaysWhatItCannotTake)
{
    const QString profile = rig.temp.file(QStringLiteral("fleet.rc9"));
    ASSERT_EQ(cli({QStringLiteral("--cable"), QStringLiteral("sim:") + TransferRig::fixture(QStringLiteral("uhf122")), QStringLiteral("read"),
                   QStringLiteral("-o"), profile, QStringLiteral("--password"), QStringLiteral("99")})
                  .code,
              0);
    // The first column has to say how rows are matched to radios, and "unit" is not one of the
    // accepted names.
    const QString bad = rig.temp.write(QStringLiteral("bad.csv"), "unit,setting@powerupString\n1,X\n");
    // A missing or malformed argument ends with 2; a file that is absent or has unusable content
    // ends with 1.
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"fleet", profile}, 2, "--count N"},
        {{"fleet", profile, "--count", "none"}, 2, "usage:"},
        {{"fleet", profile, "--count", "2", "--values", bad}, 1, "\"serial\" or \"radio\""},
        {{"fleet", rig.temp.file(QStringLiteral("missing.rc9")), "--count", "2"}, 1, "missing.rc9"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
    }
}

} // namespace
} // namespace kivo::test
