#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The one way the program reads a file a user names. Only regular files are read: a FIFO would
// block for ever and a device never ends. Nothing past limit bytes is read; a larger file is
// refused as one that cannot be what the caller expects.
class CheckedFileReader {
public:
    enum class Status { Ok, CannotOpen, NotRegular, TooLarge, ReadError };

    struct Result {
        Status status = Status::Ok;
        QString reason; // the system's reason, or why the file was refused; empty when ok
        bool ok() const { return status == Status::Ok; }
    };

    // More than any profile, setting file, rule script, template or language file holds.
    static constexpr qint64 TextFileLimit = 16 * 1024 * 1024;

    static Result read(const QString& path, qint64 limit, QByteArray& bytes);
};

} // namespace kivo
