/*
 * Converts between QString's UTF-16 and the 8-bit code pages 1250, 1251 and 1252 through iconv,
 * and holds the code page chosen for the process. Both directions share one loop that replaces
 * what cannot be converted and goes on, so one bad unit does not lose the rest of the text.
 * systemCodePage only reads a choice from a hive; setProcessCodePage has to be called to make it
 * current.
 */
#include "platform/CodePage.h"

#include <atomic>

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace kivo {

namespace {

// QString's units in the byte order of this machine.
const char* const kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(int codePage)
{
    switch (codePage) {
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    default: return nullptr;
    }
}

// Owns one iconv descriptor; copying is disabled because two owners would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in; on a unit that cannot be converted, skips inStep bytes and appends replacement.
    QByteArray run(const QByteArray& in, size_t inStep, const QByteArray& replacement)
    {
        QByteArray out;
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, qsizetype(dst - buffer));
            // iconv has moved src and srcLeft past what it used. E2BIG only means that the
            // 1024-byte buffer is full, so the next round goes on with an empty one.
            if (rc != size_t(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: one unusable unit (or a truncated one at the end).
            const size_t skip = std::min(inStep, srcLeft);
            // A step is 2 bytes for UTF-16 input and 1 for code page bytes; the minimum keeps
            // srcLeft from wrapping below zero.
            src += skip;
            srcLeft -= skip;
            out += replacement;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

QByteArray convert(const char* to, const char* from, const QByteArray& in, size_t inStep, const QByteArray& replacement)
{
    if (!to || !from)
        return {};
    Converter c(to, from);
    return c.ok() ? c.run(in, inStep, replacement) : QByteArray();
}

} // namespace

int CodePage::systemCodePage(const Hive& machine)
{
    const QString key = RegistryConfig::applicationKey();
    const QString name = QStringLiteral("AnsiCodePage");
    int named = 0;
    // A missing value or one of another type leaves this empty, and the text form is tried; text
    // that is not a number gives 0 and so ends at 1252.
    if (const auto dword = machine.readDword(key, name))
        named = int(*dword);
    else
        named = machine.readString(key, name).trimmed().toInt();
    return (named == 1250 || named == 1251) ? named : 1252;
}

QByteArray CodePage::fromUnicode(const QString& text, int codePage)
{
    // Surrogate pairs never map into these code pages; one unit at a time gives two "?" at worst.
    return convert(iconvName(codePage), kUtf16, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
                   2, QByteArrayLiteral("?"));
}

QString CodePage::toUnicode(const QByteArray& bytes, int codePage)
{
    // One UTF-16 unit in this machine's byte order, the order that kUtf16 asks iconv for.
    const char16_t replacement = 0xFFFD;
    const QByteArray utf16 = convert(kUtf16, iconvName(codePage), bytes, 1,
                                     QByteArray(reinterpret_cast<const char*>(&replacement), 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

namespace {
// Atomic, so that one thread can read it while another sets it.
std::atomic<int> g_processCodePage{1252};
} // namespace

void CodePage::setProcessCodePage(int codePage) { g_processCodePage = codePage; }
int CodePage::processCodePage() { return g_processCodePage.load(); }

} // namespace kivo
