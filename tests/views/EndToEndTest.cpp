/*
 * Drives the whole path of a radio profile in one test: every edit goes through page controls,
 * then through a saved file, a reopened document, a simulated radio and back into a second file.
 * The bench class turns the same template into a radio image and gives a transfer controller a
 * cable to that radio. The profile is checked twice, first by a table of expected attributes in
 * the reopened document, then by comparing the two saved files as maps of fields. The steps build
 * on each other, so their order matters: channel 2 uses the frequency entry added earlier, and the
 * read needs the password the write put into the radio.
 */
#include "Typing.h"

#include "codeplug/RadioIdentity.h"
#include "profile/ButtonAssignments.h"
#include "profile/ChannelEditor.h"
#include "profile/FrequencyTable.h"
#include "profile/ScanList.h"
#include "radio/SharedStatusBlock.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"
#include "settings/SettingFileReader.h"
#include "transfer/DemoRadio.h"
#include "transfer/TransferController.h"
#include "views/PageKind.h"

#include <QComboBox>
#include <QMap>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <cstring>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using B = ButtonAssignments;
using C = ChannelEditor;
using F = FrequencyTable;
using S = ScanList;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");

// The values a radio keeps of a saved profile, one "where attribute" key each: the settings, the
// presets, the channels in use and the frequency table.
QMap<QString, QString> radioFields(const QString& path)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(path, text)) << path.toStdString();
    QXmlStreamReader xml(text);
    QMap<QString, QString> fields;
    QMap<QString, int> counts;
    // Taken from the setting element, which has to come before the channels in the file: while
    // this is 0 each channel is skipped.
    int channelsInUse = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        if (element == QLatin1String("setting"))
            channelsInUse = xml.attributes().value(QLatin1String("numberChannels")).toInt();
        if (element != QLatin1String("setting") && element != QLatin1String("preset") && element != QLatin1String("channel") &&
            element != QLatin1String("frequency"))
            continue;
        // Counted from 1 and before the check for unused channels, so a key keeps the element's
        // place in the file: the second channel's name is under "channel 2 name".
        const int n = ++counts[element];
        if (element == QLatin1String("channel") && n > channelsInUse)
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            fields.insert(QStringLiteral("%1 %2 %3").arg(element).arg(n).arg(a.name().toString()), a.value().toString());
    }
    // A parse error also ends the loop, which would leave a shorter map that looks complete, so it
    // is reported here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return fields;
}

// The fields in which two profiles differ, one line each.
QStringList differences(const QMap<QString, QString>& a, const QMap<QString, QString>& b)
{
    QStringList lines;
    // The keys of both maps, so that a field missing on either side is found too. The "(none)"
    // default keeps a missing attribute apart from an empty one.
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    for (const QString& key : keys)
        if (a.value(key, QStringLiteral("(none)")) != b.value(key, QStringLiteral("(none)")))
            lines << QStringLiteral("%1: %2 / %3").arg(key, a.value(key, QStringLiteral("(none)")), b.value(key, QStringLiteral("(none)")));
    return lines;
}

// A simulated radio of the template's kind, holding the template, on a cable of its own.
class RadioOnTheBench {
public:
    // Builds the radio in three stages: a blank document from the template gives the image, the
    // image is saved as a radio file, and the simulated radio loads that file. The controller
    // keeps pointers into the rig and to this object's prompter, so the rig must outlive the
    // bench.
    RadioOnTheBench(ViewRig& rig, TempFolder& temp) : radio(std::make_shared<SimulatedRadio>())
    {
        // The process id in the prefix keeps test processes that run at the same time from using
        // the same names.
        qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("views-e2e-") + QByteArray::number(QCoreApplication::applicationPid()) + '-');
        std::unique_ptr<CKivoCPSDoc> blank = rig.data.newFromTemplate(kDisplay19);
        EXPECT_TRUE(blank);
        RadioIdentity any;
        any.codeplugVersion = 3;
        VirtualCP image;
        EXPECT_TRUE(blank && blank->GetVirtualCPData(image, any));
        // Copies exactly the ten characters, without the terminating zero.
        std::memcpy(image.serial, "123TPL45AB", 10);
        image.firmware_phase = 'R'; // firmware that reports every code the template has
        image.firmware_version = '1';
        image.firmware_revision = '7';
        const QString path = temp.file(QStringLiteral("bench.radio"));
        QString error;
        EXPECT_TRUE(DemoRadio::fromImage(image).save(path, &error)) << error.toStdString();
        EXPECT_TRUE(radio->load(path, &error)) << error.toStdString();

