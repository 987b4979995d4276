// File ▸ Import Channels and Export Channels in the window: the preview with its refused rows, the
// placement, Import as one undo step, Cancel changing nothing.

#include "AppRig.h"

#include "app/CImportChannelsDlg.h"
#include "app/CommandIds.h"

#include "profile/CKivoCPSDoc.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// One row for each outcome the test needs: SHOP is taken, YARD is refused for its Duplex and
// Offset, and OFFICE is taken with a DTCS code. Changing a row shifts the counts and the exported
// lines expected below.
const QByteArray kPlan =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
    "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
    "1,SHOP,457.525,,,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,\r\n"
    "2,YARD,457.525,+,5,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,\r\n"
    "3,OFFICE,462.1,,,DTCS,88.5,88.5,754,RR,023,Tone->Tone,FM,12.5,S,4.0W,,,,,\r\n";

// The index counts from 0 in document order, while Location in the plan counts from 1.
QString channelName(CChildFrame* child, int index)
{
    return child->document().DataModel().ValidatedDocument().selectNodes(QStringLiteral("//dfns:channel")).item(index).getAttribute(
        QStringLiteral("name"));
}

// Reads the count stored in the setting element and does not count channel elements.
int channelsInUse(CChildFrame* child)
{
    return child->document().DataModel().ValidatedDocument().selectSingleNode(QStringLiteral("//dfns:setting"))
        .getAttribute(QStringLiteral("numberChannels"))
        .toInt();
}

} // namespace

// The same file goes through the dialog twice, first cancelled and then imported, so the second
// pass also shows that the first left nothing behind.
TEST(ImportChannels, PreviewShowsRefusedRowsAndImportIsOneUndoStep)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    QStringList fileMenu;
    // Menu actions carry their command id as object name, which keeps this check independent of
    // the menu's language.
    for (QAction* a : rig.frame().menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"))->actions())
        fileMenu << a->objectName();
    EXPECT_TRUE(fileMenu.contains(QString::number(IdFileImportChannels)));
    EXPECT_TRUE(fileMenu.contains(QString::number(IdFileExportChannels)));
    const QString plan = rig.temp.write(QStringLiteral("plan.csv"), kPlan);
    const QString before = channelName(child, 0);

    // Cancel: the preview changed nothing.
    rig.modal.then([&](QWidget* modal) {
        // This handler is set before importChannels() opens the dialog. A failed ASSERT in here
        // leaves only the lambda, not the test.
        auto* dialog = qobject_cast<CImportChannelsDlg*>(modal);
        ASSERT_TRUE(dialog);
        QTableWidget* table = dialog->table();
        // Refused rows are listed too, so all three rows of the plan appear.
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(0, 10)->text(), QStringLiteral("changed"));
        // Duplex + with an offset of 5 would transmit on 457.525 + 5 = 462.525 MHz, which differs
        // from the receive frequency.
        EXPECT_EQ(table->item(1, 10)->text(),
                  QStringLiteral("refused: Duplex: this model transmits on its receive frequency; a row with another transmit frequency is not taken"));
        EXPECT_EQ(table->item(2, 6)->text(), QStringLiteral("DTCS 754 RR"));
        EXPECT_EQ(dialog->summary()->text(), QStringLiteral("2 of 3 rows go in; refused: 1."));
        // Checked while the dialog is still open: building the preview must not touch the profile.
        EXPECT_EQ(channelName(child, 0), before);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    rig.frame().importChannels(plan);
    EXPECT_EQ(channelName(child, 0), before);
    // An equal name alone would not show that something was written and put back; the modified
    // flag must stay clear as well.
    EXPECT_FALSE(child->document().IsModified());

    // Replace, then Import: two channels, one Undo puts all six back.
    const int inUse = channelsInUse(child);
    rig.modal.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<CImportChannelsDlg*>(modal);
        ASSERT_TRUE(dialog);
        auto* replace = dialog->findChild<QRadioButton*>(QStringLiteral("placeReplace"));
        ASSERT_TRUE(replace);
        EXPECT_EQ(replace->accessibleName(), QStringLiteral("Replace all channels"));
        QTest::mouseClick(replace, Qt::LeftButton);
        // With six channels in use this is 3 + 6 - 2 = 7 rows: the three of the plan, and the four
        // channels left over once the two accepted rows have taken the first places.
        EXPECT_EQ(dialog->table()->rowCount(), 3 + inUse - 2); // and the channels it deletes
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
    });
    rig.frame().importChannels(plan);
    // Checked without waiting, so importChannels() may return only after the dialog has been dealt
    // with.
    EXPECT_TRUE(rig.modal.done());
    EXPECT_EQ(channelsInUse(child), 2);
    EXPECT_EQ(channelName(child, 0), QStringLiteral("SHOP"));
    // OFFICE has Location 3 in the plan but becomes the second channel: accepted rows close up and
    // a refused row leaves no gap.
    EXPECT_EQ(channelName(child, 1), QStringLiteral("OFFICE"));
    EXPECT_TRUE(child->document().IsModified());
    rig.trigger(IdEditUndo);
    // Undo is triggered once. If the import were recorded as several steps, the count, the name or
    // the modified flag would still differ here.
    EXPECT_EQ(channelsInUse(child), inUse);
    EXPECT_EQ(channelName(child, 0), before);
    EXPECT_FALSE(child->document().IsModified());
    rig.trigger(IdEditRedo);
    EXPECT_EQ(channelsInUse(child), 2);

    // Export writes what the profile holds.
    const QString out = rig.temp.file(QStringLiteral("out.csv"));
    // Runs after the Redo, so the profile holds the two imported channels again.
    rig.frame().exportChannels(out);
    const QByteArray written = readAll(out);
    // The values come from the profile and not from the plan's text: 457.525 is written with six
    // decimals and the empty offset as 0.000000. The leading line break ties the match to the
    // start of a row.
    EXPECT_TRUE(written.contains("\r\n1,SHOP,457.525000,,0.000000,TSQL,88.5,100.0,"));
    // Location is numbered afresh, so the plan's row 3 is exported as 2.
    EXPECT_TRUE(written.contains("\r\n2,OFFICE,462.100000,,0.000000,DTCS,88.5,88.5,754,RR,"));
}

