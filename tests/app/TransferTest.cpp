/*
 * Runs whole transfers through the window against a simulated radio: reading with a password,
 * reading over an open profile, writing, and a cable that fails midway. Modal dialogs are answered
 * by actions queued on rig.modal in the order the dialogs will appear, and the queue has to be
 * filled before the command is triggered. The test then waits with transferEnded and compares the
 * texts the actions collected. Two tests finish with kivocps-cli, to show that the window's backup
 * and the demo radio's contents are usable outside the window.
 */
#include "AppRig.h"

#include "CliRunner.h"
#include "app/CReadWriteDialog.h"
#include "app/CommandIds.h"
#include "profile/CKivoCPSDoc.h"
#include "radio/SimulatedRadio.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Types a password into the prompt and presses its OK.
ModalAction enterPassword(const QString& password)
{
    // The password is captured by value, because the action runs long after this function has
    // returned.
    return [password](QWidget* d) {
        // If a message box turns up in place of the prompt, its text goes into the failure, which
        // tells what the program objected to. The assertion ends just this action, not the test.
        ASSERT_EQ(d->objectName(), QStringLiteral("CAskPwdDlg"))
            << (qobject_cast<QMessageBox*>(d) ? qobject_cast<QMessageBox*>(d)->text().toStdString() : std::string());
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("1016"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, password);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("1041")), Qt::LeftButton);
    };
}

// Waits on the progress dialog until the transfer succeeded, then presses its OK.
ModalAction confirmProgress(QStringList* seen)
{
    // Appends four strings to the list: the title, the status at the start, the status at the end
    // and the final bar value, for example "Read", "Reading from the radio ...", "Read
    // Successfully!", "100". The list is held by pointer, so it must outlive the queued action.
    return [seen](QWidget* d) {
        auto* dialog = qobject_cast<CReadWriteDialog*>(d);
        ASSERT_TRUE(dialog) << d->objectName().toStdString();
        *seen << dialog->windowTitle() << dialog->statusText()->text();
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "OK waits for the end";
        QTest::keyClick(dialog, Qt::Key_Escape); // cannot be dismissed
        EXPECT_TRUE(dialog->isVisible());
        // The wait runs the event loop inside the action, so the transfer can advance while the
        // dialog is up.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->okButton()->isEnabled(); }, 20000));
        *seen << dialog->statusText()->text() << QString::number(dialog->bar()->value());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    };
}

// Both halves are needed: the question about where a read goes comes once the read is done, so a
// finished transfer alone does not mean the dialogs are.
bool transferEnded(AppRig& rig) { return !rig.frame().transferRunning() && rig.modal.done(); }

// An enabled Read action is taken as the sign that the cable is ready. The assertion returns from
// this helper alone, so after a timeout the calling test carries on, already marked as failed.
void waitForCable(AppRig& rig)
{
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000)) << "the cable is never ready";
}

} // namespace

