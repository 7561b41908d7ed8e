// Loading one profile pack of 200 presets the way the pack loader does, from the file on disk:
// read, unzip, parse onto the pack template, sort, build the search entries.

#include "presets/PackFiles.h"

#include "presets/core/PackFileReading.h"
#include "presets/core/PackTemplate.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void PackLoad200Presets (benchmark::State& state)
{
    corvane::test::TempHome home;
    std::vector<corvane::test::PackPreset> presets;
    for (int i = 0; i < 200; ++i)
        presets.emplace_back ("Preset " + std::to_string ((i * 37) % 200), 0.25f,
                              std::map<std::string, std::string> { { "TraceAmplifier", "Amp " + std::to_string (i) } });
    const auto file = home.path() / "Pack.cvt";
    corvane::test::writeFileBytes (file, corvane::test::zippedPack (corvane::test::packBankText ("Pack", presets)));
    const Norvex::Program templateProgram = makePackTemplateProgram();

    for (auto _ : state)
    {
        std::ifstream stream (file, std::ios::binary);
        const std::string bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
        Norvex::ProgramBank bank ("Default", templateProgram, &PackApplicationDescriptor::getInstance());
        const PackReadOutcome outcome = readPackBank (bytes, bank, 20704);
        const auto entries = makePackSearchEntries (bank, "Pack");
        benchmark::DoNotOptimize (outcome);
        benchmark::DoNotOptimize (entries.data());
    }
}
BENCHMARK (PackLoad200Presets)->Unit (benchmark::kMillisecond);

} // namespace
