/*
 * Drives the controller's read, write, restore and factory reset from start to end against a radio
 * whose memory, model and cable faults each test sets up, with scripted answers in place of
 * dialogs. A test prepares the radio and the prompter first, then starts the operation inside run
 * and checks the result along with the messages shown, the backups kept and the radio's memory.
 * The script has to be complete before run, because an empty password list cancels the transfer.
 * Write tests work by round trip: the image a write should send is rebuilt from the profile and
 * the memory as it stood before, then compared with what the radio holds.
 */
#include "TransferRig.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "profile/CDataItem.h"
#include "radio/CableSharing.h"
#include "radio/SharedStatusBlock.h"
#include "transfer/ProfileFacts.h"
#include "transfer/MemoryVerification.h"
#include "transfer/WritePreparation.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Result = TransferController::Result;

QString profileText(VirtualCP image)
{
    // The image is a by-value copy, so the conversion cannot alter the caller's image. As text,
    // two images can be compared line by line, and a failure names the differing values.
    QString text;
    EXPECT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
    return text;
}

std::string shown(const ScriptedPrompter& p)
{
    // One line for each message, number first. Tests stream this after an assertion, and gtest
    // evaluates it only when the assertion fails.
    std::string s;
    for (const auto& m : p.shown)
        s += std::to_string(m.number) + " " + m.text.toStdString() + "\n";
    return s;
}

RadioFile loadRadioFile(const QString& path)
{
    // EXPECT is used because ASSERT needs a function that returns void. After a failed load the
    // test goes on with whatever the file object holds.
    RadioFile file;
    EXPECT_TRUE(file.load(path));
    return file;
}

QString radioPassword(const QString& kind)
{
    // Worked out from the rig's radio file of that kind, so no test has to spell a password out.
    // It matches the rig's radio only while the test leaves the password bytes in memory alone.
    return WritePreparation::radioPassword(CodeplugMemory::identify(TransferRig::radioFile(kind)));
}

// Both the read test and the write round trip loop over these names, so a kind added here runs
// through both and needs a radio file of that name.
const char* const Kinds[] = {"uhf19", "vhf3", "uhf122", "repeater"};

TEST(TransferRead, EveryKindGivesAProfileThatOpensAndAKeptBackup)
{
    for (const char* kind : Kinds) {
        SCOPED_TRACE(kind);
        TransferRig rig(QString::fromLatin1(kind));
        // The right password comes first in the script, so a single prompt lets the read through.
        rig.prompter.passwords = {radioPassword(QString::fromLatin1(kind))};
        ASSERT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded) << shown(rig.prompter);
        EXPECT_TRUE(rig.prompter.asked.isEmpty()); // no profile open: no question 271
        std::unique_ptr<CKivoCPSDoc> doc = rig.controller->takeNewDocument();
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->IsModified());
        const QString path = rig.temp.file(QStringLiteral("read.rc9"));
        // Saving and opening again shows that the profile made from the radio is valid as a file
        // too, not just in memory.
        ASSERT_TRUE(doc->DoSave(path));
        EXPECT_TRUE(CKivoCPSDoc::CheckProfileFile(path, rig.profileEnvironment));
        EXPECT_TRUE(rig.newDocument()->OnOpenDocument(path));

        ASSERT_EQ(rig.controller->backupsSaved().size(), 1);
        const auto entries = rig.backups->list();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].kind, QStringLiteral("read"));
        EXPECT_EQ(entries[0].model, rig.controller->image().modelCode().text());
        EXPECT_EQ(entries[0].serial, BackupStore::serialText(rig.controller->image().serial));
        // The backup is loaded from disk and decoded again, so this covers the stored bytes and
        // not just the entry's labels.
        EXPECT_EQ(profileText(CodeplugMemory::readImage(loadRadioFile(entries[0].path))), profileText(rig.controller->image()));
        EXPECT_EQ(rig.controller->flags().transferBusyFlag, 0);
        EXPECT_FALSE(rig.controller->busy());
        SharedStatusBlock block; // gone with its last holder, or without the mark
        // The field is read only if the block could be opened; a block that no longer exists
        // counts as not busy.
        EXPECT_TRUE(!block.openExisting() || block.field(SharedStatusBlock::TransferBusy) == 0);
    }
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