// One radio and one window go through four transfers, each building on the last: a read behind a
// password, a read that overwrites the open profile, a write of an edited name, and a read of that
// name into a second profile.
TEST(Transfers, ReadWithThePasswordThenReadOverTheOpenProfileThenWriteIt)
{
    AppRig rig(false);
    // The demo radio with the codeplug password 1234.
    rig.radioFile = rig.temp.write(QStringLiteral("locked.radio"),
                                   readAll(rig.installation.file(QStringLiteral("demo/Q5 UHF Display 19 Channels.radio"))) +
                                       "10009: 31 32 33 34\n");
    app::AppOptions o = rig.options();
    o.cable += QStringLiteral(",timing"); // the bytes take their time on the wire, as a real cable's do
    ASSERT_TRUE(rig.start(o));
    waitForCable(rig);
    QStringList progress;
    // The order of the queue is the expected dialogue: a wrong password, message 279, the prompt
    // again with the right one, then the progress. A dialog out of turn meets the wrong action and
    // fails its check.
    rig.modal.then(enterPassword(QStringLiteral("9999")));
    rig.modal.click(QStringLiteral("OK")); // 279
    rig.modal.then(enterPassword(QStringLiteral("1234")));
    rig.modal.then(confirmProgress(&progress));
    rig.trigger(IdRead);
    // trigger returns while the transfer is still running, so the disabled state can be seen here.
    EXPECT_FALSE(rig.action(IdRead)->isEnabled()) << "no second transfer while one runs";
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig); }, 30000));
    // Just the message is in the list; the two password prompts leave no number.
    EXPECT_EQ(rig.modal.numbers, QList<int>{279});
    EXPECT_EQ(progress, (QStringList{"Read", "Reading from the radio ...", "Read Successfully!", "100"}));
    ASSERT_EQ(rig.frame().childFrames().size(), 1) << "no profile open: a new one without asking";
    CChildFrame* read = rig.frame().activeChild();
    EXPECT_TRUE(read->document().IsModified());
    EXPECT_EQ(read->windowTitle(), QStringLiteral("Profile1"));
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000)) << "enabled again after the end";

    // With a profile open the read asks where its result goes: No overwrites the open profile.
    CDataItem channels, first;
    // Fetches the first channel; the name put on it next is not in the radio, so the following
    // read has something to replace.
    read->document().RootItem().GetChildByName(QStringLiteral("channels"), channels).GetChildByIndex(0, first);
    int a = 0, b = 0;
    first.SetAttributeValue(QStringLiteral("name"), QStringLiteral("EDITED"), a, 1, b);
    // Cleared so that the IsModified check after the read shows the read itself marked the
    // document as changed.
    read->document().SetModifiedFlag(false);
    progress.clear();
    rig.modal.then(confirmProgress(&progress)); // the password is remembered now
    rig.modal.click(QStringLiteral("No"));      // 271, once the read is done
    rig.trigger(IdRead);
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig); }, 30000));
    // The list goes on from the first read, so it still begins with 279 and just the last entry
    // belongs to this one.
    EXPECT_EQ(rig.modal.numbers.last(), 271);
    EXPECT_EQ(rig.frame().childFrames().size(), 1);
    // The read has replaced the document's contents, so the item is fetched anew; the one from
    // before need not belong to the new tree. The edit that follows is made on this fresh item.
    read->document().RootItem().GetChildByName(QStringLiteral("channels"), channels).GetChildByIndex(0, first);
    EXPECT_NE(first.GetAttributeValue(QStringLiteral("name")).toString(), QStringLiteral("EDITED")) << "the radio's name is back";
    EXPECT_TRUE(read->document().IsModified());

    // An edited profile written, then read back into a new profile (Yes).
    first.SetAttributeValue(QStringLiteral("name"), QStringLiteral("DEPOT"), a, 1, b);
    // The action is off during a transfer and comes back a little after its end; triggering it too
    // early would start nothing.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdWrite)->isEnabled(); }, 5000));
    progress.clear();
    rig.modal.then(confirmProgress(&progress));
    rig.trigger(IdWrite);
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig); }, 30000));
    EXPECT_EQ(progress, (QStringList{"Write", "Writing to the radio ...", "Write Successfully!", "100"}));
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000));
    rig.modal.then(confirmProgress(&progress));
    rig.modal.click(QStringLiteral("Yes")); // 271: a new profile
    rig.trigger(IdRead);
    // The second window is part of the condition, since the lines below take the active child to
    // be the new profile.
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig) && rig.frame().childFrames().size() == 2; }, 30000));
    CDataItem back;
    // The name is looked up in the new profile, whose data came from the radio; the old window
    // holds DEPOT from the edit and would prove nothing about the write.
    rig.frame().activeChild()->document().RootItem().GetChildByName(QStringLiteral("channels"), channels).GetChildByIndex(0, back);
    EXPECT_EQ(back.GetAttributeValue(QStringLiteral("name")).toString(), QStringLiteral("DEPOT"));
}

