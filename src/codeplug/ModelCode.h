#pragma once

#include <QString>

namespace kivo {

// A radio's model code, read by position from 0: three letters (position 1 the band letter,
// position 2 the type letter), then five digits (position 3 the model digit, 4-5 the tier or
// channel capacity, 6-7 the region code), e.g. "AUD01907".
//
// The profile holds it as text, read character by character; the image and the identity hold it
// as eight bytes, the letters as characters and the digits as numbers, read byte by byte. For a
// well-formed code both read the same; a radio's odd bytes (a zero letter, a digit above 9) are
// read where they stand, not where the text would move them.
class ModelCode {
public:
    static constexpr int ByteCount = 8;

    ModelCode() = default;
    explicit ModelCode(const QString& text) : m_text(text) {}
    // The letters up to the first zero byte among them, each digit byte as a decimal number.
    static ModelCode fromBytes(const quint8 (&bytes)[ByteCount]);
    // The first three characters as letters, positions 3-7 as digit numbers (0 for anything else).
    void toBytes(quint8 (&bytes)[ByteCount]) const;

    const QString& text() const { return m_text; }

    QChar bandLetter() const { return letterAt(1); }
    QChar typeLetter() const { return letterAt(2); }
    // Type letter 'D', in either case.
    bool isDisplay() const;
    // Type letter 'R': a model without the three extra buttons of a display model.
    bool lacksExtraButtons() const { return typeLetter() == QLatin1Char('R'); }
    // -1 when position 3 of a text holds no digit.
    int modelDigit() const;
    // Positions 4 and 5 as a decimal number; -1 when a text has no two digits there.
    int tier() const;
    // Positions 6 and 7, each digit written as a number: what profile and radio compare.
    QString regionCode() const;
    // The last two characters: the region as the catalog and the pages read it. The same as
    // regionCode() for a code of full length.
    QString trailingRegionCode() const { return m_text.right(2); }
    // Region 70 or 73 at the end.
    bool isRepeater() const;

private:
    QChar letterAt(int position) const;
    int digitAt(int position) const;

    QString m_text;
    bool m_fromBytes = false;
    quint8 m_bytes[ByteCount] = {};
};

} // namespace kivo
