// Runaway scripts end with a script error on their line instead of hanging the host.
#include "ScriptTestSupport.h"

#include "vbscript/ScriptErrors.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

// The default time of 60 seconds and memory of 256 MiB are generous, so a test that passes only
// steps is meant to end on the step limit. The budget is in place before load(), because global
// code counts as well.
struct BudgetFixture : ScriptFixture {
    explicit BudgetFixture(qint64 steps, std::chrono::milliseconds time = 60s, qint64 memory = qint64(256) << 20)
    {
        engine.setBudget({steps, time, memory});
    }
};

QString tooLong(int line)
{
    return QStringLiteral("error %1 line %2").arg(int(vbs::ErrScriptTooLong)).arg(line);
}

} // namespace

TEST(VBScriptBudget, RunawayLoopsEndOnTheirLine)
{
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"Function T()\n Do: Loop\nEnd Function", 2},
        {"Function T()\n While True\n Wend\nEnd Function", 2},
        {"Function T()\n Dim i\n For i = 1 To 2 Step 0\n Next\nEnd Function", 3},
        {"Function T()\n Dim x\n Do Until False: x = x + 1: Loop\nEnd Function", 3},
        // On Error Resume Next holds back every other error, not this one
        {"Function T()\n On Error Resume Next\n Do: x = 1 / 0: Loop\n T = Err.Number\nEnd Function", 3},
        {"Sub Spin()\n Do: Loop\nEnd Sub\nFunction T()\n On Error Resume Next\n Spin\n T = 1\nEnd Function", 2},
        // no loop at all, but calls that double at every level
        {"Function F(n)\n If n > 0 Then F = F(n - 1) + F(n - 1)\nEnd Function\nFunction T()\n T = F(60)\nEnd Function", 2},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the error list down to that case's single error.
        BudgetFixture f(100000);
        ASSERT_TRUE(f.load(QString::fromUtf8(c.script))) << c.script;
        EXPECT_EQ(f.run(QStringLiteral("T")), tooLong(c.line)) << c.script;
        ASSERT_EQ(f.errors.size(), 1u) << c.script;
        EXPECT_EQ(f.errors[0].description, QStringLiteral("Script ran too long and was stopped after 100000 steps"));
    }
}

TEST(VBScriptBudget, EachCallFromTheHostHasItsOwnBudget)
{
    BudgetFixture f(1000);
    ASSERT_TRUE(f.load(QStringLiteral("Function Count(n)\n Dim i\n For i = 1 To n\n Count = i\n Next\nEnd Function\n")));
    // Five rounds of 600 steps make 3000, three times the budget, so they pass only if the count
    // starts again with each call. The later call with 600 needs about 1200 steps by itself and is
    // stopped.
    for (int round = 0; round < 5; ++round) // about 600 steps each
        EXPECT_EQ(f.run(QStringLiteral("Count"), {vbs::Variant::lng(300)}), QStringLiteral("Integer 300"));
    EXPECT_EQ(f.run(QStringLiteral("Count"), {vbs::Variant::lng(600)}), tooLong(4));
    EXPECT_EQ(f.run(QStringLiteral("Count"), {vbs::Variant::lng(3)}), QStringLiteral("Integer 3")); // usable again
}

TEST(VBScriptBudget, GlobalCodeAndTheCallsItMakesShareOneBudget)
{
    // 100 calls of about 60 steps (plus the loop that makes them): each fits, together they do not.
    BudgetFixture f(5000);
    EXPECT_FALSE(f.load(QStringLiteral("Sub Busy()\n Dim i\n For i = 1 To 60\n Next\nEnd Sub\n"
                                       "Dim k\nFor k = 1 To 100\n Busy\nNext\n")));
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0].number, vbs::ErrScriptTooLong);

    BudgetFixture g(5000);
    // Ten calls need little more than 600 steps, so the same code loads without an error.
    EXPECT_TRUE(g.load(QStringLiteral("Sub Busy()\n Dim i\n For i = 1 To 60\n Next\nEnd Sub\n"
                                      "Dim k\nFor k = 1 To 10\n Busy\nNext\n")));
}

