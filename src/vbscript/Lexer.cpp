/*
 * Turns script text into the list of tokens that the parser walks. tokenize() builds a Lexer over
 * the source, and its run() looks at the first character of each token, then calls a helper that
 * consumes the rest by moving the shared position m_i. Line number and line start move along, so
 * tokens and errors carry 1-based positions. Words go through a cache of names, which also settles
 * whether they are reserved. The list ends with an End token; bad input throws, so no partial list
 * is returned.
 */
#include "vbscript/Lexer.h"

#include "vbscript/ScriptErrors.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace kivo::vbs {

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, Tok>& keywords()
{
    // Built once, on the first call. The keys are lower case, so a word must be folded before the
    // lookup. Words such as step, preserve and explicit are not listed: they arrive as plain
    // identifiers and the parser tells them by position.
    static const QHash<QString, Tok> table = {
        {u"and"_qs, Tok::KwAnd}, {u"byref"_qs, Tok::KwByRef}, {u"byval"_qs, Tok::KwByVal},
        {u"call"_qs, Tok::KwCall}, {u"case"_qs, Tok::KwCase}, {u"class"_qs, Tok::KwClass},
        {u"const"_qs, Tok::KwConst}, {u"dim"_qs, Tok::KwDim}, {u"do"_qs, Tok::KwDo},
        {u"each"_qs, Tok::KwEach}, {u"else"_qs, Tok::KwElse}, {u"elseif"_qs, Tok::KwElseIf},
        {u"empty"_qs, Tok::KwEmpty}, {u"end"_qs, Tok::KwEnd}, {u"eqv"_qs, Tok::KwEqv},
        {u"erase"_qs, Tok::KwErase}, {u"exit"_qs, Tok::KwExit}, {u"false"_qs, Tok::KwFalse},
        {u"for"_qs, Tok::KwFor}, {u"function"_qs, Tok::KwFunction}, {u"goto"_qs, Tok::KwGoTo},
        {u"if"_qs, Tok::KwIf}, {u"imp"_qs, Tok::KwImp}, {u"in"_qs, Tok::KwIn}, {u"is"_qs, Tok::KwIs},
        {u"let"_qs, Tok::KwLet}, {u"loop"_qs, Tok::KwLoop}, {u"mod"_qs, Tok::KwMod},
        {u"new"_qs, Tok::KwNew}, {u"next"_qs, Tok::KwNext}, {u"not"_qs, Tok::KwNot},
        {u"nothing"_qs, Tok::KwNothing}, {u"null"_qs, Tok::KwNull}, {u"on"_qs, Tok::KwOn},
        {u"option"_qs, Tok::KwOption}, {u"or"_qs, Tok::KwOr}, {u"private"_qs, Tok::KwPrivate},
        {u"public"_qs, Tok::KwPublic}, {u"redim"_qs, Tok::KwReDim}, {u"select"_qs, Tok::KwSelect},
        {u"set"_qs, Tok::KwSet}, {u"sub"_qs, Tok::KwSub}, {u"then"_qs, Tok::KwThen},
        {u"to"_qs, Tok::KwTo}, {u"true"_qs, Tok::KwTrue}, {u"until"_qs, Tok::KwUntil},
        {u"wend"_qs, Tok::KwWend}, {u"while"_qs, Tok::KwWhile}, {u"with"_qs, Tok::KwWith},
        {u"xor"_qs, Tok::KwXor},
    };
    return table;
}

// Counted in UTF-16 units for plain and bracketed names alike, without the brackets: 255 pass, 256
// fail.
constexpr int MaxIdentifier = 255;