        TransferController::Setup setup;
        setup.catalog = &rig.data.app->catalog();
        setup.modelRegions = rig.data.app->modelRegions();
        setup.prompter = &prompter;
        // Each transport made gets the same shared radio, so a read finds what an earlier write
        // left there.
        setup.transport = [r = radio] { return std::make_unique<SimTransport>(r); };
        setup.newDocument = [&rig] { return std::make_unique<CKivoCPSDoc>(rig.data.environment()); };
        setup.pauseAfterResetMs = 0;
        controller = std::make_unique<TransferController>(std::move(setup));
    }
    ~RadioOnTheBench()
    {
        // The controller goes first, while the prompter it points to still exists and before the
        // status block is removed.
        controller.reset();
        SharedStatusBlock::remove();
    }

    std::shared_ptr<SimulatedRadio> radio;
    ScriptedPrompter prompter;
    std::unique_ptr<TransferController> controller;
};

// Chooses by the visible text, so a test need not know the position in the list. A text that is
// missing ends this helper with a failure, but the calling test runs on.
void chooseText(ViewRig& rig, int listId, const QString& text)
{
    auto* list = rig.control<QComboBox>(listId);
    ASSERT_TRUE(list) << listId;
    const int at = list->findText(text);
    ASSERT_GE(at, 0) << listId << " has no " << text.toStdString();
    rig.choose(listId, at);
}