QList<int> messageNumbers(const ScriptedPrompter& p) { return p.numbers(); }

TEST(TransferRead, PasswordIsAskedUntilRightAndRemembered)
{
    TransferRig rig;
    const QString password = radioPassword(QStringLiteral("uhf19"));
    ASSERT_FALSE(password.isEmpty());
    // The wrong password comes first: it gives message 279 once and a second prompt, which takes
    // the right one. This relies on the radio's password not being 0000.
    rig.prompter.passwords = {QStringLiteral("0000"), password};
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded) << shown(rig.prompter);
    EXPECT_EQ(rig.prompter.passwordPrompts, 2);
    EXPECT_EQ(messageNumbers(rig.prompter).count(279), 1);
    EXPECT_EQ(rig.controller->rememberedPassword(), password);

    // The remembered password lets the next transfer through without asking.
    rig.prompter.passwordPrompts = 0;
    // The script has no passwords left, so another prompt would cancel this read. Success
    // therefore depends on the remembered password.
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded);
    EXPECT_EQ(rig.prompter.passwordPrompts, 0);
}

TEST(TransferRead, CancelledPasswordEndsTheTransferAndZeroPasswordNeverAsks)
{
    TransferRig rig;
    // No password is scripted, so the prompter cancels at the first prompt.
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Cancelled);
    EXPECT_EQ(rig.prompter.passwordPrompts, 1);
    // No percent has been shown yet, which places the password prompt ahead of any progress.
    EXPECT_TRUE(rig.prompter.progress.isEmpty());
    EXPECT_FALSE(rig.controller->busy());
    EXPECT_FALSE(rig.controller->takeNewDocument());

    TransferRig open;
    // Four zero bytes mean that the radio has no password, so the read succeeds with an empty
    // script.
    open.radio->setMemory(address::Password, QByteArray(4, '\0'));
    EXPECT_EQ(open.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded);
    EXPECT_EQ(open.prompter.passwordPrompts, 0);
}

TEST(TransferRead, OpenProfileIsReplacedOnNoAndKeptOnCancel)
{
    // No reads over the open profile, Yes leaves it alone and makes a new one, and Cancel ends the
    // transfer with neither.
    for (Prompter::Answer answer : {Prompter::No, Prompter::Cancel, Prompter::Yes}) {
        TransferRig rig(QStringLiteral("uhf19"));
        rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
        rig.prompter.answers = {answer};
        // The open profile is of another kind than the radio, so its model code tells whether the
        // read replaced it.
        std::unique_ptr<CKivoCPSDoc> open = rig.profileFrom(QStringLiteral("uhf122"));
        // Cleared so that a modified flag found later can only come from the read.
        open->SetModifiedFlag(false);
        const Result result = rig.run([&](TransferController& c) { c.read(open.get()); });
        EXPECT_EQ(rig.prompter.asked, QList<int>{271});
        const QString model = ProfileFacts::of(*open).model.text();
        if (answer == Prompter::No) {
            EXPECT_EQ(result, TransferController::Succeeded);
            EXPECT_TRUE(open->IsModified());
            EXPECT_EQ(model, rig.radioImage().modelCode().text());
        } else {
            EXPECT_FALSE(open->IsModified());
            EXPECT_EQ(model, QStringLiteral("QUD20512"));
            EXPECT_EQ(result, answer == Prompter::Yes ? TransferController::Succeeded : TransferController::Cancelled);
            EXPECT_EQ(bool(rig.controller->takeNewDocument()), answer == Prompter::Yes);
        }
    }
}

