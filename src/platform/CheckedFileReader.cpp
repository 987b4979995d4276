/*
 * Reads a whole regular file into memory under a size limit and reports a status with a reason.
 * The path is checked by name first, the opened descriptor is checked again, and the bytes are
 * then collected in chunks. The caller's buffer is emptied at the start and filled only on
 * success.
 */
#include "platform/CheckedFileReader.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

constexpr qint64 Chunk = 64 * 1024;

CheckedFileReader::Result failure(CheckedFileReader::Status status, const QString& reason) { return {status, reason}; }

CheckedFileReader::Result notRegular()
{
    return failure(CheckedFileReader::Status::NotRegular, StringTable::Process().LoadString(Msg::NotRegularFile));
}

CheckedFileReader::Result tooLarge(qint64 limit)
{
    return failure(CheckedFileReader::Status::TooLarge, StringTable::Process().Format(Msg::FileTooLarge, {qlonglong(limit)}));
}

} // namespace

CheckedFileReader::Result CheckedFileReader::read(const QString& path, qint64 limit, QByteArray& bytes)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before opening: opening a FIFO waits for a writer, opening a tty may reset its line.
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return failure(Status::CannotOpen, qt_error_string(path.isEmpty() ? ENOENT : errno));
    if (!S_ISREG(st.st_mode))
        return notRegular();
    if (st.st_size > limit)
        return tooLarge(limit);

    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since the check;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failure(Status::CannotOpen, qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // replaced since the look
        ::close(fd);
        return notRegular();
    }
    // The size may change while it is read; never more than limit + 1 bytes are taken.
    QByteArray out;
    out.reserve(qMin<qint64>(st.st_size, limit) + 1);
    for (;;) {
        // One byte beyond the limit is let in as proof of an oversized file. With limit 100 a file
        // of 100 bytes leaves room 1 and ends on a zero read, while one grown to 150 stops at 101
        // and is refused below.
        const qint64 room = qMin(Chunk, limit + 1 - out.size());
        if (room <= 0)
            break;
        const qsizetype at = out.size();
        out.resize(at + room);
        const ssize_t n = ::read(fd, out.data() + at, size_t(room));
        if (n < 0 && errno == EINTR) {
            out.resize(at);
            continue;
        }
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return failure(Status::ReadError, qt_error_string(error));
        }
        out.resize(at + n);
        if (n == 0)
            break;
    }
    ::close(fd);
    if (out.size() > limit)
        return tooLarge(limit);
    bytes = std::move(out);
    return {};
}

} // namespace kivo
