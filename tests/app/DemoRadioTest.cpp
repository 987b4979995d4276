#include "AppRig.h"

#include "codeplug/CodeplugMemory.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/AppEnvironment.h"
#include "settings/ProductCatalog.h"
#include "app/CReadWriteDialog.h"
#include "app/CommandIds.h"
#include "radio/CableSharing.h"
#include "radio/SharedStatusBlock.h"
#include "transfer/DemoRadio.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The shipped demo radios are what the templates give (scripts/make-demo-radios.sh), one per
// template, each of a region the installation supports.
TEST(DemoRadios, OnePerTemplateMadeFromItInASupportedRegion)
{
    AppRig rig;
    const QDir templates(rig.installation.file(QStringLiteral("profiletemplate")));
    const QStringList names = templates.entryList({QStringLiteral("*.rc9")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    // Equal counts rule out a demo radio without a template; the comparison by name in the loop
    // covers the other direction.
    EXPECT_EQ(QDir(rig.installation.file(QStringLiteral("demo"))).entryList({QStringLiteral("*.radio")}).size(), names.size());
    for (const QString& file : names) {
        // Drops the four characters of ".rc9".
        const QString name = file.chopped(4);
        SCOPED_TRACE(name.toStdString());
        CKivoCPSDoc doc(rig.app().profileEnvironment());
        ASSERT_TRUE(doc.OnNewDocument(templates.filePath(file)));
        const RadioFile made = DemoRadio::fromDocument(doc);
        EXPECT_EQ(made.toText(), readAll(rig.installation.file(QStringLiteral("demo/") + name + QStringLiteral(".radio"))))
            << "run scripts/make-demo-radios.sh";
        const RadioIdentity identity = CodeplugMemory::identify(made);
        // The two model entries are written as decimal numbers side by side, so 4 and 5 would give
        // "45".
        const QString region = QString::number(identity.model[6]) + QString::number(identity.model[7]);
        EXPECT_TRUE(rig.app().environment().catalog().IsRegionSupported(region)) << region.toStdString();
    }
}

namespace {

const QString kDemoText = QStringLiteral("Demo radio — no radio is programmed");
const QString kTemplate = QStringLiteral("Q5 UHF Display 19 Channels");

// A field of the status block every instance reads.
int sharedField(SharedStatusBlock::Field field)
{
    SharedStatusBlock block(CableSharing(QString()).blockName);
    return block.openExisting() ? block.field(field) : 0;
}

// Reads from the radio through the menu and returns the notice and the final status of the progress dialog.
QStringList readShowingProgress(AppRig& rig)
{
    QStringList seen;
    rig.modal.then([&seen](QWidget* d) {
        auto* dialog = qobject_cast<app::CReadWriteDialog*>(d);
        ASSERT_TRUE(dialog) << d->objectName().toStdString();
        seen << (dialog->notice()->isVisible() ? dialog->notice()->text() : QString());
        EXPECT_EQ(sharedField(SharedStatusBlock::TransferBusy), 0) << "other instances' pollers go on";
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->okButton()->isEnabled(); }, 20000));
        seen << dialog->statusText()->text();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    rig.trigger(app::IdRead);
    EXPECT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !rig.frame().transferRunning(); }, 30000));
    return seen;
}

} // namespace