TEST(TransferRead, FaultInTheMiddleShowsOneCommunicationErrorAndNoProfile)
{
    // The frames an identification takes, counted on a radio that is then refused.
    TransferRig count;
    // This model is refused once the radio has been identified, so the frames seen up to then are
    // the cost of identification alone.
    count.setRadioModel(7, 9);
    ASSERT_EQ(count.run([](TransferController& c) { c.read(nullptr); }), TransferController::Refused);
    const int identification = count.faults->framesSeen;
    // Guards the measurement: a count this low would mean that the read ended before a real
    // identification.
    ASSERT_GT(identification, 3);

    TransferRig rig;
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    // Counting from the measured value keeps the fault behind the identification even if that
    // takes more or fewer frames later. If it took 10 frames, the cable would go after 16.
    rig.faults->pullAfterFrames = identification + 6;
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Failed);
    EXPECT_EQ(messageNumbers(rig.prompter).count(309), 1) << shown(rig.prompter);
    EXPECT_EQ(rig.prompter.lastStatus, QStringLiteral("Read Failed!"));
    EXPECT_FALSE(rig.controller->takeNewDocument());
    // A read that breaks off must not leave a partial backup, neither in the controller's list nor
    // in the store.
    EXPECT_TRUE(rig.controller->backupsSaved().isEmpty());
    EXPECT_TRUE(rig.backups->list().isEmpty());
    EXPECT_FALSE(rig.controller->busy());
}

TEST(TransferRead, MemoryFaultOfTheRadioIsAWarning)
{
    TransferRig rig;
    rig.radio->setFaultCode(12);
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Failed);
    ASSERT_FALSE(rig.prompter.shown.isEmpty());
    // The text is compared with the last message shown, so earlier messages would not fail the
    // test.
    EXPECT_EQ(rig.prompter.shown.last().text,
              QStringLiteral("Warning: Radio's memory is corrupted. Please return to manufacture for correction."));
    EXPECT_FALSE(rig.controller->busy());
}

