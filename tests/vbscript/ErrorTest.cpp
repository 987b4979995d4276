#include "ScriptTestSupport.h"

#include "vbscript/ScriptErrors.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Lines count from 1 in the script text as written, one for each newline.
struct ErrorCase {
    const char* script;
    int number;
    int line;
};

} // namespace

TEST(VBScriptErrors, CompileErrorsCarryNumberAndLine)
{
    const ErrorCase cases[] = {
        {"x = 1 +\n", 1023, 1},
        {"\nx = (1 + 2\n", 1006, 2},
        {"x = \"abc\n", 1033, 1},
        {"x = 1 2\n", 1025, 1},
        {"If x Then\n y = 1\n", 1014, 3},
        {"If x\n y = 1\nEnd If\n", 1017, 1},
        {"For i = 1\nNext\n", 1013, 1},
        {"For i = 1 To 2\n x = 1\n", 1020, 3},
        {"Do\n x = 1\n", 1019, 3},
        {"While x\n y = 1\n", 1018, 3},
        {"Select Case x\n y = 1\nEnd Select\n", 1021, 2},
        {"Function F()\n x = 1\n", 1014, 3},
        {"Function F()\nEnd Sub\n", 1015, 2},
        {"Sub S()\n Exit Function\nEnd Sub\n", 1039, 2},
        {"Exit For\n", 1039, 1},
        {"Dim a\nDim a\n", 1041, 2},
        {"Function F()\nEnd Function\nFunction F()\nEnd Function\n", 1041, 3},
        {"Const C = x\n", 1045, 1},
        {"Dim a(n)\n", 1026, 1},
        {"F 1, 2)\n", 1025, 1},
        {"F(1, 2)\n", 1044, 1},
        {"x = 1 $ 2\n", 1032, 1},
        {"x = 1\nOption Explicit\n", 1002, 2},
        {"Next\n", 1055, 1},
        {"Sub A()\n Sub B()\n End Sub\nEnd Sub\n", 1002, 2},
        {"x = _\n _\n 1 +\n", 1023, 3},
    };
    for (const ErrorCase& c : cases) {
        ScriptFixture f;
        EXPECT_FALSE(f.load(QString::fromUtf8(c.script))) << c.script;
        // A failed ASSERT leaves the whole test, so later cases go unchecked; it is needed because
        // errors[0] is read next.
        ASSERT_EQ(f.errors.size(), 1u) << c.script;
        EXPECT_EQ(f.errors[0].number, c.number) << c.script;
        EXPECT_EQ(f.errors[0].line, c.line) << c.script;
        EXPECT_EQ(f.errors[0].description, vbs::errorDescription(c.number));
    }
}

TEST(VBScriptErrors, RuntimeErrorsCarryNumberAndLine)
{
    const ErrorCase cases[] = {
        {"Function T()\n T = 1 / 0\nEnd Function", 11, 2},
        {"Function T()\n T = 0 / 0\nEnd Function", 6, 2},
        {"Function T()\n T = \"a\" * 2\nEnd Function", 13, 2},
        {"Function T()\n T = CInt(40000)\nEnd Function", 6, 2},
        {"Function T()\n Dim a(2)\n T = a(3)\nEnd Function", 9, 3},
        {"Function T()\n Dim a(2)\n ReDim a(4)\nEnd Function", 10, 3},
        {"Function T()\n Dim x\n T = x.Name\nEnd Function", 424, 3},
        {"Function T()\n Set T = 5\nEnd Function", 424, 2},
        {"Function T()\n T = Err.Bogus\nEnd Function", 438, 2},
        {"Function T()\n T = Len(1, 2)\nEnd Function", 450, 2},
        {"Function F(a)\nEnd Function\nFunction T()\n T = F(1, 2)\nEnd Function", 450, 4},
        {"Function T()\n\n T = CreateObject(\"Scripting.FileSystemObject\")\nEnd Function", 429, 3},
        {"Function T()\n Dim v\n For Each v In 5\n Next\nEnd Function", 451, 3},
        {"Function T()\n T = CStr(Null)\nEnd Function", 94, 2},
        {"Function T()\n T = Mid(\"abc\", 0)\nEnd Function", 5, 2},
        {"Function T()\n Undefined 1\nEnd Function", 13, 2},
        {"Function T()\n T = UBound(5)\nEnd Function", 13, 2},
        {"Option Explicit\nFunction T()\n Dim a\n a = 1\n b = 2\nEnd Function", 500, 5},
        {"Option Explicit\nDim g\nFunction T()\n g = 1\n T = g\n T = h\nEnd Function", 500, 6},
        {"Function Inner()\n Inner = 1 / 0\nEnd Function\nFunction T()\n T = Inner()\nEnd Function", 11, 2},
        {"Function T()\n Err.Raise vbObjectError + 7\nEnd Function", int(0x80040007), 2},
        {"Function Deep(n)\n Deep = Deep(n + 1)\nEnd Function\nFunction T()\n T = Deep(0)\nEnd Function", 28, 2},
        {"Sub Deep()\n Deep\nEnd Sub\nFunction T()\n Deep\nEnd Function", 28, 2},
        {"Function T()\n Dim a\n ReDim a(2000000000)\nEnd Function", 7, 3},
        {"Function T()\n Dim s : s = \"xxxxxxxxxxxxxxxx\"\n Do\n  s = s & s\n Loop\nEnd Function", 7, 4},
        // an index expression that turns the array into something else
        {"Dim a\nFunction F()\n a = 5 : F = 0\nEnd Function\nFunction T()\n a = Array(1)\n a(F()) = 7\nEnd Function", 13, 7},
        {"Dim a\nFunction F()\n a = 5 : F = 0\nEnd Function\nSub S(x)\nEnd Sub\nFunction T()\n a = Array(1)\n S a(F())\nEnd Function", 13, 9},
    };
    for (const ErrorCase& c : cases) {
        ScriptFixture f;
        ASSERT_TRUE(f.load(QString::fromUtf8(c.script))) << c.script;
        EXPECT_EQ(f.run(QStringLiteral("T")), QStringLiteral("error %1 line %2").arg(c.number).arg(c.line)) << c.script;
        // An error that passes up through several calls must still be reported once, not once per
        // frame.
        ASSERT_EQ(f.errors.size(), 1u) << c.script;
    }
}

