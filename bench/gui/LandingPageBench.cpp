// The Discover landing page as one answer fills it: six New releases cards and 36 tiles (four artist
// and four amp pack tiles, four creators, four items in each of four rows and eight bookmarked items)
// built from an answer already read, then the landing page repainted whole as the window shows it at
// display scales of 1.0 and 1.25. Goal: 8 ms for the repaint.

#include "BenchProduct.h"
#include "DiscoverBenchStandIns.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "gui/flows/TavrelManager.h"

#include <benchmark/benchmark.h>

namespace
{
TavrelClient::TavrelEntity benchEntity (const std::string& id)
{
    TavrelClient::TavrelEntity entity;
    entity.id = id;
    entity.name = "Glass Lead " + id;
    entity.entityType = "entity_type_1";
    entity.userName = "bob";
    entity.downloadCount = 1234;
    return entity;
}

// Six new releases, five creators and the five item pages of the landing request (8 bookmarked).
TavrelClient::DiscoverResult landingAnswer()
{
    TavrelClient::DiscoverResult answer;
    for (int i = 0; i < 6; ++i)
    {
        TavrelClient::DiscoverItemEntity release;
        release.title = "Release number " + std::to_string (i);
        release.preset = benchEntity ("r" + std::to_string (i));
        release.showReleaseDate = true;
        release.releaseDate = "2026-01-01T10:00:00";
        answer.discoverItems.push_back (release);
    }
    for (int i = 0; i < 5; ++i)
    {
        TavrelClient::TavrelUserInfo user;
        user.name = "creator" + std::to_string (i);
        user.numFollowers = 1200;
        user.presetCount = 31;
        answer.topCreators.push_back (user);
    }
    for (const int size : { 4, 4, 4, 8, 4 })
    {
        TavrelClient::TavrelPresetsPage page;
        for (int i = 0; i < size; ++i)
            page.items.add (benchEntity (std::to_string (answer.presetResults.size()) + "-" + std::to_string (i)));
        answer.presetResults.add (page);
    }
    return answer;
}

// The window with four artist and four amp packs installed, at the display scale.
struct LandingWindow
{
    explicit LandingWindow (double scale)
    {
        CollectionFeaturesContainer::creatorTileMaker = &UserProfileItem::makeLandingTile;
        for (int i = 0; i < 8; ++i)
            packs.push_back (std::make_unique<BenchArtistPack> ("Pack " + std::to_string (i), i >= 4));
        std::vector<ArtistPackInterface*> installed;
        for (auto& pack : packs)
            installed.push_back (pack.get());
        window.setArtistPacks (installed);
        window.scale = scale;
        window.setSizeFromBase();
        window.showView (TavrelMainComponent::LandingPage, false);
    }

    CollectionFeaturesContainer& container() { return *window.landingPage.landingView.rowsContainer; }

    TavrelManager manager { std::make_unique<BenchProduct>() };
    BenchPresetBrowser browser;
    std::vector<std::unique_ptr<BenchArtistPack>> packs;
    TavrelMainComponent window { nullptr, manager, browser, nullptr, {} };
};

void LandingAnswerApplied (benchmark::State& state)
{
    LandingWindow landing (1.0);
    const auto answer = landingAnswer();
    for (auto _ : state)
    {
        landing.container().applyDiscoverResponse (answer);
        benchmark::ClobberMemory();
    }
    size_t tiles = 0;
    for (const auto& row : landing.container().rows)
        tiles += row->cards.size();
    state.counters["cards"] = static_cast<double> (landing.window.landingPage.landingView.header.cards.size());
    state.counters["tiles"] = static_cast<double> (tiles);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
BENCHMARK (LandingAnswerApplied)->Unit (benchmark::kMillisecond);

void LandingPageRepaint (benchmark::State& state)
{
    LandingWindow landing (static_cast<double> (state.range (0)) / 100.0);
    landing.container().applyDiscoverResponse (landingAnswer());
    auto& page = landing.window.landingPage;
    juce::Image canvas (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        page.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
BENCHMARK (LandingPageRepaint)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);
} // namespace