// Each refusing check: its message, the transfer ended, nothing written to the radio.
TEST(TransferChecks, EveryRefusingCheckShowsItsMessageAndWritesNothing)
{
    // The radio function changes the rig before the transfer, and the profile function changes the
    // image the document is made from; it stays empty where the stock profile will do. A null text
    // means that only the message number is checked.
    struct Case {
        const char* name;
        bool write;
        std::function<void(TransferRig&)> radio;
        std::function<void(VirtualCP&)> profile;
        int message;
        const char* text;
    };
    // Each row breaks one condition. The same radio model, set with 7 and 3, gives message 403 on
    // a read but 462 on a write. A codeplug version of 9 is above the limit of 3. In the last two
    // rows the profile uses a code above the radio's maximum: 200 against 122, and 215 against
    // 213.
    const QList<Case> cases = {
        {"region unknown", false, [](TransferRig& r) { r.setRadioModel(7, 9); }, {}, 403,
         "The CPS does not support this radio's region. Check failed: region; the radio has 09 (QUD31909), this installation takes 01, 06, 07, 12, 70."},
        {"region named", false, [](TransferRig& r) { r.setRadioModel(7, 3); }, {}, 403,
         "The CPS does not support this radio's region. Please use the \"Asia Pacific\". Check failed: region; the radio has 03 (QUD31903), this installation takes 01, 06, 07, 12, 70."},
        {"model on write", true, [](TransferRig& r) { r.setRadioModel(7, 3); }, {}, 462,
         "The CPS does not support this radio model. Check failed: region; the radio has 03 (QUD31903), this installation takes 01, 06, 07, 12, 70."},
        {"codeplug version", false,
         [](TransferRig& r) { r.radio->setMemory(address::IdentityFactoryBytes + 8, QByteArray("R\x09", 2)); }, {}, 402,
         "Codeplug version of CPS and radio are incompatible! Please update your CPS. Check failed: codeplug version; the radio has 9, this installation takes ≤ 3."},
        {"profile region", true, [](TransferRig& r) { r.setRadioModel(7, 7); }, {}, 440, nullptr},
        {"clone class", true, [](TransferRig& r) { r.radio->setMemory(address::CloneByte, QByteArray(1, char(0x77))); }, {}, 396,
         nullptr},
        {"band letter", true, [](TransferRig& r) { r.setRadioModel(1, 'V'); }, {}, 269, nullptr},
        {"codes above 122", true, [](TransferRig& r) { r.radio->setMemory(address::MaxCodesNew, QByteArray(1, char(122))); },
         [](VirtualCP& i) { i.channels[0].rx_code = 200; }, 483, nullptr},
        {"codes above 213", true, [](TransferRig& r) { r.radio->setMemory(address::MaxCodesNew, QByteArray(1, char(213))); },
         [](VirtualCP& i) { i.channels[1].tx_code = 215; }, 483, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferRig rig;
        c.radio(rig);
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), c.profile);
        // A read gets no open profile, so question 271 cannot come up and add to the messages
        // counted below.
        const Result result = rig.run([&](TransferController& t) {
            if (c.write)
                t.write(doc.get());
            else
                t.read(nullptr);
        });
        EXPECT_EQ(result, TransferController::Refused) << shown(rig.prompter);
        // Stops the test here if nothing was shown, since the next lines index the first message.
        ASSERT_EQ(rig.prompter.shown.size(), 1) << shown(rig.prompter);
        EXPECT_EQ(rig.prompter.shown[0].number, c.message);
        if (c.text) {
            // Decoded as UTF-8 because the codeplug version text contains the ≤ sign.
            EXPECT_EQ(rig.prompter.shown[0].text, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(rig.faults->writesSeen, 0);
        // The refusal has to come before the password prompt. With no password scripted, a prompt
        // would also turn the result into Cancelled.
        EXPECT_EQ(rig.prompter.passwordPrompts, 0);
        EXPECT_FALSE(rig.controller->busy());
    }
}

TEST(TransferChecks, CodeplugPhaseDPassesWhateverItsVersion)
{
    TransferRig rig;
    // The version byte is 0x63, or 99, far above the limit of 3 that refuses version 9 under the
    // letter R. With the letter D the read goes through.
    rig.radio->setMemory(address::IdentityFactoryBytes + 8, QByteArray("D\x63", 2));
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    EXPECT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded) << shown(rig.prompter);
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

// The lines of a that b lacks and the lines of b that a lacks.
QString lineDifferences(const QString& a, const QString& b)
{
    // Lines are compared by presence, so neither their order nor how often they repeat counts. For
    // a = "x\ny" and b = "y\nz" the result is "- x" and "+ z"; an empty result means that both
    // texts have the same set of lines.
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    QString out;
    for (const QString& l : la)
        if (!lb.contains(l))
            out += QStringLiteral("- ") + l + QLatin1Char('\n');
    for (const QString& l : lb)
        if (!la.contains(l))
            out += QStringLiteral("+ ") + l + QLatin1Char('\n');
    return out;
}

// The image a write sends for a profile: with the changes a write makes on purpose (codes above
// the radio's, the radio's identity).
VirtualCP imageSent(CKivoCPSDoc& doc, const RadioFile& radio)
{
    // The identity comes from the memory passed in, which callers capture before the write, so the
    // image is adapted to the radio as the write found it.
    const RadioIdentity identity = CodeplugMemory::identify(radio);
    VirtualCP sent;
    EXPECT_TRUE(doc.GetVirtualCPData(sent, identity));
    // This and the next step change the image in place, so they have to follow the conversion that
    // fills it.
    WritePreparation::limitCodesToRadio(sent, identity.maxCodes);
    adaptImageToRadio(sent, identity);
    return sent;
}

// The lines of the parts of a profile a write sends.
QString writtenLines(const QString& profile)
{
    // Whole lines are kept with their attributes, but trimmed, so indentation does not matter. The
    // space after "<channel " and "<frequency " keeps longer tag names with the same beginning
    // out.
    QStringList kept;
    for (const QString& line : profile.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("<setting")) || t.startsWith(QLatin1String("<preset")) ||
            t.startsWith(QLatin1String("<channel ")) || t.startsWith(QLatin1String("<frequency ")))
            kept << t;
    }
    return kept.join(QLatin1Char('\n'));
}

// A profile written to the radio and read back gives the profile's written values, and the whole
// memory is what the offline write sequence gives.
void expectReadBack(TransferRig& rig, CKivoCPSDoc& doc, const RadioFile& before)
{
    // Two comparisons are made. The first checks the written values against the profile. The
    // second replays the same image on the memory from before the write and compares the whole
    // profile text, which covers what the first one filters out.
    VirtualCP sent = imageSent(doc, before);
    const VirtualCP held = rig.radioImage();
    std::memcpy(sent.serial, held.serial, 10); // the factory block is never written
    sent.maxCodes = held.maxCodes;             // nor the limits
    // In a failure, lines marked "-" are what the radio holds and lines marked "+" are what the
    // profile asked for.
    EXPECT_EQ(lineDifferences(writtenLines(profileText(held)), writtenLines(profileText(sent))), QString());
    RadioFile offline = before;
    CodeplugMemory::writeImage(sent, offline);
    EXPECT_EQ(lineDifferences(profileText(held), profileText(CodeplugMemory::readImage(offline))), QString());
}

