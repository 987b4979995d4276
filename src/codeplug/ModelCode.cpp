/*
 * Reads a model code from either of two sources, text or eight radio bytes, and answers the same
 * questions for both. A code made from bytes also carries a text form, but its position lookups go
 * to the bytes, because a digit byte above 9 takes several characters and shifts the text behind
 * it.
 */
#include "codeplug/ModelCode.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>

namespace kivo {

ModelCode ModelCode::fromBytes(const quint8 (&bytes)[ByteCount])
{
    const char* letters = reinterpret_cast<const char*>(bytes);
    QString text = CodePage::toUnicode(QByteArray(letters, int(qstrnlen(letters, 3))), CodePage::processCodePage());
    for (int k = 3; k < ByteCount; ++k)
        text += QString::number(bytes[k]);
    ModelCode code(text);
    code.m_fromBytes = true;
    std::memcpy(code.m_bytes, bytes, ByteCount);
    return code;
}

// A code that came from bytes returns them unchanged, odd values included. From text, at most
// three encoded letter bytes are copied, so they cannot run into the digits; missing letters stay
// zero.
void ModelCode::toBytes(quint8 (&bytes)[ByteCount]) const
{
    if (m_fromBytes) {
        std::memcpy(bytes, m_bytes, ByteCount);
        return;
    }
    std::memset(bytes, 0, ByteCount);
    const QByteArray letters = CodePage::fromUnicode(m_text.left(3), CodePage::processCodePage());
    std::memcpy(bytes, letters.constData(), size_t(std::min<qsizetype>(letters.size(), 3)));
    for (int k = 3; k < ByteCount; ++k)
        bytes[k] = quint8(std::max(digitAt(k), 0));
}

QChar ModelCode::letterAt(int position) const
{
    if (m_fromBytes)
        return m_bytes[position] ? QChar::fromLatin1(char(m_bytes[position])) : QChar();
    return position < m_text.size() ? m_text.at(position) : QChar();
}

// From bytes this is the raw value, which may exceed 9; -1 arises only from text.
int ModelCode::digitAt(int position) const
{
    if (m_fromBytes)
        return m_bytes[position];
    if (position >= m_text.size())
        return -1;
    const QChar c = m_text.at(position);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

bool ModelCode::isDisplay() const { return typeLetter().toUpper() == QLatin1Char('D'); }

int ModelCode::modelDigit() const { return digitAt(3); }

int ModelCode::tier() const
{
    // Joining differs from tens * 10 + ones for odd bytes: 1 and 12 give 112, not 22.
    if (m_fromBytes) // each digit written as a number, then read as one: 1 and 6 give 16
        return (QString::number(m_bytes[4]) + QString::number(m_bytes[5])).toInt();
    const int tens = digitAt(4);
    const int ones = digitAt(5);
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

QString ModelCode::regionCode() const
{
    if (m_fromBytes)
        return QString::number(m_bytes[6]) + QString::number(m_bytes[7]);
    return m_text.mid(6, 2);
}

bool ModelCode::isRepeater() const
{
    const QString region = trailingRegionCode();
    return region == QLatin1String("70") || region == QLatin1String("73");
}

} // namespace kivo
