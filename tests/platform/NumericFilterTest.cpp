#include "platform/NumericFilter.h"

#include <QList>
#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(NumericFilterTest, Examples)
{
    struct Case {
        QString text;
        int selectionEnd;
        QString separator;
        bool allowSeparator;
        int mode;
        QString expected;
        int caret;
    };
    const QList<Case> cases = {
        {"12,5,3", 5, ",", true, 2, "12,53", 4},   // only the first separator stays
        {"1a2", 2, ",", true, 2, "12", 1},
        {"789", 3, ".", false, 1, "7", 1},         // octal
        {"0x1F", 2, ".", false, 3, "01F", 1},      // hexadecimal
        {"10201", 3, ".", false, 0, "1001", 2},     // binary
        {"151,5,00", 6, ",", true, 2, "151,500", 5}, // second separator typed at 5: caret stays there
        {"1x2y3", 5, ".", false, 2, "123", 3},     // paste: caret clamped to the text
        {"1.5", 3, ".", false, 2, "15", 2},        // without the flag the separator goes too
        {"1.5.", 1, ".", true, 2, "1.5", 0},
        {"123", 1, ".", true, 7, "", 0},           // unknown mode allows nothing
        {"1,5", 3, ",", true, 2, "1,5", 3},        // unchanged
    };
    for (const auto& c : cases) {
        const auto r = NumericFilter::apply(c.text, c.selectionEnd, c.selectionEnd, c.separator, c.allowSeparator, c.mode);
        EXPECT_EQ(r.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(r.changed, c.expected != c.text) << c.text.toStdString();
        EXPECT_EQ(r.caret, c.caret) << c.text.toStdString();
    }
}

} // namespace
} // namespace kivo
