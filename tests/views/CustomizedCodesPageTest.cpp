#include "Typing.h"

#include "views/CCustomizedDPLView.h"
#include "views/CCustomizedPLView.h"
#include "views/PageKind.h"

#include <QLineEdit>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
constexpr int PL124 = 1084, PL125 = 1085, DPL214 = 1092, DPL215 = 1094;

QString text(ViewRig& rig, int id) { return rig.control<QLineEdit>(id)->text(); }

} // namespace

// Typed tones at and past the range the rules allow: a refused one leaves the profile as it was,
// shows its message and gets the focus back with its text selected.
TEST(CustomizedPLPage, TonesAtAndPastTheirLimits)
{
    const struct {
        const char* typed;
        const char* stored; // null: refused
    } cases[] = {{"67.0", "670"}, {"66.9", nullptr}, {"255.0", "2550"}, {"255.1", nullptr}, {"99.95", "999"},
                 {"179.9", "1799"}, {"100", "1000"}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ViewRig rig(kDisplay19);
        rig.select(CustomizedPLPage);
        QLineEdit* field = typeInto(rig, PL124, QString::fromLatin1(c.typed));
        tabAway();
        if (c.stored) {
            EXPECT_TRUE(rig.messages().isEmpty());
            EXPECT_EQ(rig.value("setting", "PLcode124"), c.stored);
            EXPECT_EQ(field->text(), c.typed); // the field keeps what was typed
            EXPECT_EQ(focused(), QString::number(PL125));
        } else {
            EXPECT_EQ(rig.messages(), QList<int>({478}));
            EXPECT_EQ(rig.value("setting", "PLcode124"), "670");
            EXPECT_FALSE(rig.doc->IsModified());
            EXPECT_EQ(focused(), QString::number(PL124));
            EXPECT_EQ(field->selectedText(), field->text());
        }
    }
}

TEST(CustomizedPLPage, DecimalCommaAndTruncatedTenths)
{
    ViewRig rig(kDisplay19, {.decimalSeparator = QStringLiteral(",")});
    rig.select(CustomizedPLPage);
    EXPECT_EQ(text(rig, PL124), "67,0");
    QLineEdit* field = typeInto(rig, PL124, QStringLiteral("67,x5"));
    EXPECT_EQ(field->text(), "67,5");
    QTest::keyClick(field, Qt::Key_Comma); // a second separator goes again
    EXPECT_EQ(field->text(), "67,5");
    EXPECT_EQ(field->cursorPosition(), 4);
    tabAway();
    EXPECT_EQ(rig.value("setting", "PLcode124"), "675");

    typeInto(rig, PL125, QStringLiteral("99,95"));
    tabAway();
    EXPECT_EQ(rig.value("setting", "PLcode125"), "999");
    rig.select(RadioInfoPage);
    rig.select(CustomizedPLPage);
    EXPECT_EQ(text(rig, PL125), "99,9");
    EXPECT_TRUE(rig.messages().isEmpty());
}

// A modified field that the rules refuse keeps the page: switching pages (as saving does) commits
// it first, shows the message and leaves the focus in the field; the code lists are not changed.
TEST(CustomizedPLPage, InvalidFieldBlocksLeavingThePage)
{
    ViewRig rig(kDisplay19);
    rig.select(CustomizedPLPage);
    typeInto(rig, PL125, QStringLiteral("30"));
    rig.select(RadioInfoPage);
    EXPECT_EQ(rig.messages(), QList<int>({478}));
    EXPECT_TRUE(rig.page<CCustomizedPLView>());
    EXPECT_EQ(focused(), QString::number(PL125));
    EXPECT_FALSE(rig.session->commitEdits());

    typeInto(rig, PL125, QStringLiteral("88.8"));
    EXPECT_TRUE(rig.session->commitEdits());
    EXPECT_EQ(rig.value("setting", "PLcode125"), "888");
    EXPECT_EQ(rig.session->undoStack()->count(), 1);
}

TEST(CustomizedDPLPage, OctalDigitsOnlyAndThreeDigitsShown)
{
    ViewRig rig(kDisplay19);
    rig.select(CustomizedDPLPage);
    EXPECT_EQ(text(rig, DPL214), "023");
    QLineEdit* field = typeInto(rig, DPL214, QStringLiteral("089"));
    EXPECT_EQ(field->text(), "0");
    typeInto(rig, DPL214, QStringLiteral("7"));
    tabAway();
    EXPECT_EQ(rig.value("setting", "PLcode214"), "7");
    EXPECT_EQ(field->text(), "007");

    typeInto(rig, DPL215, QStringLiteral("777"));
    tabAway();
    EXPECT_EQ(rig.value("setting", "PLcode215"), "511");
    EXPECT_TRUE(rig.messages().isEmpty());

    for (const char* refused : {"000", ""}) {
        SCOPED_TRACE(refused);
        rig.prompter.shown.clear();
        typeInto(rig, DPL215, QString::fromLatin1(refused));
        rig.select(RadioInfoPage);
        EXPECT_EQ(rig.messages(), QList<int>({526}));
        EXPECT_TRUE(rig.page<CCustomizedDPLView>());
        EXPECT_EQ(focused(), QString::number(DPL215));
        EXPECT_EQ(rig.value("setting", "PLcode215"), "511");
    }
}
