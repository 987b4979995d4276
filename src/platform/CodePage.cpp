#include "platform/CodePage.h"

#include <atomic>

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include <QHash>
#include <iconv.h>

namespace kivo {

namespace {

// QString's units in the byte order of this machine.
const char* const kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

// One code page as two tables, filled once through iconv so that the C library stays the
// definition: a conversion is then a lookup per unit rather than an iconv session per call
// (the rule script and the schema are decoded at every profile load).
struct Table {
    char16_t toUnicode[256] = {};
    QHash<char16_t, char> fromUnicode; // the units above 0x7F the code page holds
};

Table makeTable(const char* name)
{
    Table table;
    const iconv_t cd = iconv_open(kUtf16, name);
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out = 0xFFFD;
        char* src = &in;
        size_t srcLeft = 1;
        char* dst = reinterpret_cast<char*>(&out);
        size_t dstLeft = sizeof out;
        if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || dstLeft != 0)
            out = 0xFFFD;
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        table.toUnicode[b] = out;
        if (b >= 0x80 && out != 0xFFFD)
            table.fromUnicode.insert(out, char(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return table;
}

const Table* table(int codePage)
{
    switch (codePage) {
    case 1250: { static const Table t = makeTable("CP1250"); return &t; }
    case 1251: { static const Table t = makeTable("CP1251"); return &t; }
    case 1252: { static const Table t = makeTable("CP1252"); return &t; }
    default: return nullptr;
    }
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
    const Table* t = table(codePage);
    if (!t)
        return {};
    // Surrogate pairs never map into these code pages; one unit at a time gives two "?" at worst.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *dst++ = u < 0x80 && t->toUnicode[u] == u ? char(u) : t->fromUnicode.value(u, '?');
    }
    return out;
}

QString CodePage::toUnicode(const QByteArray& bytes, int codePage)
{
    const Table* t = table(codePage);
    if (!t)
        return {};
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes)
        *dst++ = t->toUnicode[uchar(b)];
    return out;
}

namespace {
// Atomic, so that one thread can read it while another sets it.
std::atomic<int> g_processCodePage{1252};
} // namespace

void CodePage::setProcessCodePage(int codePage) { g_processCodePage = codePage; }
int CodePage::processCodePage() { return g_processCodePage.load(); }

} // namespace kivo