bool isIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    return c.isLetter();
}
bool isIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    return c.isLetterOrNumber();
}
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s), m_n(int(s.size())) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        out.reserve(size_t(m_n / 4) + 2);
        bool space = false;
        while (m_i < m_n) {
            const QChar c = m_s[m_i];
            if (c == u' ' || c == u'\t' || c == QChar(0xA0) || c == u'\f' || c == u'\v') {
                ++m_i;
                space = true;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                newline(out);
                space = false;
                continue;
            }
            if (c == u'\'') {
                skipComment();
                continue;
            }
            // A joined line counts as a space, so a .5 that starts the next line is read as a
            // number and not as a member access.
            if (c == u'_' && continuation()) {
                space = true;
                continue;
            }
            Token t;
            t.line = m_line;
            t.column = m_i - m_lineStart + 1;
            t.spaceBefore = space;
            space = false;
            if (isIdentStart(c)) {
                identifier(t);
                // Rem is not in the keyword table, so it comes back as an identifier and is turned
                // into a comment here. [rem] takes the bracket branch below and stays a name.
                if (t.kind == Tok::Ident && t.lower == u"rem" && (m_i >= m_n || !isIdentChar(m_s[m_i]))) {
                    skipComment();
                    continue;
                }
            } else if (c == u'[') {
                bracketIdentifier(t);
            } else if (isDigit(c) || (c == u'.' && m_i + 1 < m_n && isDigit(m_s[m_i + 1]) && !memberDotContext(out, t))) {
                decimal(t);
            } else if (c == u'&' && m_i + 1 < m_n && (m_s[m_i + 1].toLower() == u'h' || m_s[m_i + 1].toLower() == u'o' || isDigit(m_s[m_i + 1]))
                       && radixLiteral(t)) {
            } else if (c == u'"') {
                string(t);
            } else {
                // A & that radixLiteral() declined also ends up here and becomes Amp.
                punctuation(t, c);
            }
            out.push_back(std::move(t));
        }
        // The parser reads its current token without a bounds check and stops advancing on the
        // last one, so this token must be there even for an empty source.
        Token end;
        end.kind = Tok::End;
        end.line = m_line;
        end.column = m_i - m_lineStart + 1;
        out.push_back(end);
        return out;
    }

