/*
 * Compiles script text into a CompiledUnit in two phases. First a recursive-descent pass walks the
 * tokens, building statement and expression trees and recording declarations; each precedence
 * level of an expression has its own method. Then the resolve methods walk the finished trees and
 * bind names to slots, functions, built-ins or constants, which is why a function can be called
 * above its definition. m_local says whose names are in force and is null for global code.
 * Declarations go into a copy of the caller's scope and errors leave as exceptions, so a failed
 * compile leaves that scope as it was.
 */
#include "vbscript/Parser.h"

#include "vbscript/Builtins.h"
#include "vbscript/Lexer.h"
#include "vbscript/ScriptErrors.h"

#include <QSet>
#include <deque>

namespace kivo::vbs {

namespace {

// Bounds the parser's own recursion. Blocks and expressions draw on the same counter, so a deeply
// nested block leaves less for the parentheses inside it.
constexpr int MaxNesting = 200;    // blocks and parenthesised expressions inside each other
// Needed besides MaxNesting: a chain like a & b & c is parsed by a loop, without nesting, yet each
// operator makes the tree one level taller, and resolve() descends it recursively.
constexpr int MaxExprDepth = 1000; // height of one expression tree

// A function under compilation and its local names.
struct LocalScope {
    std::shared_ptr<Function> fn;
    int functionIndex = 0;
    QString lowerName;
    // Lower-case name to slot, for parameters and variables alike; the result variable is reached
    // through lowerName instead.
    QHash<QString, int> vars;
    QHash<QString, Variant> consts;
};

int depthOf(const ExprPtr& e) { return e ? e->height : 0; }

class Parser {
public:
    Parser(std::vector<Token> tokens, const GlobalScope& scope) : m_t(std::move(tokens))
    {
        m_unit.scope = scope;
    }

    CompiledUnit run()
    {
        m_unit.code = parseBlock();
        // parseBlock() also stops at words such as Loop or End that close an enclosing construct.
        // At this level there is none, so anything but the end of the text is an error.
        if (!is(Tok::End))
            fail(is(Tok::KwNext) ? ErrUnexpectedNext : ErrExpectedStatement);
        // Global code is resolved before the functions. Without Option Explicit, an undeclared x
        // used there becomes a global first, and a function that mentions x then finds it instead
        // of making a local of its own.
        resolveBlock(m_unit.code);
        for (LocalScope& local : m_locals) {
            m_local = &local;
            resolveBlock(local.fn->body);
            // Read only after the body is resolved, because undeclared names in it may still take
            // new slots.
            local.fn->slotCount = m_localSlotCount[local.functionIndex];
        }
        m_local = nullptr;
        for (LocalScope& local : m_locals)
            m_unit.scope.functions[size_t(local.functionIndex)] = local.fn;
        // Functions parsed above carry the number from before this step, so those of the next
        // block get a different one.
        ++m_unit.scope.unitCount;
        return std::move(m_unit);
    }

private:
    // ---- tokens
    const Token& cur() const { return m_t[m_pos]; }
    bool is(Tok k) const { return m_t[m_pos].kind == k; }
    bool isWord(const char* w) const { return is(Tok::Ident) && cur().lower == QLatin1String(w); }
    // Stays on the final End token, so cur() and is() remain in range however often this is
    // called.
    void next() { if (m_pos + 1 < m_t.size()) ++m_pos; }
    bool accept(Tok k)
    {
        if (!is(k))
            return false;
        next();
        return true;
    }
    void expect(Tok k, int error)
    {
        if (!accept(k))
            fail(error);
    }
    [[noreturn]] void fail(int error) const { throw ScriptCompileError(error, cur().line, cur().column); }
    bool atStatementEnd() const
    {
        // Else counts as an end because of the single-line If, where it follows a statement
        // without a separator.
        return is(Tok::Newline) || is(Tok::Colon) || is(Tok::End) || is(Tok::KwElse);
    }
    void expectStatementEnd()
    {
        if (!atStatementEnd())
            fail(ErrExpectedEndOfStatement);
    }
    QString expectIdent()
    {
        if (!is(Tok::Ident))
            fail(ErrExpectedIdentifier);
        QString name = cur().text;
        next();
        return name;
    }

    struct Nest {
        // The level is held for the lifetime of the object, so early returns give it back too. A
        // throw from here skips the destructor, which does not matter as the exception ends the
        // compile.
        explicit Nest(Parser& p) : p(p)
        {
            if (++p.m_nesting > MaxNesting)
                p.fail(ErrOutOfStack);
        }
        ~Nest() { --p.m_nesting; }
        Parser& p;
    };

    ExprPtr node(ExprKind kind)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = cur().line;
        return e;
    }
    ExprPtr binaryNode(BinOp op, ExprPtr a, ExprPtr b, ExprKind kind = ExprKind::Binary)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->op = op;
        e->line = a->line;
        // Must be computed before a and b are moved into the node, as both are null afterwards. b
        // is null from the start for Not and for a minus sign.
        e->height = quint16(1 + std::max(depthOf(a), depthOf(b)));
        if (e->height > MaxExprDepth)
            fail(ErrOutOfStack);
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }

