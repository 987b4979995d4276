/*
 * Evaluates the script's operators and converts values between subtypes. A binary operator enters
 * through binary, which settles Null and hands the operands to the arithmetic, logical or
 * comparison helpers; these reduce each operand to a small struct or a plain value, compute in a
 * wider type, and then choose the subtype of the result. Objects take part through their default
 * value, fetched by valueOf. Conversions that cannot succeed leave through raise, while
 * parseNumber reports failure by its return value so that callers can choose another reading of
 * the text.
 */
#include "vbscript/VariantOps.h"

#include "vbscript/HostObject.h"
#include "vbscript/ScriptErrors.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace kivo::vbs {

namespace {

// Numeric width of an arithmetic operand; Empty takes the other operand's width.
enum Rank { RankEmpty = -1, RankByte = 0, RankInteger = 1, RankLong = 2, RankDouble = 3 };

struct Num {
    // Decides which value field counts: d for RankDouble, where i stays 0, and i for the other
    // ranks.
    Rank rank;
    qint64 i = 0;
    double d = 0;
};

// Strings turn into Double whatever they contain, so "2" * 3 is the Double 6. The recursion for
// objects goes one level deep, because valueOf does not return an object.
Num toNum(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return {RankEmpty, 0, 0};
    case VarType::Boolean: case VarType::Integer: return {RankInteger, v.intValue(), double(v.intValue())};
    case VarType::Byte: return {RankByte, v.intValue(), double(v.intValue())};
    case VarType::Long: return {RankLong, v.intValue(), double(v.intValue())};
    case VarType::Double: return {RankDouble, 0, v.doubleValue()};
    case VarType::String: {
        double d;
        if (!parseNumber(v.stringValue(), d))
            raise(ErrTypeMismatch);
        return {RankDouble, 0, d};
    }
    case VarType::Object: return toNum(valueOf(v));
    default: raise(ErrTypeMismatch);
    }
}

// Turns infinity and NaN into an overflow error, and a negative zero into plain zero.
Variant checkedDouble(double d)
{
    if (!std::isfinite(d))
        raise(ErrOverflow);
    return Variant::dbl(d == 0 ? 0.0 : d);
}

// The result at the given width, widened Byte → Integer → Long → Double when it does not fit.
Variant integerResult(qint64 r, Rank rank)
{
    // Byte 200 + 100 gives 300 and moves on to Integer; Byte 5 - 10 gives -5, which a Byte cannot
    // hold either. Integer 200 * 200 gives 40000 and ends up a Long.
    if (rank == RankByte && r >= 0 && r <= 255)
        return Variant::byte(qint32(r));
    if (rank <= RankInteger && r >= -32768 && r <= 32767)
        return Variant::integer(qint32(r));
    if (r >= INT32_MIN && r <= INT32_MAX)
        return Variant::lng(qint32(r));
    return Variant::dbl(double(r));
}

Variant arithmetic(BinOp op, const Variant& a, const Variant& b)
{
    Num x = toNum(a), y = toNum(b);
    Rank rank = std::max({x.rank, y.rank, RankEmpty});
    // Two Empty operands have no width to borrow, so Empty * Empty is the Integer 0.
    if (rank == RankEmpty)
        rank = RankInteger;
    if (rank == RankDouble) {
        double p = x.rank == RankDouble ? x.d : double(x.i);
        double q = y.rank == RankDouble ? y.d : double(y.i);
        switch (op) {
        case BinOp::Add: return checkedDouble(p + q);
        case BinOp::Sub: return checkedDouble(p - q);
        default: return checkedDouble(p * q);
        }
    }
    // Both operands fit in 32 bits here, so even a product stays within 2^62 and the 64-bit
    // arithmetic cannot overflow.
    switch (op) {
    case BinOp::Add: return integerResult(x.i + y.i, rank);
    case BinOp::Sub: return integerResult(x.i - y.i, rank);
    default: return integerResult(x.i * y.i, rank);
    }
}

// Operand of \ and Mod: rounded to a whole number first.
struct IntOperand {
    Rank rank;
    qint64 v;
};