private:
    [[noreturn]] void fail(int number) { throw ScriptCompileError(number, m_line, m_i - m_lineStart + 1); }

    void newline(std::vector<Token>& out)
    {
        Token t;
        t.kind = Tok::Newline;
        t.line = m_line;
        t.column = m_i - m_lineStart + 1;
        if (m_s[m_i] == u'\r' && m_i + 1 < m_n && m_s[m_i + 1] == u'\n')
            ++m_i;
        ++m_i;
        ++m_line;
        m_lineStart = m_i;
        // A run of blank or comment-only lines gives one Newline, while m_line has already counted
        // each of them.
        if (out.empty() || out.back().kind != Tok::Newline)
            out.push_back(std::move(t));
    }

    void skipComment()
    {
        while (m_i < m_n && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
    }

    // "_" followed by nothing but blanks up to the end of the line joins the next line.
    bool continuation()
    {
        // After a name the underscore needs a blank before it, because identifier() takes foo_ as
        // one word. On false m_i is unchanged, and the underscore goes on to punctuation(), which
        // rejects it.
        int j = m_i + 1;
        while (j < m_n && (m_s[j] == u' ' || m_s[j] == u'\t'))
            ++j;
        if (j < m_n && m_s[j] != u'\r' && m_s[j] != u'\n')
            return false;
        if (j < m_n && m_s[j] == u'\r' && j + 1 < m_n && m_s[j + 1] == u'\n')
            ++j;
        m_i = j < m_n ? j + 1 : j;
        ++m_line;
        m_lineStart = m_i;
        return true;
    }

    // ".5" after a name or ")" is a member access, not a number.
    static bool memberDotContext(const std::vector<Token>& out, const Token& t)
    {
        return !out.empty() && !t.spaceBefore && (out.back().kind == Tok::Ident || out.back().kind == Tok::RParen);
    }

    void identifier(Token& t)
    {
        const int start = m_i;
        while (m_i < m_n && isIdentChar(m_s[m_i]))
            ++m_i;
        if (m_i - start > MaxIdentifier)
            fail(ErrIdentifierTooLong);
        const Name& name = named(QStringView(m_s).mid(start, m_i - start));
        t.text = name.text;
        t.lower = name.lower;
        t.kind = name.kind;
    }

    // A script repeats its names many times: each is made once, and its tokens share it.
    struct Name {
        QString text, lower;
        Tok kind = Tok::Ident; // a reserved word's own kind
    };
    // The returned reference points into the hash, so the caller copies what it needs before
    // another name is inserted, which may move the entries. The key is the spelling: Foo and foo
    // are separate entries with the same lower-case form.
    const Name& named(QStringView written)
    {
        auto it = m_names.constFind(written);
        if (it == m_names.cend()) {
            Name name{written.toString(), {}};
            // Plain ASCII without capitals is already folded, so text and lower can share one
            // string; a non-ASCII character sends the name through toLower().
            const bool lowerAlready = std::all_of(written.begin(), written.end(), [](QChar c) {
                return c.unicode() < 128 && !(c.unicode() >= 'A' && c.unicode() <= 'Z');
            });
            name.lower = lowerAlready ? name.text : name.text.toLower();
            name.kind = keywords().value(name.lower, Tok::Ident);
            it = m_names.insert(written, name); // the key views the source, which outlives the lexer
        }
        return *it;
    }

    // A reserved word loses its meaning between brackets: [next] uses the same cache entry as
    // next, but the kind found there is ignored and Ident is set.
    void bracketIdentifier(Token& t)
    {
        const int start = ++m_i;
        while (m_i < m_n && m_s[m_i] != u']' && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
        if (m_i >= m_n || m_s[m_i] != u']')
            fail(ErrExpectedRBracket);
        if (m_i - start > MaxIdentifier)
            fail(ErrIdentifierTooLong);
        t.kind = Tok::Ident;
        const Name& name = named(QStringView(m_s).mid(start, m_i - start));
        t.text = name.text;
        t.lower = name.lower;
        ++m_i;
    }

    void decimal(Token& t)
    {
        const int start = m_i;
        bool isFloat = false;
        while (m_i < m_n && isDigit(m_s[m_i]))
            ++m_i;
        if (m_i < m_n && m_s[m_i] == u'.') {
            isFloat = true;
            ++m_i;
            while (m_i < m_n && isDigit(m_s[m_i]))
                ++m_i;
        }
        if (m_i < m_n && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            int j = m_i + 1;
            if (j < m_n && (m_s[j] == u'+' || m_s[j] == u'-'))
                ++j;
            // An exponent is taken only when a digit follows, so 1e+ leaves m_i on the e and the
            // check below rejects it.
            if (j < m_n && isDigit(m_s[j])) {
                isFloat = true;
                m_i = j;
                while (m_i < m_n && isDigit(m_s[m_i]))
                    ++m_i;
            }
        }
        if (m_i < m_n && isIdentChar(m_s[m_i]))
            fail(ErrExpectedEndOfStatement);
        bool ok = false;
        const double d = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(ErrInvalidNumber);
        t.kind = Tok::Number;
        // A dot or exponent makes the value a Double even when it is whole, as in 1e3. Of the
        // plain whole literals, 2147483647 is the last one kept as an integer type; 2147483648
        // becomes a Double.
        if (!isFloat && d <= 2147483647.0)
            t.setNumber(Variant::fromInt64(qint64(d)));
        else
            t.setNumber(Variant::dbl(d));
    }

    // &H hex and &O (or bare &) octal; up to 16 bits an Integer, up to 32 bits a Long.
    bool radixLiteral(Token& t)
    {
        // j runs ahead while m_i stays put, so that returning false leaves the & unread.
        int j = m_i + 1;
        int base = 8;
        if (m_s[j].toLower() == u'h') { base = 16; ++j; }
        else if (m_s[j].toLower() == u'o') ++j;
        const int digitsStart = j;
        quint64 v = 0;
        while (j < m_n) {
            const QChar c = m_s[j].toLower();
            int digit = isDigit(c) ? c.unicode() - '0' : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10 : 99;
            if (digit >= base)
                break;
            v = v * base + digit;
            // Testing after each digit keeps v from wrapping, as it is at most 32 bits wide before
            // the next multiplication. m_i moves first so that the error column points at the
            // digit.
            if (v > 0xFFFFFFFFull) {
                m_i = j;
                fail(ErrInvalidNumber);
            }
            ++j;
        }
        if (j == digitsStart)
            return false; // "&" concatenation followed by a name like "h1"
        if (j < m_n && isIdentChar(m_s[j]) && m_s[j] != u'&') {
            m_i = j;
            fail(ErrExpectedEndOfStatement);
        }
        m_i = j;
        t.kind = Tok::Number;
        // The bits are reinterpreted as signed: &HFFFF is 65535 and becomes the Integer -1, while
        // &H10000 no longer fits 16 bits and becomes the Long 65536.
        t.setNumber(v <= 0xFFFF ? Variant::integer(qint16(quint16(v))) : Variant::lng(qint32(quint32(v))));
        return true;
    }

    void string(Token& t)
    {
        ++m_i;
        QString value;
        // Each pass copies the text up to the next quote. A doubled quote adds one and goes on, so
        // "a""b" gives a"b; a single one ends the string. A line break or the end of the source
        // before that is an error.
        for (;;) {
            const int start = m_i;
            while (m_i < m_n && m_s[m_i] != u'"' && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
                ++m_i;
            value += QStringView(m_s).mid(start, m_i - start);
            if (m_i >= m_n || m_s[m_i] != u'"')
                fail(ErrUnterminatedString);
            if (m_i + 1 < m_n && m_s[m_i + 1] == u'"') {
                value += u'"';
                m_i += 2;
                continue;
            }
            ++m_i;
            break;
        }
        t.kind = Tok::String;
        t.text = value;
    }

    void punctuation(Token& t, QChar c)
    {
        // Two-character operators are accepted in either order, =< as well as <=, but the
        // characters must touch; with a blank between them two tokens result.
        auto next = [&](QChar n) { return m_i + 1 < m_n && m_s[m_i + 1] == n; };
        int len = 1;
        switch (c.unicode()) {
        case ':': t.kind = Tok::Colon; break;
        case ',': t.kind = Tok::Comma; break;
        case '.': t.kind = Tok::Dot; break;
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Star; break;
        case '/': t.kind = Tok::Slash; break;
        case '\\': t.kind = Tok::Backslash; break;
        case '^': t.kind = Tok::Caret; break;
        case '&': t.kind = Tok::Amp; break;
        case '=':
            if (next(u'<')) { t.kind = Tok::Le; len = 2; }
            else if (next(u'>')) { t.kind = Tok::Ge; len = 2; }
            else t.kind = Tok::Eq;
            break;
        case '<':
            if (next(u'>')) { t.kind = Tok::Ne; len = 2; }
            else if (next(u'=')) { t.kind = Tok::Le; len = 2; }
            else t.kind = Tok::Lt;
            break;
        case '>':
            if (next(u'=')) { t.kind = Tok::Ge; len = 2; }
            else if (next(u'<')) { t.kind = Tok::Ne; len = 2; }
            else t.kind = Tok::Gt;
            break;
        default:
            fail(ErrInvalidCharacter);
        }
        m_i += len;
    }

    // Held by reference, and the keys of m_names are views into it, so the source must live as
    // long as the lexer. Tokens own their strings and may outlive both.
    const QString& m_s;
    const int m_n;
    int m_i = 0;
    int m_line = 1;
    int m_lineStart = 0;
    QHash<QStringView, Name> m_names;
};

} // namespace

std::vector<Token> tokenize(const QString& source)
{
    return Lexer(source).run();
}

} // namespace kivo::vbs