bool zeroRecord(const VirtualCP::Channel& c)
{
    // A record counts as cleared when all of it except the check byte is zero. Copying that byte
    // into the zero record takes it out of the comparison.
    VirtualCP::Channel zero{};
    zero.checkByte = c.checkByte; // the write sends its own check byte
    return std::memcmp(&c, &zero, sizeof c) == 0;
}

// Writing a profile to a radio of its kind and reading it back gives the profile again.
TEST(TransferWrite, EveryKindWrittenToAMatchingRadioReadsBackTheSame)
{
    for (const char* kind : Kinds) {
        SCOPED_TRACE(kind);
        TransferRig rig(QString::fromLatin1(kind));
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QString::fromLatin1(kind));
        // The radio holds something else before: its channel records and frequency table wiped.
        rig.radio->setMemory(address::SettingsBlock + 36, QByteArray(14 * 19, '\0'));
        // Profile and radio start from the same kind, so without the wipe a write that changed
        // nothing would still read back as equal.
        rig.radio->setMemory(address::FrequencyTable, QByteArray(6 * 99, '\0'));
        rig.prompter.passwords = {radioPassword(QString::fromLatin1(kind))};
        // Taken after the wipe, because the offline replay has to start from the same memory as
        // the real write.
        const RadioFile before = rig.radioMemory();
        ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Succeeded) << shown(rig.prompter);
        expectReadBack(rig, *doc, before);
        EXPECT_FALSE(rig.controller->busy());
        ASSERT_EQ(rig.backups->list().size(), 1);
        EXPECT_EQ(rig.backups->list()[0].kind, QStringLiteral("before-write"));
    }
}