// Doubles, strings and objects pass through toLong, which rounds halves to even and raises an
// overflow outside the Long range: 7.5 becomes 8 and 2.5 becomes 2.
IntOperand toIntOperand(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return {RankEmpty, 0};
    case VarType::Boolean: case VarType::Integer: return {RankInteger, v.intValue()};
    case VarType::Byte: return {RankByte, v.intValue()};
    case VarType::Long: return {RankLong, v.intValue()};
    default: return {RankLong, toLong(v)};
    }
}

Variant integerDivision(BinOp op, const Variant& a, const Variant& b)
{
    IntOperand x = toIntOperand(a), y = toIntOperand(b);
    Rank rank = std::max({x.rank, y.rank, RankEmpty});
    if (rank == RankEmpty)
        rank = RankInteger;
    // Tested after rounding, so a divisor of 0.4 counts as zero here although / accepts it.
    if (y.v == 0)
        raise(ErrDivisionByZero);
    qint64 r = op == BinOp::IntDiv ? x.v / y.v : x.v % y.v;
    if (r > INT32_MAX)
        raise(ErrOverflow);
    return integerResult(r, rank);
}

// The quotient is a Double even for whole operands: 6 / 2 is the Double 3. A zero divisor has two
// outcomes, overflow for 0 / 0 and division by zero for any other dividend.
Variant divide(const Variant& a, const Variant& b)
{
    double p = toDouble(a.isEmpty() ? Variant::integer(0) : a);
    double q = toDouble(b.isEmpty() ? Variant::integer(0) : b);
    if (q == 0)
        raise(p == 0 ? ErrOverflow : ErrDivisionByZero);
    return checkedDouble(p / q);
}

Variant power(const Variant& a, const Variant& b)
{
    double p = toDouble(a.isEmpty() ? Variant::integer(0) : a);
    double q = toDouble(b.isEmpty() ? Variant::integer(0) : b);
    double r = std::pow(p, q);
    // A negative base with a fractional exponent, such as (-8) ^ 0.5, yields NaN. It has to be
    // caught before checkedDouble, which would report it as an overflow.
    if (std::isnan(r))
        raise(ErrInvalidCall);
    return checkedDouble(r);
}

// Operand of the logical operators.
struct Logic {
    bool null = false;
    // Set for Booleans and for the words true and false in a string; v is then -1 or 0. It is kept
    // apart from rank so that logicResult can tell a Boolean from an Integer.
    bool boolean = false;
    Rank rank = RankInteger;
    qint32 v = 0;
};

Logic toLogic(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null: return {true, false, RankInteger, 0};
    case VarType::Empty: return {false, false, RankEmpty, 0};
    case VarType::Boolean: return {false, true, RankInteger, v.intValue()};
    case VarType::Byte: return {false, false, RankByte, v.intValue()};
    case VarType::Integer: return {false, false, RankInteger, v.intValue()};
    case VarType::Long: return {false, false, RankLong, v.intValue()};
    case VarType::String: {
        double d;
        // A numeric string becomes a rounded Long, so "2.5" acts as 2. Other text has to be true
        // or false, or toBool raises a type mismatch.
        if (parseNumber(v.stringValue(), d))
            return {false, false, RankLong, toLong(Variant::dbl(d))};
        return {false, true, RankInteger, toBool(v) ? -1 : 0};
    }
    case VarType::Object: return toLogic(valueOf(v));
    default: return {false, false, RankLong, toLong(v)};
    }
}

Variant logicResult(qint32 r, const Logic& x, const Logic& y)
{
    // Boolean comes out only when neither side is a plain number. In a mix a Boolean counts as an
    // Integer: True And Byte 5 is the Integer 5.
    if ((x.boolean || x.null) && (y.boolean || y.null))
        return Variant::boolean(r != 0);
    Rank rank = std::max({x.boolean ? RankInteger : x.rank, y.boolean ? RankInteger : y.rank, RankEmpty});
    // A Null operand carries RankInteger as a placeholder. Taking the other side's width instead
    // keeps Null And Byte 0 a Byte.
    if (x.null) rank = y.boolean ? RankInteger : y.rank;
    if (y.null) rank = x.boolean ? RankInteger : x.rank;
    switch (rank) {
    // Complements in Eqv and Imp set the bits above the low eight, so they are masked off: Byte 1
    // Eqv Byte 1 computes -1 and returns 255.
    case RankByte: return Variant::byte(r & 0xFF);
    case RankEmpty: case RankInteger: return Variant::integer(qint16(r));
    default: return Variant::lng(r);
    }
}

