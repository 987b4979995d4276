#pragma once

#include "vbscript/Variant.h"

#include <QString>
#include <vector>

namespace kivo::vbs {

enum class Tok : quint8 {
    End, Newline, Colon, Comma, Dot, LParen, RParen,
    Plus, Minus, Star, Slash, Backslash, Caret, Amp, Eq, Ne, Lt, Gt, Le, Ge,
    Ident, Number, String,
    // Reserved words.
    KwAnd, KwByRef, KwByVal, KwCall, KwCase, KwClass, KwConst, KwDim, KwDo, KwEach, KwElse, KwElseIf,
    KwEmpty, KwEnd, KwEqv, KwErase, KwExit, KwFalse, KwFor, KwFunction, KwGoTo, KwIf, KwImp, KwIn,
    KwIs, KwLet, KwLoop, KwMod, KwNew, KwNext, KwNot, KwNothing, KwNull, KwOn, KwOption, KwOr,
    KwPrivate, KwPublic, KwReDim, KwSelect, KwSet, KwSub, KwThen, KwTo, KwTrue, KwUntil, KwWend,
    KwWhile, KwWith, KwXor
};

struct Token {
    Tok kind = Tok::End;
    bool spaceBefore = false; // whitespace separates it from the previous token
    int line = 1;             // 1-based
    int column = 1;
    QString text;             // identifier as written (lower case in `lower`), string contents
    QString lower;

    // A Number's value (Integer, Long or Double), kept unboxed: a script has thousands of tokens
    // and few numbers.
    Variant number() const
    {
        switch (m_numberType) {
        case VarType::Integer: return Variant::integer(qint32(m_value));
        case VarType::Long: return Variant::lng(qint32(m_value));
        default: return Variant::dbl(m_value);
        }
    }
    void setNumber(const Variant& v)
    {
        m_numberType = v.type();
        m_value = v.type() == VarType::Double ? v.doubleValue() : double(v.intValue());
    }

private:
    VarType m_numberType = VarType::Empty;
    double m_value = 0;
};

// Splits a script into tokens; raises ScriptCompileError on an invalid character, number,
// string or identifier. A continued line (" _") yields no Newline.
std::vector<Token> tokenize(const QString& source);

} // namespace kivo::vbs
