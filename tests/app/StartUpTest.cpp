/*
 * Checks what happens between the start and the first open profile: input during the splash
 * picture, a file given at the start and files dropped on the window. The drop test builds the
 * drag events by hand and sends them straight to the main window, so it needs no real drag.
 */
#include "AppRig.h"

#include "app/CommandIds.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/SettingFileReader.h"

#include <QMdiArea>
#include <QMimeData>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

TEST(StartUp, TheSplashDiscardsKeysAndClicksWhileItIsUp)
{
    AppRig rig(false);
    app::AppOptions o = rig.options();
    o.splash = true;
    ASSERT_TRUE(rig.start(o));
    // The rest makes sense only if the picture is still up when start() returns.
    ASSERT_TRUE(rig.app().splashShown());
    QTest::keyClick(&rig.frame(), Qt::Key_N, Qt::ControlModifier); // would open the template chooser
    QTest::mouseClick(rig.frame().mdiArea()->viewport(), Qt::LeftButton);
    // Handles events for a moment, so that a dialog opened by the key or the click would have time
    // to appear.
    QTest::qWait(50);
    EXPECT_TRUE(rig.modal.done()) << "nothing opened";
    ASSERT_TRUE(AppRig::waitFor([&] { return !rig.app().splashShown(); }, 4000));

    // A profile named on the command line is not kept waiting behind the picture.
    AppRig withFile(false);
    // The options are taken again because the second rig has its own installation.
    o = withFile.options();
    o.splash = true;
    o.files = {withFile.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))};
    ASSERT_TRUE(withFile.start(o));
    EXPECT_FALSE(withFile.app().splashShown());
    EXPECT_EQ(withFile.frame().childFrames().size(), 1);
}

TEST(StartUp, FilesDroppedOnTheWindowOpenAfterTheirCheck)
{
    AppRig rig;
    QString text;
    ASSERT_TRUE(SettingFileReader::readTextFile(rig.templatePath(QStringLiteral("Q7 UHF Rotary 16 Channels")), text));
    // The template's text is written to a separate file, so the drop opens an ordinary profile
    // path that can be compared below.
    const QString good = rig.temp.write(QStringLiteral("rotary.rc9"), text.toUtf8());
    // The events hold only a pointer to this object, so it has to outlive them all, including the
    // second drop.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(good)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&rig.frame(), &enter);
    // In a real drag Qt delivers the drop only to a window that accepted the enter event.
    // sendEvent skips that rule, so acceptance is checked separately.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&rig.frame(), &drop);
    ASSERT_EQ(rig.frame().childFrames().size(), 1);
    EXPECT_EQ(rig.frame().activeChild()->document().GetPathName(), good);
    // Dropping the same file again brings its window to the front instead of a second one.
    QCoreApplication::sendEvent(&rig.frame(), &drop);
    EXPECT_EQ(rig.frame().childFrames().size(), 1);
}