// A Byte has all its bits set at 255, the other widths at -1.
bool allBits(const Logic& x) { return x.rank == RankByte ? (x.v & 0xFF) == 0xFF : x.v == -1; }

Variant logical(BinOp op, const Variant& a, const Variant& b)
{
    Logic x = toLogic(a), y = toLogic(b);
    // With one Null the result is known only if the other operand settles every bit alone: False
    // And Null is False, True Or Null is True. Otherwise, and for Xor and Eqv throughout, the
    // result is Null.
    if (x.null || y.null) {
        const Logic& other = x.null ? y : x;
        if (x.null && y.null)
            return Variant::null();
        switch (op) {
        case BinOp::And:
            return other.v == 0 ? logicResult(0, x, y) : Variant::null();
        case BinOp::Or:
            return allBits(other) ? logicResult(other.v, x, y) : Variant::null();
        case BinOp::Imp:
            if (x.null) // Null Imp b
                return allBits(y) ? logicResult(y.v, x, y) : Variant::null();
            // Here the right side is Null. A left side of 0 implies anything, so the result is ~0,
            // all bits set; False Imp Null is True.
            return x.v == 0 ? logicResult(~x.v, x, y) : Variant::null();
        default:
            return Variant::null();
        }
    }
    switch (op) {
    case BinOp::And: return logicResult(x.v & y.v, x, y);
    case BinOp::Or: return logicResult(x.v | y.v, x, y);
    case BinOp::Xor: return logicResult(x.v ^ y.v, x, y);
    case BinOp::Eqv: return logicResult(~(x.v ^ y.v), x, y);
    // Imp is computed as (Not a) Or b.
    default: return logicResult(~x.v | y.v, x, y);
    }
}

// CmpNull lies outside the ordering; callers must test for it before they read the value as less,
// equal or greater.
enum Cmp { Less = -1, Equal = 0, Greater = 1, CmpNull = 2 };

int cmpDouble(double a, double b) { return a < b ? Less : a > b ? Greater : Equal; }
int cmpString(const QString& a, const QString& b)
{
    // Compares by character code, so "B" sorts before "a". The result is reduced to a Cmp value
    // because callers test for those exact constants.
    int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? Less : c > 0 ? Greater : Equal;
}
double numberOf(const Variant& v) { return v.type() == VarType::Double ? v.doubleValue() : double(v.intValue()); }

// Orders two values; aLit and bLit say whether an operand counts as a literal, which matters only
// when a number meets a string.
int compareValues(const Variant& a0, const Variant& b0, bool aLit, bool bLit)
{
    if (a0.isNull() || b0.isNull())
        return CmpNull;
    const Variant a = a0.isObject() ? valueOf(a0) : a0;
    const Variant b = b0.isObject() ? valueOf(b0) : b0;
    // Repeats the Null test because an object's default value may itself be Null.
    if (a.isNull() || b.isNull())
        return CmpNull;
    if (a.isArray() || b.isArray())
        raise(ErrTypeMismatch);
    if (a.isNumber() && b.isNumber())
        return cmpDouble(numberOf(a), numberOf(b));
    if (a.isString() && b.isString())
        return cmpString(a.stringValue(), b.stringValue());
    if (a.isEmpty() && b.isEmpty())
        return Equal;
    // Empty adapts to its partner: it equals "" beside a string and 0 beside a number.
    if (a.isEmpty())
        return b.isString() ? cmpString(QString(), b.stringValue()) : cmpDouble(0, numberOf(b));
    if (b.isEmpty())
        return a.isString() ? cmpString(a.stringValue(), QString()) : cmpDouble(numberOf(a), 0);
    // One number, one string.
    const bool aIsString = a.isString();
    const bool stringLit = aIsString ? aLit : bLit;
    const bool numberLit = aIsString ? bLit : aLit;
    // A string literal forces a text comparison, so 10 sorts before "9". It is tested first and
    // therefore wins when both flags are set.
    if (stringLit)
        return cmpString(toString(a), toString(b));
    // A number literal forces a numeric comparison; text that does not parse raises a type
    // mismatch.
    if (numberLit)
        return cmpDouble(toDouble(a), toDouble(b));
    // Without a literal the contents are ignored and the number is less than the string, so
    // variables holding 5 and "5" are unequal.
    return aIsString ? Greater : Less;
}

