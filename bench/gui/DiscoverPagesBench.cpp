// The Discover window's pages as the window shows them: the whole window painted at display scales of
// 0.75, 1 and 1.25, once over the landing page (eight rows of four item cards) and once over a browse
// list of 36 item cards. Goal: 8 ms a frame on one core. Also the arrival of a page of 36 cards
// (applyPage) and one scroll event of the list.

#include "BenchProduct.h"
#include "DiscoverBenchStandIns.h"
#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"

#include <benchmark/benchmark.h>

namespace
{
TavrelClient::TavrelEntity benchItem (int index)
{
    TavrelClient::TavrelEntity item;
    item.id = "item-" + std::to_string (index);
    item.name = "Crunch Rhythm " + std::to_string (index);
    item.entityType = "entity_type_1";
    item.userName = "mara";
    item.downloadCount = 1234 + index;
    return item;
}

// One listing page of 36 items, the only page of its listing.
TavrelClient::TavrelPresetsPage benchPage()
{
    TavrelClient::TavrelPresetsPage page;
    page.pageSize = 36;
    page.currentPage = 1;
    page.totalPages = 1;
    for (int i = 0; i < 36; ++i)
        page.items.add (benchItem (i));
    return page;
}

// A Discover window at a display scale, not on the desktop.
struct BenchWindow
{
    explicit BenchWindow (double scale)
    {
        window.scale = scale;
        window.setSizeFromBase();
        window.setVisible (true);
    }

    void showLanding()
    {
        int index = 0;
        for (auto& row : window.landingPage.landingView.rowsContainer->rows)
        {
            std::vector<std::unique_ptr<juce::Component>> cards;
            for (int i = 0; i < 4; ++i)
                cards.push_back (std::make_unique<TavrelItem> (benchItem (index++), manager, window));
            row->setItems (std::move (cards));
        }
        window.landingPage.setVisible (true);
        window.itemList.setVisible (false);
    }

    void showList()
    {
        window.itemList.applyPage (benchPage());
        window.landingPage.setVisible (false);
        window.itemList.setVisible (true);
    }

    TavrelManager manager { std::make_unique<BenchProduct>() };
    BenchPresetBrowser browser;
    TavrelMainComponent window { nullptr, manager, browser, nullptr, {} };
};

void paintWindow (benchmark::State& state, BenchWindow& bench)
{
    auto& window = bench.window;
    juce::Image canvas (juce::Image::ARGB, window.getWidth() + 1, window.getHeight() + 1, true);
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        window.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

void DiscoverLandingRepaint (benchmark::State& state)
{
    BenchWindow bench (static_cast<double> (state.range (0)) / 100.0);
    bench.showLanding();
    paintWindow (state, bench);
}
BENCHMARK (DiscoverLandingRepaint)->Arg (75)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

void DiscoverListRepaint (benchmark::State& state)
{
    BenchWindow bench (static_cast<double> (state.range (0)) / 100.0);
    bench.showList();
    paintWindow (state, bench);
}
BENCHMARK (DiscoverListRepaint)->Arg (75)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

void DiscoverListApplyPage (benchmark::State& state)
{
    BenchWindow bench (1.0);
    bench.showList();
    const auto page = benchPage();
    for (auto _ : state)
        bench.window.itemList.applyPage (page);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
BENCHMARK (DiscoverListApplyPage)->Unit (benchmark::kMillisecond);

void DiscoverListScrollEvent (benchmark::State& state)
{
    BenchWindow bench (1.0);
    bench.showList();
    auto& viewport = *bench.window.itemList.viewport;
    const auto area = viewport.getViewArea();
    for (auto _ : state)
        viewport.visibleAreaChanged (area);
}
BENCHMARK (DiscoverListScrollEvent)->Unit (benchmark::kMicrosecond);
} // namespace
