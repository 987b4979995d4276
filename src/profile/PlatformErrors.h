#pragma once

#include "platform/CKivoCPSException.h"
#include "xml/XmlException.h"

namespace kivo {

// Runs body; an error of the XML layer leaves it as CKivoCPSException number with the
// "ErrorMsg/Desc/Source" description and the operation's name. Our own exceptions pass unchanged.
template <class Body>
auto withPlatformErrors(int number, const char* operation, int line, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const XmlException& e) {
        throw CKivoCPSException(number, operation, line,
                                CKivoCPSException::platformErrorDescription(e.message(), e.description(), e.source()));
    }
}

} // namespace kivo
