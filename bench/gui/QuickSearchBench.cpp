// The editor's quick search on a processor built directly: one keystroke as the field reports it,
// the local search over the processor's folders and packs followed by three sections of 50 rows with
// 20 children each, until the popup's tree and filter bar are rebuilt (goal: 33 ms); then the open
// popup repainted whole at the window's scale.

#include "common/SearchSectionNames.h"
#include "gui/discover/search/LocalSearchResults.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
CorvaneProfilerAudioProcessor& searchProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

std::vector<GlobalSearchResultRow> benchRows (const std::string& section)
{
    std::vector<GlobalSearchResultRow> rows;
    for (int i = 0; i < 50; ++i)
    {
        GlobalSearchResultRow row (
            "Folder " + std::to_string (i), "(" + section + ")", [] {}, true, 100.0 + i % 7);
        for (int j = 0; j < 20; ++j)
            row.children.emplace_back (
                std::string(), "Folder " + std::to_string (i) + " Glass Lead " + std::to_string (j), [] {}, false,
                90.0 + j % 5);
        rows.push_back (std::move (row));
    }
    return rows;
}

// The editor's quick search with the local search of the window, then the three large sections.
struct OpenQuickSearch
{
    OpenQuickSearch()
    {
        auto& processor = searchProcessor();
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
        window.reset (processor.createEditorIfNeeded());
        auto& editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window);
        search = editor.quickSearch.get();
        // No web search: the bench measures the keystroke on the message thread.
        search->discoverWindow = nullptr;
        auto local = search->searchProvider;
        search->searchProvider = [local, large = std::vector { SEARCH_SECTION_ARTIST_EXPANSIONS,
                                                               SEARCH_SECTION_MY_PRESETS, SEARCH_SECTION_MY_TRACES }] (
                                     std::string query, SearchSectionCallback callback)
        {
            local (query, callback);
            for (const auto& section : large)
                callback (section, benchRows (section), 0.0);
        };
        search->textField->setText ("glass", false);
    }

    ~OpenQuickSearch()
    {
        search->resetSearch();
        window.reset();
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
    GlobalSearchComponent* search = nullptr;
};

void QuickSearchKeystroke (benchmark::State& state)
{
    OpenQuickSearch open;
    for (auto _ : state)
    {
        open.search->textEditorTextChanged (*open.search->textField);
        benchmark::DoNotOptimize (open.search->rootItem.get());
    }
    state.SetLabel (std::to_string (open.search->rootItem->getNumSubItems()) + " sections");
}
BENCHMARK (QuickSearchKeystroke)->Unit (benchmark::kMillisecond);

void QuickSearchPopupRepaint (benchmark::State& state)
{
    OpenQuickSearch open;
    open.search->textEditorTextChanged (*open.search->textField);
    auto& popup = *open.search->popup;
    juce::Image image (juce::Image::ARGB, popup.getWidth(), popup.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        popup.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
    state.SetLabel (std::to_string (popup.getWidth()) + " x " + std::to_string (popup.getHeight()));
}
BENCHMARK (QuickSearchPopupRepaint)->Unit (benchmark::kMillisecond);
} // namespace
