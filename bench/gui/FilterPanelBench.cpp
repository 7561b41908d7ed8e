// A browser's filter panel with 12 lists refilled from 2,000 rows (each row gives every list one
// text, some of them two values joined by a comma) with all lists refilled and selections kept, then
// one repaint of the panel. Goal: at most 5 ms per refill and repaint on one core.

#include "gui/browsers/BrowserFilterComponent.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
void filterPanelRefillAndRepaint (benchmark::State& state)
{
    std::vector<std::pair<int, juce::String>> categories;
    for (int i = 1; i <= 12; ++i)
        categories.emplace_back (i, "Category " + juce::String (i));
    BrowserFilterComponent panel (categories, nullptr, nullptr, nullptr);

    // Distinct values per list grow with the list number (3 to 300), as folders and amplifiers do.
    std::vector<std::vector<juce::String>> rows (2000);
    for (int row = 0; row < 2000; ++row)
        for (int list = 1; list <= 12; ++list)
        {
            const int distinct = list * 25;
            auto text = "Value " + juce::String ((row * 7 + list) % distinct);
            if (row % 5 == 0)
                text << ", Extra " + juce::String (row % 11);
            rows[(size_t) row].push_back (text);
        }
    panel.lists[0]->listBox.selectRow (1);
    panel.lists[3]->listBox.selectRow (2);

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        panel.beginListsUpdate (BrowserFilterComponent::refillAllLists);
        for (const auto& row : rows)
            for (int list = 1; list <= 12; ++list)
                panel.addListValues (list, row[(size_t) list - 1], BrowserFilterComponent::refillAllLists);
        panel.endListsUpdate (BrowserFilterComponent::refillAllLists);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 30));
    }
}
BENCHMARK (filterPanelRefillAndRepaint)->Unit (benchmark::kMillisecond);
} // namespace
