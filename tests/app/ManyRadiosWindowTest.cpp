/*
 * Drives the programming log dialog and the series dialog against a simulated radio, and takes
 * pictures of both on request. startOnRadio starts the application with a radio and a profile made
 * from the same template, so that transfers can succeed. The dialogs are modal, so the steps
 * inside them are handed to the rig before the command that opens them is triggered. The test then
 * waits until those steps are done and no modal window is left before it looks at the results.
 */
#include "AppRig.h"

#include "app/CProgrammingLogDlg.h"
#include "app/CReadWriteDialog.h"
#include "app/CSeriesDlg.h"
#include "app/CommandIds.h"
#include "codeplug/CodeplugMemory.h"
#include "log/ProgrammingLog.h"
#include "radio/SimulatedRadio.h"
#include "transfer/BackupStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Names both the demo radio and the profile template, which keeps the radio on the cable and the
// open profile alike.
const QString Template = QStringLiteral("Q5 UHF Display 19 Channels");

// The demo radio of the template as the radio on the cable.
bool startOnRadio(AppRig& rig)
{
    // The test works on a copy in its temporary folder, so the demo file of the installation is
    // not the one on the cable.
    rig.radioFile = rig.temp.write(QStringLiteral("radio.radio"), readAll(rig.installation.file(QStringLiteral("demo/") + Template + QStringLiteral(".radio"))));
    app::AppOptions o = rig.options();
    o.cable = QStringLiteral("sim:") + rig.radioFile;
    o.files = {rig.templatePath(Template)};
    // The action is looked at only after a successful start, as there would be no window to ask
    // otherwise. Read being enabled is the sign that the radio has answered; it gets five seconds.
    return rig.start(o) && AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000);
}

// Returns nothing because the ASSERT macros need a void function. A failed one leaves this helper
// but not its caller, which goes on with the next step.
void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    // A simulated click on a disabled button has no effect, so it is reported here by name rather
    // than as a puzzling failure later.
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The table is filled in the background, so its rows count only when loading has ended. After ten
// seconds the failure is recorded and the current count returned anyway, since a function with a
// result cannot use ASSERT.
int rowsAfterLoading(CProgrammingLogDlg* dialog)
{
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->loading(); }, 10000));
    return dialog->table()->rowCount();
}

} // namespace