bool identityEqual(const Variant& a, const Variant& b)
{
    if (!a.isObject() || !b.isObject())
        raise(ErrObjectRequired);
    // Nothing equals only Nothing. Past this point both pointers are set, and two distinct ones
    // still match if they report the same identity().
    if (!a.objectValue() || !b.objectValue())
        return a.objectValue() == b.objectValue();
    return a.objectValue()->identity() == b.objectValue()->identity();
}

} // namespace

// Other values pass through unchanged, Null included. Refusing a default value that is itself an
// object lets callers recurse on the result without risk of a loop.
Variant valueOf(const Variant& v)
{
    if (!v.isObject())
        return v;
    if (!v.objectValue())
        raise(ErrObjectNotSet);
    Variant r = v.objectValue()->getDefault({});
    if (r.isObject())
        raise(ErrTypeMismatch);
    return r;
}

// 2.5 gives 2 and 3.5 gives 4. Changing the floating-point rounding mode would change this and
// every conversion built on it.
double bankersRound(double d)
{
    return std::nearbyint(d); // the default rounding mode rounds half to even
}

// Accepts blanks around a decimal number or an &H, &O or bare & literal. Read out only after a
// true return, since a failed parse may have written to it.
bool parseNumber(const QString& text, double& out)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (p < end && space(*p)) ++p;
    while (end > p && space(end[-1])) --end;
    if (p == end)
        return false;
    if (*p == u'&' && end - p >= 2) {
        int base = 8;
        ++p;
        if (*p == u'h' || *p == u'H') { base = 16; ++p; }
        else if (*p == u'o' || *p == u'O') ++p;
        if (p == end)
            return false;
        quint64 v = 0;
        for (; p < end; ++p) {
            // The value 99 is beyond both bases and so marks a bad character. Digits of other
            // scripts pass isDigit, but their distance from '0' is also too large.
            int digit = p->isDigit() ? p->unicode() - u'0'
                : (base == 16 && p->toLower() >= u'a' && p->toLower() <= u'f') ? p->toLower().unicode() - u'a' + 10 : 99;
            if (digit >= base)
                return false;
            v = v * base + digit;
            // Checked after each digit, long before v could overflow 64 bits.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        // Values up to 16 bits are read as signed 16-bit, larger ones as signed 32-bit: &HFFFF is
        // -1, &H10000 is 65536 and &HFFFFFFFF is -1 again.
        out = v <= 0xFFFF ? double(qint16(quint16(v))) : double(qint32(quint32(v)));
        return true;
    }
    QByteArray ascii;
    ascii.reserve(end - p);
    const QChar* q = p;
    if (q < end && (*q == u'+' || *q == u'-')) ascii.append(char((q++)->unicode()));
    bool digits = false;
    while (q < end && q->unicode() >= '0' && q->unicode() <= '9') { ascii.append(char((q++)->unicode())); digits = true; }
    if (q < end && *q == u'.') {
        ascii.append('.');
        ++q;
        while (q < end && q->unicode() >= '0' && q->unicode() <= '9') { ascii.append(char((q++)->unicode())); digits = true; }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits)
        return false;
    if (q < end && (*q == u'e' || *q == u'E' || *q == u'd' || *q == u'D')) {
        ascii.append('e');
        ++q;
        if (q < end && (*q == u'+' || *q == u'-')) ascii.append(char((q++)->unicode()));
        bool expDigits = false;
        while (q < end && q->unicode() >= '0' && q->unicode() <= '9') { ascii.append(char((q++)->unicode())); expDigits = true; }
        if (!expDigits)
            return false;
    }
    if (q != end)
        return false;
    bool ok = false;
    out = ascii.toDouble(&ok);
    // A number too large for a double, such as "1e999", counts as not numeric rather than as an
    // overflow.
    return ok && std::isfinite(out);
}