// Each installed model template: a radio of its kind reads into a profile that opens, and the
// template written to such a radio reads back the same.
TEST(TransferTemplates, EveryTemplateKindReadsAndWritesBack)
{
    TransferRig probe;
    const QStringList templates = probe.templates();
    if (templates.isEmpty())
        GTEST_SKIP() << "no model templates installed";
    for (const QString& path : templates) {
        SCOPED_TRACE(path.toStdString());
        TransferRig rig;
        std::unique_ptr<CKivoCPSDoc> doc = rig.templateDocument(path);
        ASSERT_TRUE(doc);
        // A template comes from no radio, so an identity is made up for the conversion, with the
        // highest codeplug version that the version check accepts.
        RadioIdentity any;
        any.codeplugVersion = 3;
        VirtualCP image;
        ASSERT_TRUE(doc->GetVirtualCPData(image, any));
        std::memcpy(image.serial, "123TPL45AB", 10);
        image.firmware_phase = 'R'; // firmware that reports every code the template has
        image.firmware_version = '1';
        image.firmware_revision = '7';
        const RadioFile radio = TransferRig::radioFor(image);
        // The simulated radio now holds the template's own image, so the read below should give
        // the template back as a profile.
        rig.useRadio(radio);

        // No password is scripted, so a template that carries one would end this read as
        // Cancelled.
        ASSERT_EQ(rig.run([](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded) << shown(rig.prompter);
        std::unique_ptr<CKivoCPSDoc> read = rig.controller->takeNewDocument();
        ASSERT_TRUE(read);
        const QString saved = rig.temp.file(QStringLiteral("read.rc9"));
        // A template whose frequencies do not fit its synthesizer base could be held by no radio.
        ASSERT_TRUE(CDataItem::AreChannelFrequenciesInBand(read->RootItem()));
        ASSERT_TRUE(read->DoSave(saved));
        EXPECT_TRUE(CKivoCPSDoc::CheckProfileFile(saved, rig.profileEnvironment));

        // Wiped again for the write half, so that the values read back can only come from the
        // write.
        rig.radio->setMemory(address::SettingsBlock + 36, QByteArray(14 * 19, '\0'));
        rig.radio->setMemory(address::FrequencyTable, QByteArray(6 * 99, '\0'));
        const RadioFile before = rig.radioMemory();
        ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Succeeded) << shown(rig.prompter);
        // The radio was built from this template, so the write must need no conversion question.
        EXPECT_TRUE(rig.prompter.asked.isEmpty());
        expectReadBack(rig, *doc, before);
    }
}

TEST(TransferWrite, HighTierProfileOnLowTierRadioAsksOnceAndConverts)
{
    for (Prompter::Answer answer : {Prompter::Yes, Prompter::No}) {
        TransferRig rig;
        // The two model positions together give the tier: 0 and 8 here make 8, while 1 and 6 in
        // the profile make 16.
        rig.setRadioModel(4, 0);
        rig.setRadioModel(5, 8); // tier 8
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) {
            i.model[4] = 1;
            i.model[5] = 6; // tier 16
            // The values straddle the radio's limit of 8 channels: a count of 12 and a preset on
            // channel 10 do not fit, a preset on channel 3 does.
            i.numberChannels = 12;
            i.preset[0] = 10;
            i.preset[1] = 3;
        });
        rig.prompter.answers = {answer};
        rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
        const Result result = rig.run([&](TransferController& c) { c.write(doc.get()); });
        EXPECT_EQ(rig.prompter.asked, QList<int>{319});
        // Declining must end the transfer before any write reaches the radio.
        if (answer == Prompter::No) {
            EXPECT_EQ(result, TransferController::Cancelled);
            EXPECT_EQ(rig.faults->writesSeen, 0);
            EXPECT_FALSE(rig.controller->busy());
            continue;
        }
        ASSERT_EQ(result, TransferController::Succeeded) << shown(rig.prompter);
        const VirtualCP held = rig.radioImage();
        EXPECT_EQ(held.numberChannels, 8);
        // Channel 10 is beyond the 8 channels left, so this preset falls back to 0, while the
        // valid preset 3 is kept.
        EXPECT_EQ(held.preset[0], 0);
        EXPECT_EQ(held.preset[1], 3);
        // Only records 8 to 15 are cleared. Records 0 to 7 and 16 to 18 must keep their content,
        // so the profile needs data in all of those.
        for (int i = 0; i < 19; ++i)
            EXPECT_EQ(zeroRecord(held.channels[i]), i >= 8 && i < 16) << "channel " << i;
    }
}

TEST(TransferWrite, DisplayProfileOnRadioWithoutDisplayClearsTheThreeButtons)
{
    TransferRig rig;
    rig.setRadioModel(2, 'R');
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) {
        // Side1Button gets the same code as the three others and acts as the control: it must
        // survive the conversion that sets the others to 0.
        for (int code : {LowerLeftButton, UpperRightButton, LowerRightButton, Side1Button})
            i.setButtonCode(code, 3);
    });
    rig.prompter.answers = {Prompter::Yes};
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Succeeded) << shown(rig.prompter);
    EXPECT_EQ(rig.prompter.asked, QList<int>{319});
    const VirtualCP held = rig.radioImage();
    for (int code : {LowerLeftButton, UpperRightButton, LowerRightButton})
        EXPECT_EQ(held.buttonCode(code), 0) << code;
    EXPECT_EQ(held.buttonCode(Side1Button), 3);
}