// Makes one real write first, so that the log has exactly one entry, then filters, exports and
// opens its backup.
TEST(ProgrammingLogWindow, ListsTheWindowsTransfersFiltersThemExportsAndOpensABackup)
{
    AppRig rig(false);
    ASSERT_TRUE(startOnRadio(rig));
    // Runs while the transfer's progress dialog is open. The OK button becomes enabled when the
    // transfer has ended, so clicking it earlier would do nothing.
    rig.modal.then([](QWidget* d) {
        auto* progress = qobject_cast<CReadWriteDialog*>(d);
        ASSERT_TRUE(progress);
        ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->okButton()->isEnabled(); }, 20000));
        QTest::mouseClick(progress->okButton(), Qt::LeftButton);
    });
    rig.trigger(IdWrite);
    // Two conditions, as the dialog may be closed while the transfer is still being wrapped up.
    ASSERT_TRUE(AppRig::waitFor([&] { return !rig.frame().transferRunning() && rig.modal.done(); }, 30000));

    const QString csv = rig.temp.file(QStringLiteral("exported.csv"));
    // Counted beforehand because the profile opened at the start already has a window.
    const qsizetype windowsBefore = rig.frame().findChild<QMdiArea*>()->subWindowList().size();
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CProgrammingLogDlg*>(d);
        ASSERT_TRUE(dialog) << d->objectName().toStdString();
        // An assertion, as the cells read below would be null in an empty table.
        ASSERT_EQ(rowsAfterLoading(dialog), 1);
        QTableWidget* table = dialog->table();
        // The cells are addressed by column number, so a column inserted in the dialog shifts
        // these checks: 3 is the operation, 4 the result, 6 the serial and 11 the backup.
        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("write"));
        EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("success (simulated radio)"));
        EXPECT_FALSE(table->item(0, 6)->text().isEmpty()); // the serial
        EXPECT_TRUE(table->item(0, 11)->text().contains(QStringLiteral("before-write")));

        auto* serial = dialog->findChild<QLineEdit*>(QStringLiteral("serialFilter"));
        EXPECT_EQ(serial->accessibleName(), QStringLiteral("Serial:"));
        // No serial contains this text, so the filter must leave zero rows.
        QTest::keyClicks(serial, QStringLiteral("NOPE"));
        QTest::keyClick(serial, Qt::Key_Return);
        EXPECT_EQ(rowsAfterLoading(dialog), 0);
        // Select all and Backspace empty the field, and Return applies the empty filter, which
        // brings the single row back.
        QTest::keyClick(serial, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(serial, Qt::Key_Backspace);
        QTest::keyClick(serial, Qt::Key_Return);
        EXPECT_EQ(rowsAfterLoading(dialog), 1);
        auto* operation = dialog->findChild<QComboBox*>(QStringLiteral("operationFilter"));
        // One step down from the first entry selects an operation that did not take place, so the
        // written row disappears until the next step up.
        QTest::keyClick(operation, Qt::Key_Down); // identify
        EXPECT_EQ(rowsAfterLoading(dialog), 0);
        QTest::keyClick(operation, Qt::Key_Up); // (any)
        EXPECT_EQ(rowsAfterLoading(dialog), 1);

        // Queued from inside the running steps, before the export button opens the file dialog on
        // top of this one. The line edit is found by the name it has in Qt's own file dialog.
        rig.modal.then([&](QWidget* files) {
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->clear();
            QTest::keyClicks(name, csv);
            QTest::keyClick(name, Qt::Key_Return);
        });
        rig.modal.then([](QWidget*) {}); // the log dialog in front again
        click(dialog, "exportButton");
        // Item views receive the mouse in their viewport. The row has to be selected first, so
        // that there is an entry whose backup can be opened.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
        click(dialog, "openBackupButton");
        click(dialog, "closeButton");
    });
    rig.trigger(IdProgrammingLog);
    // Waits for the queued steps as well as for the last modal window to go; the exported text is
    // read only after that.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !QApplication::activeModalWidget(); }, 20000));
    const QByteArray exported = readAll(csv);
    EXPECT_TRUE(exported.startsWith("source,sequence,started_utc,")) << exported.left(200).toStdString();
    // The export gives the plain result, while the table adds "(simulated radio)" to it.
    EXPECT_TRUE(exported.contains(",write,success,"));
    // Open Backup made a profile window of the radio as it was before the write.
    EXPECT_EQ(rig.frame().findChild<QMdiArea*>()->subWindowList().size(), windowsBefore + 1);
}

// Runs a series of a single radio from start to end and keeps what the dialog said for checking
// afterwards.
TEST(SeriesWindow, WritesTheProfileInFrontToTheRadioAndSaysWhatToDoNext)
{
    AppRig rig(false);
    ASSERT_TRUE(startOnRadio(rig));
    // Declared outside the steps because the dialog may be gone by the time these are compared.
    QString finalStatus;
    QStringList rows;
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CSeriesDlg*>(d);
        ASSERT_TRUE(dialog) << d->objectName().toStdString();
        auto* count = dialog->findChild<QSpinBox*>(QStringLiteral("radioCount"));
        ASSERT_TRUE(count);
        EXPECT_EQ(count->accessibleName(), QStringLiteral("Radios:"));
        // Selecting first makes the typed digit replace the preset number; otherwise it would be
        // added to it.
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("1"));
        EXPECT_EQ(count->value(), 1);
        // Checked without having been clicked, which is why the row is expected to end as "written
        // and verified".
        EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("verifyRadios"))->isChecked());
        click(dialog, "startSeries");
        // A running series cannot be left through Close, so the button must be off right after the
        // start.
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->isEnabled());
        // The series is tested for null first, so the wait does not depend on it existing at the
        // moment Start was clicked.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->series() && !dialog->series()->running(); }, 60000));
        finalStatus = dialog->status()->text();
        for (int r = 0; r < dialog->table()->rowCount(); ++r)
            rows << dialog->table()->item(r, 3)->text();
        click(dialog, "closeButton");
    });
    rig.trigger(IdProgramSeries);
    // Longer than the 60 seconds allowed inside the steps, so a series that hangs is reported
    // there first.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !QApplication::activeModalWidget(); }, 70000));
    EXPECT_EQ(rows, QStringList{"written and verified"});
    EXPECT_EQ(finalStatus, QStringLiteral("1 of 1 radios written, 0 not."));
}

