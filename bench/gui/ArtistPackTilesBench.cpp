// The Discover window's pack tiles and details popup repainted as the window shows them: eight tiles
// (342 x 75 each, two columns) and the artist pack popup over them, painted whole at display scales of
// 1.0 and 1.25. Goal: 8 ms for the lot.

#include "BenchProduct.h"
#include "DiscoverBenchStandIns.h"
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
void repaintTilesAndPopup (benchmark::State& state, float scale)
{
    TavrelManager manager (std::make_unique<BenchProduct>());
    BenchPresetBrowser browser;
    BenchArtistPack pack ("Velvet Drive", false,
                          "Warm and loud amplifiers, captured through their own cabinets, with a few pedals in front.");
    TavrelMainComponent window (nullptr, manager, browser, nullptr, {});
    window.setSizeFromBase();
    // Declared after window, so the tiles are destroyed first, while the window, manager and pack
    // they were built with still exist.
    std::vector<std::unique_ptr<ArtistPackItemV2>> tiles;
    for (int i = 0; i < 8; ++i)
    {
        tiles.push_back (std::make_unique<ArtistPackItemV2> (window, manager, browser, pack, nullptr));
        // Tiles fill each row from the left, then go down: tile 3 lands at x = 20 + 350, y = 60 +
        // 80.
        tiles.back()->setBounds (20 + (i % 2) * 350, 60 + (i / 2) * 80, 342, 75);
        window.addAndMakeVisible (*tiles.back());
    }
    const juce::Component::SafePointer<ArtistPackDetailsView> popup (
        new ArtistPackDetailsView (tiles.front().get(), window, manager, browser, pack));

    // The cast drops the fraction, so one more pixel covers a partly filled edge: a width of 1001
    // at 1.25 is 1251.25 and gets 1252.
    juce::Image canvas (juce::Image::ARGB, static_cast<int> (window.getWidth() * scale) + 1,
                        static_cast<int> (window.getHeight() * scale) + 1, true);
    for (auto _ : state)
    {
        // A new context each pass, because the scale and the popup's origin would otherwise
        // accumulate.
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (auto& tile : tiles)
        {
            // setOrigin is relative to the current origin, so each tile's shift must be undone
            // before the next.
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (tile->getPosition());
            tile->paintEntireComponent (g, false);
        }
        g.setOrigin (popup->getPosition());
        popup->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    // JUCE completes a modal exit from the message loop, so the loop runs briefly below while
    // everything the popup was given is still alive.
    if (popup != nullptr)
        popup->exitModalState (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

void ArtistPackTilesAndPopupRepaint (benchmark::State& state)
{
    repaintTilesAndPopup (state, static_cast<float> (state.range (0)) / 100.0f);
}
// Benchmark arguments are integers, so the scale is passed in percent: 125 becomes 1.25.
BENCHMARK (ArtistPackTilesAndPopupRepaint)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);
} // namespace
