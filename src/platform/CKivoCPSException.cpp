/*
 * Collects one context line per operation that the exception passes and renders the result as a
 * message from the string table or, for what, as the number with the whole context.
 */
#include "platform/CKivoCPSException.h"

#include "platform/StringTable.h"

namespace kivo {

CKivoCPSException::CKivoCPSException(int messageNumber, const char* operation, int line,
                                     const QString& description)
    : m_messageNumber(messageNumber)
{
    addContext(operation, line, description);
}

void CKivoCPSException::addContext(const char* operation, int line, const QString& description)
{
    m_context += QStringLiteral("\n(%1:%2) %3").arg(QString::fromUtf8(operation)).arg(line).arg(description);
    m_what.clear();
}

QString CKivoCPSException::messageText() const
{
    const QString text = StringTable::Process().Format(m_messageNumber);
    return m_reason.isEmpty() ? text : text + QLatin1Char('\n') + m_reason;
}

const char* CKivoCPSException::what() const noexcept
{
    // Built on demand and kept in a member, since the returned pointer must outlive this call;
    // addContext empties it, which ends the pointer's validity and forces a rebuild.
    if (m_what.empty())
        m_what = QStringLiteral("message %1%2").arg(m_messageNumber).arg(m_context).toStdString();
    return m_what.c_str();
}

QString CKivoCPSException::platformErrorDescription(const QString& message, const QString& description,
                                                    const QString& source)
{
    return QStringLiteral("ErrorMsg: %1\nDesc: %2\nSource: %3").arg(message, description, source);
}

} // namespace kivo
