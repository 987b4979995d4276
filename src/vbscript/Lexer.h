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
    Variant number;
};

// Splits a script into tokens; raises ScriptCompileError on an invalid character, number,
// string or identifier. A continued line (" _") yields no Newline.
std::vector<Token> tokenize(const QString& source);

} // namespace kivo::vbs
