// A bank folder of many preset files read as an instance reads the user's presets: every file
// opened, parsed onto the template program and added to its bank, the bank sorted and added to
// the bank list. The time is the CPU time of the loading thread (the load runs on one thread);
// peak_bytes_per_preset is the heap the load takes at its highest, per preset, set against
// file_bytes_per_preset. The files are written once into the temporary folder (TMPDIR; 160 MB
// for the largest row) and removed at the end of the run.

#include "HeapPeak.h"
#include "SmokeRun.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/program/ProgramBankStorage.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace
{
constexpr int templateParameters = 50;

Norvex::Program makeTemplate()
{
    Norvex::Variant parameters = Norvex::Variant::makeArray();
    for (int i = 0; i < templateParameters; ++i)
    {
        Norvex::Variant element = Norvex::Variant::makeObject();
        element.setProperty (Norvex::String (("Control " + std::to_string (i)).c_str()), Norvex::Variant (0.25));
        parameters.getElements()->add (element);
    }
    Norvex::Variant json = Norvex::Variant::makeObject();
    json.setProperty (Norvex::String ("Name"), Norvex::Variant ("Default"));
    json.setProperty (Norvex::String ("Parameters"), parameters);
    return Norvex::Program (json);
}

// One folder per preset count, written once for the whole run and removed at its end.
class PresetFolders
{
public:
    ~PresetFolders()
    {
        std::error_code ignored;
        for (const auto& [count, root] : roots)
            std::filesystem::remove_all (root, ignored);
    }

    const std::filesystem::path& rootWith (int count, const Norvex::Program& templateProgram, int64_t& fileBytes)
    {
        auto& root = roots[count];
        if (root.empty())
        {
            root = corvane::test::makeUniqueTempFolder ("corvane-bank-load");
            const auto bank = root / "Big Bank";
            std::filesystem::create_directories (bank);
            for (int i = 0; i < count; ++i)
            {
                Norvex::Program program (templateProgram);
                const auto name = "Preset " + std::to_string (count - i); // not in name order on disk
                program.setName (Norvex::String (name.c_str()));
                program.setBank (Norvex::String ("Big Bank"));
                Norvex::Variant json;
                program.toVariant (json);
                corvane::test::writeFileBytes (bank / (name + ".cvup"), Norvex::JSON::write (json).toStdString());
            }
        }
        fileBytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator (root / "Big Bank"))
            fileBytes += static_cast<int64_t> (entry.file_size());
        return root;
    }

private:
    std::map<int, std::filesystem::path> roots;
};

void BankFolderLoad (benchmark::State& state)
{
    static PresetFolders folders;
    // A smoke run (the test suite runs every bench program) loads a handful of presets.
    const auto count = corvane::bench::isSmokeRun() ? 10 : static_cast<int> (state.range (0));
    const auto templateProgram = makeTemplate();
    int64_t fileBytes = 0;
    const Norvex::File root (folders.rootWith (count, templateProgram, fileBytes).c_str());
    const Norvex::PlainProgramFileDecoder decoder;
    const Norvex::ProgramBankStorage storage (nullptr, decoder, nullptr);
    int64_t peak = 0;
    for (auto _ : state)
    {
        corvane::bench::HeapPeak heap;
        {
            Norvex::ProgramBankAggregator list (nullptr);
            storage.addLoadedBanks (list, storage.readBankFolders (root, ".cvup", "Big Bank", templateProgram),
                                    templateProgram);
            if (list.getBank (0).getNumPrograms() < count)
                state.SkipWithError ("presets missing");
            benchmark::DoNotOptimize (list);
        }
        peak = heap.bytes();
    }
    state.counters["peak_bytes_per_preset"] = static_cast<double> (peak) / count;
    state.counters["file_bytes_per_preset"] = static_cast<double> (fileBytes) / count;
    state.SetItemsProcessed (state.iterations() * count);
}
BENCHMARK (BankFolderLoad)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace
