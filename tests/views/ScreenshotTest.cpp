#include "ViewRig.h"

#include "views/PageKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

// Pictures of the pages for a person to judge, written only when KIVOCPS_SCREENSHOT_DIR names a
// folder (run under Xvfb: scripts/screenshots.sh).
TEST(Screenshots, EveryPage)
{
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KIVOCPS_SCREENSHOT_DIR not set";
    QDir().mkpath(folder);
    const struct {
        const char* templateName;
        const char* file;
    } models[] = {{"Q5 UHF Display 19 Channels.rc9", "display"},
                  {"Q7 UHF Rotary 16 Channels.rc9", "nondisplay"},
                  {"Q5 UHF Repeater 16 Channels.rc9", "repeater"}};
    const struct {
        int kind;
        const char* file;
    } pages[] = {{RadioInfoPage, "radio-information"}, {GeneralSettingsPage, "general-settings"},
                 {AudioSettingsPage, "audio-settings"},  {ButtonsPage, "buttons"},
                 {RFFrequencyPage, "rf-frequency"},      {ChannelsPage, "channels"},
                 {ChannelPage, "channel"},               {ScanListPage, "scan-list"},
                 {CustomizedPLPage, "customized-pl"},    {CustomizedDPLPage, "customized-dpl"}};
    for (const auto& model : models) {
        ViewRig rig(QString::fromLatin1(model.templateName));
        rig.window.resize(1180, 700); // the profile window of a maximised main window
        const auto shoot = [&](const char* page) {
            QCoreApplication::processEvents();
            const QString path = QStringLiteral("%1/%2-%3.png").arg(folder, QString::fromLatin1(page), QString::fromLatin1(model.file));
            EXPECT_TRUE(rig.window.grab().save(path)) << path.toStdString();
        };
        for (const auto& page : pages) {
            if (!rig.tree->itemFor(page.kind, 0))
                continue; // the radio has no such page
            rig.select(page.kind, 0);
            shoot(page.file);
        }
    }
}
