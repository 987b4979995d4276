/*
 * Takes profiles through their life in the window: made from a template, saved under a name,
 * closed with or without saving, reopened from the recent list or named at the start. Answers to
 * dialogs and message boxes are queued on rig.modal before the command that opens them, since they
 * are given while the window is modal. profileCopy supplies files to open, typeFileName answers
 * the file dialogs and recentMenu reads the File menu. Saved files go to the rig's temporary
 * folder. The recent list outlives ExitInstance in the user hive, which a restart of the same rig
 * reads again.
 */
#include "AppRig.h"

#include "app/CNewProfileDlg.h"
#include "app/CommandIds.h"
#include "platform/Hive.h"
#include "platform/RecentFileList.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/SettingFileReader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels");

// Types a file name into the save or open dialog and confirms it with Enter.
ModalAction typeFileName(const QString& name)
{
    // The name is captured by value, because the action runs later, when the caller's string may
    // be gone. The object name fileNameEdit belongs to Qt's own file dialog, so a native dialog
    // would fail the assertion.
    return [name](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit) << modal->objectName().toStdString();
        // The dialog may open with a proposed name, which the typed one would otherwise be added
        // to.
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

QStringList recentMenu(AppRig& rig)
{
    QMenu* file = rig.frame().menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"));
    // Emitted by hand to give the menu the signal it gets when a user opens it, so the entries
    // read below are up to date.
    emit file->aboutToShow();
    QStringList items;
    // Actions carry their command id as object name. A name that is not a number converts to 0 and
    // falls outside the 16 ids starting at IdFileMru1.
    for (QAction* a : file->actions())
        if (a->objectName().toInt() >= IdFileMru1 && a->objectName().toInt() < IdFileMru1 + 16)
            items << a->text();
    return items;
}

// A copy of a template saved as a profile file in the test folder.
QString profileCopy(AppRig& rig, const QString& name, const std::function<QString(QString)>& edit = {})
{
    // The optional edit receives the whole text of the template and returns what is to be written.
    // The copy is written as UTF-8.
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(rig.templatePath(kDisplay19), text));
    if (edit)
        text = edit(text);
    return rig.temp.write(name, text.toUtf8());
}

} // namespace

TEST(Documents, FileNewMakesAProfileFromEachTemplate)
{
    AppRig rig;
    const QStringList names = CNewProfileDlg::templateNames(rig.installation.file(QStringLiteral("profiletemplate")));
    ASSERT_GE(names.size(), 6);
    // The windows stay open from one round to the next, so round i expects i + 1 windows and the
    // title Profile(i + 1). With i = 2, two Down keys go from row 0 to the third template, and the
    // window is Profile3.
    for (int i = 0; i < names.size(); ++i) {
        rig.modal.then([i, &names](QWidget* d) {
            auto* list = d->findChild<QListWidget*>(QStringLiteral("modelList"));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->currentRow(), 0) << "the first template is chosen first";
            for (int k = 0; k < i; ++k)
                QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(list->currentItem()->text(), names[i]);
            QTest::keyClick(list, Qt::Key_Return);
        });
        rig.trigger(IdFileNew);
        ASSERT_TRUE(AppRig::waitFor([&] { return rig.frame().childFrames().size() == i + 1; })) << names[i].toStdString();
        EXPECT_EQ(rig.app().chosenTemplate(), rig.templatePath(names[i]));
        EXPECT_EQ(rig.frame().activeChild()->windowTitle(), QStringLiteral("Profile%1").arg(i + 1));
        EXPECT_FALSE(rig.frame().activeChild()->document().IsModified());
    }

    // Cancel makes nothing; an empty template folder says so.
    rig.modal.click(QStringLiteral("Cancel"));
    rig.trigger(IdFileNew);
    EXPECT_EQ(rig.frame().childFrames().size(), names.size());
    // Empties the template folder of this rig's installation, so that the next File New finds
    // nothing to offer.
    for (const QString& n : names)
        rig.installation.removeFile(QStringLiteral("profiletemplate/") + n + QStringLiteral(".rc9"));
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(IdFileNew);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.messages.last(), QStringLiteral("Error: Can not find template files!"));
}