// Scrolls first because visualRect is in viewport coordinates: a row out of view would put the
// click outside the visible area. The click goes to the viewport, which is the widget that
// receives an item view's mouse events.
void clickRow(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

// A profile edited on every page through its controls, saved and opened again, holds every edit;
// written to a radio of its kind and read back, it comes back field by field.
TEST(EndToEnd, EditedOnEveryPageSavedReopenedWrittenAndReadBack)
{
    ViewRig rig(kDisplay19);
    TempFolder temp;

    rig.select(GeneralSettingsPage);
    typeInto(rig, 1059, QStringLiteral("4321"));
    typeInto(rig, 1002, QStringLiteral("4321"));
    typeInto(rig, 1003, QStringLiteral("DEALER"));
    rig.choose(1026, 2); // time-out 180 s
    rig.choose(1060, 2); // back light 10 s
    rig.click(1037);     // LEDs off
    rig.choose(1029, 0); // alkaline

    rig.select(AudioSettingsPage);
    rig.choose(1025, 2); // microphone high
    rig.choose(1027, 0); // VOX low
    rig.choose(1030, 1); // French
    rig.click(1017);     // roger beep

    rig.select(ButtonsPage);
    rig.click(B::KeypadLock);
    // Chosen by text here and stored as codes: the table below expects 15 for Emergency Alarm and
    // 3 for Call Tone. The preset stores the channel counted from 0, so CHAN 3 becomes 2.
    chooseText(rig, B::Side1, QStringLiteral("Emergency Alarm"));
    chooseText(rig, B::ButtonC, QStringLiteral("Call Tone"));
    rig.choose(B::CallTone, 2);
    chooseText(rig, B::Preset1, QStringLiteral("CHAN 3"));

    rig.select(RFFrequencyPage);
    // The same button starts a new entry and, pressed again, saves it. Editing an entry works the
    // same way with its own button.
    rig.click(F::AddSave);
    typeInto(rig, F::Frequency, QStringLiteral("446.1"));
    rig.choose(F::Bandwidth, F::NarrowOnly);
    rig.choose(F::Power, 1); // high power only
    rig.click(F::AddSave);
    auto* entries = rig.control<QTableWidget>(F::Entries);
    // The new entry is the fifteenth: index 14 in the channel's list, but frequency[15] in the
    // saved profile. In the same way row 11, clicked next, is frequency[12].
    ASSERT_EQ(entries->rowCount(), 15);
    clickRow(entries, entries->model()->index(11, 1)); // an entry no channel uses
    rig.click(F::EditSave);
    rig.choose(F::Power, 0); // low power only
    rig.click(F::EditSave);

    rig.select(ChannelsPage);
    rig.click(1041); // a seventh channel

    // Pages count channels from 0, so this is the second one, channel[2] below.
    rig.select(ChannelPage, 1);
    typeInto(rig, C::Name, QStringLiteral("GATE"));
    tabAway();
    rig.choose(C::RxFrequency, 14); // the entry added above
    rig.choose(C::RxCode, 12);      // 100.0 Hz
    rig.choose(C::Scramble, 1);

    rig.select(ScanListPage);
    auto* members = rig.control<QTreeWidget>(S::Members);
    const QList<QTreeWidgetItem*> chan4 = members->findItems(QStringLiteral("CHAN 4"), Qt::MatchExactly);
    ASSERT_EQ(chan4.size(), 1);
    clickRow(members, members->indexFromItem(chan4.first()));
    rig.click(S::Remove);

    rig.select(CustomizedPLPage);
    typeInto(rig, 1084, QStringLiteral("100.5"));
    rig.select(CustomizedDPLPage);
    typeInto(rig, 1092, QStringLiteral("754")); // committed by the save

    ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().value(0);
    // The last code typed is still uncommitted in its field, so it has to be committed before the
    // document is saved.
    ASSERT_TRUE(rig.session->commitEdits());
    const QString saved = temp.file(QStringLiteral("edited.rc9"));
    ASSERT_TRUE(rig.doc->DoSave(saved));

    CKivoCPSDoc reopened(rig.data.environment());
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    // Paths count from 1, while stored indexes count from 0. Only the receive frequency was
    // chosen, yet the transmit index is 14 as well, because it follows. The tone 100.5 is stored
    // in tenths as 1005, and the octal code 754 as 7*64 + 5*8 + 4 = 492.
    const struct {
        const char* path;
        const char* attribute;
        const char* value;
    } edits[] = {
        {"setting", "password", "4321"},           {"setting", "powerupString", "DEALER"},
        {"setting", "timeoutTimer", "180"},        {"setting", "backlight_timeout", "10"},
        {"setting", "disableLED", "1"},            {"setting", "batteryType", "0"},
        {"setting", "microphoneGain", "2"},        {"setting", "vox_level", "0"},
        {"setting", "voice_language", "1"},        {"setting", "rogerBeepTone", "1"},
        {"setting", "keypadLock", "1"},            {"setting", "side1_but", "15"},
        {"setting", "lower_right_but", "3"},       {"setting", "callTone", "2"},
        {"preset[1]", "channel", "2"},             {"frequency[15]", "freq", "446100000"},
        {"frequency[15]", "power_level", "1"},     {"frequency[12]", "power_level", "0"},
        {"setting", "numberChannels", "7"},        {"channel[2]", "name", "GATE"},
        {"channel[2]", "rx_freq_ndx", "14"},       {"channel[2]", "tx_freq_ndx", "14"},
        {"channel[2]", "rx_code", "12"},           {"channel[2]", "scramble_code", "1"},
        {"channel[4]", "in_scanlist", "0"},        {"setting", "PLcode124", "1005"},
        {"setting", "PLcode214", "492"},
    };
    for (const auto& e : edits) {
        const QVariant v = itemAt(reopened.RootItem(), QString::fromLatin1(e.path)).GetAttributeValue(QString::fromLatin1(e.attribute));
        // A flag arrives as a bool, whose text would be "true" or "false", so it is turned into 1
        // or 0 to match the table.
        EXPECT_EQ(v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString(), e.value)
            << e.path << " " << e.attribute;
    }

    RadioOnTheBench bench(rig, temp);
    // The comma runs the transfer first and compares the result of waiting for its end.
    ASSERT_EQ((bench.controller->write(&reopened), bench.controller->waitForEnd()), TransferController::Succeeded)
        << bench.prompter.numbers().value(0);
    bench.prompter.passwords = {QStringLiteral("4321")}; // the radio now holds the profile's password
    ASSERT_EQ((bench.controller->read(nullptr), bench.controller->waitForEnd()), TransferController::Succeeded)
        << bench.prompter.numbers().value(0);
    std::unique_ptr<CKivoCPSDoc> read = bench.controller->takeNewDocument();
    ASSERT_TRUE(read);
    const QString readPath = temp.file(QStringLiteral("read.rc9"));
    // Saved as a file too, so that both sides of the comparison are read by the same function.
    ASSERT_TRUE(read->DoSave(readPath));
    const QMap<QString, QString> readBack = radioFields(readPath);
    // These three values show that the map holds real content; two empty maps would also have no
    // differences.
    EXPECT_EQ(readBack.value(QStringLiteral("setting 1 password")), "4321");
    EXPECT_EQ(readBack.value(QStringLiteral("channel 2 name")), "GATE");
    EXPECT_EQ(readBack.value(QStringLiteral("frequency 15 freq")), "446100000");
    // Comparing the list of differences with an empty one makes a failure print the fields that
    // differ.
    EXPECT_EQ(differences(radioFields(saved), readBack), QStringList());
}
