#pragma once

#include "codeplug/MemoryMap.h"
#include "platform/CheckedFileWriter.h"

#include <QByteArray>
#include <QString>

namespace kivo {

// The memory of one radio on disk, shared by the simulated radio, the offline tools and the tests.
// A text file of lines:
//   # comment                     (any line whose first non-blank character is "#"; blank lines too)
//   firmware XYZ                  the three firmware characters the radio reports, e.g. "firmware R17";
//                                 a byte that is no printable ASCII character, or "\", is written \xHH
//   fault N                       the memory fault code it reports, 0-31
//   AAAAA: XX XX ...              a hexadecimal address, a colon and 1 to 32 hexadecimal bytes
// Bytes not listed are 0x00. A later line overrides bytes of an earlier one.
class RadioFile {
public:
    // A file that lists the whole 24-bit memory, 16 bytes a line, is about 58 MB.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    MemoryMap memory;
    QByteArray firmware; // three characters, or empty when the file gives none
    int fault = 0;

    // False with error = "line N: reason" for the first malformed line; *this is left unchanged then.
    bool parse(const QByteArray& text, QString* error = nullptr);
    // Refuses what is no regular file or is larger than MaxFileSize.
    bool load(const QString& path, QString* error = nullptr);

    // Whether a file's first bytes read as a radio file (its first line that is no comment is a
    // firmware, fault or memory line) or as a profile (a byte-order mark or "<" first): a file of
    // one kind given for the other is named as such.
    static bool looksLikeRadioFile(const QByteArray& head);
    static bool looksLikeProfile(const QByteArray& head);

    // Lists every block the read sequence reads (zero where the memory holds nothing), then every
    // other listed byte, 16 bytes a line.
    QByteArray toText() const;
    // Through the checked writer: nothing replaced unless the whole file reached the disk.
    bool save(const QString& path, QString* error = nullptr) const;
    bool save(const QString& path, const CheckedFileWriter::Options& options, QString* error = nullptr) const;
};

} // namespace kivo
