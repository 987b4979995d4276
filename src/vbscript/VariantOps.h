#pragma once

#include "vbscript/Variant.h"

#include <QString>

namespace kivo::vbs {

// The language's conversions and operators on variants. All raise ScriptRuntimeError.

enum class BinOp {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    And, Or, Xor, Eqv, Imp
};

// Objects stand for their default value; Nothing raises 91.
Variant valueOf(const Variant& v);

// Round half to even.
double bankersRound(double d);
// A numeric string as the conversions accept it (spaces around, sign, decimals, exponent, &H/&O).
bool parseNumber(const QString& text, double& out);
QString formatDouble(double d);

double toDouble(const Variant& v);
qint32 toLong(const Variant& v);    // CLng: banker's rounding, 6 when out of range
qint32 toInteger(const Variant& v); // CInt
qint32 toByte(const Variant& v);    // CByte
bool toBool(const Variant& v);      // CBool
QString toString(const Variant& v); // CStr
// Conditions of If/While/Until: CBool, except that Null counts as False.
bool isTrue(const Variant& v);
bool isNumeric(const Variant& v);

QString typeName(const Variant& v);
int varType(const Variant& v);

// Comparisons honour the literal rule: a literal forces the other operand to its own type,
// otherwise a number is less than a string.
Variant binary(BinOp op, const Variant& a, const Variant& b, bool aLiteral = false, bool bLiteral = false);
Variant negate(const Variant& v);
Variant logicalNot(const Variant& v);
// -1, 0, 1 for a < b, a == b, a > b; Null when either is Null. Used by Select Case too.
Variant compare(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral);

} // namespace kivo::vbs