TEST(VBScriptBudget, SlowStepsAreStoppedByTheClock)
{
    // The step limit can't be reached, which leaves the clock as the only thing to stop the loop.
    BudgetFixture f(std::numeric_limits<qint64>::max(), 50ms);
    ASSERT_TRUE(f.load(QStringLiteral("Function T()\n Dim s\n Do\n  s = Space(10000)\n Loop\nEnd Function\n")));
    const QString result = f.run(QStringLiteral("T"));
    // Time can run out at the loop statement or at the assignment inside it, so both lines are
    // accepted.
    EXPECT_TRUE(result == tooLong(3) || result == tooLong(4)) << result.toStdString();
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0].description, QStringLiteral("Script ran too long and was stopped after 50 ms"));
}

TEST(VBScriptBudget, WhatACallMakesIsBoundedToo)
{
    // A few steps that double a document or keep large strings would exhaust memory long before
    // the step budget ends them.
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(QStringLiteral("<a><b x=\"1\"/></a>")));
    // Memory is limited to 1 MiB, while the steps and time allowed are more than these short loops
    // use.
    BudgetFixture f(100000, 60s, qint64(1) << 20);
    // Grow appends a copy of the element to itself and so doubles it each round, which would reach
    // 2^40 times its size after 40 rounds. Keep holds on to 101 strings of 100000 characters,
    // about ten million in all.
    ASSERT_TRUE(f.load(QStringLiteral("Function Grow(e)\n Dim i\n For i = 1 To 40\n  e.appendChild e.cloneNode(True)\n Next\n"
                                      "End Function\n"
                                      "Function Keep()\n Dim a(100), i\n For i = 0 To 100\n  a(i) = Space(100000) & i\n Next\n"
                                      "End Function\n")));
    QVector<ScriptArg> args{ScriptArg::fromNode(doc.documentElement())};
    EXPECT_FALSE(f.engine.call(QStringLiteral("Grow"), args).ok);
    // The rounds before the stop have changed the document, but it must have stayed small.
    EXPECT_LT(doc.documentElement().xml().size(), 200000);
    EXPECT_EQ(f.run(QStringLiteral("Keep")), QStringLiteral("error 7 line 10"));
    ASSERT_EQ(f.errors.size(), 2u);
    EXPECT_EQ(f.errors[0].number, vbs::ErrOutOfMemory);
    EXPECT_EQ(f.errors[0].line, 4);
}

// The memory budget is what the script holds: strings made and dropped again, in global code or in
// calls, however many, do not use it up; what variables keep past it still does.
TEST(VBScriptBudget, StringsMadeAndDroppedDoNotUseUpTheMemory)
{
    BudgetFixture f(std::numeric_limits<qint64>::max(), 60s, qint64(1) << 20); // 1 MB against 200 MB made
    ASSERT_TRUE(f.load(QStringLiteral("Dim g\n"
                                      "Function Piece(i)\n Dim s\n s = Space(5000) & i\n Piece = Mid(s, 4990)\nEnd Function\n"
                                      "Function Churn()\n Dim i, s\n For i = 1 To 20000\n  s = Piece(i)\n  g = Space(5000)\n Next\n"
                                      " Churn = Len(s) + Len(g)\nEnd Function\n"
                                      "Function Hold()\n Dim a(), i\n ReDim a(400)\n For i = 0 To 400\n  a(i) = Space(2000) & i\n Next\n"
                                      "End Function\n")));
    EXPECT_EQ(f.run(QStringLiteral("Churn")), QStringLiteral("Long 5016"));
    EXPECT_EQ(f.run(QStringLiteral("Hold")), QStringLiteral("error 7 line 19"));
}
