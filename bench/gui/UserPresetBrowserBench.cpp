// The My Presets browser over 2,000 presets in 40 folders, 200 of them artist presets of a loaded
// pack: building the rows; one search keystroke with the filter panel shown (the filter pass and
// the refill of its 12 lists); a repaint at the browser's design size (1089 x 318) and at the
// largest editor size (x 1.25: 1361 x 397). Goals: a keystroke within 16 ms, a repaint within 8 ms,
// on one core.

#include "../../tests/gui/library/LibraryProcessorStandIn.h"
#include "../../tests/presets/InstalledPackFiles.h"
#include "BrowserBenchSteps.h"
#include "TestApplication.h"
#include "gui/library/UserPresetBrowserComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
// The processor's side of the browser: a host adapter's banks, their manager and the packs.
using BenchProcessor = corvane::test::LibraryProcessorStandIn;

// The home, the packs, the banks and the browser on them, made for each benchmark.
struct BrowserFixture
{
    BrowserFixture()
    {
        std::vector<corvane::test::PackPreset> presets;
        for (int i = 0; i < 20; ++i)
            presets.push_back ({ "Tone " + std::to_string (i),
                                 0.5f,
                                 { { "TraceInstrumentType", "Guitar" },
                                   { "TraceAmplifier", "Amp " + std::to_string (i % 7) },
                                   { "TraceCabinet", "Cab " + std::to_string (i % 5) },
                                   { "TraceNotes", "notes of tone " + std::to_string (i) } } });
        const auto pack = corvane::test::completePackFiles ("Pack A", presets);
        pack.writeTo (home.path() / "Packs");
        std::filesystem::create_directories (home.path() / "System Packs");

        processor = std::make_unique<BenchProcessor> (home.path());
        processor->userPresetState.filterPanelShown = true;
        auto& app = processor->testApplication;
        for (int folder = 0; folder < 40; ++folder)
        {
            const auto folderName = "Folder " + std::to_string (folder);
            std::vector<std::string> names;
            for (int p = 0; p < 50; ++p)
                names.push_back ("Preset " + std::to_string (folder) + "-" + std::to_string (p));
            auto& bank = app.addBank (folderName, names);
            for (int p = 1; p < bank.getNumPrograms(); ++p)
            {
                auto& program = bank.getProgram (p);
                if (folder < 4) // 200 artist presets
                {
                    program.addMetadata ("ProfileReference", Norvex::Variant ("ref"));
                    program.addMetadata ("ProfilePack", Norvex::Variant ("Pack A"));
                    program.addMetadata ("ProfileName", Norvex::Variant (("tone " + std::to_string (p % 20)).c_str()));
                }
                else
                {
                    program.addMetadata ("TraceType", Norvex::Variant (p % 2 == 0 ? "Amp" : "Pedal"));
                    program.addMetadata ("TraceAmplifier", Norvex::Variant (("Amp " + std::to_string (p % 9)).c_str()));
                    program.addMetadata ("TraceUserName",
                                         Norvex::Variant (("User " + std::to_string (p % 13)).c_str()));
                }
            }
        }
        processor->packs.startLoadingAllPacks();
        for (int i = 0; i < 500 && processor->packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        browser = std::make_unique<UserPresetBrowserComponent> (*processor, settings);
        browser->setVisible (true);
        browser->buildRows();
    }
    ~BrowserFixture()
    {
        browser.reset();
        processor->packs.stopLoadingAllPacks();
    }

    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    std::unique_ptr<BenchProcessor> processor;
    std::unique_ptr<UserPresetBrowserComponent> browser;
};

void userPresetBrowserBuildRows (benchmark::State& state)
{
    BrowserFixture fixture;
    corvane::bench::timeBuildRows (state, *fixture.browser);
}
BENCHMARK (userPresetBrowserBuildRows)->Unit (benchmark::kMillisecond);

void userPresetBrowserSearchKeystroke (benchmark::State& state)
{
    BrowserFixture fixture;
    corvane::bench::timeSearchKeystroke (state, *fixture.browser);
}
BENCHMARK (userPresetBrowserSearchKeystroke)->Unit (benchmark::kMillisecond);

void userPresetBrowserRepaint (benchmark::State& state)
{
    BrowserFixture fixture;
    corvane::bench::timeRepaint (state, *fixture.browser);
}
BENCHMARK (userPresetBrowserRepaint)->Args ({ 1089, 318 })->Args ({ 1361, 397 })->Unit (benchmark::kMillisecond);
} // namespace