TEST(TransferWrite, PulledCableFailsAndRestoreBringsTheMemoryBackByteForByte)
{
    TransferRig rig;
    const RadioFile original = rig.radioMemory();
    // These names make the profile differ from the radio, so that an interrupted write leaves a
    // visible change in memory.
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) {
        std::memcpy(i.powerupString, "CHANGED", 7);
        std::memcpy(i.channels[0].name, "NEWNAME", 7);
        std::memcpy(i.channels[5].name, "OTHER", 5);
    });
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    // The cable goes after three writes, late enough for the memory to have changed and before the
    // write is complete.
    rig.faults->pullAfterWrites = 3;
    EXPECT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Failed);
    EXPECT_EQ(messageNumbers(rig.prompter).count(309), 1) << shown(rig.prompter);
    EXPECT_EQ(rig.prompter.lastStatus, QStringLiteral("Write Failed!"));
    EXPECT_FALSE(rig.controller->busy());
    // The backup has to exist although the write failed, since the restore below depends on it.
    ASSERT_EQ(rig.controller->backupsSaved().size(), 1);
    const QString backupPath = rig.controller->backupsSaved().first();
    EXPECT_NE(rig.radioMemory().memory, original.memory); // the write got part of the way

    *rig.faults = CableFaults{}; // the cable is back
    const RadioFile backup = loadRadioFile(backupPath);
    // The write used up the only scripted password, so the restore has to get through without
    // another one.
    ASSERT_EQ(rig.run([&](TransferController& c) { c.restore(backup); }), TransferController::Succeeded) << shown(rig.prompter);
    // The first loop shows that the radio holds everything in the backup. The second checks
    // against the memory taken at the start, which would also reveal a changed address that the
    // backup does not hold.
    for (const auto& [address, bytes] : backup.memory.runs())
        EXPECT_EQ(rig.radio->memory(address, int(bytes.size())), bytes) << std::hex << address;
    for (const auto& [address, bytes] : original.memory.runs())
        EXPECT_EQ(rig.radio->memory(address, int(bytes.size())), bytes) << std::hex << address;
}

TEST(TransferWrite, RestoreRefusesARadioOfAnotherSerial)
{
    TransferRig rig;
    RadioFile backup = rig.radioMemory();
    // The serial is changed in the backup and not in the radio. The ten characters go to the start
    // of the factory block, where the serial is kept.
    backup.memory.write(address::FactoryBlock, QByteArray("OTHER12345"));
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    EXPECT_EQ(rig.run([&](TransferController& c) { c.restore(backup); }), TransferController::Refused);
    EXPECT_EQ(rig.faults->writesSeen, 0);
    ASSERT_FALSE(rig.prompter.shown.isEmpty());
    EXPECT_TRUE(rig.prompter.shown.last().text.contains(QStringLiteral("OTHER12345"))) << shown(rig.prompter);
}

TEST(TransferWrite, VerificationReportsASilentlyLostWrite)
{
    // The run without a lost write is the control: verification must report nothing when all
    // writes arrive.
    for (bool lose : {false, true}) {
        SCOPED_TRACE(lose);
        TransferRig rig;
        // The changed channel name makes sure that there is a changed write for the fault to drop.
        std::unique_ptr<CKivoCPSDoc> doc =
            rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) { std::memcpy(i.channels[2].name, "LOST", 4); });
        rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
        rig.faults->dropChangedWrite = lose;
        TransferWriteOptions options;
        options.verify = true;
        const Result result = rig.run([&](TransferController& c) { c.write(doc.get(), options); });
        // Confirms that the fault really struck, so that the result below is judged on a write
        // that was in fact lost.
        EXPECT_EQ(rig.faults->dropped, lose);
        EXPECT_EQ(result, lose ? TransferController::Failed : TransferController::Succeeded) << shown(rig.prompter);
        EXPECT_EQ(rig.controller->mismatches().isEmpty(), !lose);
        if (lose) {
            EXPECT_TRUE(rig.controller->mismatches().first().contains(QStringLiteral("(channel "))) << rig.controller->mismatches().join('\n').toStdString();
        }
        EXPECT_FALSE(rig.controller->busy());
    }
}

