#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/LandingPage.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

constexpr std::int64_t dayMs = 86400000;

TEST (LandingCollections, DayOrderShufflesByTheDay)
{
    EXPECT_EQ (CollectionFeaturesContainer::dayOrder (5, 20454), (std::vector<size_t> { 2, 1, 3, 0, 4 }));
    EXPECT_TRUE (CollectionFeaturesContainer::dayOrder (0, 20454).empty());
    EXPECT_EQ (CollectionFeaturesContainer::dayOrder (1, 20454), std::vector<size_t> { 0 });
    auto sorted = CollectionFeaturesContainer::dayOrder (40, 20455);
    std::sort (sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ (sorted[i], i);
}

TEST (LandingCollections, ExpansionRowsShowFourPacksInTheDaysOrder)
{
    DiscoverRig rig;
    std::vector<std::unique_ptr<TestPack>> packs;
    std::vector<ArtistPackInterface*> installed;
    for (const char* name : { "A", "B", "C", "D", "E" })
    {
        auto& pack = packs.emplace_back (std::make_unique<TestPack>());
        pack->name = name;
        installed.push_back (pack.get());
    }
    rig.window->setArtistPacks (installed);
    auto& container = rig.landingRows();
    auto& row = *container.rows[0];

    const auto names = [&row]
    {
        std::string shown;
        for (const auto& tile : row.cards)
            shown += static_cast<ArtistPackItemV2&> (*tile).pack.getName();
        return shown;
    };
    for (const std::int64_t at : { 20454 * dayMs, 20454 * dayMs + 1, 20455 * dayMs - 1 })
    {
        container.millisecondsNow = [at] { return at; };
        container.fillExpansionsCollection (row, false);
        EXPECT_EQ (names(), "CBDA") << at;
    }

    // No amp packs installed: the row is empty.
    container.fillExpansionsCollection (*container.rows[1], true);
    EXPECT_TRUE (container.rows[1]->cards.empty());
}

TEST (LandingCollections, RowsStandInAGridOfThree)
{
    for (const double scale : { 1.0, 1.25 })
    {
        DiscoverRig rig (scale);
        auto& container = rig.landingRows();
        container.resized();
        const auto at = [&container] (size_t i) { return container.rows[i]->getBounds(); };
        if (scale == 1.0)
        {
            EXPECT_EQ (at (0), Rect (25, 0, 342, 332));
            EXPECT_EQ (at (1), Rect (372, 0, 342, 332));
            EXPECT_EQ (at (5), Rect (719, 342, 342, 332));
            EXPECT_EQ (at (7), Rect (372, 684, 342, 332));
        }
        else
        {
            EXPECT_EQ (at (4), Rect (465, 427, 428, 416));
        }
    }
}
} // namespace
