// Lexer and parser on arbitrary text: either a compiled unit or a compile error, never a crash.
// Run: ./fuzz_vbscript_parser -max_total_time=300 -max_len=4096
#include "vbscript/Lexer.h"
#include "vbscript/Parser.h"
#include "vbscript/ScriptErrors.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both decodings scripts arrive in: 8-bit text and UTF-16.
    const QString texts[] = {
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)),
        QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2)),
    };
    for (const QString& text : texts) {
        try {
            kivo::vbs::compileScript(text, kivo::vbs::GlobalScope());
        } catch (const kivo::vbs::ScriptCompileError&) {
        } catch (const kivo::vbs::ScriptRuntimeError&) { // a constant folded out of range
        }
    }
    return 0;
}