    // ---- declarations
    void declare(const QString& name, bool isReDim = false)
    {
        const QString lower = name.toLower();
        if (m_local) {
            if (m_local->vars.contains(lower) || m_local->consts.contains(lower)) {
                if (isReDim)
                    return;
                fail(ErrNameRedefined);
            }
            if (lower == m_local->lowerName)
                fail(ErrNameRedefined);
            m_local->vars.insert(lower, m_localSlotCount[m_local->functionIndex]++);
            return;
        }
        auto it = m_unit.scope.names.find(lower);
        if (it != m_unit.scope.names.end()) {
            if (isReDim && it->kind == GlobalScope::Name::Var)
                return;
            // A variable left by an earlier block may be declared again and keeps its slot, so
            // code compiled before still refers to the same one. A second Dim in the same text, or
            // a clash with a constant or function, is an error.
            if (m_declaredHere.contains(lower) || it->kind != GlobalScope::Name::Var)
                fail(ErrNameRedefined);
            m_declaredHere.insert(lower);
            return;
        }
        m_declaredHere.insert(lower);
        m_unit.scope.names.insert(lower, {GlobalScope::Name::Var, m_unit.scope.slotCount++, {}});
    }

    int slotOf(const QString& name) const
    {
        // Expects a name that declare() has just accepted; an unknown one is not reported.
        const QString lower = name.toLower();
        return m_local ? m_local->vars.value(lower) : m_unit.scope.names.value(lower).index;
    }

    void parseDim()
    {
        do {
            const QString name = expectIdent();
            declare(name);
            if (accept(Tok::LParen)) {
                if (accept(Tok::RParen)) {
                    (m_local ? m_local->fn->emptyArrays : m_unit.emptyArrays).push_back(slotOf(name));
                    // In a do-while this jumps to the condition, so the comma before the next name
                    // is still consumed.
                    continue;
                }
                FixedArray fixed{slotOf(name), {}};
                do {
                    // Bounds are whole-number literals: Dim a(2, 3) records 2 and 3. A sign is a
                    // token of its own, so -1 is refused, and so is a named constant. Bounds
                    // computed at run time go through ReDim.
                    if (!is(Tok::Number) || cur().number().type() == VarType::Double)
                        fail(ErrExpectedInteger);
                    fixed.upper.push_back(cur().number().intValue());
                    next();
                } while (accept(Tok::Comma));
                expect(Tok::RParen, ErrExpectedRParen);
                if (fixed.upper.size() > 60)
                    fail(ErrSubscript);
                (m_local ? m_local->fn->fixedArrays : m_unit.fixedArrays).push_back(std::move(fixed));
            }
        } while (accept(Tok::Comma));
    }

public:
    Variant constLiteral()
    {
        bool negative = false;
        while (is(Tok::Minus) || is(Tok::Plus)) {
            // Each minus flips the flag and a plus leaves it, so - - 5 is 5.
            negative ^= is(Tok::Minus);
            next();
        }
        Variant v;
        switch (cur().kind) {
        case Tok::Number: v = cur().number(); break;
        case Tok::String: if (negative) fail(ErrExpectedLiteral); v = Variant::string(cur().text); break;
        case Tok::KwTrue: v = Variant::boolean(true); break;
        case Tok::KwFalse: v = Variant::boolean(false); break;
        case Tok::KwEmpty: v = Variant(); break;
        case Tok::KwNull: v = Variant::null(); break;
        case Tok::KwNothing: v = Variant::nothing(); break;
        default: fail(ErrExpectedLiteral);
        }
        next();
        return negative ? negate(v) : v;
    }

    // The lexer folds line breaks into one Newline, so a trailing one stands directly before End,
    // at the last index but one.
    bool atEnd() const { return is(Tok::End) || (is(Tok::Newline) && m_pos + 2 == m_t.size()); }

private:
    void parseConst()
    {
        do {
            const QString name = expectIdent();
            const QString lower = name.toLower();
            expect(Tok::Eq, ErrExpectedEquals);
            Variant v = constLiteral();
            if (m_local) {
                if (m_local->vars.contains(lower) || m_local->consts.contains(lower) || lower == m_local->lowerName)
                    fail(ErrNameRedefined);
                m_local->consts.insert(lower, v);
            } else {
                // Stricter than declare(): a name left by an earlier block is refused as well,
                // whatever it stands for.
                if (m_declaredHere.contains(lower) || m_unit.scope.names.contains(lower))
                    fail(ErrNameRedefined);
                m_declaredHere.insert(lower);
                // The index is filler, as resolveName() puts the value itself in place of the
                // name.
                m_unit.scope.names.insert(lower, {GlobalScope::Name::Const, 0, v});
            }
        } while (accept(Tok::Comma));
    }

