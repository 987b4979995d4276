#pragma once

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "profile/CDataItem.h"

#include <QString>

namespace kivo {

// Reading a profile the way the pages do. Raise CKivoCPSException for a missing part.
namespace ProfileParts {

// A part below the root: "setting", "limit", "channels", "frequencies", "factory_setting".
CDataItem part(const CDataItem& root, const QString& name);
CDataItem childAt(const CDataItem& parent, int index);
// An attribute as a number; a flag is 0 or 1, an absent or empty value 0.
qlonglong number(const CDataItem& item, const QString& attribute);
// An attribute as text.
QString text(const CDataItem& item, const QString& attribute);

// Runs a page's reading of the profile; a failure becomes message 262 with the operation's context.
template <class F>
auto reading(const char* operation, F&& f)
{
    try {
        return f();
    } catch (CKivoCPSException& e) {
        e.addContext(operation, __LINE__, QString());
        throw CKivoCPSException(Msg::ViewLoadFailed, operation, __LINE__, e.context());
    }
}

} // namespace ProfileParts

} // namespace kivo
