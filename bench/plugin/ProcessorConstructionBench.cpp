// Building a processor, as a host does on its message thread when the user adds the plug-in: the
// first instance of a process (nothing shared alive yet), a second one beside a live first (the
// shared pack registry is taken over instead of built), and a second one over a user folder of
// 20 banks of 20 presets each (the presets are read, converted where needed and brought up to date
// during construction).
#include "common/PluginProperties.h"
#include "framework/core/JSON.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "HeapPeak.h"
#include "SmokeRun.h"
#include "support/SmallPresetLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Only the construction is timed; each instance goes before the next is built.
void timeConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

void BM_ConstructFirstInstance (benchmark::State& state)
{
    timeConstruction (state);
}
BENCHMARK (BM_ConstructFirstInstance)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond);

void BM_ConstructSecondInstance (benchmark::State& state)
{
    const auto first = std::make_unique<CorvaneProfilerAudioProcessor>();
    timeConstruction (state);
}
BENCHMARK (BM_ConstructSecondInstance)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond);

void BM_ConstructWithPopulatedUserFolder (benchmark::State& state)
{
    namespace fs = std::filesystem;
    const auto first = std::make_unique<CorvaneProfilerAudioProcessor>();
    const fs::path presets (getUserPresetsFolder().getFullPathName().toStdString());
    constexpr int banks = 20;
    constexpr int presetsPerBank = 20;
    for (int b = 0; b < banks; ++b)
    {
        const fs::path folder = presets / ("Bank " + std::to_string (b));
        fs::create_directories (folder);
        for (int p = 0; p < presetsPerBank; ++p)
        {
            Norvex::Program preset (first->getTemplateProgram());
            preset.setName (Norvex::String ("Preset " + std::to_string (p)));
            preset.setBank (Norvex::String ("Bank " + std::to_string (b)));
            Norvex::Variant object;
            preset.toVariant (object);
            std::ofstream (folder / ("Preset " + std::to_string (p) + ".cvup"))
                << Norvex::JSON::write (object).toStdString();
        }
    }
    timeConstruction (state);
    state.counters["presets"] = banks * presetsPerBank;
    for (int b = 0; b < banks; ++b)
        fs::remove_all (presets / ("Bank " + std::to_string (b)));
}
BENCHMARK (BM_ConstructWithPopulatedUserFolder)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// A library of many small presets (87 bytes each, one bank folder): a second instance built over
// it, and that instance's editor-side rows. held_bytes_per_preset is the heap the instance keeps
// per preset, set against an instance over an empty library in the same run; peak_bytes_per_preset
// the highest heap use while it is built. Goals at 100,000 presets: built within 2 s, under 2 KB
// held and at the peak per preset (the first instance of a process, as a host's scan makes it,
// within 3 s: BM_ConstructFirstInstance plus this row's library).
void BM_ConstructWithLargeLibrary (benchmark::State& state)
{
    namespace fs = std::filesystem;
    const int count = corvane::bench::isSmokeRun() ? 10 : static_cast<int> (state.range (0));
    const auto first = std::make_unique<CorvaneProfilerAudioProcessor>();
    int64_t emptyHeld = 0;
    {
        corvane::bench::HeapPeak heap;
        const auto empty = std::make_unique<CorvaneProfilerAudioProcessor>();
        emptyHeld = heap.heldBytes();
    }
    const fs::path presets (getUserPresetsFolder().getFullPathName().toStdString());
    corvane::test::writeSmallPresetLibrary (presets, count);
    const auto bank = presets / "Big Bank";
    int64_t held = 0, peak = 0;
    for (auto _ : state)
    {
        corvane::bench::HeapPeak heap;
        auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        held = heap.heldBytes();
        peak = heap.bytes();
        processor.reset();
        state.ResumeTiming();
    }
    state.counters["held_bytes_per_preset"] = static_cast<double> (held - emptyHeld) / count;
    state.counters["peak_bytes_per_preset"] = static_cast<double> (peak - emptyHeld) / count;
    fs::remove_all (bank);
}
BENCHMARK (BM_ConstructWithLargeLibrary)
    ->Arg (10000)
    ->Arg (100000)
    ->Iterations (1)
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);
} // namespace
