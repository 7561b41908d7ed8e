// The pack browser in its all-packs mode over 100 installed packs of 200 indexed presets each
// (20,000 rows of twelve values): building the rows with the cache made again; one search keystroke
// with the filter panel shown (the filter pass over every row, the table update and the refill of
// its 10 lists); a change of the sort column; a repaint at the browser's size in the editor's three
// window widths (817 x 238, 1089 x 318 and 1361 x 397). Goals: a keystroke within 30 ms, a repaint
// within 8 ms, on one core.

#include "../../tests/gui/library/LibraryProcessorStandIn.h"
#include "../../tests/presets/InstalledPackFiles.h"
#include "BrowserBenchSteps.h"
#include "gui/library/PackBrowserComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

namespace
{
// Twelve values a row: preset, pack, amplifier, cabinet, microphone, guitar, pickup, notes,
// instrument, gain type, gain level, stomp.
std::string indexText (int pack)
{
    std::string text;
    const auto value = [] (const char* prefix, int n, int count) { return prefix + std::to_string (n % count); };
    for (int p = 0; p < 200; ++p)
    {
        const int n = pack * 200 + p;
        text += "Preset " + std::to_string (p) + ";Pack " + std::to_string (pack) + ";" + value ("Amp ", n, 23) + ";"
                + value ("Cab ", n, 11) + ";" + value ("Mic ", n, 5) + ";" + value ("Guitar ", n, 17) + ";"
                + (n % 2 == 0 ? "Active, EMG " : "Humbucker, PAF ") + std::to_string (n % 9) + ";"
                + value ("notes of preset ", n, 97) + ";" + (n % 4 == 0 ? "Bass" : "Guitar") + ";"
                + value ("Gain ", n, 3) + ";" + std::to_string (n % 11) + ";" + value ("Stomp ", n, 7) + "\n";
    }
    return text;
}

struct PackBrowserFixture
{
    PackBrowserFixture()
    {
        for (int pack = 0; pack < 100; ++pack)
        {
            auto files = corvane::test::completePackFiles ("Pack " + std::to_string (pack));
            files.index = indexText (pack);
            files.writeTo (home.path() / "Packs");
        }
        std::filesystem::create_directories (home.path() / "System Packs");
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        processor->packState.filterPanelShown = true;
        auto& packs = processor->packs;
        packs.requestIndexesLoad();
        while (packs.getIndexesState() != CorvaneProfilesManager::indexesLoaded
               && packs.getIndexesState() != CorvaneProfilesManager::indexesFailed)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        browser = std::make_unique<PackBrowserComponent> (*processor, PackBrowserComponent::allPacks, settings);
        browser->setSize (PackBrowserComponent::designWidth, PackBrowserComponent::designHeight);
        browser->setVisible (true);
        browser->refreshLoadState();
    }

    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<PackBrowserComponent> browser;
};

void packBrowserBuildCache (benchmark::State& state)
{
    PackBrowserFixture fixture;
    for (auto _ : state)
    {
        fixture.browser->cacheRebuildForced = true;
        fixture.browser->buildRows();
    }
    state.counters["rows"] = fixture.browser->allRows->getNumChildElements();
}
BENCHMARK (packBrowserBuildCache)->Unit (benchmark::kMillisecond);

void packBrowserSearchKeystroke (benchmark::State& state)
{
    PackBrowserFixture fixture;
    corvane::bench::timeSearchKeystroke (state, *fixture.browser);
}
BENCHMARK (packBrowserSearchKeystroke)->Unit (benchmark::kMillisecond);

// Amplifier ascending, then Gain Level descending, in turn.
void packBrowserSort (benchmark::State& state)
{
    PackBrowserFixture fixture;
    auto& table = fixture.browser->browserTable;
    bool byAmplifier = false;
    for (auto _ : state)
    {
        byAmplifier = ! byAmplifier;
        table.sortOrderChanged (byAmplifier ? 3 : PackBrowserComponent::gainLevelColumn, byAmplifier);
    }
    state.counters["rows"] = fixture.browser->visibleRows->getNumChildElements();
}
BENCHMARK (packBrowserSort)->Unit (benchmark::kMillisecond);

void packBrowserRepaint (benchmark::State& state)
{
    PackBrowserFixture fixture;
    corvane::bench::timeRepaint (state, *fixture.browser);
}
BENCHMARK (packBrowserRepaint)
    ->Args ({ 817, 238 })
    ->Args ({ 1089, 318 })
    ->Args ({ 1361, 397 })
    ->Unit (benchmark::kMillisecond);
} // namespace
