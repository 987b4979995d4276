#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo {
class RadioFile;
}

namespace kivo::cli {

class CliContext;

// The file steps the commands share. Each prints its own message to stderr and answers false.

// A profile, setting or text file, plain or scrambled, UTF-16 or 8-bit.
bool readTextFile(CliContext& ctx, const QString& path, QString& text);

bool loadRadioFile(CliContext& ctx, const QString& path, RadioFile& radio);

// False after saying so when path is an existing file that only --force may replace; a device or
// FIFO is written into, not replaced, and passes.
bool mayReplace(CliContext& ctx, const QString& path, bool force);
// Takes --force out of args.
bool takeForce(QStringList& args);

// Standard output when path is empty; otherwise the file is replaced whole or not at all, so a
// failed write leaves the previous file as it was (a device or FIFO is written into, never replaced).
bool writeOutput(CliContext& ctx, const QString& path, const QByteArray& bytes);

} // namespace kivo::cli
