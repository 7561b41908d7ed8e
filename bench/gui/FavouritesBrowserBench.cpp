// The My Favorites browser over 500 favourites: one favourite preset of each of 20 loaded packs,
// 200 favourite traces and 280 favourite user presets (half of them made from a pack preset).
// Building the rows and one filter pass with a Pickup selection and the panel shown. Goal: each
// within 50 ms on one core.

#include "../../tests/gui/library/LibraryProcessorStandIn.h"
#include "../../tests/presets/InstalledPackFiles.h"
#include "gui/library/FavouritesBrowserComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
struct FavouritesFixture
{
    FavouritesFixture()
    {
        for (int pack = 0; pack < 20; ++pack)
        {
            std::vector<corvane::test::PackPreset> presets;
            const auto packName = "Pack " + std::to_string (pack);
            for (int i = 0; i < 20; ++i)
            {
                presets.push_back ({ "Tone " + std::to_string (i),
                                     0.5f,
                                     { { "TraceInstrumentType", "Guitar" },
                                       { "TraceAmplifier", "Amp " + std::to_string (i % 7) },
                                       { "TracePickup", i % 2 == 0 ? "Humbucker, Single Coil" : "P90" } } });
            }
            // The pack number doubles as the preset number: Pack 3 gets the key "Pack 3;tone 3"
            // for its preset "Tone 3", with the preset name in lower case. This needs at least as
            // many presets per pack as there are packs; both are 20 here.
            keys.add (juce::String (packName) + ";tone " + juce::String (pack));
            corvane::test::completePackFiles (packName, presets).writeTo (home.path() / "Packs");
        }
        std::filesystem::create_directories (home.path() / "System Packs");
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        processor->favouritesState.filterPanelShown = true;
        processor->favouritePackPresetKeys = keys;

        const auto& templateProgram = processor->testApplication.templateProgram;
        for (int folder = 0; folder < 10; ++folder)
        {
            Norvex::ProgramBank bank (("Traces " + std::to_string (folder)).c_str(), templateProgram,
                                      &corvane::test::testDescriptor());
            for (int t = 0; t < 20; ++t)
            {
                Norvex::Program trace (("Trace " + std::to_string (t)).c_str(), templateProgram);
                // In a folder of 20, t = 0, 3, ... 18 gives 7 Stomp traces and 13 Amp traces. Of
                // the nine amplifier names, Amp 0 to Amp 6 also occur in the packs.
                trace.addMetadata ("TraceType", Norvex::Variant (t % 3 == 0 ? "Stomp" : "Amp"));
                trace.addMetadata ("TraceAmplifier", Norvex::Variant (("Amp " + std::to_string (t % 9)).c_str()));
                trace.setFavourited (true);
                bank.addOrReplaceProgram (trace, false);
            }
            processor->traceBanks.addOrReplaceBank (bank, false);
        }
        auto& app = processor->testApplication;
        for (int folder = 0; folder < 14; ++folder)
        {
            const auto folderName = "Folder " + std::to_string (folder);
            std::vector<std::string> names;
            for (int p = 0; p < 20; ++p)
                names.push_back ("Preset " + std::to_string (p));
            auto& bank = app.addBank (folderName, names);
            for (int p = 0; p < bank.getNumPrograms(); ++p)
            {
                auto& program = bank.getProgram (p);
                program.setFavourited (true);
                // Seven folders of 20 give the 140 presets made from a pack preset. Preset 4 in
                // each names "Pack 4" and "tone 4", the pair in that pack's favourite key, so
                // seven user presets point at every favourite pack preset.
                if (folder < 7)
                {
                    program.addMetadata ("ProfileReference", Norvex::Variant ("ref"));
                    program.addMetadata ("ProfilePack", Norvex::Variant (("Pack " + std::to_string (p % 20)).c_str()));
                    program.addMetadata ("ProfileName", Norvex::Variant (("tone " + std::to_string (p)).c_str()));
                }
                else
                    program.addMetadata ("TraceType", Norvex::Variant ("Amp"));
            }
        }
        processor->packs.startLoadingAllPacks();
        // Polls every 10 ms for at most 1000 rounds, about ten seconds, so a stalled load cannot
        // hang the run.
        for (int i = 0; i < 1000 && processor->packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        browser = std::make_unique<FavouritesBrowserComponent> (*processor, settings);
        browser->setVisible (true);
        browser->buildRows();
    }
    ~FavouritesFixture()
    {
        // The browser was given references to the processor and the settings, so it goes first;
        // loading then stops while the processor and the pack files still exist.
        browser.reset();
        processor->packs.stopLoadingAllPacks();
    }

    // Declared first because the settings path is taken from it, and so that the folder is
    // destroyed after the members that use it.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    juce::StringArray keys;
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<FavouritesBrowserComponent> browser;
};

void favouritesBrowserBuildRows (benchmark::State& state)
{
    FavouritesFixture fixture;
    auto& browser = *fixture.browser;
    for (auto _ : state)
        browser.buildRows();
    state.counters["rows"] = browser.allRows->getNumChildElements();
}
BENCHMARK (favouritesBrowserBuildRows)->Unit (benchmark::kMillisecond);

void favouritesBrowserApplyFilters (benchmark::State& state)
{
    FavouritesFixture fixture;
    auto& browser = *fixture.browser;
    // Selects one half of the joined text "Humbucker, Single Coil", which the even-numbered pack
    // presets carry. Ten of the 20 favourite pack presets are even-numbered, and the traces and
    // user presets set no TracePickup themselves.
    for (auto* list : browser.filterPanel.lists)
        if (list->categoryId == 13)
            list->selectedValues = { "Single Coil" };
    for (auto _ : state)
        browser.applyFilters (BrowserFilterComponent::refillAllLists);
    state.counters["visible"] = browser.visibleRows->getNumChildElements();
}
BENCHMARK (favouritesBrowserApplyFilters)->Unit (benchmark::kMillisecond);
} // namespace