// The demo radio answers only when the user asked for it, on the command line or from the Device
// menu; then the caption, the cable pane and the progress dialog say so, and the count that other
// instances read never includes it.
TEST(DemoRadioWindow, OnlyOnTheUsersWordAndSaidWhereverItIsInUse)
{
    struct Case {
        const char* how;
        bool fromMenu;
    };
    for (const Case& c : {Case{"--cable sim:demo:", false}, Case{"Device > Use Demo Radio", true}}) {
        SCOPED_TRACE(c.how);
        AppRig rig(false);
        app::AppOptions o = rig.options();
        o.cable = c.fromMenu ? QStringLiteral("tty:") + rig.temp.file(QStringLiteral("no-cable")) : QStringLiteral("sim:demo:") + kTemplate;
        ASSERT_TRUE(rig.start(o));
        if (c.fromMenu) {
            QTest::qWait(1200);
            EXPECT_EQ(rig.frame().cablePane()->text(), QStringLiteral("USB Cable Not Connected"));
            EXPECT_FALSE(rig.action(app::IdRead)->isEnabled());
            rig.modal.then([](QWidget* d) {
                ASSERT_EQ(d->objectName(), QStringLiteral("demoRadioChooser"));
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Use Demo Radio"));
                auto* list = d->findChild<QListWidget*>(QStringLiteral("modelList"));
                ASSERT_TRUE(list);
                const QList<QListWidgetItem*> found = list->findItems(kTemplate, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                list->setCurrentItem(found.first());
                QTest::keyClick(list, Qt::Key_Return);
            });
            rig.trigger(app::IdUseDemoRadio);
            ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
        }
        ASSERT_TRUE(rig.frame().demoRadioInUse());
        EXPECT_EQ(rig.frame().demoRadioName(), kTemplate);
        EXPECT_TRUE(rig.action(app::IdUseDemoRadio)->isChecked());
        EXPECT_EQ(rig.frame().cablePane()->text(), kDemoText);
        EXPECT_TRUE(rig.frame().cablePane()->toolTip().contains(kTemplate));
        EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS [") + kDemoText + u']');
        EXPECT_EQ(readShowingProgress(rig), (QStringList{kDemoText, QStringLiteral("Read Successfully!")}));
        ASSERT_EQ(rig.frame().childFrames().size(), 1);
        EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS - Profile1 [") + kDemoText + u']');
        QTest::qWait(1200);
        EXPECT_EQ(sharedField(SharedStatusBlock::DeviceCount), 0) << "the demo radio is no cable of the others";
    }
}

// A cable plugged in while the demo radio is in use is the radio meant: the demo ends and the pane
// follows the real cable; the menu item ends a demo as well.
TEST(DemoRadioWindow, EndsWhenACableIsPluggedIn)
{
    AppRig rig(false);
    const QString cable = rig.temp.file(QStringLiteral("ttyUSB0"));
    app::AppOptions o = rig.options();
    o.cable = QStringLiteral("tty:") + cable;
    ASSERT_TRUE(rig.start(o));
    QString error;
    ASSERT_TRUE(rig.frame().useDemoRadio(QStringLiteral("sim:demo:") + kTemplate, &error)) << error.toStdString();
    rig.trigger(app::IdUseDemoRadio); // checked: ends the demo
    EXPECT_FALSE(rig.frame().demoRadioInUse());
    EXPECT_EQ(rig.frame().cablePane()->text(), QStringLiteral("USB Cable Not Connected"));
    EXPECT_FALSE(rig.action(app::IdRead)->isEnabled());

    ASSERT_TRUE(rig.frame().useDemoRadio(QStringLiteral("sim:demo:") + kTemplate, &error));
    EXPECT_TRUE(rig.action(app::IdRead)->isEnabled());
    rig.temp.write(QStringLiteral("ttyUSB0"), QByteArray()); // the cable appears
    ASSERT_TRUE(AppRig::waitFor([&] { return !rig.frame().demoRadioInUse(); }, 5000));
    EXPECT_EQ(rig.frame().cablePane()->text(), QStringLiteral("USB Cable Connected"));
    EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS"));
    EXPECT_EQ(rig.frame().statusBar()->currentMessage(),
              QStringLiteral("A programming cable is connected: the demo radio is no longer used."));
    EXPECT_FALSE(rig.action(app::IdUseDemoRadio)->isChecked());
}

// A demo radio that cannot be served is a clear error, and nothing pretends to answer.
TEST(DemoRadioWindow, AnUnknownDemoRadioIsRefusedWithItsReason)
{
    AppRig rig(false);
    app::AppOptions o = rig.options();
    o.cable = QStringLiteral("sim:demo:No Such Model");
    rig.modal.click(QStringLiteral("OK"));
    ASSERT_TRUE(rig.start(o));
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    ASSERT_EQ(rig.modal.messages.size(), 1);
    EXPECT_TRUE(rig.modal.messages.first().startsWith(QStringLiteral("The demo radio \"No Such Model\" cannot be used: ")))
        << rig.modal.messages.first().toStdString();
    EXPECT_FALSE(rig.frame().demoRadioInUse());
    EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS"));
}
