#pragma once

#include "vbscript/Ast.h"
#include "vbscript/ErrObject.h"
#include "vbscript/ScriptBudget.h"

#include <chrono>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace kivo::vbs {

// Runs compiled blocks and calls their functions. Run-time errors leave as ScriptRuntimeError
// carrying the line they happened on.
class Interpreter {
public:
    // Deeper script calls end with "Out of stack space".
    static constexpr int MaxCallDepth = 1000;

    Interpreter();

    void setBudget(const ScriptBudget& budget) { m_budget = budget; }
    const ScriptBudget& budget() const { return m_budget; }

    const GlobalScope& scope() const { return m_scope; }
    // Takes the block's names and runs its global code.
    void run(const CompiledUnit& unit);
    const Function* findFunction(const QString& name) const;
    // Calls a function; ByRef parameters bind to the variables args point at.
    Variant call(const Function& fn, std::span<Variant* const> args);

private:
    enum class Flow { Normal, ExitDo, ExitFor, ExitProc };
    struct Frame {
        Variant** vars = nullptr; // null in global code
        int unit = 0;
        bool resumeNext = false;
    };
    struct WriteBack;
    struct Entry;

    Flow execBlock(const Block& block, Frame& f);
    Flow exec(const Stmt& s, Frame& f);
    Flow execInner(const Stmt& s, Frame& f);
    Flow execFor(const Stmt& s, Frame& f);
    Flow execForEach(const Stmt& s, Frame& f);
    Flow execDo(const Stmt& s, Frame& f);
    Flow execSelect(const Stmt& s, Frame& f);
    void execReDim(const Stmt& s, Frame& f);
    void execErase(const Stmt& s, Frame& f);
    void execCall(const Expr& e, Frame& f);
    bool ifCondition(const Expr& e, Frame& f, int line);
    void assign(const Expr& target, Variant value, bool isSet, Frame& f);

    Variant eval(const Expr& e, Frame& f);
    Variant evalName(const Expr& e, Frame& f);
    Variant evalApply(const Expr& e, Frame& f);
    std::shared_ptr<HostObject> evalObject(const Expr& e, Frame& f);
    std::vector<Variant> evalArgs(const std::vector<ExprPtr>& args, Frame& f);
    std::vector<qint32> evalIndices(const std::vector<ExprPtr>& args, Frame& f);
    Variant index(const Variant& v, const std::vector<ExprPtr>& args, Frame& f, const Expr& name);
    Variant callUser(const Function& fn, const std::vector<ExprPtr>& args, Frame& f);
    Variant callBuiltin(int index, std::span<const Variant> args);
    Variant* slot(const Expr& name, Frame& f); // the variable a name denotes, or null
    Variant* loopVariable(const Stmt& s, Frame& f);

    void checkStack();
    // One step; checks the clock every so many steps only, so that it stays cheap.
    void tick()
    {
        if (--m_countdown < 0)
            spend();
    }
    void startBudget();
    void spend();
    friend void spendMemory(qint64 bytes);
    friend void spendKeptMemory(qint64 bytes);
    // What the variables of the global code and of the running calls hold, in bytes.
    qint64 liveBytes() const;
    void chargeMemory(qint64 bytes);

    GlobalScope m_scope;
    std::deque<Variant> m_globals;
    std::shared_ptr<ErrObject> m_err;
    int m_depth = 0;
    int m_entered = 0; // nesting of run() and call(); the outermost one is the host's
    const char* m_stackBase = nullptr;

    ScriptBudget m_budget = DefaultScriptBudget;
    qint64 m_stepsLeft = 0; // beyond the countdown
    int m_countdown = 0;    // steps until the next check
    std::chrono::steady_clock::time_point m_deadline;
    qint64 m_memoryLeft = 0; // until the next count of what is held
    qint64 m_keptBytes = 0;  // made for good in this entry (document nodes)
    std::vector<const std::vector<Variant>*> m_frames; // the locals of the running calls
    Interpreter* m_outerRunning = nullptr; // the interpreter that ran before this one's entry
};

} // namespace kivo::vbs
