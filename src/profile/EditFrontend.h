#pragma once

#include "profile/CDataItem.h"

#include <QString>
#include <QVariant>

namespace kivo {

// What the editing rules of a page need of its window. A refused write is not shown by the
// window: the page's rules say which message it gets.
class EditFrontend {
public:
    virtual ~EditFrontend() = default;
    // One attribute under the profile's rules; true when the profile holds the value afterwards.
    virtual bool write(const CDataItem& item, const QString& attribute, const QVariant& value) = 0;
    virtual void showMessage(int number) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(int number) = 0;
};

} // namespace kivo