    void parseFunction(bool isSub)
    {
        auto fn = std::make_shared<Function>();
        fn->isSub = isSub;
        fn->line = cur().line;
        fn->unit = m_unit.scope.unitCount;
        fn->name = expectIdent();
        const QString lower = fn->name.toLower();
        if (m_declaredHere.contains(lower))
            fail(ErrNameRedefined);
        // A function from an earlier block may be replaced, but a variable or constant may not be
        // turned into one.
        auto existing = m_unit.scope.names.constFind(lower);
        if (existing != m_unit.scope.names.cend() && existing->kind != GlobalScope::Name::Func)
            fail(ErrNameRedefined);
        m_declaredHere.insert(lower);

        LocalScope local;
        local.fn = fn;
        local.lowerName = lower;
        if (existing != m_unit.scope.names.cend()) {
            // Expressions in earlier blocks hold this number rather than the function, so it has
            // to stay the same for the replacement to take the old one's place.
            local.functionIndex = existing->index;
        } else {
            local.functionIndex = int(m_unit.scope.functions.size());
            // A null placeholder reserves the number while the body is parsed; run() fills it in
            // after resolving.
            m_unit.scope.functions.push_back(nullptr);
            m_unit.scope.names.insert(lower, {GlobalScope::Name::Func, local.functionIndex, {}});
        }
        if (accept(Tok::LParen) && !accept(Tok::RParen)) {
            do {
                Function::Param p;
                if (accept(Tok::KwByVal))
                    p.byRef = false;
                else
                    accept(Tok::KwByRef);
                p.name = expectIdent();
                if (accept(Tok::LParen))
                    expect(Tok::RParen, ErrExpectedRParen);
                const QString pl = p.name.toLower();
                if (local.vars.contains(pl) || pl == lower)
                    fail(ErrNameRedefined);
                // A parameter's slot is its position in the list.
                local.vars.insert(pl, int(fn->params.size()));
                fn->params.push_back(p);
            } while (accept(Tok::Comma));
            expect(Tok::RParen, ErrExpectedRParen);
        }
        expectStatementEnd();
        // For Function f(a, b) the parameters have slots 0 and 1, slot 2 is left for the result,
        // and locals start at 3. This must be set before the body is parsed, since its
        // declarations draw on the counter.
        m_localSlotCount[local.functionIndex] = int(fn->params.size()) + 1; // the result slot
        m_locals.push_back(std::move(local));
        m_local = &m_locals.back();
        fn->body = parseBlock();
        expect(Tok::KwEnd, ErrExpectedEnd);
        expect(isSub ? Tok::KwSub : Tok::KwFunction, isSub ? ErrExpectedSub : ErrExpectedFunction);
        m_local = nullptr;
    }

    // ---- statements
    // Statements up to a word that ends the enclosing construct (End, Else, ElseIf, Case, Loop,
    // Next, Wend) or the end of the text.
    Block parseBlock()
    {
        // Makes m_nesting 1 in the outermost block, the value parseStatement() tests for top
        // level.
        Nest nest(*this);
        Block block;
        for (;;) {
            while (is(Tok::Newline) || is(Tok::Colon))
                next();
            // The ending word is left unread, so that the caller can check whether it is the one
            // its construct needs.
            switch (cur().kind) {
            case Tok::End: case Tok::KwEnd: case Tok::KwElse: case Tok::KwElseIf: case Tok::KwCase:
            case Tok::KwLoop: case Tok::KwNext: case Tok::KwWend:
                return block;
            default:
                break;
            }
            // Declarations give a null statement, as their work is done while parsing.
            if (auto s = parseStatement())
                block.push_back(std::move(s));
            // atStatementEnd() would be too wide here: it allows Else, which in a block must start
            // on a new line or after a colon.
            if (!is(Tok::Newline) && !is(Tok::Colon) && !is(Tok::End))
                fail(ErrExpectedEndOfStatement);
        }
    }

    // The statements of a single-line If branch.
    Block parseInline()
    {
        Nest nest(*this);
        Block block;
        for (;;) {
            // Else is left for parseIf(). In If a Then If b Then x Else y it therefore goes to the
            // inner If, which sees it first.
            if (is(Tok::Newline) || is(Tok::End) || is(Tok::KwElse))
                return block;
            if (accept(Tok::Colon))
                continue;
            if (auto s = parseStatement())
                block.push_back(std::move(s));
            if (!is(Tok::Colon) && !atStatementEnd())
                fail(ErrExpectedEndOfStatement);
        }
    }

