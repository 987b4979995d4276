#pragma once

#include <QString>
#include <stdexcept>

namespace kivo::vbs {

// Error numbers scripts see in Err.Number and hosts see in ScriptError::number.
enum ErrorNumber {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrArrayLocked = 10,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrOutOfStack = 28,
    ErrUndefinedProc = 35,
    ErrObjectNotSet = 91,
    ErrInvalidNull = 94,
    ErrObjectRequired = 424,
    ErrCannotCreate = 429,
    ErrNoSuchMember = 438,
    ErrWrongArgCount = 450,
    ErrNotCollection = 451,
    ErrUndefinedVariable = 500,
    ErrIllegalAssignment = 501,
    // Not one of the language's own: a call from the host that used up its budget.
    ErrScriptTooLong = 9001,

    ErrSyntax = 1002,
    ErrExpectedColon = 1003,
    ErrExpectedLParen = 1005,
    ErrExpectedRParen = 1006,
    ErrExpectedRBracket = 1007,
    ErrExpectedIdentifier = 1010,
    ErrExpectedEquals = 1011,
    ErrExpectedIf = 1012,
    ErrExpectedTo = 1013,
    ErrExpectedEnd = 1014,
    ErrExpectedFunction = 1015,
    ErrExpectedSub = 1016,
    ErrExpectedThen = 1017,
    ErrExpectedWend = 1018,
    ErrExpectedLoop = 1019,
    ErrExpectedNext = 1020,
    ErrExpectedCase = 1021,
    ErrExpectedSelect = 1022,
    ErrExpectedExpression = 1023,
    ErrExpectedStatement = 1024,
    ErrExpectedEndOfStatement = 1025,
    ErrExpectedInteger = 1026,
    ErrExpectedWhileUntil = 1027,
    ErrIdentifierTooLong = 1030,
    ErrInvalidNumber = 1031,
    ErrInvalidCharacter = 1032,
    ErrUnterminatedString = 1033,
    ErrInvalidExit = 1039,
    ErrInvalidForVariable = 1040,
    ErrNameRedefined = 1041,
    ErrMustBeFirst = 1042,
    ErrParenthesesOnSub = 1044,
    ErrExpectedLiteral = 1045,
    ErrExpectedIn = 1046,
    ErrUnexpectedNext = 1055,
};

// The language's own text for an error number; "Unknown runtime error" for others.
QString errorDescription(int number);
inline bool isCompileError(int number) { return number >= 1001 && number < 1100; }

inline const QString RuntimeErrorSource = QStringLiteral("VBScript runtime error");
inline const QString CompileErrorSource = QStringLiteral("VBScript compilation error");

// A run-time error on its way up to the innermost On Error Resume Next or to the host.
// line is 0 until the statement that raised it fills it in.
class ScriptRuntimeError : public std::exception {
public:
    explicit ScriptRuntimeError(int number, QString description = QString(), QString source = QString());
    const char* what() const noexcept override { return "script run-time error"; }

    int number;
    QString description;
    QString source;
    int line = 0;
    int unit = 0; // compiled block of that line
    bool trappable = true; // false: On Error Resume Next does not stop it on its way to the host
};

// The first compile error of a script text.
struct ScriptCompileError : std::exception {
    ScriptCompileError(int n, int l, int c) : number(n), line(l), column(c) {}
    const char* what() const noexcept override { return "script compile error"; }
    int number;
    int line;
    int column;
};

[[noreturn]] inline void raise(int number) { throw ScriptRuntimeError(number); }

} // namespace kivo::vbs
