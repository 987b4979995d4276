#pragma once

#include <QString>
#include <functional>

namespace kivo {

// Where a numbered message goes when the code "shows" it: a message box in the window, stderr in the
// CLI, a recorder in tests. The text is already taken from the string table and formatted.
using MessageSink = std::function<void(int messageNumber, const QString& text)>;

} // namespace kivo