QString formatDouble(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    // Whole numbers below 1e15 print without an exponent, and the bound keeps the cast to qint64
    // in range. The rest get 15 significant digits, which shows 0.1 + 0.2 as 0.3 and 1e15 as
    // 1E+15.
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", d);
    return QString::fromLatin1(buf);
}

double toDouble(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Double: return v.doubleValue();
    case VarType::Boolean: case VarType::Byte: case VarType::Integer: case VarType::Long: return v.intValue();
    case VarType::String: {
        double d;
        if (!parseNumber(v.stringValue(), d))
            raise(ErrTypeMismatch);
        return d;
    }
    case VarType::Object: return toDouble(valueOf(v));
    default: raise(ErrTypeMismatch);
    }
}

namespace {
// Converts to a whole number and checks it against the bounds of the target subtype; lo and hi are
// both allowed.
qint32 roundedInRange(const Variant& v, double lo, double hi)
{
    if (v.type() != VarType::Double && v.type() != VarType::String && v.type() != VarType::Object) {
        // Null and arrays must be turned away before intValue, which would read as 0 for them. For
        // Empty that 0 is the wanted result.
        if (v.isNull()) raise(ErrInvalidNull);
        if (v.isArray()) raise(ErrTypeMismatch);
        qint32 i = v.intValue();
        if (i < lo || i > hi) raise(ErrOverflow);
        return i;
    }
    double r = bankersRound(toDouble(v));
    // The range applies after rounding: as a Byte, 255.4 becomes 255 but 255.5 rounds to 256 and
    // overflows. Written as a negation, the test also rejects NaN, and it must come before the
    // cast.
    if (!(r >= lo && r <= hi))
        raise(ErrOverflow);
    return qint32(r);
}
} // namespace

qint32 toLong(const Variant& v) { return roundedInRange(v, -2147483648.0, 2147483647.0); }
qint32 toInteger(const Variant& v) { return roundedInRange(v, -32768, 32767); }
qint32 toByte(const Variant& v) { return roundedInRange(v, 0, 255); }

bool toBool(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return false;
    case VarType::Null: raise(ErrInvalidNull);
    // No rounding takes place, so 0.4 is true here, while toLogic would round it to 0.
    case VarType::Double: return v.doubleValue() != 0;
    case VarType::Boolean: case VarType::Byte: case VarType::Integer: case VarType::Long: return v.intValue() != 0;
    case VarType::String: {
        const QString s = v.stringValue().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        double d;
        if (!parseNumber(s, d))
            raise(ErrTypeMismatch);
        return d != 0;
    }
    case VarType::Object: return toBool(valueOf(v));
    default: raise(ErrTypeMismatch);
    }
}

QString toString(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return QStringLiteral("");
    case VarType::Null: raise(ErrInvalidNull);
    case VarType::Boolean: return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Byte: case VarType::Integer: case VarType::Long: return QString::number(v.intValue());
    case VarType::Double: return formatDouble(v.doubleValue());
    case VarType::String: return v.stringValue();
    case VarType::Object: return toString(valueOf(v));
    default: raise(ErrTypeMismatch);
    }
}

// Unlike toBool, takes Null as false instead of raising. An object's default value is fetched once
// and gets the same treatment.
bool isTrue(const Variant& v)
{
    if (v.isNull())
        return false;
    if (v.isObject()) {
        Variant d = valueOf(v);
        return !d.isNull() && toBool(d);
    }
    return toBool(v);
}

bool isNumeric(const Variant& v)
{
    double d;
    switch (v.type()) {
    case VarType::Empty: case VarType::Boolean: case VarType::Byte: case VarType::Integer: case VarType::Long:
    case VarType::Double:
        return true;
    // Text counts as numeric exactly when parseNumber accepts it. Objects give false without their
    // default value being read.
    case VarType::String: return parseNumber(v.stringValue(), d);
    default: return false;
    }
}

QString typeName(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Byte: return QStringLiteral("Byte");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Long: return QStringLiteral("Long");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::String: return QStringLiteral("String");
    case VarType::Object: return v.objectValue() ? v.objectValue()->typeName() : QStringLiteral("Nothing");
    case VarType::Array: return QStringLiteral("Variant()");
    }
    return QString();
}