TEST(TransferWrite, LowerCodeplugVersionWarnsAndWritesWhileBusyMarksHold)
{
    TransferRig rig;
    auto sharing = std::make_shared<CableSharing>(QStringLiteral("sim:none"));
    // The controller is made anew with the sharing object, which has to happen before the run that
    // is to set its busy flag.
    rig.makeController([&](TransferController::Setup& s) { s.cableSharing = sharing; });
    // The radio has codeplug version 1 and the profile version 2. This gives warning 530, but the
    // write still goes on.
    rig.radio->setMemory(address::IdentityFactoryBytes + 8, QByteArray("R\x01", 2));
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) { i.codeplug_version = 2; });
    rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
    // The three values start at -1, so a password callback that never runs fails the checks for 1
    // below.
    int sharedBusy = -1;
    int ownBusy = -1;
    int monitorSees = -1; // what this instance's cable monitor reads
    // The password prompt is a moment inside the running transfer, when the shared block, the
    // controller's own flag and the cable sharing flag must all show busy.
    rig.prompter.onPassword = [&] {
        SharedStatusBlock block;
        if (block.openExisting())
            sharedBusy = block.field(SharedStatusBlock::TransferBusy);
        ownBusy = rig.controller->flags().transferBusyFlag;
        monitorSees = sharing->transferBusyFlag;
    };
    TransferWriteOptions options;
    options.backup = false;
    EXPECT_EQ(rig.run([&](TransferController& c) { c.write(doc.get(), options); }), TransferController::Succeeded)
        << shown(rig.prompter);
    EXPECT_EQ(messageNumbers(rig.prompter), QList<int>{530});
    EXPECT_EQ(sharedBusy, 1);
    EXPECT_EQ(ownBusy, 1);
    EXPECT_EQ(monitorSees, 1);
    EXPECT_EQ(sharing->transferBusyFlag, 0);
    EXPECT_TRUE(rig.backups->list().isEmpty()); // --no-backup
    SharedStatusBlock block; // gone with its last holder, or without the mark
    EXPECT_TRUE(!block.openExisting() || block.field(SharedStatusBlock::TransferBusy) == 0);
}

TEST(TransferWrite, ChannelOutOfBandIsRefusedBeforeTheRadioIsTouched)
{
    TransferRig rig;
    // The band shrinks to a single step above its start, which leaves the profile's channels
    // outside it.
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) { i.end_freq = i.start_freq + 1; });
    EXPECT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Refused);
    EXPECT_EQ(messageNumbers(rig.prompter), QList<int>{511});
    // Not even an identification frame was sent, so the band check works from the profile alone.
    EXPECT_EQ(rig.faults->framesSeen, 0);
}

TEST(TransferReset, FactoryResetAsksThenResetsTheRadio)
{
    for (Prompter::Answer answer : {Prompter::Yes, Prompter::No}) {
        TransferRig rig;
        rig.prompter.answers = {answer};
        rig.prompter.passwords = {radioPassword(QStringLiteral("uhf19"))};
        const RadioFile before = rig.radioMemory();
        // Drops earlier frames, so that the positions and counts below refer to this run only.
        rig.radio->clearFrames();
        // The second call arrives while the first operation is under way and must have no effect;
        // the single 0x10 frame checked below proves it.
        const Result result = rig.run([&](TransferController& c) {
            c.factoryReset();
            if (answer == Prompter::Yes)
                c.reset(); // ignored while the factory reset runs
        });
        QList<int> commands;
        // The second byte of each frame is its command. The cast to quint8 keeps values of 0x80
        // and above from turning negative where char is signed.
        for (const QByteArray& f : rig.radio->frames())
            commands << quint8(f[1]);
        if (answer == Prompter::No) {
            EXPECT_EQ(result, TransferController::Cancelled);
            // The question comes before any traffic, so a No leaves the radio without a single
            // frame.
            EXPECT_TRUE(commands.isEmpty());
            continue;
        }
        EXPECT_EQ(result, TransferController::Succeeded) << shown(rig.prompter);
        // The operation started as a factory reset but ends as a plain reset, because the
        // controller goes on to that step by itself.
        EXPECT_EQ(rig.controller->currentOperation(), TransferController::ResetOperation);
        const qsizetype control = commands.indexOf(0x38);
        // A missing command gives index -1, and the searches and comparisons below make sense only
        // from a real position.
        ASSERT_GE(control, 0);
        EXPECT_GT(commands.indexOf(0x10, control), control); // the reset follows
        EXPECT_EQ(commands.count(0x10), 1);
        EXPECT_FALSE(rig.controller->busy());

        // The memory was kept first, every block of it.
        EXPECT_LT(commands.lastIndexOf(0x11), control);
        ASSERT_EQ(rig.backups->list().size(), 1);
        const RadioFile backup = loadRadioFile(rig.backups->list().first().path);
        for (const MemoryBlock& b : memoryMapBlocks())
            EXPECT_EQ(backup.memory.read(b.address, b.length), before.memory.read(b.address, b.length)) << std::hex << b.address;
    }
}

} // namespace
} // namespace kivo::test
