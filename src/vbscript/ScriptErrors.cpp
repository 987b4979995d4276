/*
 * Supplies the text for script error numbers and completes run-time errors thrown with a number
 * alone. raise() passes only a number, so the ScriptRuntimeError constructor fetches the text
 * through errorDescription and fills in the run-time source. ScriptCompileError carries no text,
 * so whoever catches one has to ask errorDescription for it.
 */
#include "vbscript/ScriptErrors.h"

#include <QHash>

namespace kivo::vbs {

QString errorDescription(int number)
{
    // Built on the first call and only read afterwards. One table serves both run-time and compile
    // errors, which works because their numbers don't overlap: isCompileError accepts 1001 to
    // 1099, and ErrScriptTooLong at 9001 lies outside that range and counts as a run-time error. A
    // number added to ErrorNumber needs an entry here too, or scripts and hosts see the fallback
    // text.
    static const QHash<int, QString> texts = {
        {ErrInvalidCall, QStringLiteral("Invalid procedure call or argument")},
        {ErrOverflow, QStringLiteral("Overflow")},
        {ErrOutOfMemory, QStringLiteral("Out of memory")},
        {ErrSubscript, QStringLiteral("Subscript out of range")},
        {ErrArrayLocked, QStringLiteral("This array is fixed or temporarily locked")},
        {ErrDivisionByZero, QStringLiteral("Division by zero")},
        {ErrTypeMismatch, QStringLiteral("Type mismatch")},
        {ErrOutOfStack, QStringLiteral("Out of stack space")},
        {ErrUndefinedProc, QStringLiteral("Sub or Function not defined")},
        {ErrObjectNotSet, QStringLiteral("Object variable not set")},
        {ErrInvalidNull, QStringLiteral("Invalid use of Null")},
        {ErrObjectRequired, QStringLiteral("Object required")},
        {ErrCannotCreate, QStringLiteral("ActiveX component can't create object")},
        {ErrNoSuchMember, QStringLiteral("Object doesn't support this property or method")},
        {ErrWrongArgCount, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {ErrNotCollection, QStringLiteral("Object not a collection")},
        {ErrUndefinedVariable, QStringLiteral("Variable is undefined")},
        {ErrIllegalAssignment, QStringLiteral("Illegal assignment")},
        {ErrScriptTooLong, QStringLiteral("Script ran too long and was stopped")},
        {ErrSyntax, QStringLiteral("Syntax error")},
        {ErrExpectedColon, QStringLiteral("Expected ':'")},
        {ErrExpectedLParen, QStringLiteral("Expected '('")},
        {ErrExpectedRParen, QStringLiteral("Expected ')'")},
        {ErrExpectedRBracket, QStringLiteral("Expected ']'")},
        {ErrExpectedIdentifier, QStringLiteral("Expected identifier")},
        {ErrExpectedEquals, QStringLiteral("Expected '='")},
        {ErrExpectedIf, QStringLiteral("Expected 'If'")},
        {ErrExpectedTo, QStringLiteral("Expected 'To'")},
        {ErrExpectedEnd, QStringLiteral("Expected 'End'")},
        {ErrExpectedFunction, QStringLiteral("Expected 'Function'")},
        {ErrExpectedSub, QStringLiteral("Expected 'Sub'")},
        {ErrExpectedThen, QStringLiteral("Expected 'Then'")},
        {ErrExpectedWend, QStringLiteral("Expected 'Wend'")},
        {ErrExpectedLoop, QStringLiteral("Expected 'Loop'")},
        {ErrExpectedNext, QStringLiteral("Expected 'Next'")},
        {ErrExpectedCase, QStringLiteral("Expected 'Case'")},
        {ErrExpectedSelect, QStringLiteral("Expected 'Select'")},
        {ErrExpectedExpression, QStringLiteral("Expected expression")},
        {ErrExpectedStatement, QStringLiteral("Expected statement")},
        {ErrExpectedEndOfStatement, QStringLiteral("Expected end of statement")},
        {ErrExpectedInteger, QStringLiteral("Expected integer constant")},
        {ErrExpectedWhileUntil, QStringLiteral("Expected 'While' or 'Until'")},
        {ErrIdentifierTooLong, QStringLiteral("Identifier too long")},
        {ErrInvalidNumber, QStringLiteral("Invalid number")},
        {ErrInvalidCharacter, QStringLiteral("Invalid character")},
        {ErrUnterminatedString, QStringLiteral("Unterminated string constant")},
        {ErrInvalidExit, QStringLiteral("Invalid 'exit' statement")},
        {ErrInvalidForVariable, QStringLiteral("Invalid 'for' loop control variable")},
        {ErrNameRedefined, QStringLiteral("Name redefined")},
        {ErrMustBeFirst, QStringLiteral("Must be first statement on the line")},
        {ErrParenthesesOnSub, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {ErrExpectedLiteral, QStringLiteral("Expected literal constant")},
        {ErrExpectedIn, QStringLiteral("Expected 'In'")},
        {ErrUnexpectedNext, QStringLiteral("Unexpected 'Next'")},
    };
    // A missing number must be told apart from a found one, so the lookup goes through an
    // iterator: 11 gives "Division by zero", while 12 has no entry and gives the fallback. The
    // fallback also covers gaps in the compile range, such as 1004.
    auto it = texts.constFind(number);
    return it != texts.cend() ? *it : QStringLiteral("Unknown runtime error");
}

// The test is for null, not for empty: a default QString() asks for the standard text, while an
// empty but non-null string is kept as the caller's own. ScriptRuntimeError(11) therefore reads
// "Division by zero" from "VBScript runtime error". The line stays 0 here, and the error stays
// trappable unless the thrower clears that flag afterwards.
ScriptRuntimeError::ScriptRuntimeError(int n, QString d, QString s)
    : number(n), description(d.isNull() ? errorDescription(n) : std::move(d)),
      source(s.isNull() ? RuntimeErrorSource : std::move(s))
{
}

} // namespace kivo::vbs
