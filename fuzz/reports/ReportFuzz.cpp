// Both reports of a profile text of arbitrary bytes (a profile file as kivocps-cli report reads it):
// the handout and the detailed report, each refused or made whole.
// Run: ./fuzz_report -max_total_time=300 -max_len=65536 corpus/report
#include "FuzzSupport.h"
#include "reports/ReportGenerator.h"
#include "settings/AppEnvironment.h"

#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ReportGenerator generator(ReportSettings::fromApp(fuzz::installation()),
                                           fuzz::installation().registry(), [](int, const QString&) {});
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)generator.genSpecReport(text);
    (void)generator.genOverviewReport(text);
    return 0;
}
