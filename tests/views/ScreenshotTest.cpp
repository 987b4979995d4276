#include "ViewRig.h"

#include "platform/StringTable.h"
#include "views/PageKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

// Pictures of the pages for a person to judge, written only when KIVOCPS_SCREENSHOTS names a folder
// (run under Xvfb: scripts/screenshots.sh; at twice the scale the names end in -2x).
TEST(Screenshots, EveryPage)
{
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KIVOCPS_SCREENSHOTS not set";
    QDir().mkpath(folder);
    // German: the pages where its longer texts and the decimal comma show.
    const QList<int> germanPages = {RFFrequencyPage, ChannelPage};
    const struct {
        const char* templateName;
        const char* file;
        bool german;
    } models[] = {{"Q5 UHF Display 19 Channels.rc9", "display", false},
                  {"Q7 UHF Rotary 16 Channels.rc9", "nondisplay", false},
                  {"Q5 UHF Repeater 16 Channels.rc9", "repeater", false},
                  {"Q5 UHF Display 19 Channels.rc9", "display-de", true}};
    const struct {
        int kind;
        const char* file;
    } pages[] = {{RadioInfoPage, "radio-information"}, {GeneralSettingsPage, "general-settings"},
                 {AudioSettingsPage, "audio-settings"},  {ButtonsPage, "buttons"},
                 {RFFrequencyPage, "rf-frequency"},      {ChannelsPage, "channels"},
                 {ChannelPage, "channel"},               {ScanListPage, "scan-list"},
                 {CustomizedPLPage, "customized-pl"},    {CustomizedDPLPage, "customized-dpl"}};
    for (const auto& model : models) {
        ViewRig::Options options;
        if (model.german) {
            ASSERT_TRUE(StringTable::Process().loadLanguageFile(sourceDataDir() + QStringLiteral("/lang/German.strings")));
            options.decimalSeparator = QStringLiteral(",");
        }
        ViewRig rig(QString::fromLatin1(model.templateName), options);
        rig.window.resize(1180, 700); // the profile window of a maximised main window
        const auto shoot = [&](const char* page) {
            QCoreApplication::processEvents();
            const QString scale = rig.window.devicePixelRatioF() > 1 ? QStringLiteral("-2x") : QString();
            const QString path = QStringLiteral("%1/%2-%3%4.png").arg(folder, QString::fromLatin1(page), QString::fromLatin1(model.file), scale);
            EXPECT_TRUE(rig.window.grab().save(path)) << path.toStdString();
        };
        for (const auto& page : pages) {
            if (!rig.tree->itemFor(page.kind, 0) || (model.german && !germanPages.contains(page.kind)))
                continue; // the radio has no such page
            rig.select(page.kind, 0);
            shoot(page.file);
        }
        StringTable::Process().resetToEnglish();
    }
}