// The preview with refused rows, for the README: only under a real display (scripts/screenshots.sh).
TEST(Screenshots, ImportChannelsPreview)
{
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOTS");
    // Both conditions are needed: a folder to save into, and the xcb platform, so that a run
    // without a real display skips the picture.
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    // Adds rows to the plan for a fuller picture, among them a minus shift, an AM channel, a VHF
    // frequency and a Location that jumps from 8 to 25.
    const QString plan = rig.temp.write(
        QStringLiteral("shop-plan.csv"),
        kPlan + "4,gate ünit,446.00625,,,TSQL,88.5,123.4,023,NN,023,Tone->Tone,NFM,6.25,,0.5W,,,,,\r\n"
                "5,REPEATER,457.55,-,5,Cross,88.5,100.0,023,NN,023,Tone->Tone,NFM,12.5,,4.0W,,,,,\r\n"
                "6,AIRBAND,127.5,,,,88.5,88.5,023,NN,023,Tone->Tone,AM,25,,5.0W,,,,,\r\n"
                "7,YARD 2,457.575,,,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,12.5,,4.0W,,,,,\r\n"
                "8,VHF,146.52,,,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,5.0W,,,,,\r\n"
                "25,SPARE,457.6,,,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,\r\n");
    rig.modal.then([&](QWidget* modal) {
        // Gives the dialog time to lay itself out and paint before it is grabbed.
        QTest::qWait(400);
        const QPixmap shot = modal->grab();
        ASSERT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("import-channels-preview.png"))));
        // Cancelling closes the dialog, so importChannels() can return and the profile stays as it
        // was.
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    rig.frame().importChannels(plan);
}
