#pragma once

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QString>

namespace kivo {

// The two conversions between a codeplug image and the text of a profile.
class CDataAdaptor {
public:
    // The profile text of an image in the exact layout of the profile format. Repairs duplicate
    // channel names in the image first. False when the serial number is malformed (image and text
    // untouched) or the text does not parse; *failureMessage then holds Msg::InvalidSerialNumber or
    // Msg::CodeplugCorrupted, which the caller shows.
    // Counts above 19 channels or 99 frequencies are written as 19 and 99.
    static bool VirtualCP2XML(VirtualCP& image, QString& text, int* failureMessage = nullptr);

    // Fills the image from a profile text; fields the profile does not carry keep their content.
    // A profile without factory_setting, limit or setting raises CKivoCPSException (131).
    static bool XML2VirtualCP(const QString& text, VirtualCP& image, const RadioIdentity& identity);

    static bool isSerialNumberValid(const char* serial10);
    // Texts in the image are in the process's 8-bit code page (CodePage::processCodePage).
};

} // namespace kivo