TEST(Documents, SaveAsProposesTheTitleAndAddsTheExtension)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(kDisplay19));
    ASSERT_TRUE(child);
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("rc9"));
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"Q5 & Q7 CPS Files (*.rc9)", "All Files (*.*)"}));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Profile1.rc9"));
        // The name is typed without an extension; the file checked below is fleet.rc9. The action
        // made by typeFileName is called at once on the dialog that is already open.
        typeFileName(rig.temp.file(QStringLiteral("fleet")))(d);
    });
    rig.trigger(IdFileSave); // never saved: Save asks for a name
    const QString saved = rig.temp.file(QStringLiteral("fleet.rc9"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    const QByteArray bytes = readAll(saved);
    // These two bytes are the byte order mark of UTF-16 little endian.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE"));
    EXPECT_EQ(child->windowTitle(), QStringLiteral("fleet.rc9"));
    EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS - fleet.rc9 [Demo radio — no radio is programmed]"));
    // The caption names the program once: no display name of its own for the platform to append.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    EXPECT_EQ(rig.app().recentFiles().entries(), QStringList{saved});

    // A name that has the extension keeps it once; Save As asks even with a path.
    rig.modal.then(typeFileName(rig.temp.file(QStringLiteral("copy.rc9"))));
    rig.trigger(IdFileSaveAs);
    EXPECT_TRUE(QFileInfo::exists(rig.temp.file(QStringLiteral("copy.rc9"))));
    EXPECT_FALSE(QFileInfo::exists(rig.temp.file(QStringLiteral("copy.rc9.rc9"))));
    // Save As moves the document to the new path, so a later Save would go to copy.rc9 and not to
    // fleet.rc9.
    EXPECT_EQ(child->document().GetPathName(), rig.temp.file(QStringLiteral("copy.rc9")));
}

TEST(Documents, AChannelFrequencyOutOfBandRefusesTheSaveWith511)
{
    AppRig rig;
    // Sets the frequency in each freq attribute to the same value. The space in front of the name
    // keeps attributes that merely end in "freq" out of the match.
    const QString path = profileCopy(rig, QStringLiteral("wide.rc9"), [](QString text) {
        return text.replace(QRegularExpression(QStringLiteral(" freq=\"\\d+\"")), QStringLiteral(" freq=\"480000000\""));
    });
    // the tree says so when the profile opens, and the save refuses
    rig.modal.click(QStringLiteral("OK"));
    CChildFrame* child = rig.app().OpenDocumentFile(path);
    ASSERT_TRUE(child);
    // A second answer for the second 511: the first click was used up when the profile opened.
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(IdFileSaveAs);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.numbers, (QList<int>{511, 511}));
    // wide.rc9 is the copy the test wrote itself. No answer to a file dialog is queued either, as
    // the refusal has to come before a name is asked for.
    EXPECT_EQ(QDir(rig.temp.path()).entryList({QStringLiteral("*.rc9")}), QStringList{"wide.rc9"}) << "nothing else written";
}

TEST(Documents, TheSaveChangesPromptKeepsClosesOrSaves)
{
    AppRig rig;
    const QString path = profileCopy(rig, QStringLiteral("site.rc9"));
    const QByteArray original = readAll(path);
    CChildFrame* child = rig.app().OpenDocumentFile(path);
    ASSERT_TRUE(child);
    child->document().SetModifiedFlag(true); // as an accepted page edit leaves it

    rig.modal.click(QStringLiteral("Cancel"));
    rig.trigger(IdFileClose);
    EXPECT_EQ(rig.modal.messages, QStringList{"Save changes to site.rc9?"});
    EXPECT_EQ(rig.frame().childFrames().size(), 1) << "Cancel keeps the window";

    rig.modal.click(QStringLiteral("Yes"));
    rig.trigger(IdFileClose);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.frame().childFrames().isEmpty(); }));
    // No field was edited, yet the bytes differ, because the copy was written as plain UTF-8 text
    // and the program saves in its own form.
    EXPECT_NE(readAll(path), original) << "Yes saves (scrambled) before closing";

    CChildFrame* again = rig.app().OpenDocumentFile(path);
    ASSERT_TRUE(again);
    // The file as the Yes branch left it is the new reference; comparing with the original would
    // no longer say whether No had written something.
    const QByteArray saved = readAll(path);
    again->document().SetModifiedFlag(true);
    rig.modal.click(QStringLiteral("No"));
    rig.trigger(IdFileClose);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.frame().childFrames().isEmpty(); }));
    EXPECT_EQ(readAll(path), saved) << "No closes without saving";
}