// Follows a broken write to its end: the failure is reported, the window notices the lost cable,
// and the backup made before the write can repair the radio.
TEST(Transfers, ACablePulledMidWriteEndsWithTheFailureAndABackupThatRestores)
{
    AppRig rig(false);
    rig.radioFile = rig.temp.write(QStringLiteral("demo.radio"),
                                   readAll(rig.installation.file(QStringLiteral("demo/Q5 UHF Display 19 Channels.radio"))));
    app::AppOptions o = rig.options();
    o.cable = QStringLiteral("sim:%1,pull-after=1100").arg(rig.radioFile); // after the backup, during the write
    ASSERT_TRUE(rig.start(o));
    // A write needs an open profile to take its data from.
    ASSERT_TRUE(rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))));
    waitForCable(rig);
    QStringList status;
    // Notes the title and returns without pressing anything, so the progress dialog is still open
    // when the failure box appears and the next action can look at it.
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CReadWriteDialog*>(d);
        ASSERT_TRUE(dialog);
        status << dialog->windowTitle();
    });
    rig.modal.then([&](QWidget* box) { // the failure, over the progress that says so
        CReadWriteDialog* progress = rig.frame().progressDialog();
        // The placeholder text makes a progress dialog that closed too early show up as a plain
        // difference in the status comparison below.
        status << (progress && progress->isVisible() ? progress->statusText()->text() : QStringLiteral("<progress closed>"));
        QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    });
    rig.trigger(IdWrite);
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig); }, 30000));
    EXPECT_EQ(status, (QStringList{"Write", "Write Failed!"}));
    EXPECT_EQ(rig.modal.messages, QStringList{"Error: Communication Error."});
    // Once the failure box is confirmed the progress dialog has to go by itself; no action here
    // closes it.
    EXPECT_EQ(rig.frame().progressDialog(), nullptr);
    // The pulled cable shows in the status pane within two passes of the monitor.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.frame().cablePane()->text() == QStringLiteral("USB Cable Not Connected"); }, 2500));
    EXPECT_FALSE(rig.action(IdWrite)->isEnabled());

    // The memory before the write was kept, and puts the half-written radio back.
    const QStringList backups = QDir(rig.temp.file(QStringLiteral("backups"))).entryList({QStringLiteral("*before-write*.radio")});
    // One write makes one backup, and the restore below takes the first name in the list.
    ASSERT_EQ(backups.size(), 1);
    // Reaches the simulated radio the window was writing to through the same file path, and saves
    // its half-written memory under another name for the command line tool to work on.
    auto radio = SimulatedRadio::shared(rig.radioFile, nullptr);
    ASSERT_TRUE(radio);
    const QString damaged = rig.temp.file(QStringLiteral("damaged.radio"));
    ASSERT_TRUE(radio->save(damaged, nullptr));
    // The cable here names the saved copy without pull-after, so this transfer is not cut off. The
    // backup folder is pointed into the temporary folder too, which keeps the tool away from the
    // user's own.
    const CliRun restore = runCli(rig.installation, {QStringLiteral("--cable"), QStringLiteral("sim:") + damaged, QStringLiteral("restore"),
                                                     rig.temp.file(QStringLiteral("backups/")) + backups.first(), QStringLiteral("--verify")},
                                  {{QStringLiteral("KIVOCPS_BACKUP_DIR=") + rig.temp.file(QStringLiteral("backups"))}});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    // The word is accepted on either stream, as the test cares that the check took place and not
    // where it is reported.
    EXPECT_TRUE(restore.out.contains(QStringLiteral("Verified")) || restore.err.contains(QStringLiteral("Verified")))
        << restore.out.toStdString() << restore.err.toStdString();
}

// The window's demo radio is the user's copy that kivocps-cli's sim:demo: serves, so what the
// window wrote is what the next read finds.
TEST(Transfers, AWriteToTheDemoRadioIsThereForTheNextRead)
{
    AppRig rig(false);
    app::AppOptions o = rig.options();
    // Names the demo radio instead of a file of the test's own; the command line read below uses
    // the same spec and so must reach the same copy.
    o.cable = QStringLiteral("sim:demo:Q5 UHF Display 19 Channels");
    ASSERT_TRUE(rig.start(o));
    waitForCable(rig);
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    CDataItem channels, first;
    child->document().RootItem().GetChildByName(QStringLiteral("channels"), channels).GetChildByIndex(0, first);
    int a = 0, b = 0;
    first.SetAttributeValue(QStringLiteral("name"), QStringLiteral("DEPOT"), a, 1, b);
    QStringList progress;
    rig.modal.then(confirmProgress(&progress));
    rig.trigger(IdWrite);
    ASSERT_TRUE(AppRig::waitFor([&] { return transferEnded(rig); }, 30000));
    // Entry 2 is the status at the end of the transfer. value() gives an empty string if the
    // action stopped early, so a short list fails the comparison instead of reading past the end.
    ASSERT_EQ(progress.value(2), QStringLiteral("Write Successfully!"));

    const QString back = rig.temp.file(QStringLiteral("back.rc9"));
    // A separate run of the tool reads the radio, so the name can reach back.rc9 just by way of
    // what the window stored, not from the window's own memory.
    const CliRun read = runCli(rig.installation, {QStringLiteral("--cable"), QStringLiteral("sim:demo:Q5 UHF Display 19 Channels"),
                                                  QStringLiteral("read"), QStringLiteral("-o"), back});
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    const CliRun shown = runCli(rig.installation, {QStringLiteral("show"), back, QStringLiteral("--table")});
    EXPECT_TRUE(shown.out.contains(QStringLiteral("DEPOT"))) << shown.out.toStdString();
}