// The enumerators double as the returned numbers, so renumbering VarType changes this result.
int varType(const Variant& v) { return int(v.type()); }

Variant compare(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral)
{
    int c = compareValues(a, b, aLiteral, bLiteral);
    return c == CmpNull ? Variant::null() : Variant::integer(c);
}

Variant binary(BinOp op, const Variant& a, const Variant& b, bool aLit, bool bLit)
{
    // Is, Concat, the logical operators and the comparisons come first because each has its own
    // rule for Null, which the general Null test further down would override.
    switch (op) {
    case BinOp::Is:
        return Variant::boolean(identityEqual(a, b));
    case BinOp::Concat:
        if (a.isNull() && b.isNull())
            return Variant::null();
        // A single Null joins as an empty string; it must be replaced here because toString raises
        // on Null.
        return Variant::string((a.isNull() ? QString() : toString(a)) + (b.isNull() ? QString() : toString(b)));
    case BinOp::And: case BinOp::Or: case BinOp::Xor: case BinOp::Eqv: case BinOp::Imp:
        return logical(op, a, b);
    case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Gt: case BinOp::Le: case BinOp::Ge: {
        int c = compareValues(a, b, aLit, bLit);
        if (c == CmpNull)
            return Variant::null();
        switch (op) {
        case BinOp::Eq: return Variant::boolean(c == Equal);
        case BinOp::Ne: return Variant::boolean(c != Equal);
        case BinOp::Lt: return Variant::boolean(c == Less);
        case BinOp::Gt: return Variant::boolean(c == Greater);
        case BinOp::Le: return Variant::boolean(c != Greater);
        default: return Variant::boolean(c != Less);
        }
    }
    default:
        break;
    }
    // Tested before any conversion, so Null / 0 is Null and not an error.
    if (a.isNull() || b.isNull())
        return Variant::null();
    switch (op) {
    case BinOp::Add: {
        // The choice between joining and adding depends on the default values, so objects are
        // resolved first; passing x and y on avoids fetching them again.
        const Variant x = valueOf(a), y = valueOf(b);
        if (x.isNull() || y.isNull())
            return Variant::null();
        // "1" + "2" joins to "12", while "1" + 2 adds to the Double 3. Empty joins as nothing
        // beside a string, but two Empty operands go on to arithmetic and give 0.
        if ((x.isString() || x.isEmpty()) && (y.isString() || y.isEmpty()) && (x.isString() || y.isString()))
            return Variant::string(x.stringValue() + y.stringValue());
        return arithmetic(op, x, y);
    }
    case BinOp::Sub: case BinOp::Mul: return arithmetic(op, a, b);
    case BinOp::Div: return divide(a, b);
    case BinOp::IntDiv: case BinOp::Mod: return integerDivision(op, a, b);
    case BinOp::Pow: return power(a, b);
    default: raise(ErrSyntax);
    }
}

Variant negate(const Variant& v0)
{
    const Variant v = valueOf(v0);
    switch (v.type()) {
    case VarType::Null: return v;
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean: case VarType::Byte: case VarType::Integer:
        // Negating in 64 bits lets the result widen: Integer -32768 becomes the Long 32768, and
        // Long -2147483648 becomes a Double. True, stored as -1, becomes the Integer 1.
        return integerResult(-qint64(v.intValue()), RankInteger);
    case VarType::Long: return integerResult(-qint64(v.intValue()), RankLong);
    case VarType::Double: return Variant::dbl(-v.doubleValue());
    case VarType::String: return Variant::dbl(-toDouble(v));
    default: raise(ErrTypeMismatch);
    }
}

Variant logicalNot(const Variant& v)
{
    Logic x = toLogic(v);
    if (x.null)
        return Variant::null();
    if (x.boolean)
        return Variant::boolean(x.v == 0);
    // The complement keeps the operand's width: Not 5 is -6 as an Integer and 250 as a Byte. Empty
    // falls to the default and gives the Integer -1.
    switch (x.rank) {
    case RankByte: return Variant::byte(~x.v & 0xFF);
    case RankLong: return Variant::lng(~x.v);
    default: return Variant::integer(qint16(~x.v));
    }
}

} // namespace kivo::vbs
