// One keystroke of the editor's quick search over the user's machine: 2,000 user presets in 40
// folders (200 of them saved from pack presets), 300 traces in 10 folders and a pack index of 5,000
// entries, all three sections built. Goal: at most 30 ms.

#include "../../tests/gui/discover/search/StandInSearchContext.h"
#include "../../tests/presets/InstalledPackFiles.h"
#include "TestApplication.h"
#include "gui/discover/search/LocalSearchResults.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
// The result is a temporary string, so callers that pass on its c_str() use it within the same
// full expression, before the string is destroyed.
std::string numbered (const char* text, int number)
{
    return std::string (text).append (std::to_string (number));
}

// Member order matters: home comes first so that its folder outlives the processor working in it,
// and context comes last because it is built on *processor and must be destroyed before it.
struct SearchFixture
{
    SearchFixture()
    {
        std::vector<corvane::test::PackPreset> presets;
        // The remainders 7 and 5 give repeated amplifiers and cabinets in changing pairs: preset 9
        // is "Tone 9" with "Marshall Plexi 2" and "Greenback 4".
        for (int i = 0; i < 20; ++i)
            presets.push_back ({ numbered ("Tone ", i),
                                 0.5f,
                                 { { "TraceInstrumentType", "Guitar" },
                                   { "TraceAmplifier", numbered ("Marshall Plexi ", i % 7) },
                                   { "TraceCabinet", numbered ("Greenback ", i % 5) } } });
        // The pack is on disk before the processor is made and before startLoadingAllPacks() runs
        // below, so the load has something to find.
        corvane::test::completePackFiles ("Pack A", presets).writeTo (home.path() / "Packs");
        std::filesystem::create_directories (home.path() / "System Packs");
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        context = std::make_unique<corvane::test::StandInSearchContext> (*processor);

        auto& app = processor->testApplication;
        for (int folder = 0; folder < 40; ++folder)
        {
            const auto folderName = numbered ("Folder ", folder);
            std::vector<std::string> names;
            // Each folder has its own hundred, so no preset name occurs twice: folder 3 holds
            // "Preset 300" to "Preset 349".
            for (int p = 0; p < 50; ++p)
                names.push_back (numbered ("Preset ", folder * 100 + p));
            auto& bank = app.addBank (folderName, names);
            for (int p = 0; p < bank.getNumPrograms(); ++p)
            {
                auto& program = bank.getProgram (p);
                // Folders 0 to 3 with 50 presets each make the 200 that point at a pack preset;
                // the other 1,800 carry trace texts of their own.
                if (folder < 4)
                {
                    program.addMetadata ("ProfileReference", Norvex::Variant ("ref"));
                    program.addMetadata ("ProfilePack", Norvex::Variant ("Pack A"));
                    // Twenty names repeat over the fifty presets, so preset 27 refers to "tone 7".
                    // The reference is in lower case while the pack file says "Tone 7", so the two
                    // are equal only when case is ignored.
                    program.addMetadata ("ProfileName", Norvex::Variant (numbered ("tone ", p % 20).c_str()));
                }
                else
                {
                    program.addMetadata ("TraceType", Norvex::Variant (p % 2 == 0 ? "Amp" : "Stomp"));
                    program.addMetadata ("TraceAmplifier", Norvex::Variant (numbered ("Fender Twin ", p % 9).c_str()));
                    program.addMetadata ("TraceUserName", Norvex::Variant (numbered ("User ", p % 13).c_str()));
                    program.addMetadata ("TraceNotes", Norvex::Variant ("warm clean tone with a little drive"));
                }
            }
        }
        for (int folder = 0; folder < 10; ++folder)
        {
            Norvex::ProgramBank bank (Norvex::String (numbered ("Rig ", folder)), app.templateProgram,
                                      &corvane::test::testDescriptor());
            for (int t = 0; t < 30; ++t)
            {
                Norvex::Program trace (Norvex::String (numbered ("Trace ", folder * 100 + t)), app.templateProgram);
                trace.addMetadata ("TraceType", Norvex::Variant (t % 3 == 0 ? "Stomp" : "Amp"));
                // Even traces get "Vox AC15" and odd ones "Vox AC30", since 15 + 1 * 15 is 30.
                trace.addMetadata ("TraceAmplifier", Norvex::Variant (numbered ("Vox AC", 15 + t % 2 * 15).c_str()));
                trace.addMetadata ("TraceUserName", Norvex::Variant ("Kim"));
                bank.addOrReplaceProgram (trace, false);
            }
            processor->traceBanks.addOrReplaceBank (bank, false);
        }

        processor->packs.startLoadingAllPacks();
        // Loading goes on while this thread polls, at most 500 times 10 ms, so setup waits about
        // five seconds at the longest and then carries on.
        for (int i = 0; i < 500 && processor->packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        // The rest of a large pack index, as other installed packs leave it.
        for (int i = static_cast<int> (processor->packs.getSearchIndex().size()); i < 5000; ++i)
            processor->packs.updateSearchIndex (
                SearchIndexEntry (numbered ("Pack ", i / 100), numbered ("Preset ", i),
                                  numbered ("pack preset mesa boogie rectifier 4x12 v30 sm57 les paul bridge ", i)));
    }
    // The destructor body runs before any member is destroyed, so loading is told to stop while
    // the processor and its home folder still exist.
    ~SearchFixture() { processor->packs.stopLoadingAllPacks(); }

    corvane::test::TempHome home;
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<corvane::test::StandInSearchContext> context;
};

// The fixture is built once, outside the timed loop. The query is the start of "Marshall", which
// stands in the pack presets' amplifier texts but not in the Fender, Vox or filler texts. Summing
// the rows and handing the total to DoNotOptimize keeps the results in use.
void localSearchKeystroke (benchmark::State& state)
{
    SearchFixture fixture;
    size_t rows = 0;
    for (auto _ : state)
        getLocalSearchResults (
            *fixture.context, "marshal",
            [&rows] (std::string, std::vector<GlobalSearchResultRow> found, double) { rows += found.size(); }, false);
    benchmark::DoNotOptimize (rows);
}
BENCHMARK (localSearchKeystroke)->Unit (benchmark::kMillisecond);
} // namespace
