#pragma once

#include <QString>
#include <stdexcept>

namespace kivo {

// An error of the XML layer (bad XPath, a node operation the tree does not allow, a failed
// transformation). Data code converts it into CKivoCPSException at its own boundary.
class XmlException : public std::runtime_error {
public:
    XmlException(const QString& message, const QString& description, const QString& source = QStringLiteral("xml"))
        : std::runtime_error(message.toStdString()), m_message(message), m_description(description), m_source(source) {}
    const QString& message() const { return m_message; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    QString m_message;
    QString m_description;
    QString m_source;
};

} // namespace kivo
