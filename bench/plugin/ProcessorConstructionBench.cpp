// Building a processor, as a host does on its message thread when the user adds the plug-in: the
// first instance of a process (nothing shared alive yet), a second one beside a live first (the
// shared pack registry is taken over instead of built), and a second one over a user folder of
// 20 banks of 20 presets each (the presets are read, converted where needed and brought up to date
// during construction).
#include "common/PluginProperties.h"
#include "framework/core/JSON.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <benchmark/benchmark.h>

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
