#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kivo {

// The one reader of installed and saved files: UTF-16LE with a byte-order mark or 8-bit text in
// the system's code page, each plain or scrambled. Plain means the text starts (ignoring case)
// with "Option Explicit" or "<?xml"; anything else is scrambled in full.
class SettingFileReader {
public:
    // The one-byte key that scrambles every installed and saved file.
    static constexpr char16_t ScrambleKey = 0x00A5;

    // Decodes what the open file holds into text (emptied first). False for a missing file object.
    static bool ReadSettingText(QIODevice* file, QString& text);
    // Opens path; false when it cannot be opened or is no file a profile or setting can be (a FIFO,
    // a device, larger than any), with reason saying which. A read error inside the file raises 131.
    static bool readTextFile(const QString& path, QString& text, QString* reason = nullptr);
    // The same decoding over bytes already in memory.
    static QString decodeText(const QByteArray& bytes);

    // Scrambles or descrambles in place: each unit XOR the key, a unit equal to the key unchanged.
    static void ScrambleText(QString& text);
    static void scrambleBytes(QByteArray& bytes);
    // FF FE and the scrambled UTF-16LE text: the form of profile files.
    static QByteArray encodeScrambled(const QString& text);
};

} // namespace kivo
