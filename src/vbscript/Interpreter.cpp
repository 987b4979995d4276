/*
 * Runs scripts by walking their compiled statement and expression trees. run() executes a unit's
 * global code and call() one function; both open an Entry, and the outermost Entry starts the
 * step, time and memory budget that inner calls share. Statements pass from execBlock through
 * exec, which handles errors, to execInner, while expressions pass through eval. A Flow value
 * carries exits from loops and procedures back up, and script errors travel as ScriptRuntimeError.
 * Variables live in m_globals or in the running call's storage, and slot() turns a name into a
 * pointer to one.
 */
#include "vbscript/Interpreter.h"

#include "vbscript/Builtins.h"
#include "vbscript/HostObject.h"
#include "vbscript/VariantOps.h"

#include <new>
#include <unordered_set>

namespace kivo::vbs {

namespace {

// Stack a script may use below the engine's entry point before "Out of stack space".
constexpr ptrdiff_t MaxStackBytes = 3 * 1024 * 1024;

[[noreturn]] void raiseNamed(int number, const QString& name)
{
    throw ScriptRuntimeError(number, errorDescription(number) + QStringLiteral(": '") + name + u'\'');
}

// Works through slot pointers so that global code and calls can share it. The fixed flag makes
// ReDim refuse an array and Erase keep its size; the other arrays start without dimensions.
void initArrays(Variant** vars, const std::vector<FixedArray>& fixed, const std::vector<int>& empty)
{
    for (const FixedArray& a : fixed) {
        auto arr = VBArray::create(a.upper);
        arr->fixed = true;
        *vars[a.slot] = Variant::array(std::move(arr));
    }
    for (int s : empty)
        *vars[s] = Variant::array(std::make_shared<VBArray>());
}

} // namespace

// An array element passed ByRef: copied in, and back after the call.
struct Interpreter::WriteBack {
    // The variable rather than its VBArray, since the callee may give the variable another array
    // before the value is copied back.
    Variant* array;
    std::vector<qint32> indices;
    size_t arg;
};

Interpreter::Interpreter() : m_err(std::make_shared<ErrObject>()) {}

// Measures how far the stack has grown down from the outermost entry. Recursive paths call it
// because nested statements and expressions use stack without raising m_depth.
void Interpreter::checkStack()
{
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (m_stackBase && m_stackBase - here > MaxStackBytes)
        raise(ErrOutOfStack);
}

// The outermost entry into the interpreter marks the stack position and starts the budget; calls
// the script makes from its global code are inner entries and spend from the same budget.
namespace {
thread_local Interpreter* running = nullptr; // whose budget the DOM bridge and the built-ins spend
constexpr int ClockEvery = 1024;
} // namespace

struct Interpreter::Entry {
    explicit Entry(Interpreter& in) : in(in)
    {
        if (in.m_entered++ == 0) {
            in.m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
            in.startBudget();
            // Remembered so that an interpreter started inside another on the same thread spends
            // its own budget and then hands charging back.
            in.m_outerRunning = running;
            running = &in;
        }
    }
    ~Entry()
    {
        if (--in.m_entered == 0) {
            in.m_stackBase = nullptr;
            running = in.m_outerRunning;
        }
    }
    Interpreter& in;
};

// Charges the interpreter running on this thread; with none running it does nothing.
void spendMemory(qint64 bytes)
{
    if (running)
        running->chargeMemory(bytes);
}

// For bytes that stay charged until the next budget starts: each recount subtracts m_keptBytes,
// whereas ordinary spending is forgotten once liveBytes() no longer finds it in a variable.
void spendKeptMemory(qint64 bytes)
{
    if (!running)
        return;
    running->m_keptBytes += bytes;
    running->chargeMemory(bytes);
}

namespace {

// Strings count two bytes per UTF-16 unit, arrays their element slots plus what the elements hold.
// Three elements, one of them a five-letter string, give 3 * sizeof(Variant) + 10. Objects and
// numbers add nothing of their own.
qint64 heldBytes(const Variant& v, std::unordered_set<const VBArray*>& seen)
{
    if (v.isString())
        return qint64(v.stringValue().size()) * 2;
    if (!v.isArray() || !v.arrayValue())
        return 0;
    const VBArray* a = v.arrayValue().get();
    if (!seen.insert(a).second)
        return 0; // copies share storage until written
    qint64 bytes = qint64(a->data.size()) * qint64(sizeof(Variant));
    for (const Variant& e : a->data)
        bytes += heldBytes(e, seen);
    return bytes;
}

} // namespace

qint64 Interpreter::liveBytes() const
{
    // One set for globals and locals together, so an array shared between them is counted once.
    std::unordered_set<const VBArray*> seen;
    qint64 bytes = 0;
    for (const Variant& v : m_globals)
        bytes += heldBytes(v, seen);
    for (const std::vector<Variant>* locals : m_frames)
        for (const Variant& v : *locals)
            bytes += heldBytes(v, seen);
    return bytes;
}

// Spending runs down an allowance; when it is used up, what the script still holds is counted, and
// only more than the budget holds is "Out of memory". The count is as costly as the variables are
// many, and comes once per allowance, so a loop that churns strings pays little for it.
void Interpreter::chargeMemory(qint64 bytes)
{
    m_memoryLeft -= bytes;
    if (m_memoryLeft >= 0)
        return;
    // With a budget of 100, 10 kept, 30 live and a charge of 5, the new allowance is 55. The
    // charge is subtracted separately because a string still being built is in no variable that
    // liveBytes() sees.
    m_memoryLeft = m_budget.memory - m_keptBytes - liveBytes() - bytes;
    if (m_memoryLeft < 0)
        raise(ErrOutOfMemory);
}

void Interpreter::startBudget()
{
    m_deadline = std::chrono::steady_clock::now() + m_budget.time;
    // The first batch leaves the total at once: of 3000 steps, 1024 go to the countdown and 1976
    // remain for spend(). A zero or negative limit leaves both at 0.
    m_countdown = int(std::min<qint64>(ClockEvery, std::max<qint64>(m_budget.steps, 0)));
    m_stepsLeft = std::max<qint64>(m_budget.steps, 0) - m_countdown;
    m_memoryLeft = m_budget.memory;
    m_keptBytes = 0;
}

// Grants the next batch of steps or ends the script. Of 3000 steps it grants 1024 and then 952
// after the first batch, and the next call fails with nothing left. The deadline is checked only
// here, so a script can overrun it by the length of a batch.
void Interpreter::spend()
{
    QString over;
    if (m_stepsLeft <= 0)
        over = QStringLiteral("%1 steps").arg(m_budget.steps);
    else if (std::chrono::steady_clock::now() > m_deadline)
        over = QStringLiteral("%1 ms").arg(m_budget.time.count());
    if (!over.isEmpty()) {
        ScriptRuntimeError e(ErrScriptTooLong, errorDescription(ErrScriptTooLong) + QStringLiteral(" after ") + over);
        // Keeps On Error Resume Next from swallowing the error and carrying on with the next
        // statement.
        e.trappable = false;
        throw e;
    }
    const int chunk = int(std::min<qint64>(ClockEvery, m_stepsLeft));
    m_stepsLeft -= chunk;
    m_countdown = chunk - 1; // this step is one of them
}

void Interpreter::run(const CompiledUnit& unit)
{
    Entry entry(*this);
    m_scope = unit.scope;
    // Only grows, so variables set by an earlier unit keep their values when a later one runs.
    while (int(m_globals.size()) < m_scope.slotCount)
        m_globals.emplace_back();
    std::vector<Variant*> fixedSlots;
    Frame frame;
    frame.unit = m_scope.unitCount - 1;
    try {
        // Filled after the growth above, so that each global has its pointer; initArrays then
        // treats globals like locals.
        std::vector<Variant*> vars(m_globals.size());
        for (size_t i = 0; i < m_globals.size(); ++i)
            vars[i] = &m_globals[i];
        initArrays(vars.data(), unit.fixedArrays, unit.emptyArrays);
    } catch (ScriptRuntimeError& e) {
        e.unit = frame.unit;
        throw;
    }
    execBlock(unit.code, frame);
}

// Returns null for unknown names and for names that are no function. The pointer is borrowed from
// m_scope, which the next run() replaces.
const Function* Interpreter::findFunction(const QString& name) const
{
    auto it = m_scope.names.constFind(name.toLower());
    if (it == m_scope.names.cend() || it->kind != GlobalScope::Name::Func)
        return nullptr;
    return m_scope.functions[size_t(it->index)].get();
}

// Expects one argument slot per parameter. Called from outside, it starts a fresh budget; called
// from running script, it spends the current one. An exit from the procedure ends here, as the
// flow of the body is dropped.
Variant Interpreter::call(const Function& fn, std::span<Variant* const> args)
{
    Entry entry(*this);
    if (args.size() != fn.params.size())
        raise(ErrWrongArgCount);
    if (++m_depth > MaxCallDepth) {
        // Undone by hand because Leave, which lowers the depth on the later ways out, does not
        // exist yet.
        --m_depth;
        raise(ErrOutOfStack);
    }
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    checkStack();

    const size_t n = size_t(fn.slotCount);
    std::vector<Variant> storage(n);
    // Makes the locals visible to liveBytes(). Drop removes the pointer before storage is
    // destroyed, also when an error unwinds the call.
    m_frames.push_back(&storage);
    struct Drop {
        std::vector<const std::vector<Variant>*>& frames;
        ~Drop() { frames.pop_back(); }
    } drop{m_frames};
    std::vector<Variant*> vars(n);
    for (size_t i = 0; i < n; ++i)
        vars[i] = &storage[i];
    for (size_t i = 0; i < fn.params.size(); ++i) {
        // A ByRef parameter points straight at the slot the caller supplied, so writes show there
        // at once; the others get a copy in this call's storage.
        if (fn.params[i].byRef)
            vars[i] = args[i];
        else
            storage[i] = *args[i];
    }
    Frame frame;
    frame.vars = vars.data();
    frame.unit = fn.unit;
    try {
        initArrays(frame.vars, fn.fixedArrays, fn.emptyArrays);
    } catch (ScriptRuntimeError& e) {
        // No statement of the function is running yet; without this, exec() would fill in the line
        // of the calling statement.
        e.line = fn.line;
        e.unit = fn.unit;
        throw;
    }
    execBlock(fn.body, frame);
    if (fn.isSub)
        return Variant();
    return std::move(storage[size_t(fn.resultSlot())]);
}

// Any flow but Normal stops the block and passes outwards until the loop or call it is meant for
// takes it.
Interpreter::Flow Interpreter::execBlock(const Block& block, Frame& f)
{
    for (const auto& s : block) {
        Flow flow = exec(*s, f);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Runs one statement and decides whether an error stops here. The inner try turns a failed
// allocation into a script error, so that the outer one handles both alike.
Interpreter::Flow Interpreter::exec(const Stmt& s, Frame& f)
{
    try {
        try {
            tick();
            return execInner(s, f);
        } catch (const std::bad_alloc&) {
            throw ScriptRuntimeError(ErrOutOfMemory);
        }
    } catch (ScriptRuntimeError& e) {
        // The innermost statement stamps the error first; outer statements and callers find the
        // line set and leave it.
        if (e.line == 0) {
            e.line = s.line;
            e.unit = f.unit;
        }
        // The flag belongs to the frame. If a function without Resume Next fails, the rest of it
        // is skipped and the error is caught at the calling statement, provided that frame has the
        // flag.
        if (!f.resumeNext || !e.trappable)
            throw;
        m_err->set(e);
        return Flow::Normal;
    }
}

// A condition that fails under Resume Next counts as true, so its branch runs and any later ElseIf
// or Else is passed over.
bool Interpreter::ifCondition(const Expr& e, Frame& f, int line)
{
    try {
        return isTrue(eval(e, f));
    } catch (ScriptRuntimeError& err) {
        if (!f.resumeNext || !err.trappable)
            throw;
        // Resume Next continues with the next statement, which is the first of the branch.
        err.line = line;
        m_err->set(err);
        return true;
    }
}

Interpreter::Flow Interpreter::execInner(const Stmt& s, Frame& f)
{
    switch (s.kind) {
    case StmtKind::Assign:
        // The value is evaluated before anything in the target, so a call on the right can still
        // change the indices used on the left.
        assign(*s.target, eval(*s.value, f), false, f);
        return Flow::Normal;
    case StmtKind::Set: {
        Variant v = eval(*s.value, f);
        // Nothing passes this check, being an object value with a null pointer.
        if (!v.isObject())
            raise(ErrObjectRequired);
        assign(*s.target, std::move(v), true, f);
        return Flow::Normal;
    }
    case StmtKind::Call:
        execCall(*s.target, f);
        return Flow::Normal;
    case StmtKind::ReDim:
        execReDim(s, f);
        return Flow::Normal;
    case StmtKind::Erase:
        execErase(s, f);
        return Flow::Normal;
    case StmtKind::If:
        checkStack();
        for (size_t i = 0; i < s.exprs.size(); ++i)
            if (ifCondition(*s.exprs[i], f, s.line))
                return execBlock(s.blocks[i], f);
        // The Else block is stored after the blocks of the conditions.
        if (s.hasElse)
            return execBlock(s.blocks.back(), f);
        return Flow::Normal;
    case StmtKind::Select: return execSelect(s, f);
    case StmtKind::For: return execFor(s, f);
    case StmtKind::ForEach: return execForEach(s, f);
    case StmtKind::Do: return execDo(s, f);
    case StmtKind::ExitDo: return Flow::ExitDo;
    case StmtKind::ExitFor: return Flow::ExitFor;
    case StmtKind::ExitProc: return Flow::ExitProc;
    case StmtKind::OnErrorResumeNext:
        f.resumeNext = true;
        m_err->clear();
        return Flow::Normal;
    case StmtKind::OnErrorGoto0:
        f.resumeNext = false;
        m_err->clear();
        return Flow::Normal;
    }
    return Flow::Normal;
}

namespace {
// A loop bound as a number; Empty counts as 0.
Variant numericBound(const Variant& v0)
{
    const Variant v = valueOf(v0);
    if (v.isNull())
        raise(ErrInvalidNull);
    if (v.isEmpty())
        return Variant::integer(0);
    if (v.isNumber())
        return v;
    return Variant::dbl(toDouble(v));
}
} // namespace

// A name that is no variable, such as a function, raises here before the loop evaluates anything.
Variant* Interpreter::loopVariable(const Stmt& s, Frame& f)
{
    checkStack();
    Variant* var = slot(*s.target, f);
    if (!var)
        raise(ErrIllegalAssignment);
    return var;
}

// Evaluates the bounds and the step once and writes the variable only afterwards, so "For i = i To
// i + 2" reads the old i throughout. "For i = 1 To 3" runs with 1, 2 and 3 and leaves i at 4.
Interpreter::Flow Interpreter::execFor(const Stmt& s, Frame& f)
{
    Variant* var = loopVariable(s, f);
    Variant start = numericBound(eval(*s.value, f));
    const double end = toDouble(numericBound(eval(*s.to, f)));
    const Variant step = s.step ? numericBound(eval(*s.step, f)) : Variant::integer(1);
    const double stepValue = toDouble(step);
    *var = std::move(start);
    for (;;) {
        tick();
        // Read back on each pass, so a body that assigns the variable changes how long the loop
        // runs.
        const double current = toDouble(*var);
        // The sign of the step picks the comparison: 5 to 1 by -2 gives 5, 3 and 1, then stops at
        // -1. A step of 0 counts as upward and does not move the variable.
        if (stepValue >= 0 ? current > end : current < end)
            break;
        Flow flow = execBlock(s.blocks[0], f);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
        *var = binary(BinOp::Add, *var, step);
    }
    return Flow::Normal;
}

// Walks the array held here or the list that enumerate() returns before the first pass, with the
// length taken once. With no elements the variable keeps its old value.
Interpreter::Flow Interpreter::execForEach(const Stmt& s, Frame& f)
{
    Variant* var = loopVariable(s, f);
    const Variant collection = eval(*s.value, f);
    std::vector<Variant> items;
    std::shared_ptr<VBArray> array; // kept so that writes inside the loop do not disturb it
    if (collection.isArray()) {
        array = collection.arrayValue();
    } else if (collection.isObject()) {
        if (!collection.objectValue())
            raise(ErrObjectRequired);
        items = collection.objectValue()->enumerate();
    } else {
        raise(ErrNotCollection);
    }
    const size_t count = array ? array->data.size() : items.size();
    for (size_t i = 0; i < count; ++i) {
        tick();
        *var = array ? array->data[i] : items[i];
        Flow flow = execBlock(s.blocks[0], f);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(const Stmt& s, Frame& f)
{
    checkStack();
    // An error in the condition leaves execDo, so under Resume Next the script goes on after the
    // whole loop, unlike a failing If, which enters its branch.
    auto holds = [&] {
        const bool v = isTrue(eval(*s.value, f));
        return s.until ? !v : v;
    };
    for (;;) {
        tick();
        if (s.preTest && s.value && !holds())
            break;
        Flow flow = execBlock(s.blocks[0], f);
        if (flow == Flow::ExitDo)
            break;
        if (flow != Flow::Normal)
            return flow;
        if (!s.preTest && s.value && !holds())
            break;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execSelect(const Stmt& s, Frame& f)
{
    checkStack();
    const Variant selector = eval(*s.value, f);
    for (size_t i = 0; i < s.cases.size(); ++i) {
        for (const auto& e : s.cases[i]) {
            // Cases are evaluated one by one up to the first match, so calls in later ones do not
            // run. A Null result counts as no match.
            const Variant r = compare(selector, eval(*e, f), s.value->literal, e->literal);
            if (!r.isNull() && r.intValue() == 0)
                return execBlock(s.blocks[i], f);
        }
    }
    if (s.hasElse)
        return execBlock(s.blocks.back(), f);
    return Flow::Normal;
}

// The new array is built apart and stored last, so a failed check does not cost the variable its
// old contents.
void Interpreter::execReDim(const Stmt& s, Frame& f)
{
    Variant* var = slot(*s.target, f);
    if (!var)
        raise(ErrIllegalAssignment);
    if (var->isArray() && var->arrayValue()->fixed)
        raise(ErrArrayLocked);
    const std::vector<qint32> upper = evalIndices(s.exprs, f);
    auto fresh = VBArray::create(upper);
    // An array without dimensions has nothing to keep, so Preserve then acts like a plain ReDim.
    if (s.preserve && var->isArray() && !var->arrayValue()->upper.empty()) {
        const VBArray& old = *var->arrayValue();
        // Bounds (2, 3) may become (2, 5): 12 elements grow to 18 and the first 12 are copied.
        // Changing the 2 would shift the elements' positions, so it raises.
        if (old.upper.size() != upper.size())
            raise(ErrSubscript);
        for (size_t d = 0; d + 1 < upper.size(); ++d)
            if (old.upper[d] != upper[d])
                raise(ErrSubscript);
        // Only the last dimension changes, and it varies slowest: the common part is a prefix.
        const size_t n = std::min(old.data.size(), fresh->data.size());
        std::copy(old.data.begin(), old.data.begin() + ptrdiff_t(n), fresh->data.begin());
    }
    *var = Variant::array(std::move(fresh));
}

void Interpreter::execErase(const Stmt& s, Frame& f)
{
    Variant* var = slot(*s.target, f);
    if (!var || !var->isArray())
        raise(ErrTypeMismatch);
    // A fixed array keeps its bounds and gets Empty elements; a dynamic one loses its dimensions.
    if (var->arrayValue()->fixed) {
        for (Variant& v : var->mutableArray().data)
            v = Variant();
    } else {
        *var = Variant::array(std::make_shared<VBArray>());
    }
}

namespace {
void requireArray(const Variant& v)
{
    if (!v.isArray())
        raise(ErrTypeMismatch);
}
} // namespace

// Gives the place where a variable is stored, or null for an expression that is no variable. For a
// ByRef parameter that place can be the caller's own variable.
Variant* Interpreter::slot(const Expr& name, Frame& f)
{
    if (name.kind != ExprKind::Name)
        return nullptr;
    switch (name.scope) {
    case NameScope::Local: return f.vars[name.index];
    case NameScope::Global: return &m_globals[size_t(name.index)];
    case NameScope::Undefined: raiseNamed(ErrUndefinedVariable, name.name);
    default: return nullptr;
    }
}

// Refuses a bare variable as a statement unless it holds an object, or an array followed by
// parentheses. With x = 5, the statement "x" raises a type mismatch naming x.
void Interpreter::execCall(const Expr& e, Frame& f)
{
    const Expr* name = e.kind == ExprKind::Apply ? e.a.get() : &e;
    if (name->kind == ExprKind::Name && (name->scope == NameScope::Local || name->scope == NameScope::Global)) {
        Variant* var = slot(*name, f);
        if (!var->isObject() && !(var->isArray() && e.kind == ExprKind::Apply))
            raiseNamed(ErrTypeMismatch, name->name);
    }
    eval(e, f);
}

void Interpreter::assign(const Expr& target, Variant value, bool isSet, Frame& f)
{
    // Only Set keeps the reference; otherwise valueOf() replaces the object before anything is
    // stored.
    if (!isSet && value.isObject())
        value = valueOf(value);
    switch (target.kind) {
    case ExprKind::Name: {
        Variant* var = slot(target, f);
        if (!var)
            raiseNamed(ErrIllegalAssignment, target.name);
        *var = std::move(value);
        return;
    }
    case ExprKind::Member:
        evalObject(*target.a, f)->put(target.name, {}, value, isSet);
        return;
    case ExprKind::Apply: {
        const Expr& t = *target.a;
        if (t.kind == ExprKind::Member) {
            auto obj = evalObject(*t.a, f);
            const std::vector<Variant> args = evalArgs(target.args, f);
            // "obj.item(2) = v" goes to the object as one put with its arguments; the member is
            // not read first.
            obj->put(t.name, args, value, isSet);
            return;
        }
        Variant* var = slot(t, f);
        // Holds the value of f(1) in a target like "f(1)(2) = v", so that an object found there
        // can take the assignment through its default member.
        Variant held;
        if (!var) {
            if (t.kind == ExprKind::Name)
                raiseNamed(ErrIllegalAssignment, t.name);
            held = eval(t, f);
            var = &held;
        }
        if (var->isArray()) {
            const std::vector<qint32> indices = evalIndices(target.args, f);
            requireArray(*var); // the index expressions may have assigned the variable
            // Taken only after the indices are evaluated, since script code run by them could
            // replace the array this reference points to.
            VBArray& arr = var->mutableArray();
            arr.data[arr.offset(indices)] = std::move(value);
            return;
        }
        if (var->isObject() && var->objectValue()) {
            // This copy keeps the object alive if evaluating the arguments overwrites the
            // variable.
            auto obj = var->objectValue();
            obj->putDefault(evalArgs(target.args, f), value);
            return;
        }
        raise(var->isObject() ? ErrObjectRequired : ErrTypeMismatch);
    }
    default:
        raise(ErrIllegalAssignment);
    }
}

Variant Interpreter::eval(const Expr& e, Frame& f)
{
    switch (e.kind) {
    case ExprKind::Literal: return e.value;
    case ExprKind::Name: return evalName(e, f);
    case ExprKind::Member: return evalObject(*e.a, f)->get(e.name, {});
    case ExprKind::Apply: return evalApply(e, f);
    case ExprKind::Negate: return negate(eval(*e.a, f));
    case ExprKind::Not: return logicalNot(eval(*e.a, f));
    case ExprKind::Binary: {
        // Both operands are evaluated, left first, before the operator is looked at, so nothing
        // short-circuits.
        Variant a = eval(*e.a, f);
        Variant b = eval(*e.b, f);
        if (e.op == BinOp::Concat) {
            const qint64 len = qint64(a.isString() ? a.stringValue().size() : 0) + (b.isString() ? b.stringValue().size() : 0);
            // Allows 67,108,864 UTF-16 units, or 128 MiB, for both operands together; those that
            // are no strings count as 0. Checking and charging come before binary() builds the
            // result.
            if (len > (qint64(1) << 26))
                raise(ErrOutOfMemory);
            spendMemory(len * 2);
        }
        return binary(e.op, a, b, e.a->literal, e.b->literal);
    }
    }
    return Variant();
}

Variant Interpreter::evalName(const Expr& e, Frame& f)
{
    switch (e.scope) {
    case NameScope::Local: return *f.vars[e.index];
    case NameScope::Global: return m_globals[size_t(e.index)];
    case NameScope::Function: {
        const Function& fn = *m_scope.functions[size_t(e.index)];
        // A function name on its own is a call without arguments, so a function with parameters
        // raises a wrong argument count.
        return callUser(fn, {}, f);
    }
    case NameScope::Builtin: return callBuiltin(e.index, {});
    case NameScope::Err: return Variant::object(m_err);
    case NameScope::Undefined: raiseNamed(ErrUndefinedVariable, e.name);
    }
    return Variant();
}

Variant Interpreter::evalApply(const Expr& e, Frame& f)
{
    checkStack();
    const Expr& t = *e.a;
    if (t.kind == ExprKind::Name) {
        switch (t.scope) {
        case NameScope::Local: return index(*f.vars[t.index], e.args, f, t);
        case NameScope::Global: return index(m_globals[size_t(t.index)], e.args, f, t);
        case NameScope::Function: return callUser(*m_scope.functions[size_t(t.index)], e.args, f);
        case NameScope::Builtin: return callBuiltin(t.index, evalArgs(e.args, f));
        case NameScope::Err: return m_err->getDefault(evalArgs(e.args, f));
        case NameScope::Undefined: raiseNamed(ErrUndefinedVariable, t.name);
        }
    }
    if (t.kind == ExprKind::Member) {
        auto obj = evalObject(*t.a, f);
        // Evaluated once for both attempts below, so calls among the arguments do not run twice.
        const std::vector<Variant> args = evalArgs(e.args, f);
        if (args.empty())
            return obj->get(t.name, args);
        try {
            return obj->get(t.name, args);
        } catch (const ScriptRuntimeError& err) {
            // Only a wrong argument count leads to the second attempt; other errors go on to the
            // script.
            if (err.number != ErrWrongArgCount)
                throw;
        }
        // "node.childNodes(1)": a property without arguments, then the default member of its value.
        const Variant v = obj->get(t.name, {});
        if (v.isArray()) {
            std::vector<qint32> indices;
            for (const Variant& a : args)
                indices.push_back(toLong(a));
            return v.arrayValue()->data[v.arrayValue()->offset(indices)];
        }
        if (!v.isObject() || !v.objectValue())
            raise(ErrWrongArgCount);
        return v.objectValue()->getDefault(args);
    }
    return index(eval(t, f), e.args, f, t);
}

Variant Interpreter::index(const Variant& v, const std::vector<ExprPtr>& args, Frame& f, const Expr& name)
{
    if (v.isArray()) {
        auto arr = v.arrayValue(); // held: the index expressions may change the variable
        const std::vector<qint32> indices = evalIndices(args, f);
        return arr->data[arr->offset(indices)];
    }
    if (v.isObject()) {
        auto obj = v.objectValue();
        if (!obj)
            raise(ErrObjectRequired);
        return obj->getDefault(evalArgs(args, f));
    }
    // Empty parentheses after a plain value are accepted, so x() gives x.
    if (args.empty())
        return v;
    if (name.kind == ExprKind::Name)
        raiseNamed(ErrTypeMismatch, name.name);
    raise(ErrTypeMismatch);
}

// Never returns null: Nothing and values that are no objects raise, so callers use the result
// unchecked.
std::shared_ptr<HostObject> Interpreter::evalObject(const Expr& e, Frame& f)
{
    Variant v = eval(e, f);
    if (!v.isObject() || !v.objectValue()) {
        if (e.kind == ExprKind::Name)
            raiseNamed(ErrObjectRequired, e.name);
        raise(ErrObjectRequired);
    }
    return v.objectValue();
}

std::vector<Variant> Interpreter::evalArgs(const std::vector<ExprPtr>& args, Frame& f)
{
    std::vector<Variant> values;
    values.reserve(args.size());
    for (const auto& a : args)
        values.push_back(eval(*a, f));
    return values;
}

std::vector<qint32> Interpreter::evalIndices(const std::vector<ExprPtr>& args, Frame& f)
{
    std::vector<qint32> indices;
    indices.reserve(args.size());
    for (const auto& a : args)
        indices.push_back(toLong(eval(*a, f)));
    return indices;
}

Variant Interpreter::callUser(const Function& fn, const std::vector<ExprPtr>& args, Frame& f)
{
    if (args.size() != fn.params.size())
        raise(ErrWrongArgCount);
    // Sized up front, because refs holds pointers into it.
    std::vector<Variant> temps(args.size());
    std::vector<Variant*> refs(args.size());
    std::vector<WriteBack> writeBacks;
    for (size_t i = 0; i < args.size(); ++i) {
        const Expr& a = *args[i];
        refs[i] = &temps[i];
        // Extra parentheses force a copy: after f((x)), what the callee wrote does not reach x.
        if (!fn.params[i].byRef || a.parenthesized) {
            temps[i] = eval(a, f);
            continue;
        }
        if (Variant* var = slot(a, f)) {
            refs[i] = var;
            continue;
        }
        if (a.kind == ExprKind::Apply && !a.a->parenthesized) {
            if (Variant* var = slot(*a.a, f); var && var->isArray()) {
                std::vector<qint32> indices = evalIndices(a.args, f);
                requireArray(*var);
                // The callee gets a copy because a pointer to the element would dangle if the
                // callee replaced the array.
                temps[i] = var->arrayValue()->data[var->arrayValue()->offset(indices)];
                writeBacks.push_back({var, std::move(indices), i});
                continue;
            }
        }
        temps[i] = eval(a, f);
    }
    // If the call raises, the copying back below is skipped and the elements keep their values,
    // while variables passed ByRef keep what the callee wrote.
    Variant result = call(fn, refs);
    for (WriteBack& w : writeBacks) {
        if (!w.array->isArray())
            continue;
        VBArray& arr = w.array->mutableArray();
        if (w.indices.size() != arr.upper.size())
            continue;
        // The callee may have resized the array. If a(4) was passed and a now ends at 2, the value
        // is dropped without an error.
        bool inside = true;
        for (size_t d = 0; d < w.indices.size(); ++d)
            inside = inside && w.indices[d] >= 0 && w.indices[d] <= arr.upper[d];
        if (inside)
            arr.data[arr.offset(w.indices)] = std::move(temps[w.arg]);
    }
    return result;
}

Variant Interpreter::callBuiltin(int index, std::span<const Variant> args)
{
    const Builtin& b = builtin(index);
    if (int(args.size()) < b.minArgs || int(args.size()) > b.maxArgs)
        raise(ErrWrongArgCount);
    Variant result = b.fn(args);
    // Charged once the built-in has made the string, at the two bytes per unit that heldBytes()
    // uses.
    if (result.isString())
        spendMemory(qint64(result.stringValue().size()) * 2);
    return result;
}

} // namespace kivo::vbs