// Run twice: a second engine on the same text gets its compiled form again, and must still run its
// own global code into its own variables and name its own error lines.
TEST(VBScriptErrors, GlobalCodeRunsAtParseAndItsErrorsFailTheParse)
{
    for (int round = 1; round <= 2; ++round) {
        ScriptFixture f;
        EXPECT_FALSE(f.load(QStringLiteral("Dim x\r\nx = 1\r\nx = x / 0\r\n")));
        ASSERT_EQ(f.errors.size(), 1u);
        EXPECT_EQ(f.errors[0].number, 11);
        EXPECT_EQ(f.errors[0].line, 3);
        EXPECT_EQ(f.errors[0].sourceLine, QStringLiteral("x = x / 0"));

        ScriptFixture g;
        ASSERT_TRUE(g.load(QStringLiteral("Dim v\nv = 40\nFunction Get()\n v = v + 1\n Get = v + 1\nEnd Function\n")));
        EXPECT_EQ(g.run(QStringLiteral("get")), QStringLiteral("Integer 42")) << "round " << round;
        EXPECT_FALSE(g.engine.hasFunction(QStringLiteral("v")));
        EXPECT_EQ(g.run(QStringLiteral("Missing")), QStringLiteral("error 35 line 0"));
        EXPECT_TRUE(g.errors.empty()); // an unknown name is the caller's failure, not a script error
    }
}

TEST(VBScriptErrors, HostileTextNeverCrashesTheCompiler)
{
    // The long inputs would exhaust the stack of a parser that recursed without a limit; the
    // repeated If opens 300 nested blocks, each followed by 300 blank lines. The short ones stop
    // in the middle of a token or statement, overflow a number, or hold a NUL or a lone surrogate.
    // QString(QChar(0)) is a string of one character, not an empty one.
    const QString texts[] = {
        QString(5000, u'('), QStringLiteral("x = ") + QString(5000, u'-') + u'1',
        QStringLiteral("x = 1") + QStringLiteral("+1").repeated(20000),
        QString(300, u'\n').prepend(QStringLiteral("If 1 Then\n")).repeated(300),
        QStringLiteral("x = &HFFFFFFFFF"), QStringLiteral("x = [unclosed"), QStringLiteral("x = 1e99999"),
        QString(QChar(0)), QStringLiteral("\"\"\""), QStringLiteral("_"), QStringLiteral("a.b.c(1)(2).d = e"),
        QStringLiteral("Function"), QStringLiteral("Select Case"), QStringLiteral("x = ") + QChar(0xD800),
    };
    for (const QString& t : texts) {
        ScriptFixture f;
        f.engine.checkSyntax(t); // no crash, no hang; the result does not matter
    }
    SUCCEED();
}
