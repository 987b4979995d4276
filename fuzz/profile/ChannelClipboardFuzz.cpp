// Channel clipboard data of arbitrary bytes (another program may put anything under the type), as a
// paste reads it: the channel's name for the plain text, then the plan of the paste into a profile
// under its rules.
// Run: ./fuzz_channel_clipboard -max_total_time=300 corpus/channel_clipboard
#include "TemplateProfile.h"
#include "platform/CKivoCPSException.h"
#include "profile/ChannelClipboard.h"
#include "profile/CKivoCPSDoc.h"

#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKivoCPSDoc& doc = fuzz::templateProfile();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ChannelClipboard::nameOf(bytes);
    try {
        (void)ChannelClipboard::planPaste(doc.RootItem(), bytes, QStringLiteral("."));
        (void)ChannelClipboard::planPaste(doc.RootItem(), bytes, QStringLiteral(","));
    } catch (const CKivoCPSException&) {
    }
    return 0;
}