TEST(Documents, RecentFilesKeepFourAndDropOneThatIsGone)
{
    AppRig rig;
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        paths << profileCopy(rig, QStringLiteral("p%1.rc9").arg(i));
        ASSERT_TRUE(rig.app().OpenDocumentFile(paths.last()));
    }
    // The newest comes first. Five profiles were opened and the list holds four, so p1.rc9, the
    // oldest, has dropped out.
    EXPECT_EQ(recentMenu(rig), (QStringList{"&1 " + paths[4], "&2 " + paths[3], "&3 " + paths[2], "&4 " + paths[1]}));

    // The entries live on in the user's settings for the next start.
    rig.app().ExitInstance();
    // The second start uses the same installation, so it finds the user hive the first run left
    // behind.
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(recentMenu(rig).size(), 4);

    QFile::remove(paths[3]);
    rig.modal.click(QStringLiteral("OK"));
    // paths[3] is the second entry of the menu, hence the first id plus 1. The entry is still
    // listed after its file is removed; picking it brings the message and drops it.
    rig.trigger(IdFileMru1 + 1);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.messages, QStringList{"No such file or directory"});
    EXPECT_EQ(recentMenu(rig), (QStringList{"&1 " + paths[4], "&2 " + paths[2], "&3 " + paths[1]}));

    // With p4.rc9 gone, the third entry is paths[1]. One window is expected, because the restart
    // opened none and the missing file gave none.
    rig.trigger(IdFileMru1 + 2);
    ASSERT_EQ(rig.frame().childFrames().size(), 1);
    EXPECT_EQ(rig.frame().activeChild()->document().GetPathName(), paths[1]);
}

TEST(Documents, AnOpenedProfileIsInTheRecentListEvenWhenTheProgramEndsAtOnce)
{
    AppRig rig;
    const QString path = profileCopy(rig, QStringLiteral("quick.rc9"));
    ASSERT_TRUE(rig.app().OpenDocumentFile(path));
    rig.app().ExitInstance(); // before the window had its paint or the event loop a turn
    Hive user(rig.installation.userHive(), Hive::Access::ReadWrite);
    // The list is read straight from the hive and not from the menu, which shows that it was
    // stored by the time ExitInstance returned.
    EXPECT_EQ(RecentFileList(user).entries(), QStringList{path});
}

TEST(Documents, ProfilesNamedOnTheCommandLineOpenAtStart)
{
    // The start is held back until the files exist and their paths are in the options.
    AppRig rig(false);
    const QString good = profileCopy(rig, QStringLiteral("fleet.rc9"));
    const QString bad = rig.temp.write(QStringLiteral("broken.rc9"), "not a profile");
    app::AppOptions o = rig.options();
    // The good file comes first and the broken one second, so the refusal must also leave a window
    // that is already open in place.
    o.files = {good, bad};
    rig.modal.click(QStringLiteral("OK"));
    ASSERT_TRUE(rig.start(o));
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    ASSERT_EQ(rig.frame().childFrames().size(), 1) << "the broken file is refused with its message";
    EXPECT_EQ(rig.frame().activeChild()->document().GetPathName(), good);
    EXPECT_EQ(rig.modal.messages.size(), 1);

    AppRig plain;
    EXPECT_TRUE(plain.frame().childFrames().isEmpty()) << "a plain start opens no profile";
}
