#pragma once

#include <QString>
#include <exception>
#include <string>

namespace kivo {

// The one exception of the data, setting and conversion code: a string-table message number plus
// a context text that grows one "\n(operation:line) description" line per operation it passes.
class CKivoCPSException : public std::exception {
public:
    CKivoCPSException(int messageNumber, const char* operation, int line, const QString& description);

    int messageNumber() const { return m_messageNumber; }
    const QString& context() const { return m_context; }

    // What the system gave as the cause (a full disk, a missing permission); shown after the message.
    const QString& reason() const { return m_reason; }
    void setReason(const QString& reason) { m_reason = reason; }
    // The message of the number as the process shows it, then the reason on a line of its own.
    QString messageText() const;

    // Appends one context line; used by the propagation helpers below.
    void addContext(const char* operation, int line, const QString& description);

    const char* what() const noexcept override;

    // "ErrorMsg: %s\nDesc: %s\nSource: %s", the description an XML or script platform error becomes.
    static QString platformErrorDescription(const QString& message, const QString& description,
                                            const QString& source);

private:
    int m_messageNumber;
    QString m_context;
    QString m_reason;
    mutable std::string m_what;
};

} // namespace kivo

// Raise with the calling operation's name and line.
#define KIVO_THROW(number, operation, description) \
    throw ::kivo::CKivoCPSException((number), (operation), __LINE__, (description))

// Pass an exception on with the "Exception Catched" line of this operation.
#define KIVO_RETHROW_CATCHED(ex, operation) \
    do { (ex).addContext((operation), __LINE__, QStringLiteral("Exception Catched")); throw; } while (0)

#define KIVO_RETHROW_CAUGHT(ex, operation) \
    do { (ex).addContext((operation), __LINE__, QStringLiteral("Exception Caught")); throw; } while (0)
