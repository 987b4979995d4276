/*
 * Runs a whole RadioSeries against simulated radios that take turns on one cable, and checks the
 * CSV parser that supplies per-radio values. RadioQueue plays the cable: the series asks it for a
 * transport, and the radioEnded handler moves it on to the next radio with one empty answer in
 * between. The radios outlive their transports, so the test can read their memory afterwards and
 * compare it with the outcomes, the summaries and the programming log.
 */
#include "TransferRig.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "log/ProgrammingLog.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "radio/SimTransport.h"
#include "transfer/RadioSeries.h"
#include "transfer/WritePreparation.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace kivo::test {
namespace {

using Outcome = RadioSeries::Outcome;

// Works on its own copy of radio, so base can be reused for several serials. The serial is padded
// with zero bytes to 10, which also overwrites the tail of a longer serial that was there before.
RadioFile withSerial(RadioFile radio, const char* serial)
{
    QByteArray bytes(serial);
    bytes.resize(10, '\0');
    radio.memory.write(address::FactoryBlock, bytes);
    return radio;
}

// Radios that take their turn on the cable: between two of them the cable answers nothing once.
struct RadioQueue {
    // Held by reference: the folder must outlive the queue.
    const TempFolder& temp;
    QList<std::shared_ptr<SimulatedRadio>> radios;
    // Index of the radio on the cable now; the radioEnded handler advances it.
    int at = 0;
    // Makes the next call of next() find no radio, as when the cable is moved; that call clears
    // it.
    bool unplugged = false;
    void add(const RadioFile& memory)
    {
        const QString path = temp.file(QStringLiteral("queued.radio"));
        auto radio = std::make_shared<SimulatedRadio>();
        EXPECT_TRUE(memory.save(path) && radio->load(path, nullptr));
        radios << radio;
    }
    RadioFile memory(int i) const
    {
        const QString path = temp.file(QStringLiteral("taken.radio"));
        RadioFile f;
        EXPECT_TRUE(radios[i]->save(path, nullptr) && f.load(path));
        return f;
    }
    // Gives a null transport once after each change of radio, and for good once the queue is used
    // up.
    std::unique_ptr<Transport> next()
    {
        if (unplugged || at >= radios.size()) {
            unplugged = false;
            return nullptr;
        }
        // The transport shares the radio, so what is written to it is still there when the
        // transport is gone.
        return std::make_unique<SimTransport>(radios[at]);
    }
    VirtualCP image(int i) const { return CodeplugMemory::readImage(memory(i)); }
};

TEST(RadioSeries, WritesRadioAfterRadioSkipsOnesDoneAndGoesOnAfterARefusal)
{
    TransferRig rig(QStringLiteral("uhf122"));
    const RadioFile base = rig.radioMemory();
    RadioQueue queue{rig.temp, {}};
    queue.add(withSerial(base, "SER0001"));
    queue.add(withSerial(base, "SER0002"));                                  // its value is refused
    queue.add(withSerial(base, "SER0001"));                                  // plugged in again
    queue.add(withSerial(TransferRig::radioFile(QStringLiteral("uhf19")), "SER0004")); // not this profile's band
    queue.add(withSerial(base, "SER0005"));                                  // gets its own power-up text
    ProgrammingLog log({.file = rig.temp.file(QStringLiteral("log.sqlite"))});
    QString error;
    ASSERT_TRUE(log.open(&error)) << error.toStdString();

    TransferController::Setup setup;
    setup.catalog = &rig.app->catalog();
    setup.modelRegions = rig.app->modelRegions();
    setup.prompter = &rig.prompter;
    setup.transport = [&queue] { return queue.next(); };
    setup.backups = rig.backups.get();
    setup.recorder = &log;
    setup.pauseAfterResetMs = 0;
    rig.prompter.passwords = QStringList(20, WritePreparation::radioPassword(CodeplugMemory::identify(base)));

    // Four radios are wanted but five are queued: the repeated SER0001 takes no number, while
    // refused radios do.
    RadioSeries::Options options{.count = 4, .verify = true, .pollMs = 10};
    // SER0001 and SER0004 have no row and so get no value of their own. The text for SER0002 is
    // too long on purpose, to have it refused.
    ASSERT_TRUE(options.values.parse("serial,setting@powerupString\r\nSER0002,MUCH TOO LONG\r\nSER0005,TRUCK5\r\n", &error))
        << error.toStdString();
    RadioSeries series(setup, [&] { return rig.profileOf(base); }, std::move(options));
    QStringList lines;
    QObject::connect(&series, &RadioSeries::radioEnded, [&](const RadioSeries::Radio&, const QString& line) {
        lines << line;
        // Both steps are needed: at brings up the next radio, and unplugged lets the series see an
        // empty cable before it.
        ++queue.at;
        queue.unplugged = true;
    });
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&series, &RadioSeries::finished, [&] {
        // Tells a normal end from the timeout below, which leaves the same loop.
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    series.start();
    loop.exec();
    ASSERT_TRUE(finished) << lines.join('\n').toStdString();

    const QList<RadioSeries::Radio>& radios = series.radios();
    // Fatal, because the loop below indexes five entries.
    ASSERT_EQ(radios.size(), 5) << lines.join('\n').toStdString();
    const Outcome expected[] = {Outcome::Verified, Outcome::Refused, Outcome::AlreadyDone, Outcome::Refused, Outcome::Verified};
    // The third is the radio plugged in again: it gets 0, and the count goes on with 3.
    const int numbers[] = {1, 2, 0, 3, 4};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(radios[i].outcome, expected[i]) << radios[i].message.toStdString();
        EXPECT_EQ(radios[i].number, numbers[i]);
    }
    EXPECT_EQ(radios[0].serial, QStringLiteral("SER0001"));
    EXPECT_FALSE(radios[0].backup.isEmpty());
    EXPECT_TRUE(radios[1].message.contains(QStringLiteral("MUCH TOO LONG"))) << radios[1].message.toStdString();
    EXPECT_FALSE(radios[3].message.isEmpty());
    EXPECT_TRUE(radios[3].backup.isEmpty()); // refused before its backup
    EXPECT_EQ(lines[0], QStringLiteral("Radio 1 of 4 (serial SER0001): written and verified — connect the next radio"));
    EXPECT_EQ(QByteArray(queue.image(4).powerupString, 6), QByteArray("TRUCK5"));
    EXPECT_NE(QByteArray(queue.image(0).powerupString, 6), QByteArray("TRUCK5"));
    // Only the radios with a refused value or the wrong band stayed as they were.
    EXPECT_EQ(queue.memory(1).memory, withSerial(base, "SER0002").memory);
    // SER0001 and SER0005 are written, SER0002 and SER0004 failed; the repeated radio is in
    // neither count.
    EXPECT_EQ(series.written(), 2);
    EXPECT_EQ(series.failed(), 2);

    const QStringList csv = QString::fromUtf8(series.summaryCsv()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and five radios; the empty part after a closing line break is skipped.
    ASSERT_EQ(csv.size(), 6);
    EXPECT_TRUE(csv[1].startsWith(QStringLiteral("1,SER0001,"))) << csv[1].toStdString();
    // The radio without a number has an empty first column, not a 0.
    EXPECT_TRUE(csv[3].startsWith(QStringLiteral(",SER0001,"))) << csv[3].toStdString();
    EXPECT_TRUE(csv[3].contains(QStringLiteral(",already-done,")));
    EXPECT_TRUE(series.summaryTable().endsWith(QStringLiteral("2 of 4 radios written, 2 not.\n"))) << series.summaryTable().toStdString();
    // Each write is in the programming log; looking for the next radio is not.
    QStringList logged;
    // Prepending turns the order of the records round, which gives the oldest first for the
    // comparison.
    for (const TransferRecord& r : log.records({}))
        logged.prepend(r.operation + QLatin1Char(' ') + r.serial);
    // SER0004 was refused but is still logged as a write, whereas SER0002, stopped by its value,
    // leaves no record.
    EXPECT_EQ(logged, (QStringList{"write SER0001", "write SER0004", "write SER0005"}));
}

TEST(RadioValues, RefusesAFileItCannotApply)
{
    struct Case {
        const char* csv;
        // Otherwise the number of the message that parse() must report.
        int message; // 0: taken
    } cases[] = {
        {"serial,setting@powerupString,channel[2]@name\nA1,HELLO,\"YARD, EAST\"\n", 0},
        {"radio,setting@stationID\n1,RPT1\n2,RPT2\n", 0},
        {"unit,setting@powerupString\n", Msg::FleetValuesFirstColumn},
        {"serial,powerupString\n", Msg::FleetValuesColumn},
        {"serial,setting@powerupString\nA1,X,Y\n", Msg::FleetValuesLine},
        {"radio,setting@powerupString\nfirst,X\n", Msg::FleetValuesRadioNumber},
    };
    for (const Case& c : cases) {
        RadioValues values;
        QString error;
        EXPECT_EQ(values.parse(c.csv, &error), c.message == 0) << c.csv;
        if (c.message) {
            // Only the text before the first %s is compared, since the rest depends on what
            // parse() fills in.
            EXPECT_TRUE(error.startsWith(StringTable::Process().LoadString(c.message).section(QStringLiteral("%s"), 0, 0))) << error.toStdString();
        }
    }
    RadioValues values;
    QString error;
    ASSERT_TRUE(values.parse("serial,setting@powerupString,channel[2]@name\nA1,HELLO,\"YARD, EAST\"\nB2,,GATE\n", &error));
    // The serial is matched without regard to case, and the radio number 7 plays no part when the
    // first column is serial. The quoted comma stays inside the name.
    EXPECT_EQ(values.valuesFor(QStringLiteral("a1"), 7),
              (RadioValues::Values{{"setting@powerupString", "HELLO"}, {"channel[2]@name", "YARD, EAST"}}));
    // The empty cell for B2 gives no entry at all, rather than an empty power-up text.
    EXPECT_EQ(values.valuesFor(QStringLiteral("B2"), 1), (RadioValues::Values{{"channel[2]@name", "GATE"}}));
    EXPECT_TRUE(values.valuesFor(QStringLiteral("C3"), 1).isEmpty());
}

} // namespace
} // namespace kivo::test
