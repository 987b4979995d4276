// A language file of arbitrary text loaded into the string table, and its texts formatted with
// arguments of every kind; the input is also used as a format text itself.
// Run: ./fuzz_string_table -max_total_time=300 corpus/string_table
#include "FuzzSupport.h"
#include "platform/StringTable.h"

#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<FormatArg> args = {FormatArg(-7), FormatArg(QStringLiteral("text")), FormatArg(QChar(u'x')),
                                   FormatArg(4294967295u), FormatArg(-9223372036854775807LL)};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)StringTable::FormatText(text, args);

    const QString path = fuzz::writeInput(QStringLiteral("fuzz.strings"), data, size);
    StringTable table;
    QString error;
    if (!table.loadLanguageFile(path, &error))
        return 0;
    for (int number : {0, 1, 131, 137, 315, 533, 1000, 65535})
        (void)table.Format(number, args);
    return 0;
}
