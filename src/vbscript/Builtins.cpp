/*
 * Implements the functions and constants a script can use without any object, and finds them by
 * lower-case name. findBuiltin turns a name into a position in a static table, builtin turns that
 * position into an entry, and the entry's function then runs on a span of arguments. The functions
 * rely on the limits in the table, so the argument count must be checked before the call; optional
 * arguments are detected by the span's size. Bad input ends a call through raise, which does not
 * return. The lookup maps are built on first use and only read afterwards.
 */
#include "vbscript/Builtins.h"

#include "vbscript/HostObject.h"
#include "vbscript/ScriptErrors.h"
#include "vbscript/VariantOps.h"

#include <QHash>
#include <cmath>

namespace kivo::vbs {

namespace {

using Args = std::span<const Variant>;

// Longest string, in UTF-16 units, that Replace, Join, Space and String may build: 2^26 is
// 67,108,864 units, or 128 MiB of text.
constexpr qint64 MaxStringLength = qint64(1) << 26;

// Stops at the end of the span, so count may be larger than the number of arguments passed.
bool anyNull(Args a, size_t count)
{
    for (size_t i = 0; i < std::min(count, a.size()); ++i)
        if (a[i].isNull())
            return true;
    return false;
}

QString str(const Variant& v) { return toString(v); }
// Reads a length or repeat count. Negative values are refused here because Qt's left, right and
// mid would take a negative length as "everything".
qint32 nonNegative(const Variant& v)
{
    const qint32 n = toLong(v);
    if (n < 0)
        raise(ErrInvalidCall);
    return n;
}
// Reads the optional compare argument at index i. Missing or Empty means case-sensitive, values
// outside -1 to 2 raise, and of the accepted values only 1 ignores case.
Qt::CaseSensitivity compareMode(Args a, size_t i)
{
    if (a.size() <= i || a[i].isEmpty())
        return Qt::CaseSensitive;
    const qint32 mode = toLong(a[i]);
    if (mode < -1 || mode > 2)
        raise(ErrInvalidCall);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}
// Applies the length cap to a finished string. It is taken by value so that the caller can move it
// in and no copy is made.
Variant lengthChecked(QString s)
{
    if (s.size() > MaxStringLength)
        raise(ErrOutOfMemory);
    return Variant::string(std::move(s));
}

Variant fnLen(Args a) { return a[0].isNull() ? a[0] : Variant::lng(qint32(str(a[0]).size())); }
// A count beyond the end is fine: Left("abc", 9) gives "abc". With Null text the count is not even
// read.
Variant fnLeft(Args a) { if (a[0].isNull()) return a[0]; return Variant::string(str(a[0]).left(nonNegative(a[1]))); }
Variant fnRight(Args a) { if (a[0].isNull()) return a[0]; return Variant::string(str(a[0]).right(nonNegative(a[1]))); }
Variant fnMid(Args a)
{
    if (a[0].isNull())
        return a[0];
    const QString s = str(a[0]);
    const qint32 start = toLong(a[1]);
    if (start < 1)
        raise(ErrInvalidCall);
    // Start is 1-based, so Mid("hello", 2, 3) becomes mid(1, 3) and gives "ell". Without a length
    // the full size is passed, which Qt cuts off at the end of the text.
    const qint32 len = a.size() > 2 ? nonNegative(a[2]) : qint32(s.size());
    return Variant::string(s.mid(start - 1, len));
}

Variant fnInStr(Args a)
{
    qint32 start = 1;
    Args rest = a;
    // The argument count decides the layout: with three or more, the first is the start, so a
    // compare mode can be given only together with a start. Dropping it leaves rest as text,
    // search text and optional mode in both forms.
    if (a.size() >= 3) {
        if (a[0].isNull())
            raise(ErrInvalidNull);
        start = toLong(a[0]);
        if (start < 1)
            raise(ErrInvalidCall);
        rest = a.subspan(1);
    }
    if (anyNull(rest, 2))
        return Variant::null();
    const QString s1 = str(rest[0]), s2 = str(rest[1]);
    const Qt::CaseSensitivity cs = compareMode(rest, 2);
    // Tested before the empty search text, so a search in empty text gives 0 whatever is looked
    // for.
    if (start > s1.size())
        return Variant::lng(0);
    if (s2.isEmpty())
        return Variant::lng(start);
    // Converts between 1-based and 0-based positions: InStr(3, "banana", "an") searches from index
    // 2, hits index 3 and returns 4. A miss is -1 and so becomes 0.
    return Variant::lng(qint32(s1.indexOf(s2, start - 1, cs)) + 1);
}

Variant fnInStrRev(Args a)
{
    if (anyNull(a, 2))
        return Variant::null();
    const QString s1 = str(a[0]), s2 = str(a[1]);
    // Start is the third argument here, not the first as in InStr, and marks the last character a
    // match may cover.
    qint32 start = a.size() > 2 ? toLong(a[2]) : -1;
    if (start == 0 || start < -1)
        raise(ErrInvalidCall);
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    // -1 stands for the end of the text. For empty text start becomes 0, and both paths below then
    // return 0.
    if (start == -1)
        start = qint32(s1.size());
    if (start > s1.size())
        return Variant::lng(0);
    if (s2.isEmpty())
        return Variant::lng(start);
    // The last index where a match can begin and still end by start. InStrRev("banana", "an", 4)
    // gives from = 2, finds index 1 and returns 2; the hit at index 3 would reach position 5. A
    // negative value must stop here because lastIndexOf counts it back from the end.
    const qint64 from = qint64(start) - s2.size();
    if (from < 0)
        return Variant::lng(0);
    return Variant::lng(qint32(s1.lastIndexOf(s2, from, cs)) + 1);
}

Variant fnUCase(Args a) { return a[0].isNull() ? a[0] : Variant::string(str(a[0]).toUpper()); }
Variant fnLCase(Args a) { return a[0].isNull() ? a[0] : Variant::string(str(a[0]).toLower()); }

// Removes U+0020 only; tabs and line breaks stay, unlike with QString::trimmed. Comparing b with e
// keeps both scans inside the text when it is empty or all spaces.
QString trimSpaces(const QString& s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == u' ') ++b;
    if (right)
        while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}
Variant fnTrim(Args a) { return a[0].isNull() ? a[0] : Variant::string(trimSpaces(str(a[0]), true, true)); }
Variant fnLTrim(Args a) { return a[0].isNull() ? a[0] : Variant::string(trimSpaces(str(a[0]), true, false)); }
Variant fnRTrim(Args a) { return a[0].isNull() ? a[0] : Variant::string(trimSpaces(str(a[0]), false, true)); }

Variant fnReplace(Args a)
{
    if (anyNull(a, 3))
        raise(ErrInvalidNull);
    const QString s = str(a[0]), find = str(a[1]), with = str(a[2]);
    const qint32 start = a.size() > 3 ? toLong(a[3]) : 1;
    const qint32 count = a.size() > 4 ? toLong(a[4]) : -1;
    if (start < 1 || count < -1)
        raise(ErrInvalidCall);
    const Qt::CaseSensitivity cs = compareMode(a, 5);
    if (start > s.size())
        return Variant::string(QStringLiteral(""));
    // The result begins at start, and the text before it is dropped: Replace("banana", "a", "o",
    // 3) works on "nana" and gives "nono".
    QString rest = s.mid(start - 1);
    // An empty search text would match without moving pos, and the loop below would not advance,
    // so it is handled first.
    if (find.isEmpty() || count == 0)
        return Variant::string(rest);
    QString out;
    qsizetype pos = 0;
    qint32 done = 0;
    while (count == -1 || done < count) {
        const qsizetype hit = rest.indexOf(find, pos, cs);
        if (hit < 0)
            break;
        out += QStringView(rest).mid(pos, hit - pos);
        out += with;
        // Checked on each round so that growth stops soon after passing the cap. The tail added
        // after the loop is covered by lengthChecked.
        if (out.size() > MaxStringLength)
            raise(ErrOutOfMemory);
        // The search goes on behind the match in the source, so inserted text is never searched
        // again: replacing "aa" with "b" in "aaa" gives "ba".
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(rest).mid(pos);
    return lengthChecked(std::move(out));
}

// Builds a one-dimensional array. The bound is the highest index, so three parts give 2 and an
// empty list gives -1, which UBound then reports.
Variant stringArray(const QStringList& parts)
{
    auto arr = VBArray::create({qint32(parts.size()) - 1});
    for (qsizetype i = 0; i < parts.size(); ++i)
        arr->data[size_t(i)] = Variant::string(parts[i]);
    return Variant::array(std::move(arr));
}

Variant fnSplit(Args a)
{
    if (a[0].isNull())
        raise(ErrInvalidNull);
    const QString s = str(a[0]);
    const QString delim = a.size() > 1 ? str(a[1]) : QStringLiteral(" ");
    const qint32 count = a.size() > 2 ? toLong(a[2]) : -1;
    if (count < -1)
        raise(ErrInvalidCall);
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    // Empty text gives an array without elements, not one holding an empty string.
    if (s.isEmpty() || count == 0)
        return stringArray({});
    if (delim.isEmpty())
        return stringArray({s});
    QStringList parts;
    qsizetype pos = 0;
    // Stops one piece short of count because the remainder is added after the loop: Split("a,b,c",
    // ",", 2) cuts off "a" and leaves "b,c" as the second piece. A count of 1 skips the loop and
    // keeps the text whole.
    while (count == -1 || parts.size() < count - 1) {
        const qsizetype hit = s.indexOf(delim, pos, cs);
        if (hit < 0)
            break;
        parts << s.mid(pos, hit - pos);
        pos = hit + delim.size();
    }
    // Runs after a trailing delimiter too, so "a," gives "a" and an empty string.
    parts << s.mid(pos);
    return stringArray(parts);
}

Variant fnJoin(Args a)
{
    // The upper list has one entry per dimension, so this admits one-dimensional arrays only.
    if (!a[0].isArray() || a[0].arrayValue()->upper.size() != 1)
        raise(ErrTypeMismatch);
    const QString delim = a.size() > 1 ? str(a[1]) : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const Variant& v : a[0].arrayValue()->data) {
        // Uses a flag instead of testing for empty output, because an empty first element still
        // needs its delimiter: "" and "a" joined by a comma give ",a".
        if (!first)
            out += delim;
        first = false;
        // Null adds no text but keeps its place between the delimiters.
        if (!v.isNull())
            out += str(v);
        if (out.size() > MaxStringLength)
            raise(ErrOutOfMemory);
    }
    return Variant::string(out);
}

Variant fnSpace(Args a)
{
    const qint32 n = nonNegative(a[0]);
    // Must come before the QString is built, since that is where the memory is allocated.
    if (n > MaxStringLength)
        raise(ErrOutOfMemory);
    return Variant::string(QString(n, u' '));
}

Variant fnString(Args a)
{
    if (anyNull(a, 2))
        return Variant::null();
    const qint32 n = nonNegative(a[0]);
    if (n > MaxStringLength)
        raise(ErrOutOfMemory);
    QChar c;
    // The subtype matters: the string "65" repeats "6", while the number 65 repeats "A".
    if (a[1].isString()) {
        if (a[1].stringValue().isEmpty())
            raise(ErrInvalidCall);
        c = a[1].stringValue()[0];
    } else {
        // Only the low byte of a number counts: String(3, 321) uses 321 & 255 = 65 and gives
        // "AAA".
        c = QChar(char16_t(toLong(a[1]) & 0xFF));
    }
    return Variant::string(QString(n, c));
}

Variant fnStrComp(Args a)
{
    if (anyNull(a, 2))
        return Variant::null();
    const int c = str(a[0]).compare(str(a[1]), compareMode(a, 2));
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return Variant::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Shared by Asc and AscW, which have no answer for Null or empty text; the two cases raise
// different errors.
QChar firstChar(const Variant& v)
{
    if (v.isNull())
        raise(ErrInvalidNull);
    const QString s = str(v);
    if (s.isEmpty())
        raise(ErrInvalidCall);
    return s[0];
}
Variant fnAsc(Args a)
{
    const char16_t c = firstChar(a[0]).unicode();
    // Codes above 255 do not fit one byte and come back as the code of "?", 63.
    return Variant::integer(c < 256 ? c : '?');
}
// The code is read as signed 16 bits to fit an Integer, so U+FFFF gives -1 and U+8000 gives
// -32768.
Variant fnAscW(Args a) { return Variant::integer(qint16(firstChar(a[0]).unicode())); }
Variant fnChr(Args a)
{
    const qint32 n = toLong(a[0]);
    if (n < 0 || n > 255)
        raise(ErrInvalidCall);
    return Variant::string(QString(QChar(char16_t(n))));
}
Variant fnChrW(Args a)
{
    const qint32 n = toLong(a[0]);
    // Negative codes are accepted so that AscW results can be passed back: -1 & 0xFFFF is U+FFFF
    // again.
    if (n < -32768 || n > 65535)
        raise(ErrInvalidCall);
    return Variant::string(QString(QChar(char16_t(n & 0xFFFF))));
}

Variant fnCInt(Args a) { return Variant::integer(toInteger(a[0])); }
Variant fnCLng(Args a) { return Variant::lng(toLong(a[0])); }
Variant fnCDbl(Args a) { return Variant::dbl(toDouble(a[0])); }
Variant fnCStr(Args a) { return Variant::string(toString(a[0])); }
Variant fnCBool(Args a) { return Variant::boolean(toBool(a[0])); }
Variant fnCByte(Args a) { return Variant::byte(toByte(a[0])); }

// Int and Fix keep whole-number subtypes and give Double otherwise.
Variant wholePart(const Variant& v0, double (*f)(double))
{
    const Variant v = valueOf(v0);
    switch (v.type()) {
    case VarType::Null: return v;
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean: return Variant::integer(v.intValue());
    case VarType::Byte: case VarType::Integer: case VarType::Long: return v;
    // The callback is floor for Int and trunc for Fix, so -2.5 gives -3 or -2. Adding 0.0 turns a
    // negative zero, as from Fix(-0.5), into plain zero.
    default: return Variant::dbl(f(toDouble(v)) + 0.0);
    }
}
Variant fnInt(Args a) { return wholePart(a[0], [](double d) { return std::floor(d); }); }
Variant fnFix(Args a) { return wholePart(a[0], [](double d) { return std::trunc(d); }); }

Variant fnAbs(Args a)
{
    const Variant v = valueOf(a[0]);
    switch (v.type()) {
    case VarType::Null: return v;
    case VarType::Empty: return Variant::integer(0);
    // Widened to 64 bits first, since the absolute value of -32768 does not fit an Integer.
    case VarType::Boolean: case VarType::Integer: return Variant::fromInt64(std::abs(qint64(v.intValue())));
    case VarType::Byte: return v;
    case VarType::Long: {
        const qint64 r = std::abs(qint64(v.intValue()));
        // Only -2147483648 gets past the limit: its absolute value is one more than a Long can
        // hold, so it is returned as a Double.
        return r > INT32_MAX ? Variant::dbl(double(r)) : Variant::lng(qint32(r));
    }
    default: return Variant::dbl(std::fabs(toDouble(v)));
    }
}

Variant fnSgn(Args a)
{
    const double d = toDouble(a[0]);
    return Variant::integer(d > 0 ? 1 : d < 0 ? -1 : 0);
}

Variant fnRound(Args a)
{
    const Variant v = valueOf(a[0]);
    const qint32 places = a.size() > 1 ? toLong(a[1]) : 0;
    // Checked before the subtype is looked at, so negative places raise even when the value is
    // Null or already whole.
    if (places < 0)
        raise(ErrInvalidCall);
    switch (v.type()) {
    case VarType::Null: return v;
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean: return Variant::integer(v.intValue());
    case VarType::Byte: case VarType::Integer: case VarType::Long: return v;
    default: break;
    }
    const double d = toDouble(v);
    if (places == 0)
        return Variant::dbl(bankersRound(d) + 0.0);
    if (places > 15)
        return Variant::dbl(d);
    const double scale = std::pow(10.0, places);
    const double scaled = d * scale;
    // Scaling can overflow: 1e300 with 15 places would be 1e315, which is infinity in a Double, so
    // the input is returned unrounded.
    if (!std::isfinite(scaled))
        return Variant::dbl(d);
    // Round(1.26, 1) scales by 10 to 12.6, rounds to 13 and divides back to 1.3.
    return Variant::dbl(bankersRound(scaled) / scale + 0.0);
}

Variant radix(const Variant& v0, int base)
{
    const Variant v = valueOf(v0);
    if (v.isNull())
        return v;
    if (v.isEmpty())
        return Variant::string(QStringLiteral("0"));
    const bool narrow = v.type() == VarType::Integer || v.type() == VarType::Byte || v.type() == VarType::Boolean;
    const qint32 n = narrow ? v.intValue() : toLong(v);
    // Narrow subtypes are cut to 16 bits and widened without their sign, so in hex an Integer -1
    // gives FFFF while a Long -1 gives FFFFFFFF. Other subtypes, such as Double, are converted to
    // Long and use all 32 bits.
    const quint32 bits = narrow ? quint32(quint16(qint16(n))) : quint32(n);
    return Variant::string(QString::number(bits, base).toUpper());
}
Variant fnHex(Args a) { return radix(a[0], 16); }
Variant fnOct(Args a) { return radix(a[0], 8); }

Variant fnIsNumeric(Args a) { return Variant::boolean(isNumeric(a[0])); }
Variant fnIsEmpty(Args a) { return Variant::boolean(a[0].isEmpty()); }
Variant fnIsNull(Args a) { return Variant::boolean(a[0].isNull()); }
Variant fnIsObject(Args a) { return Variant::boolean(a[0].isObject()); }
Variant fnIsArray(Args a) { return Variant::boolean(a[0].isArray()); }
Variant fnTypeName(Args a) { return Variant::string(typeName(a[0])); }
Variant fnVarType(Args a) { return Variant::integer(varType(a[0])); }

// Checks the array and the optional dimension, which sits at index 1 of the argument list.
// Dimensions count from 1, so after this call the entry at dimension - 1 is known to exist.
const VBArray& arrayArg(const Variant& v, Args a)
{
    if (!v.isArray())
        raise(ErrTypeMismatch);
    const VBArray& arr = *v.arrayValue();
    const qint32 dim = a.size() > 1 ? toLong(a[1]) : 1;
    if (dim < 1 || size_t(dim) > arr.upper.size())
        raise(ErrSubscript);
    return arr;
}
Variant fnUBound(Args a)
{
    const VBArray& arr = arrayArg(a[0], a);
    return Variant::lng(arr.upper[size_t(a.size() > 1 ? toLong(a[1]) : 1) - 1]);
}
Variant fnLBound(Args a)
{
    // Called for its checks alone, so a non-array or a bad dimension still raises although the
    // answer is a constant.
    arrayArg(a[0], a);
    return Variant::lng(0);
}
Variant fnArray(Args a)
{
    // Array() without arguments gets the bound -1, like an empty Split.
    auto arr = VBArray::create({qint32(a.size()) - 1});
    std::copy(a.begin(), a.end(), arr->data.begin());
    return Variant::array(std::move(arr));
}

Variant fnCreateObject(Args) { raise(ErrCannotCreate); }

// Each entry holds name, fewest arguments, most arguments and function. Functions read their
// required arguments without testing the size, so lowering a minimum means adding a check to the
// function. Names must be lower-case, because lookup compares them exactly.
const Builtin table[] = {
    {"len", 1, 1, fnLen}, {"left", 2, 2, fnLeft}, {"right", 2, 2, fnRight}, {"mid", 2, 3, fnMid},
    {"instr", 2, 4, fnInStr}, {"instrrev", 2, 4, fnInStrRev}, {"ucase", 1, 1, fnUCase}, {"lcase", 1, 1, fnLCase},
    {"trim", 1, 1, fnTrim}, {"ltrim", 1, 1, fnLTrim}, {"rtrim", 1, 1, fnRTrim}, {"replace", 3, 6, fnReplace},
    {"split", 1, 4, fnSplit}, {"join", 1, 2, fnJoin}, {"space", 1, 1, fnSpace}, {"string", 2, 2, fnString},
    {"strcomp", 2, 3, fnStrComp}, {"asc", 1, 1, fnAsc}, {"ascw", 1, 1, fnAscW}, {"chr", 1, 1, fnChr},
    {"chrw", 1, 1, fnChrW}, {"cint", 1, 1, fnCInt}, {"clng", 1, 1, fnCLng}, {"cdbl", 1, 1, fnCDbl},
    {"cstr", 1, 1, fnCStr}, {"cbool", 1, 1, fnCBool}, {"cbyte", 1, 1, fnCByte}, {"int", 1, 1, fnInt},
    {"fix", 1, 1, fnFix}, {"abs", 1, 1, fnAbs}, {"sgn", 1, 1, fnSgn}, {"round", 1, 2, fnRound},
    {"hex", 1, 1, fnHex}, {"oct", 1, 1, fnOct}, {"isnumeric", 1, 1, fnIsNumeric}, {"isempty", 1, 1, fnIsEmpty},
    {"isnull", 1, 1, fnIsNull}, {"isobject", 1, 1, fnIsObject}, {"isarray", 1, 1, fnIsArray},
    {"typename", 1, 1, fnTypeName}, {"vartype", 1, 1, fnVarType}, {"ubound", 1, 2, fnUBound},
    {"lbound", 1, 2, fnLBound}, {"array", 0, 1 << 16, fnArray},
    // Scripts reach nothing but the nodes they are given.
    {"createobject", 1, 2, fnCreateObject}, {"getobject", 0, 2, fnCreateObject},
};

} // namespace

// Returns a position in the table. The map is filled by a static initialiser, so it is built once,
// on the first call.
int findBuiltin(const QString& lowerName)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(std::size(table)); ++i)
            h.insert(QString::fromLatin1(table[i].name), i);
        return h;
    }();
    return index.value(lowerName, -1);
}

