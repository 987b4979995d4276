#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The one way the program writes a file. The bytes go into a new file beside the target; every
// write, the sync and the close are checked, and only then is the new file renamed over the
// target and its folder synced. On any error (a full disk, no permission) the target stays as
// it was, the new file is removed and reason gets the system's account of it.
//
// A symbolic link is followed: the file it points at is replaced and the link stays a link.
// A target that is not a regular file is never replaced: a character device or a FIFO is written
// into (a FIFO only while a program reads it) or refused, anything else is refused.
class CheckedFileWriter {
public:
    enum class Special { WriteInto, Refuse };

    struct Options {
        Special special = Special::WriteInto;
        bool privateFile = false; // mode 0600 whatever the umask and the folder's default permissions
        bool noReplace = false;   // an existing target is an error: a new name was meant
        bool readBack = false;    // read the synced file back and compare it before it replaces anything
    };

    static bool write(const QString& path, const QByteArray& bytes, const Options& options, QString* reason = nullptr);
    static bool write(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
};

} // namespace kivo
