#include "ViewRig.h"

#include "platform/Languages.h"
#include "platform/StringTable.h"
#include "profile/ChannelEditor.h"
#include "views/PageKind.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using E = ChannelEditor;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
const QString kRepeater16 = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

int top(const ViewRig& rig, int id) { return rig.currentPage->GetCtrlRect(id).top(); }

ViewRig::Replacements hidden(std::initializer_list<int> ids)
{
    ViewRig::Replacements r;
    for (int id : ids)
        r.append({QStringLiteral("<Control ID=\"%1\"/>").arg(id), QStringLiteral("<Control ID=\"%1\" isVisible=\"0\"/>").arg(id)});
    return r;
}

} // namespace

// A repeater shows its separate receive and transmit ranges; other models do not, and the rows
// below move up into their place.
TEST(Layout, HiddenRowsGiveTheirPlaceToTheNext)
{
    ViewRig repeater(kRepeater16);
    ViewRig display(kDisplay19);
    for (int id : {1008, 1018, 1007, 1017})
        EXPECT_TRUE(repeater.currentPage->isControlShown(id)) << id;
    EXPECT_EQ(repeater.currentPage->findChild<QWidget*>("1018")->property("text").toString(), "455.000000 - 460.000000");
    for (int id : {1008, 1018, 1007, 1017})
        EXPECT_FALSE(display.currentPage->isControlShown(id)) << id;
    EXPECT_EQ(top(display, 1006), top(repeater, 1008));
    // the rows before are where they were, and the pitch stays
    EXPECT_EQ(top(display, 1005), top(repeater, 1005));
    EXPECT_EQ(top(display, 1006) - top(display, 1005), top(repeater, 1008) - top(repeater, 1005));
}

// The rows below a column block move up only by what the less collapsed column gave up.
TEST(Layout, ColumnBlockIsAsHighAsItsFullerColumn)
{
    ViewRig full(kRepeater16);
    full.select(ChannelPage, 0);
    ViewRig oneSide(kRepeater16, {.visibility = hidden({1004, 1018, 1086})});
    oneSide.select(ChannelPage, 0);
    ViewRig bothSides(kRepeater16, {.visibility = hidden({1086, 1087})});
    bothSides.select(ChannelPage, 0);

    // in the receive column the power row moved up into the bandwidth row's place...
    EXPECT_EQ(top(oneSide, E::RxPowerLabel), top(full, E::RxBandwidthLabel));
    EXPECT_EQ(top(oneSide, E::TxPowerLabel), top(full, E::TxPowerLabel));
    // ...but the transmit column is whole, so the block keeps its height
    EXPECT_EQ(top(oneSide, E::ScrambleLabel), top(full, E::ScrambleLabel));
    EXPECT_LT(top(bothSides, E::ScrambleLabel), top(full, E::ScrambleLabel));
    // frames end with their block
    EXPECT_EQ(oneSide.currentPage->GetCtrlRect(E::ReceiveFrame).bottom(), oneSide.currentPage->GetCtrlRect(E::TransmitFrame).bottom());
}

TEST(Layout, TitleBandSpansThePageOrTheContent)
{
    ViewRig rig(kRepeater16);
    rig.select(ChannelPage, 0);
    CBaseView* page = rig.currentPage;
    const auto band = [&] { return page->GetCtrlRect(E::Title); };

    rig.window.resize(1400, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(band().left(), 15);
    EXPECT_EQ(band().top(), 15);
    EXPECT_EQ(band().height(), 28);
    EXPECT_EQ(band().width(), page->viewport()->width() - 30);
    // the content is centred under the band
    const QRect name = page->GetCtrlRect(E::NameLabel);
    const QRect frames = page->GetCtrlRect(E::ReceiveFrame).united(page->GetCtrlRect(E::TransmitFrame));
    EXPECT_EQ(name.left(), frames.left());
    EXPECT_NEAR(frames.center().x(), band().center().x(), 1);
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);

    rig.window.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_GT(page->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(band().width(), frames.width() + 30);
}

// Most languages run longer than English: on every page of every kind of radio each visible
// label, check box, button and list is as wide as its text in every installed language, so no
// text is cut off.
TEST(Layout, EveryTextFitsItsControlInEveryLanguage)
{
    for (const QString& key : installedLanguages()) {
        const std::string language = key.toStdString();
        if (key != QLatin1String("English")) {
            ASSERT_TRUE(StringTable::Process().loadLanguageFile(sourceDataDir() + "/lang/" + key + ".strings")) << language;
        }
        ViewRig::Options options;
        options.decimalSeparator = Languages::decimalSeparatorOf(key);
        for (const QString& model : {kDisplay19, kRepeater16, QStringLiteral("Q7 UHF Rotary 16 Channels.rc9")}) {
            ViewRig rig(model, options);
            rig.window.resize(1180, 700); // the profile window of a maximised main window
            for (int kind = 0; kind < PageKindCount; ++kind) {
                if (!rig.tree->itemFor(kind, 0))
                    continue;
                rig.select(kind, 0);
                QCoreApplication::processEvents();
                const std::string where = language + " " + model.toStdString() + " page " + std::to_string(kind);
                for (const QLabel* l : rig.currentPage->findChildren<QLabel*>()) {
                    if (!l->isVisible() || l->text().isEmpty() || !l->pixmap().isNull())
                        continue;
                    if (l->wordWrap())
                        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << where << ": " << l->text().toStdString();
                    else
                        EXPECT_GE(l->width(), l->sizeHint().width()) << where << ": " << l->text().toStdString();
                }
                for (const QAbstractButton* b : rig.currentPage->findChildren<QAbstractButton*>()) {
                    if (b->isVisible() && !b->text().isEmpty()) {
                        EXPECT_GE(b->width(), b->sizeHint().width()) << where << ": " << b->text().toStdString();
                    }
                }
                for (const QComboBox* c : rig.currentPage->findChildren<QComboBox*>()) {
                    if (c->isVisible()) {
                        EXPECT_GE(c->width(), c->sizeHint().width()) << where << ": list " << c->objectName().toStdString();
                    }
                }
            }
        }
        StringTable::Process().resetToEnglish();
    }
}
