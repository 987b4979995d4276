/*
 * Saves pictures of the window as PNG files, and skips both tests unless the environment names a
 * folder for them. Each picture follows the same path: load the language table if needed, build a
 * rig for the model, size its window, select a page, let pending events run and grab the window.
 * The string table is shared by the whole process, so it is loaded before the rig whose pages show
 * its texts and is set back to English afterwards. Apart from the setup, the tests check only that
 * the pictures could be saved; how they look is left to the viewer.
 */
#include "ViewRig.h"

#include "platform/Languages.h"
#include "platform/StringTable.h"
#include "views/CChannelsView.h"
#include "views/ChannelTableView.h"
#include "views/PageKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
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
    // Creates missing parent folders as well, and does no harm if the folder is already there.
    QDir().mkpath(folder);
    // Other languages: the pages where longer texts and the decimal comma show, in each language
    // whose table is installed.
    const QList<int> translatedPages = {RFFrequencyPage, ChannelPage};
    // One row per set of pictures. The first three cover the kinds of model in English; the others
    // repeat the display model in one language each, so its file part carries a language suffix.
    const struct {
        const char* templateName;
        const char* file;
        const char* language;
    } models[] = {{"Q5 UHF Display 19 Channels.rc9", "display", "English"},
                  {"Q7 UHF Rotary 16 Channels.rc9", "nondisplay", "English"},
                  {"Q5 UHF Repeater 16 Channels.rc9", "repeater", "English"},
                  {"Q5 UHF Display 19 Channels.rc9", "display-de", "German"},
                  {"Q5 UHF Display 19 Channels.rc9", "display-fr", "French"},
                  {"Q5 UHF Display 19 Channels.rc9", "display-pl", "Polish"},
                  {"Q5 UHF Display 19 Channels.rc9", "display-ru", "Russian"},
                  {"Q5 UHF Display 19 Channels.rc9", "display-zh", "Chinese"}};
    const struct {
        int kind;
        const char* file;
    } pages[] = {{RadioInfoPage, "radio-information"}, {GeneralSettingsPage, "general-settings"},
                 {AudioSettingsPage, "audio-settings"},  {ButtonsPage, "buttons"},
                 {RFFrequencyPage, "rf-frequency"},      {ChannelsPage, "channels"},
                 {ChannelPage, "channel"},               {ScanListPage, "scan-list"},
                 {CustomizedPLPage, "customized-pl"},    {CustomizedDPLPage, "customized-dpl"}};
    for (const auto& model : models) {
        const QString language = QString::fromLatin1(model.language);
        const bool translated = language != QLatin1String("English");
        // A language that is not installed is passed over without a failure, so the number of
        // pictures depends on the installation.
        if (!installedLanguages().contains(language))
            continue;
        ViewRig::Options options;
        if (translated) {
            ASSERT_TRUE(StringTable::Process().loadLanguageFile(sourceDataDir() + QStringLiteral("/lang/%1.strings").arg(language)));
        }
        // Set for English too, so the numbers on the pages match the language being shown.
        options.decimalSeparator = Languages::decimalSeparatorOf(language);
        ViewRig rig(QString::fromLatin1(model.templateName), options);
        rig.window.resize(1180, 700); // the profile window of a maximised main window
        // Events are processed first so that layout and painting caused by the page change are
        // finished before the grab. The name is built from page, model and scale: the German RF
        // frequency page at twice the scale becomes rf-frequency-display-de-2x.png.
        const auto shoot = [&](const char* page) {
            QCoreApplication::processEvents();
            const QString scale = rig.window.devicePixelRatioF() > 1 ? QStringLiteral("-2x") : QString();
            const QString path = QStringLiteral("%1/%2-%3%4.png").arg(folder, QString::fromLatin1(page), QString::fromLatin1(model.file), scale);
            EXPECT_TRUE(rig.window.grab().save(path)) << path.toStdString();
        };
        for (const auto& page : pages) {
            // A page is left out if the tree has no item for it, or if the language is translated
            // and the page is not one of the two chosen above.
            if (!rig.tree->itemFor(page.kind, 0) || (translated && !translatedPages.contains(page.kind)))
                continue; // the radio has no such page
            rig.select(page.kind, 0);
            shoot(page.file);
        }
        StringTable::Process().resetToEnglish();
    }
}

// The Channels page's table for each kind of model, in English and in German, with three rows
// selected as for a change to all of them.
TEST(Screenshots, ChannelTable)
{
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KIVOCPS_SCREENSHOTS not set";
    QDir().mkpath(folder);
    const struct {
        const char* templateName;
        const char* file;
    } models[] = {{"Q5 UHF Display 19 Channels.rc9", "display"},
                  {"Q7 UHF Rotary 16 Channels.rc9", "nondisplay"},
                  {"Q5 UHF Repeater 16 Channels.rc9", "repeater"}};
    // English comes first, then German. The table is loaded again for each German model and reset
    // once after each round of three.
    for (bool german : {false, true}) {
        for (const auto& model : models) {
            ViewRig::Options options;
            if (german) {
                ASSERT_TRUE(StringTable::Process().loadLanguageFile(sourceDataDir() + QStringLiteral("/lang/German.strings")));
                options.decimalSeparator = QStringLiteral(",");
            }
            ViewRig rig(QString::fromLatin1(model.templateName), options);
            rig.window.resize(1180, 700);
            rig.select(ChannelsPage);
            auto* page = rig.page<CChannelsView>();
            ASSERT_TRUE(page);
            ChannelTableView* table = page->channelTable();
            table->setFocus();
            // Rows count from 0, so these are the second to fourth channels.
            table->selectRows({1, 2, 3});
            // Moves the current cell into the selected block. NoUpdate leaves the selection alone;
            // a selecting flag could reduce the three rows to one.
            table->selectionModel()->setCurrentIndex(table->model()->index(1, 1), QItemSelectionModel::NoUpdate);
            QCoreApplication::processEvents();
            // German pictures get a suffix, as in channels-table-repeater-de.png, so they do not
            // overwrite the English ones.
            const QString path = QStringLiteral("%1/channels-table-%2%3.png").arg(folder, QString::fromLatin1(model.file),
                                                                                 german ? QStringLiteral("-de") : QString());
            EXPECT_TRUE(rig.window.grab().save(path)) << path.toStdString();
        }
        StringTable::Process().resetToEnglish();
    }
}
