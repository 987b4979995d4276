// Conversion and packing costs of a full 19-channel, 20-frequency radio.
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"

#include <benchmark/benchmark.h>

namespace {

// Times the conversions between radio memory, image, profile text and radio file text, all
// starting from one fixture radio. Each benchmark prepares its input once before the loop, so
// reading the fixture file is not measured, and DoNotOptimize keeps the compiler from dropping
// unused results.
kivo::RadioFile fullRadio()
{
    kivo::RadioFile radio;
    radio.load(QStringLiteral(KIVOCPS_CODEPLUG_FIXTURES "/uhf19.radio"));
    return radio;
}

void ImageToProfile(benchmark::State& state)
{
    const kivo::VirtualCP image = kivo::CodeplugMemory::readImage(fullRadio());
    for (auto _ : state) {
        // Each conversion gets its own copy, so every iteration starts from the same image; the
        // copying is part of the measured time.
        kivo::VirtualCP copy = image;
        QString text;
        benchmark::DoNotOptimize(kivo::CDataAdaptor::VirtualCP2XML(copy, text));
    }
}
BENCHMARK(ImageToProfile);

void ProfileToImage(benchmark::State& state)
{
    kivo::VirtualCP image = kivo::CodeplugMemory::readImage(fullRadio());
    QString text;
    // The output of the opposite conversion serves as input here, made once and untimed.
    kivo::CDataAdaptor::VirtualCP2XML(image, text);
    const kivo::RadioIdentity identity;
    for (auto _ : state) {
        kivo::VirtualCP target;
        benchmark::DoNotOptimize(kivo::CDataAdaptor::XML2VirtualCP(text, target, identity));
    }
}
BENCHMARK(ProfileToImage);

void ReadAndWriteMemory(benchmark::State& state)
{
    const kivo::RadioFile radio = fullRadio();
    for (auto _ : state) {
        kivo::RadioFile copy = radio;
        // The image is read completely before it is written back to the same copy, and the source
        // radio stays unchanged for the next iteration.
        kivo::CodeplugMemory::writeImage(kivo::CodeplugMemory::readImage(copy), copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(ReadAndWriteMemory);

void RadioFileText(benchmark::State& state)
{
    const QByteArray text = fullRadio().toText();
    for (auto _ : state) {
        kivo::RadioFile radio;
        benchmark::DoNotOptimize(radio.parse(text));
    }
}
BENCHMARK(RadioFileText);

} // namespace