// There is no range check: the index must come from a findBuiltin call that did not return -1.
const Builtin& builtin(int index) { return table[index]; }

// The output is written only on a hit, so the caller's variable keeps its content when the name is
// unknown. vbTrue and vbFalse are Integers here, not Booleans.
bool findConstant(const QString& lowerName, Variant& value)
{
    static const QHash<QString, Variant> constants = {
        {QStringLiteral("vbcrlf"), Variant::string(QStringLiteral("\r\n"))},
        {QStringLiteral("vbnewline"), Variant::string(QStringLiteral("\r\n"))},
        {QStringLiteral("vbcr"), Variant::string(QStringLiteral("\r"))},
        {QStringLiteral("vblf"), Variant::string(QStringLiteral("\n"))},
        {QStringLiteral("vbtab"), Variant::string(QStringLiteral("\t"))},
        {QStringLiteral("vbnullstring"), Variant::string(QStringLiteral(""))},
        {QStringLiteral("vbnullchar"), Variant::string(QString(QChar(0)))},
        {QStringLiteral("vbbinarycompare"), Variant::integer(0)},
        {QStringLiteral("vbtextcompare"), Variant::integer(1)},
        {QStringLiteral("vbtrue"), Variant::integer(-1)},
        {QStringLiteral("vbfalse"), Variant::integer(0)},
        {QStringLiteral("vbusedefault"), Variant::integer(-2)},
        {QStringLiteral("vbobjecterror"), Variant::lng(-2147221504)},
        {QStringLiteral("vbempty"), Variant::integer(0)},
        {QStringLiteral("vbnull"), Variant::integer(1)},
        {QStringLiteral("vbinteger"), Variant::integer(2)},
        {QStringLiteral("vblong"), Variant::integer(3)},
        {QStringLiteral("vbsingle"), Variant::integer(4)},
        {QStringLiteral("vbdouble"), Variant::integer(5)},
        {QStringLiteral("vbcurrency"), Variant::integer(6)},
        {QStringLiteral("vbdate"), Variant::integer(7)},
        {QStringLiteral("vbstring"), Variant::integer(8)},
        {QStringLiteral("vbobject"), Variant::integer(9)},
        {QStringLiteral("vberror"), Variant::integer(10)},
        {QStringLiteral("vbboolean"), Variant::integer(11)},
        {QStringLiteral("vbvariant"), Variant::integer(12)},
        {QStringLiteral("vbdataobject"), Variant::integer(13)},
        {QStringLiteral("vbbyte"), Variant::integer(17)},
        {QStringLiteral("vbarray"), Variant::integer(8192)},
    };
    auto it = constants.constFind(lowerName);
    if (it == constants.cend())
        return false;
    value = *it;
    return true;
}

} // namespace kivo::vbs
