// The whole read of a 19-channel radio with 99 frequency entries from the simulated radio.
// With wire timing on, "ratio" is the time taken over the wire-time lower bound (every byte on the
// wire, both directions, at 10 bits per byte and 16406 baud).
#include "radio/RadioProgrammer.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"

#include "codeplug/CodeplugBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace kivo;

namespace {

std::shared_ptr<SimulatedRadio> radio99(bool timing)
{
    auto radio = std::make_shared<SimulatedRadio>();
    if (!radio->load(QStringLiteral(KIVOCPS_CODEPLUG_FIXTURES "/uhf19.radio"), nullptr))
        return nullptr;
    // 99 entries: the fixture's entries repeated.
    const QByteArray entries = radio->memory(address::FrequencyTable, 6 * 20);
    QByteArray table;
    while (table.size() < 6 * 99)
        table += entries;
    radio->setMemory(address::FrequencyTable, table.left(6 * 99));
    radio->setMemory(address::FrequencyCount, QByteArray(1, char(99)));
    SimulatedRadio::Faults faults;
    faults.wireTiming = timing;
    radio->setFaults(faults);
    return radio;
}

void readRadio(benchmark::State& state, bool timing)
{
    auto radio = radio99(timing);
    if (!radio) {
        state.SkipWithError("fixture missing");
        return;
    }
    RadioProgrammer programmer([radio] { return std::make_unique<SimTransport>(radio); });
    double seconds = 0, bound = 0;
    for (auto _ : state) {
        VirtualCP image;
        const qint64 before = radio->wireBytes();
        const auto start = std::chrono::steady_clock::now();
        if (!programmer.readRadio(image) || image.max_valid_freqs != 99 || image.maxChannels != 19) {
            state.SkipWithError("read failed");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bound += double(radio->wireBytes() - before) * 10.0 / SimulatedRadio::BaudRate;
    }
    state.counters["ms"] = 1000.0 * seconds / double(state.iterations());
    if (timing)
        state.counters["ratio"] = seconds / bound;
    state.counters["wire_bytes"] = double(radio->wireBytes()) / double(state.iterations());
}

void BM_ReadRadioWireTiming(benchmark::State& state) { readRadio(state, true); }
void BM_ReadRadioNoTiming(benchmark::State& state) { readRadio(state, false); }

} // namespace

BENCHMARK(BM_ReadRadioWireTiming)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRadioNoTiming)->Unit(benchmark::kMillisecond);
