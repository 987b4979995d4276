// The radio file reader and writer on arbitrary text: a file that reads is written so that it reads
// back to the same memory, firmware and fault, and writing that again gives the same text.
// Run: ./fuzz_radio_file -max_total_time=300 corpus/radio_file
#include "codeplug/RadioFile.h"

#include <cstdint>
#include <cstdio>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RadioFile file;
    if (!file.parse(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray text = file.toText();
    RadioFile again;
    QString error;
    if (!again.parse(text, &error)) {
        std::fprintf(stderr, "a written radio file does not read back: %s\n", qPrintable(error));
        __builtin_trap();
    }
    for (const auto& [address, bytes] : file.memory.runs())
        if (again.memory.read(address, int(bytes.size())) != bytes)
            __builtin_trap();
    if (again.firmware != file.firmware || again.fault != file.fault || again.toText() != text)
        __builtin_trap();
    return 0;
}
