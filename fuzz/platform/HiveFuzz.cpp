// A hive file of arbitrary text: every key and value of it is read as the program reads them, and a
// change to it is written and read back.
// Run: ./fuzz_hive -max_total_time=300 corpus/hive
#include "FuzzSupport.h"
#include "platform/Hive.h"

#include <cstdint>

using namespace kivo;

namespace {

void readKey(const Hive& hive, const QString& key, int depth)
{
    for (const QString& name : hive.valueNames(key)) {
        (void)hive.queryValue(key, name);
        (void)hive.valueSize(key, name);
        (void)hive.readString(key, name);
        (void)hive.readDword(key, name);
    }
    if (depth < 8)
        for (const QString& sub : hive.subKeyNames(key))
            readKey(hive, key.isEmpty() ? sub : key + QLatin1Char('\\') + sub, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("fuzz.ini"), data, size);
    {
        const Hive machine(path, Hive::Access::ReadOnly);
        readKey(machine, QString(), 0);
    }
    Hive user(path, Hive::Access::ReadWrite);
    const QString key = QStringLiteral("Software\\Fuzz");
    if (user.createKey(key) && user.setValue(key, QStringLiteral("Text"), RegValue::sz(QStringLiteral("a%b,c\n")))) {
        const std::optional<RegValue> back = user.queryValue(key, QStringLiteral("Text"));
        if (!back || *back != RegValue::sz(QStringLiteral("a%b,c\n")))
            __builtin_trap();
    }
    return 0;
}
