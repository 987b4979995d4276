/*
 * Checks what VBScript code evaluates to, comparing the result's type name and value as a single
 * string. Expressions and statement lists come from tables, are wrapped in a function T, loaded
 * into a new engine and run, so no case can affect another. The remaining tests load one longer
 * script with several procedures and invoke them from C++, sometimes relying on globals kept
 * between calls. Expected strings have the form that describe() produces, so a right value of the
 * wrong subtype still fails.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Null, Empty, objects and arrays are expected as a bare type name, because describe() prints no
// value for them.
struct Case {
    const char* expr;
    const char* expected;
};

// Returns a compile failure as text, so that a bad expression shows up as an ordinary mismatch
// against the expected string and the loop over the table goes on.
QString evalExpression(const QString& expr)
{
    ScriptFixture f;
    if (!f.load(QStringLiteral("Function T()\r\n  T = ") + expr + QStringLiteral("\r\nEnd Function\r\n")))
        return QStringLiteral("compile error %1").arg(f.errors.empty() ? 0 : f.errors.front().number);
    return f.run(QStringLiteral("T"));
}

} // namespace

// Arithmetic moves to a wider type only when the result does not fit: CByte(2) + CByte(3) stays a
// Byte, CByte(200) + CByte(100) = 300 becomes an Integer, and 32767 + 1 becomes a Long. Null
// spreads through arithmetic and comparison, but a logical operator still gives an answer when the
// other operand settles it, so Null And False is False while Null And True is Null.
TEST(VBScriptLanguage, ExpressionsFollowTheVariantRules)
{
    const Case cases[] = {
        // literals and subtypes
        {"1", "Integer 1"}, {"32767", "Integer 32767"}, {"32768", "Long 32768"}, {"2147483648", "Double 2147483648"},
        {"&HFF", "Integer 255"}, {"&HFFFF", "Integer -1"}, {"&H10000", "Long 65536"}, {"&HFFFFFFFF", "Long -1"},
        {"&O17", "Integer 15"}, {"1.5", "Double 1.5"}, {".5", "Double 0.5"}, {"1E3", "Double 1000"},
        {"True", "Boolean True"}, {"False", "Boolean False"}, {"CInt(True)", "Integer -1"}, {"Empty", "Empty"},
        {"Null", "Null"}, {"\"a\"\"b\"", "String a\"b"},
        // arithmetic and widening
        {"32767 + 1", "Long 32768"}, {"2147483647 + 1", "Double 2147483648"}, {"200 * 200", "Long 40000"},
        {"-32768 - 1", "Long -32769"}, {"CByte(200) + CByte(100)", "Integer 300"}, {"CByte(2) + CByte(3)", "Byte 5"},
        {"7 / 2", "Double 3.5"}, {"6 / 2", "Double 3"}, {"7 \\ 2", "Integer 3"}, {"-7 \\ 2", "Integer -3"},
        {"7.5 \\ 2", "Long 4"}, {"6.5 \\ 2", "Long 3"}, {"-7 Mod 3", "Integer -1"}, {"2 ^ 10", "Double 1024"},
        {"-2 ^ 2", "Double -4"}, {"2 ^ -1", "Double 0.5"}, {"1 + 2 * 3", "Integer 7"}, {"(1 + 2) * 3", "Integer 9"},
        {"10 - 2 - 3", "Integer 5"}, {"2 * 3 Mod 4", "Integer 2"}, {"7 \\ 2 * 2", "Integer 1"},
        {"\"1\" + 2", "Double 3"}, {"\"1\" + \"2\"", "String 12"}, {"\"a\" & 1", "String a1"}, {"1 & 2", "String 12"},
        {"True + True", "Integer -2"}, {"Empty + 1", "Integer 1"}, {"Empty + Empty", "Integer 0"},
        {"Empty & \"x\"", "String x"}, {"Null + 1", "Null"}, {"Null & \"x\"", "String x"}, {"Null & Null", "Null"},
        {"-Empty", "Integer 0"}, {"-True", "Integer 1"}, {"0.1 + 0.2", "Double 0.3"}, {"1 / 3", "Double 0.333333333333333"},
        {"1E+20 * 10", "Double 1E+21"},
        // comparisons
        {"1 = 1", "Boolean True"}, {"1 < 2", "Boolean True"}, {"\"a\" < \"b\"", "Boolean True"},
        {"\"a\" < \"B\"", "Boolean False"}, {"1 = \"1\"", "Boolean True"},
        {"Empty = 0", "Boolean True"}, {"Empty = \"\"", "Boolean True"}, {"Null = Null", "Null"}, {"1 <> Null", "Null"},
        {"1 < 2 = True", "Boolean True"}, {"Nothing Is Nothing", "Boolean True"},
        // logical
        {"True And False", "Boolean False"}, {"Not True", "Boolean False"}, {"Not 0", "Integer -1"},
        {"12 And 10", "Integer 8"}, {"12 Or 3", "Integer 15"}, {"12 Xor 10", "Integer 6"}, {"True Eqv True", "Boolean True"},
        {"False Imp False", "Boolean True"}, {"True Imp False", "Boolean False"}, {"Null And False", "Boolean False"},
        {"Null And True", "Null"}, {"Null Or True", "Boolean True"}, {"Null Or False", "Null"}, {"Not Null", "Null"},
        {"False Imp Null", "Boolean True"}, {"Not 1 = 2", "Boolean True"}, {"1 = 1 And 2 = 2", "Boolean True"},
        {"True Or False And False", "Boolean True"}, {"70000 And 65536", "Long 65536"},
        // conversions and rounding
        {"CInt(2.5)", "Integer 2"}, {"CInt(3.5)", "Integer 4"}, {"CInt(-2.5)", "Integer -2"}, {"CLng(\"  12 \")", "Long 12"},
        {"CLng(\"&H10\")", "Long 16"}, {"CDbl(\"1.25\")", "Double 1.25"}, {"CStr(1.5)", "String 1.5"},
        {"CStr(True)", "String True"}, {"CBool(\"false\")", "Boolean False"}, {"CBool(2)", "Boolean True"},
        {"CByte(255.4)", "Byte 255"}, {"Round(2.5)", "Double 2"}, {"Round(3.5)", "Double 4"}, {"Round(2.345, 2)", "Double 2.35"},
        {"Round(7)", "Integer 7"}, {"Int(-2.5)", "Double -3"}, {"Fix(-2.5)", "Double -2"}, {"Int(7)", "Integer 7"},
        {"Abs(-3)", "Integer 3"}, {"Sgn(-0.5)", "Integer -1"}, {"Hex(255)", "String FF"}, {"Hex(-1)", "String FFFF"},
        {"Hex(CLng(-1))", "String FFFFFFFF"}, {"Oct(8)", "String 10"},
        // strings
        {"Len(\"abc\")", "Long 3"}, {"Len(Null)", "Null"}, {"Len(123)", "Long 3"}, {"Left(\"abcdef\", 2)", "String ab"},
        {"Right(\"abcdef\", 2)", "String ef"}, {"Mid(\"abcdef\", 2, 3)", "String bcd"}, {"Mid(\"abcdef\", 5)", "String ef"},
        {"Mid(\"abc\", 9)", "String "}, {"InStr(\"abcabc\", \"c\")", "Long 3"}, {"InStr(4, \"abcabc\", \"c\")", "Long 6"},
        {"InStr(\"abc\", \"\")", "Long 1"}, {"InStr(\"abc\", \"x\")", "Long 0"}, {"InStr(1, \"ABC\", \"b\", 1)", "Long 2"},
        {"InStrRev(\"abcabc\", \"b\")", "Long 5"}, {"InStrRev(\"abcabc\", \"b\", 4)", "Long 2"},
        {"UCase(\"aB\")", "String AB"}, {"LCase(\"aB\")", "String ab"}, {"Trim(\"  a b  \")", "String a b"},
        {"LTrim(\"  a \")", "String a "}, {"RTrim(\" a  \")", "String  a"}, {"Replace(\"a.b.c\", \".\", \"-\")", "String a-b-c"},
        {"Replace(\"aXbxc\", \"x\", \"\", 1, -1, 1)", "String abc"}, {"Replace(\"abcabc\", \"b\", \"B\", 3)", "String caBc"},
        {"Replace(\"aaaa\", \"a\", \"b\", 1, 2)", "String bbaa"}, {"UBound(Split(\"a,b,c\", \",\"))", "Long 2"},
        {"Split(\"a,b,c\", \",\")(1)", "String b"}, {"UBound(Split(\"\"))", "Long -1"}, {"Join(Array(1, 2, 3), \"-\")", "String 1-2-3"},
        {"Join(Split(\"a b c\"))", "String a b c"}, {"Space(3) & \"|\"", "String    |"}, {"String(3, \"xy\")", "String xxx"},
        {"String(2, 65)", "String AA"}, {"StrComp(\"a\", \"b\")", "Integer -1"}, {"StrComp(\"A\", \"a\", 1)", "Integer 0"},
        {"Asc(\"A\")", "Integer 65"}, {"AscW(ChrW(&HFFFF))", "Integer -1"}, {"Chr(66)", "String B"},
        {"Len(vbCrLf)", "Long 2"},
        // inspection
        {"IsNumeric(\"1.5\")", "Boolean True"}, {"IsNumeric(\"abc\")", "Boolean False"}, {"IsNumeric(\"\")", "Boolean False"},
        {"IsNumeric(Empty)", "Boolean True"}, {"IsEmpty(Empty)", "Boolean True"}, {"IsNull(Null)", "Boolean True"},
        {"IsObject(Nothing)", "Boolean True"}, {"IsArray(Array())", "Boolean True"}, {"TypeName(Nothing)", "String Nothing"},
        {"TypeName(Array(1))", "String Variant()"}, {"VarType(\"x\")", "Integer 8"}, {"VarType(Array())", "Integer 8204"},
        {"VarType(CLng(1))", "Integer 3"}, {"UBound(Array(1, 2))", "Long 1"}, {"LBound(Array(1, 2))", "Long 0"},
        {"TypeName(Err)", "String ErrObject"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evalExpression(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
}

TEST(VBScriptLanguage, ComparisonOfVariablesAndLiterals)
{
    // A literal forces the other operand to its own type; two variables compare number < string.
    ScriptFixture f;
    // n < s holds because a number variable sorts below a string variable, although 10 is more
    // than 9. n < "9" compares as text, "10" before "9", and s < 10 compares as numbers, 9 below
    // 10.
    ASSERT_TRUE(f.load(QStringLiteral(
        "Function T()\n"
        "  Dim n, s\n"
        "  n = 10 : s = \"9\"\n"
        "  T = CStr(n < s) & CStr(n < \"9\") & CStr(s < 10) & CStr(n = 10) & CStr(s = 9) & CStr(s = \"9\")\n"
        "End Function\n")));
    EXPECT_EQ(f.run(QStringLiteral("T")), QStringLiteral("String TrueTrueTrueTrueTrueTrue"));
}

TEST(VBScriptLanguage, StatementPrograms)
{
    // The expr field holds whole statements here. A For counter ends one step past the limit: 10,
    // 7, 4, 1 leaves i at -2, and a loop that never runs leaves its start value. In the nested
    // one-line If, Else belongs to the inner If, so a false outer condition leaves T Empty.
    // Assigning an array copies it: b(0) = 9 leaves a(0) at 1, giving "19".
    const Case programs[] = {
        {"Dim i, s\nFor i = 1 To 5\n s = s & i\nNext\nT = s", "String 12345"},
        {"Dim i, s\nFor i = 10 To 1 Step -3\n s = s & i & \",\"\nNext\nT = s & i", "String 10,7,4,1,-2"},
        {"Dim i\nFor i = 1 To 0\nNext\nT = i", "Integer 1"},
        {"Dim i, n\nFor i = 1 To 10\n If i = 4 Then Exit For\n n = n + i\nNext\nT = n", "Integer 6"},
        {"Dim i, n\ni = 0\nDo While i < 5\n i = i + 1\nLoop\nT = i", "Integer 5"},
        {"Dim i\ni = 10\nDo\n i = i + 1\nLoop Until True\nT = i", "Integer 11"},
        {"Dim i\ni = 10\nDo Until i > 12\n i = i + 1\nLoop\nT = i", "Integer 13"},
        {"Dim i\nDo\n i = i + 1\n If i = 3 Then Exit Do\nLoop\nT = i", "Integer 3"},
        {"Dim i\nWhile i < 4\n i = i + 1\nWend\nT = i", "Integer 4"},
        {"Dim x\nx = 5\nIf x > 3 Then\n T = \"big\"\nElseIf x > 1 Then\n T = \"mid\"\nElse\n T = \"small\"\nEnd If", "String big"},
        {"Dim x\nx = 2\nIf x > 3 Then\n T = \"big\"\nElseIf x > 1 Then\n T = \"mid\"\nElse\n T = \"small\"\nEnd If", "String mid"},
        {"Dim x\nx = 2\nIf x > 3 Then T = 1 Else T = 2", "Integer 2"},
        {"If True Then T = 1 : T = T + 1 Else T = 9", "Integer 2"},
        {"If False Then If True Then T = 1 Else T = 2", "Empty"},
        {"Select Case 3\n Case 1, 2\n T = \"a\"\n Case 3, 4\n T = \"b\"\n Case Else\n T = \"c\"\nEnd Select", "String b"},
        {"Select Case \"x\"\n Case \"y\"\n T = 1\n Case Else\n T = 2\nEnd Select", "Integer 2"},
        {"Dim s\ns = \"5\"\nSelect Case s\n Case 5\n T = \"number\"\n Case Else\n T = \"other\"\nEnd Select", "String number"},
        {"Dim a(2)\na(0) = 1 : a(1) = 2 : a(2) = 3\nDim v, n\nFor Each v In a\n n = n + v\nNext\nT = n", "Integer 6"},
        {"Dim a\nReDim a(1)\na(1) = \"x\"\nReDim Preserve a(3)\nT = a(1) & UBound(a)", "String x3"},
        {"Dim a\nReDim a(1)\na(1) = \"x\"\nReDim a(3)\nT = IsEmpty(a(1))", "Boolean True"},
        {"Dim m(2, 3)\nm(2, 3) = 7\nT = m(2, 3) + UBound(m, 2)", "Long 10"},
        {"Dim a, b\na = Array(1, 2)\nb = a\nb(0) = 9\nT = a(0) & b(0)", "String 19"},
        {"Const K = 5, S = \"s\"\nT = K & S", "String 5s"},
        {"Const N = -3\nT = N", "Integer -3"},
        {"T = 1 + _\n  2", "Integer 3"},
        {"Rem comment\nT = 4 ' trailing\r\n", "Integer 4"},
        {"dIm X\nx = 3\nt = X", "Integer 3"},
        {"Dim e\nSet e = Err\nT = TypeName(e)", "String ErrObject"},
    };
    for (const Case& p : programs) {
        ScriptFixture f;
        const QString text = QStringLiteral("Function T()\n") + QString::fromUtf8(p.expr) + QStringLiteral("\nEnd Function\n");
        // ASSERT ends the test at the first program that does not compile, unlike the value check
        // after it, which lets the others run.
        ASSERT_TRUE(f.load(text)) << p.expr << " : " << (f.errors.empty() ? 0 : f.errors.front().number);
        EXPECT_EQ(f.run(QStringLiteral("T")), QString::fromUtf8(p.expected)) << p.expr;
    }
}

TEST(VBScriptLanguage, ByRefAndByVal)
{
    ScriptFixture f;
    // Parameters are by reference unless declared ByVal, yet the call syntax can still detach the
    // caller's variable. Parentheses around a single argument make it an expression, so Inc (c)
    // leaves c alone, whereas those of Call Inc(d) merely enclose the argument list.
    ASSERT_TRUE(f.load(QStringLiteral(
        "Sub Inc(x)\n x = x + 1\nEnd Sub\n"
        "Sub IncVal(ByVal x)\n x = x + 1\nEnd Sub\n"
        "Sub IncRef(ByRef x)\n x = x + 1\nEnd Sub\n"
        "Function Twice(x)\n x = x * 2\n Twice = x\nEnd Function\n"
        "Function T()\n"
        " Dim a, b, c, d, e, arr(1)\n"
        " a = 1 : b = 1 : c = 1 : d = 1 : e = 1\n"
        " Inc a\n"              // by reference: 2
        " IncVal b\n"           // by value: 1
        " Inc (c)\n"            // extra parentheses: by value
        " Call Inc(d)\n"        // Call keeps the reference: 2
        " IncRef e + 0\n"       // an expression: by value
        " arr(1) = 5\n"
        " Inc arr(1)\n"         // array elements by reference: 6
        " Dim r : r = Twice((a))\n"
        " T = a & b & c & d & e & arr(1) & r\n"
        "End Function\n"
        "Sub Swap(p, q)\n Dim t : t = p : p = q : q = t\nEnd Sub\n")));
    // The digits are a=2, b=1, c=1, d=2, e=1, arr(1)=6 and r=4. Twice((a)) doubles a copy of 2;
    // without the inner parentheses a would be 4 as well.
    EXPECT_EQ(f.run(QStringLiteral("T")), QStringLiteral("String 2112164"));

    std::vector<vbs::Variant> args{vbs::Variant::integer(1), vbs::Variant::string(QStringLiteral("x"))};
    vbs::Variant result;
    // By-reference parameters also work for a C++ caller: invoke() writes the final parameter
    // values back into args, so the two entries change places, types included.
    ASSERT_TRUE(f.engine.invoke(QStringLiteral("Swap"), args, result));
    EXPECT_EQ(describe(args[0]), QStringLiteral("String x"));
    EXPECT_EQ(describe(args[1]), QStringLiteral("Integer 1"));
}

TEST(VBScriptLanguage, RecursionAndScopes)
{
    ScriptFixture f;
    // Inside Fact, the bare name on the left of = is the return value, while Fact(n - 1) with an
    // argument is a recursive call.
    ASSERT_TRUE(f.load(QStringLiteral(
        "Dim counter\n"
        "counter = 10\n"
        "Function Fact(n)\n If n <= 1 Then\n  Fact = 1\n Else\n  Fact = n * Fact(n - 1)\n End If\nEnd Function\n"
        "Function Bump()\n counter = counter + 1\n Dim local : local = 5\n Bump = counter\nEnd Function\n"
        "Function Early(n)\n Early = \"a\"\n If n > 0 Then Exit Function\n Early = \"b\"\nEnd Function\n"
        "Function Implicit()\n undeclared = 3\n Implicit = undeclared\nEnd Function\n")));
    // The product outgrows Integer on the way: 7! = 5040 still fits, but 8! = 40320 is above
    // 32767, so the result from there on is a Long.
    EXPECT_EQ(f.run(QStringLiteral("Fact"), {vbs::Variant::integer(10)}), QStringLiteral("Long 3628800"));
    // The global code set counter to 10 during the load, and the engine keeps it between
    // invocations: this call gives 11 and the next 12, so their order matters.
    EXPECT_EQ(f.run(QStringLiteral("BUMP")), QStringLiteral("Integer 11"));
    EXPECT_EQ(f.run(QStringLiteral("Bump")), QStringLiteral("Integer 12"));
    // Exit Function keeps what was assigned to the function's name so far, hence "a"; with 0 the
    // function runs on and overwrites it with "b".
    EXPECT_EQ(f.run(QStringLiteral("Early"), {vbs::Variant::integer(1)}), QStringLiteral("String a"));
    EXPECT_EQ(f.run(QStringLiteral("Early"), {vbs::Variant::integer(0)}), QStringLiteral("String b"));
    // Without Option Explicit, assigning to an unknown name creates the variable.
    EXPECT_EQ(f.run(QStringLiteral("Implicit")), QStringLiteral("Integer 3"));
}

TEST(VBScriptLanguage, OnErrorResumeNextAndErr)
{
    ScriptFixture f;
    ASSERT_TRUE(f.load(QStringLiteral(
        "Function Fails()\n Fails = 1 / 0\nEnd Function\n"
        "Function T()\n"
        " On Error Resume Next\n"
        " Dim x, s\n"
        " x = 1 / 0\n"
        " s = Err.Number & \":\" & Err.Description & \";\"\n"
        " Err.Clear\n"
        " s = s & Err.Number & \";\"\n"
        " x = Fails()\n"                       // an error inside a callee resumes here
        " s = s & Err.Number & \";\"\n"
        " Err.Raise 1000, \"me\", \"custom\"\n"
        " s = s & Err.Number & Err.Source & Err.Description & \";\"\n"
        " If CInt(\"x\") = 1 Then s = s & \"then\"\n"  // Resume Next goes into the branch
        " On Error GoTo 0\n"
        " s = s & Err.Number\n"
        " T = s\n"
        "End Function\n"
        "Function Raised()\n Err.Raise 5\nEnd Function\n")));
    // In order: the division sets 11, Err.Clear resets it to 0, the failure inside Fails sets 11
    // again, and Raise supplies its own number, source and text. CInt("x") fails within the If
    // condition, so execution resumes in the branch and appends "then". The final 0 shows that On
    // Error GoTo 0 also resets Err.
    EXPECT_EQ(f.run(QStringLiteral("T")), QStringLiteral("String 11:Division by zero;0;11;1000mecustom;then0"));
    // Empties the record so that the count below covers Raised alone.
    f.errors.clear();
    EXPECT_EQ(f.run(QStringLiteral("Raised")), QStringLiteral("error 5 line 21"));
    ASSERT_EQ(f.errors.size(), 1u);
    // Raise was given only a number, so the description is the standard text for it.
    EXPECT_EQ(f.errors[0].description, QStringLiteral("Invalid procedure call or argument"));
    EXPECT_EQ(f.errors[0].siteText(),
              QStringLiteral("IActiveScriptSite::OnScriptError()\nLine: 21\nInvalid procedure call or argument"));
    // The source line keeps its leading space.
    EXPECT_EQ(f.errors[0].sourceLine, QStringLiteral(" Err.Raise 5"));
}

TEST(VBScriptLanguage, DeeplyNestedArraysAreReleasedWithoutRecursion)
{
    // Each level wraps the previous array; releasing the chain must not take one stack frame per level.
    ScriptFixture f;
    // After the last pass a is Array(previous, 100000), so the pieces are UBound 1, then the type
    // name of an array three levels down, then 99999 from the level below the top.
    ASSERT_TRUE(f.load(QStringLiteral(
        "Function T()\n"
        " Dim a, i\n"
        " For i = 1 To 100000\n  a = Array(a, i)\n Next\n"
        " T = UBound(a) & TypeName(a(0)(0)(0)) & a(0)(1)\n"
        "End Function\n")));
    // The nested chain hangs on T's local variable, so it is released as a whole when that
    // variable goes; a stack overflow there would end the test run instead of failing this
    // comparison.
    EXPECT_EQ(f.run(QStringLiteral("T")), QStringLiteral("String 1Variant()99999"));
}