    std::unique_ptr<Stmt> stmt(StmtKind kind, int line)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = line;
        return s;
    }

    std::unique_ptr<Stmt> parseStatement()
    {
        const int line = cur().line;
        // A function inside an If or a loop is refused, as is one inside another function, so a
        // single m_local pointer is enough.
        const bool topLevel = !m_local && m_nesting == 1;
        if (is(Tok::KwOption)) {
            next();
            if (!isWord("explicit"))
                fail(ErrSyntax);
            // Option Explicit has to come before other statements, declarations included. It does
            // not set m_anyStatement itself, so repeating it is accepted.
            if (m_anyStatement)
                fail(ErrSyntax);
            next();
            m_optionExplicit = true;
            return nullptr;
        }
        m_anyStatement = true;
        switch (cur().kind) {
        case Tok::KwDim:
            next();
            parseDim();
            return nullptr;
        case Tok::KwPrivate: case Tok::KwPublic:
            if (!topLevel)
                fail(ErrSyntax);
            next();
            if (isWord("default"))
                next();
            if (accept(Tok::KwFunction)) { parseFunction(false); return nullptr; }
            if (accept(Tok::KwSub)) { parseFunction(true); return nullptr; }
            if (accept(Tok::KwConst)) { parseConst(); return nullptr; }
            parseDim();
            return nullptr;
        case Tok::KwFunction: case Tok::KwSub: {
            if (!topLevel)
                fail(ErrSyntax);
            const bool isSub = is(Tok::KwSub);
            next();
            parseFunction(isSub);
            return nullptr;
        }
        case Tok::KwConst:
            next();
            parseConst();
            return nullptr;
        case Tok::KwReDim: return parseReDim(line);
        case Tok::KwErase: {
            next();
            auto s = stmt(StmtKind::Erase, line);
            s->target = nameExpr(expectIdent(), line);
            return s;
        }
        case Tok::KwIf: return parseIf(line);
        case Tok::KwSelect: return parseSelect(line);
        case Tok::KwFor: return parseFor(line);
        case Tok::KwDo: return parseDo(line);
        case Tok::KwWhile: {
            next();
            // While...Wend becomes a Do with its condition in front. It also counts as one in
            // m_doDepth, so Exit Do is accepted inside it.
            auto s = stmt(StmtKind::Do, line);
            s->value = parseExpr();
            expectStatementEnd();
            ++m_doDepth;
            s->blocks.push_back(parseBlock());
            --m_doDepth;
            expect(Tok::KwWend, ErrExpectedWend);
            return s;
        }
        case Tok::KwExit: return parseExit(line);
        case Tok::KwOn: {
            next();
            if (!isWord("error"))
                fail(ErrSyntax);
            next();
            if (isWord("resume")) {
                next();
                expect(Tok::KwNext, ErrSyntax);
                return stmt(StmtKind::OnErrorResumeNext, line);
            }
            expect(Tok::KwGoTo, ErrSyntax);
            // Takes the whole number 0 and nothing else; a jump to a label or another line is a
            // syntax error.
            if (!is(Tok::Number) || cur().number().intValue() != 0 || cur().number().type() == VarType::Double)
                fail(ErrSyntax);
            next();
            return stmt(StmtKind::OnErrorGoto0, line);
        }
        case Tok::KwSet: case Tok::KwLet: {
            const bool isSet = is(Tok::KwSet);
            next();
            auto s = stmt(isSet ? StmtKind::Set : StmtKind::Assign, line);
            // The target is read with parseChain(), which stops at the equals sign; parseExpr()
            // would take it for a comparison.
            s->target = parseChain(nullptr);
            expect(Tok::Eq, ErrExpectedEquals);
            s->value = parseExpr();
            return s;
        }
        case Tok::KwCall: {
            next();
            auto s = stmt(StmtKind::Call, line);
            // The chain keeps its argument list, so Call f(1, 2) is accepted where
            // parseAssignOrCall() refuses a bare f(1, 2).
            s->target = parseChain(nullptr);
            return s;
        }
        case Tok::Ident: return parseAssignOrCall(line);
        default:
            fail(ErrExpectedStatement);
        }
    }

    std::unique_ptr<Stmt> parseAssignOrCall(int line)
    {
        size_t lastParen = SIZE_MAX;
        ExprPtr chain = parseChain(&lastParen);
        // The first equals sign of a statement assigns and later ones compare: a = b = c stores
        // the outcome of b = c in a.
        if (accept(Tok::Eq)) {
            auto s = stmt(StmtKind::Assign, line);
            s->target = std::move(chain);
            s->value = parseExpr();
            return s;
        }
        auto s = stmt(StmtKind::Call, line);
        if (atStatementEnd()) {
            if (chain->kind == ExprKind::Apply) {
                // In f (x) the parentheses are taken as part of the single argument, which is
                // marked so. With two arguments that reading is impossible and the statement is an
                // error. f() has none and passes.
                if (chain->args.size() > 1)
                    fail(ErrParenthesesOnSub);
                if (chain->args.size() == 1)
                    chain->args[0]->parenthesized = true;
            }
            s->target = std::move(chain);
            return s;
        }
        // "name arg, arg": a parenthesised first argument was taken for an argument list.
        ExprPtr callee;
        // For f (1) + 2, 3 the chain was read as f(1) and stopped at the plus. The callee f is
        // kept, the argument list is dropped, and parsing goes back to the parenthesis, giving the
        // arguments (1) + 2 and 3.
        if (lastParen != SIZE_MAX) {
            callee = std::move(chain->a);
            m_pos = lastParen;
        } else {
            callee = std::move(chain);
        }
        auto call = node(ExprKind::Apply);
        call->line = line;
        call->a = std::move(callee);
        do
            call->args.push_back(parseExpr());
        while (accept(Tok::Comma));
        s->target = std::move(call);
        return s;
    }

    std::unique_ptr<Stmt> parseReDim(int line)
    {
        next();
        const bool preserve = isWord("preserve");
        if (preserve)
            next();
        std::unique_ptr<Stmt> first;
        Block extra;
        do {
            auto r = stmt(StmtKind::ReDim, line);
            r->preserve = preserve;
            const QString name = expectIdent();
            // Adds the name if it is not known yet, so ReDim can introduce an array without a Dim
            // before it.
            declare(name, true);
            r->target = nameExpr(name, line);
            expect(Tok::LParen, ErrExpectedLParen);
            do
                r->exprs.push_back(parseExpr());
            while (accept(Tok::Comma));
            expect(Tok::RParen, ErrExpectedRParen);
            if (r->exprs.size() > 60)
                fail(ErrSubscript);
            if (!first)
                first = std::move(r);
            else
                extra.push_back(std::move(r));
        } while (accept(Tok::Comma));
        if (extra.empty())
            return first;
        // Several arrays: run them in order as one unconditional branch.
        auto group = stmt(StmtKind::If, line);
        extra.insert(extra.begin(), std::move(first));
        group->hasElse = true;
        group->blocks.push_back(std::move(extra));
        return group;
    }

    std::unique_ptr<Stmt> parseIf(int line)
    {
        next();
        auto s = stmt(StmtKind::If, line);
        // exprs[i] guards blocks[i]. An Else block has no condition; it comes last, and hasElse
        // tells that it is there.
        s->exprs.push_back(parseExpr());
        expect(Tok::KwThen, ErrExpectedThen);
        // Comments leave no token, so a Then followed by one still opens the block form. Anything
        // else on the line, even a colon, selects the single-line form, which takes no End If.
        if (!is(Tok::Newline) && !is(Tok::End)) {
            s->blocks.push_back(parseInline());
            if (accept(Tok::KwElse)) {
                s->hasElse = true;
                s->blocks.push_back(parseInline());
            }
            return s;
        }
        s->blocks.push_back(parseBlock());
        for (;;) {
            if (accept(Tok::KwElseIf)) {
                s->exprs.push_back(parseExpr());
                expect(Tok::KwThen, ErrExpectedThen);
                s->blocks.push_back(parseBlock());
            } else if (accept(Tok::KwElse)) {
                s->hasElse = true;
                s->blocks.push_back(parseBlock());
                expect(Tok::KwEnd, ErrExpectedEnd);
                expect(Tok::KwIf, ErrExpectedIf);
                return s;
            } else {
                expect(Tok::KwEnd, ErrExpectedEnd);
                expect(Tok::KwIf, ErrExpectedIf);
                return s;
            }
        }
    }

    std::unique_ptr<Stmt> parseSelect(int line)
    {
        next();
        expect(Tok::KwCase, ErrExpectedCase);
        auto s = stmt(StmtKind::Select, line);
        s->value = parseExpr();
        expectStatementEnd();
        while (is(Tok::Newline) || is(Tok::Colon))
            next();
        while (accept(Tok::KwCase)) {
            if (accept(Tok::KwElse)) {
                s->hasElse = true;
                s->blocks.push_back(parseBlock());
                // Case Else closes the list; another Case after it fails at the check for End
                // below.
                break;
            }
            std::vector<ExprPtr> values;
            do
                values.push_back(parseExpr());
            while (accept(Tok::Comma));
            // cases[i] and blocks[i] belong together; the Else block, if there is one, is the
            // extra block at the end.
            s->cases.push_back(std::move(values));
            s->blocks.push_back(parseBlock());
        }
        if (!is(Tok::KwEnd))
            fail(s->hasElse ? ErrExpectedEnd : ErrExpectedCase);
        next();
        expect(Tok::KwSelect, ErrExpectedSelect);
        return s;
    }

    std::unique_ptr<Stmt> parseFor(int line)
    {
        next();
        std::unique_ptr<Stmt> s;
        if (accept(Tok::KwEach)) {
            s = stmt(StmtKind::ForEach, line);
            s->target = nameExpr(expectIdent(), line);
            expect(Tok::KwIn, ErrExpectedIn);
            s->value = parseExpr();
        } else {
            s = stmt(StmtKind::For, line);
            if (!is(Tok::Ident))
                fail(ErrInvalidForVariable);
            s->target = nameExpr(expectIdent(), line);
            expect(Tok::Eq, ErrExpectedEquals);
            s->value = parseExpr();
            expect(Tok::KwTo, ErrExpectedTo);
            s->to = parseExpr();
            // Step is an ordinary name to the lexer. The To expression stops before it, because a
            // name cannot directly follow a complete operand.
            if (isWord("step")) {
                next();
                s->step = parseExpr();
            }
        }
        expectStatementEnd();
        // A count and not a flag, so that Exit For is still accepted in the outer loop after an
        // inner one has ended.
        ++m_forDepth;
        s->blocks.push_back(parseBlock());
        --m_forDepth;
        expect(Tok::KwNext, ErrExpectedNext);
        if (is(Tok::Ident))
            next();
        return s;
    }

    std::unique_ptr<Stmt> parseDo(int line)
    {
        next();
        auto s = stmt(StmtKind::Do, line);
        auto condition = [&] {
            s->until = is(Tok::KwUntil);
            next();
            s->value = parseExpr();
        };
        if (is(Tok::KwWhile) || is(Tok::KwUntil))
            condition();
        expectStatementEnd();
        ++m_doDepth;
        s->blocks.push_back(parseBlock());
        --m_doDepth;
        expect(Tok::KwLoop, ErrExpectedLoop);
        if (is(Tok::KwWhile) || is(Tok::KwUntil)) {
            // A value already set means that Do had a condition, and a loop takes just one. With
            // neither, value stays null.
            if (s->value)
                fail(ErrExpectedEndOfStatement);
            s->preTest = false;
            condition();
        }
        return s;
    }

    std::unique_ptr<Stmt> parseExit(int line)
    {
        next();
        const Tok what = cur().kind;
        next();
        switch (what) {
        // An enclosing loop of the right kind is enough, even if it is not the innermost: Exit For
        // inside a Do that stands in a For is accepted.
        case Tok::KwDo:
            if (m_doDepth > 0) return stmt(StmtKind::ExitDo, line);
            break;
        case Tok::KwFor:
            if (m_forDepth > 0) return stmt(StmtKind::ExitFor, line);
            break;
        case Tok::KwFunction:
            if (m_local && !m_local->fn->isSub) return stmt(StmtKind::ExitProc, line);
            break;
        case Tok::KwSub:
            if (m_local && m_local->fn->isSub) return stmt(StmtKind::ExitProc, line);
            break;
        default:
            break;
        }
        // fail() would report the token after the one just read, which may be on a later line, so
        // the statement's own line is given with column 1.
        throw ScriptCompileError(ErrInvalidExit, line, 1);
    }

    // ---- expressions
    ExprPtr nameExpr(const QString& name, int line, const QString& lower = QString())
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Name;
        e->name = name;
        e->lower = lower.isNull() ? name.toLower() : lower;
        e->line = line;
        return e;
    }

    // name { .member | (args) }; lastParen receives the position of the last "(" when the
    // chain ends with an argument list.
    ExprPtr parseChain(size_t* lastParen)
    {
        if (!is(Tok::Ident))
            fail(ErrExpectedIdentifier);
        ExprPtr e = nameExpr(cur().text, cur().line, cur().lower);
        next();
        for (;;) {
            if (is(Tok::Dot)) {
                next();
                // Reserved words carry a lower-case text too, so x.Next is a valid member.
                // Numbers, strings and punctuation have none and are refused.
                if (cur().lower.isEmpty())
                    fail(ErrExpectedIdentifier);
                auto m = node(ExprKind::Member);
                m->name = cur().lower;
                next();
                m->height = quint16(e->height + 1);
                m->a = std::move(e);
                e = std::move(m);
                // The chain no longer ends with an argument list, so a parenthesis noted earlier
                // must be forgotten, or parseAssignOrCall() would go back to it.
                if (lastParen)
                    *lastParen = SIZE_MAX;
            } else if (is(Tok::LParen)) {
                const size_t paren = m_pos;
                next();
                auto call = node(ExprKind::Apply);
                int height = e->height;
                if (!accept(Tok::RParen)) {
                    do {
                        call->args.push_back(parseExpr());
                        // Arguments count towards the height as well as the callee, since
                        // resolve() descends into both.
                        height = std::max(height, int(call->args.back()->height));
                    } while (accept(Tok::Comma));
                    expect(Tok::RParen, ErrExpectedRParen);
                }
                call->height = quint16(height + 1);
                call->a = std::move(e);
                e = std::move(call);
                if (lastParen)
                    *lastParen = paren;
            } else {
                break;
            }
            // Long chains such as a.b.c.d grow in this loop without using up nesting, so their
            // height is checked here.
            if (e->height > MaxExprDepth)
                fail(ErrOutOfStack);
        }
        return e;
    }

    ExprPtr parseExpr()
    {
        Nest nest(*this);
        return parseImp();
    }

    template <typename Next>
    ExprPtr leftAssoc(Next nextLevel, std::initializer_list<std::pair<Tok, BinOp>> ops)
    {
        ExprPtr e = (this->*nextLevel)();
        for (;;) {
            bool matched = false;
            for (const auto& [tok, op] : ops) {
                if (is(tok)) {
                    next();
                    // Folding the result back into e groups from the left: 10 - 4 - 3 is (10 - 4)
                    // - 3, which is 3. Both operands come from the next tighter level.
                    e = binaryNode(op, std::move(e), (this->*nextLevel)());
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return e;
        }
    }

    // From here down each level binds tighter than the one before. So 10 Mod 3 * 2 is 10 Mod 6,
    // which is 4, and 1 + 2 & 3 joins the sum 3 with 3.
    ExprPtr parseImp() { return leftAssoc(&Parser::parseEqv, {{Tok::KwImp, BinOp::Imp}}); }
    ExprPtr parseEqv() { return leftAssoc(&Parser::parseXor, {{Tok::KwEqv, BinOp::Eqv}}); }
    ExprPtr parseXor() { return leftAssoc(&Parser::parseOr, {{Tok::KwXor, BinOp::Xor}}); }
    ExprPtr parseOr() { return leftAssoc(&Parser::parseAnd, {{Tok::KwOr, BinOp::Or}}); }
    ExprPtr parseAnd() { return leftAssoc(&Parser::parseNot, {{Tok::KwAnd, BinOp::And}}); }
    ExprPtr parseNot()
    {
        // Not is looser than a comparison, so Not a = b negates the outcome of a = b. It recurses
        // for Not Not a, and each Not takes a nesting level.
        if (!is(Tok::KwNot))
            return parseCompare();
        Nest nest(*this);
        next();
        ExprPtr operand = parseNot();
        return binaryNode(BinOp::Add, std::move(operand), nullptr, ExprKind::Not);
    }
    ExprPtr parseCompare()
    {
        return leftAssoc(&Parser::parseConcat, {{Tok::Eq, BinOp::Eq}, {Tok::Ne, BinOp::Ne}, {Tok::Lt, BinOp::Lt},
                                                {Tok::Gt, BinOp::Gt}, {Tok::Le, BinOp::Le}, {Tok::Ge, BinOp::Ge},
                                                {Tok::KwIs, BinOp::Is}});
    }
    ExprPtr parseConcat() { return leftAssoc(&Parser::parseAdd, {{Tok::Amp, BinOp::Concat}}); }
    ExprPtr parseAdd() { return leftAssoc(&Parser::parseMod, {{Tok::Plus, BinOp::Add}, {Tok::Minus, BinOp::Sub}}); }
    ExprPtr parseMod() { return leftAssoc(&Parser::parseIntDiv, {{Tok::KwMod, BinOp::Mod}}); }
    ExprPtr parseIntDiv() { return leftAssoc(&Parser::parseMul, {{Tok::Backslash, BinOp::IntDiv}}); }
    ExprPtr parseMul() { return leftAssoc(&Parser::parseUnary, {{Tok::Star, BinOp::Mul}, {Tok::Slash, BinOp::Div}}); }

    ExprPtr parseUnary()
    {
        if (is(Tok::Minus) || is(Tok::Plus)) {
            Nest nest(*this);
            const bool minus = is(Tok::Minus);
            next();
            // The operand goes down to parsePow() before the sign is applied, so -2 ^ 2 is -(2 ^
            // 2).
            ExprPtr operand = parseUnary();
            if (!minus)
                return operand;
            return negated(std::move(operand));
        }
        return parsePow();
    }

    ExprPtr negated(ExprPtr operand)
    {
        // A sign before a bare number is folded into the literal, so -5 is a constant and no
        // operation. A parenthesised (5) gets a Negate node, as do operands of other kinds.
        if (operand->kind == ExprKind::Literal && operand->value.isNumber() && !operand->parenthesized) {
            operand->value = negate(operand->value);
            return operand;
        }
        return binaryNode(BinOp::Sub, std::move(operand), nullptr, ExprKind::Negate);
    }

    ExprPtr parsePow()
    {
        ExprPtr e = parsePrimary();
        // The loop groups from the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, which is 64. Signs of an
        // exponent, as in 2 ^ -1, are read here because parseUnary() would also swallow a
        // following ^ and change the grouping.
        while (accept(Tok::Caret)) {
            Nest nest(*this);
            int minus = 0;
            while (is(Tok::Minus) || is(Tok::Plus)) {
                minus ^= is(Tok::Minus);
                next();
            }
            ExprPtr rhs = parsePrimary();
            if (minus)
                rhs = negated(std::move(rhs));
            e = binaryNode(BinOp::Pow, std::move(e), std::move(rhs));
        }
        return e;
    }

    ExprPtr literal(Variant v)
    {
        auto e = node(ExprKind::Literal);
        e->value = std::move(v);
        e->literal = true;
        next();
        return e;
    }

    ExprPtr parsePrimary()
    {
        switch (cur().kind) {
        case Tok::Number: return literal(cur().number());
        case Tok::String: return literal(Variant::string(cur().text));
        case Tok::KwTrue: return literal(Variant::boolean(true));
        case Tok::KwFalse: return literal(Variant::boolean(false));
        case Tok::KwEmpty: return literal(Variant());
        case Tok::KwNull: return literal(Variant::null());
        case Tok::KwNothing: return literal(Variant::nothing());
        case Tok::LParen: {
            next();
            ExprPtr e = parseExpr();
            expect(Tok::RParen, ErrExpectedRParen);
            // The shape of the tree already gives the grouping; the mark records that the source
            // had parentheses, which negated() looks at.
            e->parenthesized = true;
            return e;
        }
        case Tok::Ident: return parseChain(nullptr);
        default:
            fail(ErrExpectedExpression);
        }
    }

    // ---- name resolution
    void resolveBlock(Block& block)
    {
        for (auto& s : block)
            resolveStmt(*s);
    }

    void resolveStmt(Stmt& s)
    {
        // A bare name used as a call statement means the function itself, even inside that
        // function's own body.
        if (s.target)
            resolve(*s.target, s.kind == StmtKind::Call);
        for (ExprPtr* e : {&s.value, &s.to, &s.step})
            if (*e)
                resolve(**e, false);
        for (auto& e : s.exprs)
            resolve(*e, false);
        for (auto& list : s.cases)
            for (auto& e : list)
                resolve(*e, false);
        for (auto& b : s.blocks)
            resolveBlock(b);
    }

    void resolve(Expr& e, bool asCall)
    {
        switch (e.kind) {
        case ExprKind::Literal:
            return;
        case ExprKind::Name:
            resolveName(e, asCall);
            return;
        case ExprKind::Apply:
            // A name with an argument list is resolved as a call: within Function f, f(n - 1)
            // recurses, while a plain f is the result variable.
            resolve(*e.a, true);
            for (auto& arg : e.args)
                resolve(*arg, false);
            return;
        default:
            if (e.a)
                resolve(*e.a, false);
            if (e.b)
                resolve(*e.b, false);
            return;
        }
    }

    void toLiteral(Expr& e, const Variant& v)
    {
        e.kind = ExprKind::Literal;
        e.value = v;
        e.literal = true;
    }

    void resolveName(Expr& e, bool asCall)
    {
        // The order of the tests is the precedence: the function's own name, its constants and
        // variables, then globals, Err, predefined constants and built-ins. A script's own
        // variable therefore hides a built-in of the same name.
        const QString& lower = e.lower;
        if (m_local) {
            if (lower == m_local->lowerName) {
                // A Sub has no result, so its name means the procedure with or without arguments.
                if (asCall || m_local->fn->isSub) {
                    e.scope = NameScope::Function;
                    e.index = m_local->functionIndex;
                } else {
                    e.scope = NameScope::Local;
                    e.index = m_local->fn->resultSlot();
                }
                return;
            }
            if (auto c = m_local->consts.constFind(lower); c != m_local->consts.cend())
                return toLiteral(e, *c);
            if (auto s = m_local->vars.constFind(lower); s != m_local->vars.cend()) {
                e.scope = NameScope::Local;
                e.index = *s;
                return;
            }
        }
        if (auto g = m_unit.scope.names.constFind(lower); g != m_unit.scope.names.cend()) {
            switch (g->kind) {
            case GlobalScope::Name::Const: return toLiteral(e, g->constValue);
            case GlobalScope::Name::Var: e.scope = NameScope::Global; break;
            case GlobalScope::Name::Func: e.scope = NameScope::Function; break;
            }
            e.index = g->index;
            return;
        }
        if (lower == u"err") {
            e.scope = NameScope::Err;
            return;
        }
        Variant constant;
        if (findConstant(lower, constant))
            return toLiteral(e, constant);
        if (int b = findBuiltin(lower); b >= 0) {
            e.scope = NameScope::Builtin;
            e.index = b;
            return;
        }
        if (m_optionExplicit) {
            // The name is only marked here and compiling goes on; no compile error is raised for
            // it.
            e.scope = NameScope::Undefined;
            return;
        }
        if (m_local) {
            // The first mention of an undeclared name makes it a local of this function. Entering
            // it in vars gives later mentions the same slot.
            const int slot = m_localSlotCount[m_local->functionIndex]++;
            m_local->vars.insert(lower, slot);
            e.scope = NameScope::Local;
            e.index = slot;
            return;
        }
        // The count is stored here and raised only below, so the entry and the expression get the
        // same number: with slotCount 3 the name gets slot 3 and the count becomes 4.
        m_unit.scope.names.insert(lower, {GlobalScope::Name::Var, m_unit.scope.slotCount, {}});
        e.scope = NameScope::Global;
        e.index = m_unit.scope.slotCount++;
    }

    std::vector<Token> m_t;
    size_t m_pos = 0;
    CompiledUnit m_unit;
    std::deque<LocalScope> m_locals;
    QHash<int, int> m_localSlotCount; // function number -> vars used so far
    LocalScope* m_local = nullptr;
    // Global names declared by this text alone, which tells a repeated Dim from a variable that an
    // earlier block left in the scope.
    QSet<QString> m_declaredHere;
    int m_nesting = 0;
    int m_forDepth = 0;
    int m_doDepth = 0;
    bool m_optionExplicit = false;
    bool m_anyStatement = false;
};

} // namespace

CompiledUnit compileScript(const QString& source, const GlobalScope& scope)
{
    return Parser(tokenize(source), scope).run();
}

bool parseLiteral(const QString& text, Variant& value)
{
    try {
        Parser p(tokenize(text), GlobalScope());
        // Set even when more text follows the literal: for 1 2 it holds 1 while the result is
        // false, so it counts only when true is returned. An empty text throws in constLiteral()
        // and leaves it untouched.
        value = p.constLiteral();
        return p.atEnd();
    } catch (const ScriptCompileError&) {
        return false;
    } catch (const ScriptRuntimeError&) {
        return false;
    }
}

} // namespace kivo::vbs