// The two dialogs for the README, taken only under a real display (scripts/screenshots.sh).
TEST(Screenshots, ProgrammingLogAndSeriesDialogs)
{
    // Both conditions must hold: a folder given in the environment and the xcb platform. On an
    // offscreen platform the test is skipped, not failed.
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOTS");
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    QDir().mkpath(folder);
    AppRig rig(false);
    {
        // A morning of a dealer's bench, as the log keeps it.
        ProgrammingLog log({.file = ProgrammingLog::defaultFile(), .workstation = QStringLiteral("bench-1"), .user = QStringLiteral("anna")});
        // The log lives in its own block, so it is destroyed before the application starts and
        // reads the same entries.
        ASSERT_TRUE(log.open(nullptr));
        // One hour back. The six rows start five minutes apart, so the last one begins 25 minutes
        // later and still lies 35 minutes in the past.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        struct Row {
            const char* operation;
            const char* serial;
            TransferRecord::Result result;
            const char* message;
        } rows[] = {{"read", "426TXR1001", TransferRecord::Result::Succeeded, ""},
                    {"write", "426TXR1001", TransferRecord::Result::Succeeded, ""},
                    {"write", "426TXR1002", TransferRecord::Result::Succeeded, ""},
                    {"write", "426TXR1003", TransferRecord::Result::Refused, "The radio is not of the profile's model."},
                    {"write", "426TXR1004", TransferRecord::Result::Succeeded, ""},
                    {"identify", "426TXR1005", TransferRecord::Result::Failed, "Error: Communication Error."}};
        int i = 0;
        for (const Row& row : rows) {
            TransferRecord r;
            r.operation = QString::fromLatin1(row.operation);
            r.serial = QString::fromLatin1(row.serial);
            // The counter goes up here, so the rest of the pass sees the next number. The first
            // row starts at offset 0 but gets 1 in its backup name and 14200 + 700 = 14900 ms as
            // its duration; the sixth gets 6 and 18400 ms.
            r.started = start.addSecs(300 * i++);
            r.model = QStringLiteral("AAH25KDC9AA2");
            r.firmware = QStringLiteral("R17");
            r.codeplugVersion = QStringLiteral("R4");
            r.profile = QStringLiteral("/home/anna/Profiles/Harbour fleet.rc9");
            r.imageSha256 = QStringLiteral("9f2c41d07be83a55c0e1d6a4b2f7c3e8a1d05b9c6e4f2a7d8b3c1e0f9a6d5b4c");
            r.backup = QStringLiteral("/home/anna/.local/share/kivocps/backups/20270104-0930%1_AAH25KDC9AA2_%2_before-write.radio").arg(i).arg(r.serial);
            r.cable = QStringLiteral("ftdi");
            // An entry is made in two steps: begin() takes what is known before the transfer and
            // returns a key, complete() adds result, message and duration under that key.
            const qint64 key = log.begin(r);
            r.result = row.result;
            r.messageText = QString::fromLatin1(row.message);
            r.durationMs = 14200 + 700 * i;
            log.complete(key, r);
        }
    }
    ASSERT_TRUE(startOnRadio(rig));
    const auto shoot = [&](QWidget* d, const char* name) {
        d->move(30, 30);
        // Gives the moved window time to be laid out and painted before it is grabbed.
        QTest::qWait(400);
        ASSERT_TRUE(d->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    };
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CProgrammingLogDlg*>(d);
        ASSERT_TRUE(dialog);
        // Called for the waiting alone; without it the picture could show an empty table.
        rowsAfterLoading(dialog);
        shoot(dialog, "programming-log");
        click(dialog, "closeButton");
    });
    rig.trigger(IdProgrammingLog);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !QApplication::activeModalWidget(); }, 20000));

    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CSeriesDlg*>(d);
        ASSERT_TRUE(dialog);
        auto* count = dialog->findChild<QSpinBox*>(QStringLiteral("radioCount"));
        count->selectAll();
        // More radios than the one on the cable, so the series cannot finish by itself and stays
        // in the state the picture should show.
        QTest::keyClicks(count, QStringLiteral("40"));
        click(dialog, "startSeries");
        // The first radio done; the series waits for the next one.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->table()->rowCount() == 1; }, 60000));
        QTest::qWait(300);
        shoot(dialog, "program-several-radios");
        // With 39 radios still to come the series has to be stopped, and Close can be clicked only
        // when it no longer runs.
        click(dialog, "stopSeries");
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->series()->running(); }, 20000));
        click(dialog, "closeButton");
    });
    rig.trigger(IdProgramSeries);
    // Covers the 60 and 20 seconds that the steps above may use up between them.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !QApplication::activeModalWidget(); }, 90000));
}
