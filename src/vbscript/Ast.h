#pragma once

#include "vbscript/Variant.h"
#include "vbscript/VariantOps.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace kivo::vbs {

// The compiled form of a script: a tree whose names are resolved to slots before it runs.

enum class ExprKind : quint8 { Literal, Name, Member, Apply, Negate, Not, Binary };

// Where a name was found when the script was compiled.
enum class NameScope : quint8 { Local, Global, Function, Builtin, Err, Undefined };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind = ExprKind::Literal;
    bool parenthesized = false; // written in parentheses of its own: never passed by reference
    bool literal = false;       // a literal constant, for the comparison rule
    NameScope scope = NameScope::Undefined;
    BinOp op = BinOp::Add;
    quint16 height = 1;         // of the subtree, bounded so evaluation cannot exhaust the stack
    int line = 0;
    int index = -1;             // slot, function or built-in number
    Variant value;              // Literal
    QString name;               // Name as written; Member in lower case
    QString lower;              // Name in lower case
    ExprPtr a;                  // Member: object; Apply: target; unary and binary: left operand
    ExprPtr b;                  // Binary: right operand
    std::vector<ExprPtr> args;  // Apply
};

enum class StmtKind : quint8 {
    Assign, Set, Call, ReDim, Erase, If, Select, For, ForEach, Do, ExitDo, ExitFor, ExitProc,
    OnErrorResumeNext, OnErrorGoto0
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct Stmt {
    StmtKind kind = StmtKind::Call;
    bool preserve = false;       // ReDim Preserve
    bool preTest = true;         // Do: condition before the body
    bool until = false;          // Do: Until instead of While
    bool hasElse = false;        // If, Select
    int line = 0;
    ExprPtr target;              // assigned name/member/element, called expression, loop variable
    ExprPtr value;               // assigned value, Select selector, For start, For Each collection, Do condition
    ExprPtr to, step;            // For
    std::vector<ExprPtr> exprs;  // If conditions, ReDim bounds
    std::vector<std::vector<ExprPtr>> cases; // Select: values of each Case
    std::vector<Block> blocks;   // If/Select branches (Else last), loop body in blocks[0]
};

// A Dim with bounds: the array exists from the start of its scope and cannot be ReDim'd.
struct FixedArray {
    int slot;
    std::vector<qint32> upper;
};

struct Function {
    struct Param {
        QString name;
        bool byRef = true;
    };
    QString name;
    bool isSub = false;
    int line = 0;
    int unit = 0;              // the compiled block it came from (for source lines)
    std::vector<Param> params; // slots 0..n-1; a function's result is slot n
    int slotCount = 0;
    std::vector<FixedArray> fixedArrays;
    std::vector<int> emptyArrays; // "Dim a()"
    Block body;
    int resultSlot() const { return int(params.size()); }
};

// Script-level names shared by every block compiled into one engine.
struct GlobalScope {
    struct Name {
        enum Kind { Var, Const, Func } kind = Var;
        int index = 0;     // global slot or function number
        Variant constValue;
    };
    QHash<QString, Name> names; // lower-case name
    int slotCount = 0;
    int unitCount = 0; // blocks compiled so far
    std::vector<std::shared_ptr<const Function>> functions;
};

// One compiled block of global code.
struct CompiledUnit {
    GlobalScope scope; // the engine's scope with this block's names added
    Block code;
    std::vector<FixedArray> fixedArrays;
    std::vector<int> emptyArrays;
};

} // namespace kivo::vbs
