/*
 * Checks exact pixel geometry, the header fade and tile hit areas on a live window built by the
 * rig. The first tests set a size, a click or a scroll position and read the result back from the
 * window's child components. The section tests share a fixture that installs six packs, then build
 * a section of their own and fill it by user name and account type. Posted work needs a pump of
 * the message loop before its effect can be seen.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ArtistPacksSection.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

TEST (PopularPacksPage, LayoutAtTheWindowWidth)
{
    DiscoverRig rig;
    auto& view = rig.window->artistExpansionsView;
    // The first row is scale 1 and the second 1365 / 1092 = 1.25. Fractions grow outwards to the
    // enclosing whole pixels: the button's left edge 939 * 1.25 = 1173.75 becomes 1173, while its
    // right edge 1059 * 1.25 = 1323.75 becomes 1324.
    const struct
    {
        int width;
        int height;
        Rect button;
        Rect viewport;
    } cases[] = {
        { 1092, 600, Rect (939, 0, 120, 19), Rect::leftTopRightBottom (12, 22, 1092, 597) },
        { 1365, 750, Rect::leftTopRightBottom (1173, 0, 1324, 24), Rect::leftTopRightBottom (15, 27, 1365, 747) },
    };
    for (const auto& c : cases)
    {
        view.setSize (c.width, c.height);
        EXPECT_EQ (view.showAllButton.getBounds(), c.button) << c.width;
        EXPECT_EQ (view.viewport->getBounds(), c.viewport) << c.width;
        // The page width is truncated instead: 1061 * 1.25 = 1326.25 gives 1326.
        EXPECT_EQ (view.itemViewer.getWidth(), static_cast<int> (1061 * c.width / 1092.0)) << c.width;
    }
}

TEST (PopularPacksPage, ShowAllClosesTheWindowAndOpensThePackBrowser)
{
    DiscoverRig rig;
    auto& view = rig.window->artistExpansionsView;
    EXPECT_EQ (view.showAllButton.getButtonText(), "Show all in browser");
    view.showAllButton.triggerClick();
    // triggerClick posts the click rather than running it, so the counters change once the loop
    // has run.
    DiscoverRig::pump();
    EXPECT_EQ (rig.closes, 1);
    EXPECT_EQ (rig.browser.calls, std::vector<std::string> { "all:-" });

    // The scrolled page shows and hides with the view.
    view.setVisible (true);
    EXPECT_TRUE (view.viewport->isVisible());
    view.setVisible (false);
    EXPECT_FALSE (view.viewport->isVisible());
}

TEST (BrowserHeaderBand, FadesInOverTheFadeDistance)
{
    // Alpha is the scrolled share of the distance, rounded and clamped to 0..255: 12 of 48 gives
    // 63.75, so 64. With a distance of zero or less there is no ramp, and one scrolled pixel
    // already gives 255.
    const struct
    {
        int scrolled;
        int distance;
        int alpha;
    } cases[] = {
        { 0, 48, 0 },  { 12, 48, 64 }, { 24, 48, 128 }, { 48, 48, 255 }, { 300, 48, 255 },
        { -5, 48, 0 }, { 0, 0, 0 },    { 1, 0, 255 },   { 0, -3, 0 },    { 7, -3, 255 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrowserHeader::fadeAlpha (c.scrolled, c.distance), c.alpha) << c.scrolled << " of " << c.distance;

    // The band paints the alpha of the landing page's scroll position.
    DiscoverRig rig;
    auto& band = rig.window->browserHeader;
    band.setSize (40, 10);
    auto& landing = rig.window->landingPage;
    landing.viewport->setViewPosition (0, 24);
    // A viewport limits its position to its content, so this proves the scroll took effect before
    // the pixel is judged.
    ASSERT_EQ (landing.viewport->getViewPositionY(), 24);
    const auto pixel = band.createComponentSnapshot (band.getLocalBounds(), false, 1.0f).getPixelAt (5, 5);
    EXPECT_EQ (pixel.getAlpha(), 128);
}

class ArtistPacksSectionTest : public ::testing::Test
{
protected:
    ArtistPacksSectionTest()
    {
        for (int i = 0; i < 6; ++i)
        {
            auto& pack = packs.emplace_back (std::make_unique<TestPack>());
            pack->name = "Pack " + std::to_string (i);
            // Pack 2 has another author, which leaves five of the six for Mara Quill.
            pack->author = i == 2 ? "Someone Else" : "Mara Quill";
            installed.push_back (pack.get());
        }
        rig.window->setArtistPacks (installed);
    }

    // Installed packs outlive the window, whose cards show them.
    std::vector<std::unique_ptr<TestPack>> packs;
    // Plain pointers into packs. Each pack has its own allocation, so these stay valid while that
    // vector grows.
    std::vector<ArtistPackInterface*> installed;
    DiscoverRig rig;
};

TEST_F (ArtistPacksSectionTest, OnlyArtistsAndAdminsGetTheirPacks)
{
    ArtistPacksSection section (*rig.window, *rig.manager, rig.browser);
    const struct
    {
        const char* type;
        const char* user;
        size_t tiles;
    } cases[] = {
        { "verified_artist", "Mara Quill", 5 },
        { "admin", "Mara Quill", 5 },
        { "user", "Mara Quill", 0 },
        { "", "Mara Quill", 0 },
        { "verified_artist", "Nobody", 0 },
    };
    for (const auto& c : cases)
    {
        // One section is refilled for each case, so the zero counts also show that a fill drops
        // the tiles of the one before.
        section.fill (c.user, c.type);
        EXPECT_EQ (section.tiles.size(), c.tiles) << c.type << " " << c.user;
    }
    section.fill ("Mara Quill", "verified_artist");
    for (const auto& tile : section.tiles)
    {
        EXPECT_NE (tile->pack.getName(), "Pack 2");
        EXPECT_EQ (tile->getComponentEffect(), &section.tileShadow);
    }
}

TEST_F (ArtistPacksSectionTest, ThreeColumnsAndClicksOnlyOnTiles)
{
    ArtistPacksSection section (*rig.window, *rig.manager, rig.browser);
    section.fill ("Mara Quill", "verified_artist");
    // At this width the scale is 1: columns start every 349 pixels (12, 361, 710) and rows every
    // 76. Tile 4 is therefore the second column of the second row.
    section.setSize (1061, 200);
    EXPECT_EQ (section.tiles[0]->getBounds(), Rect (12, 0, 342, 73));
    EXPECT_EQ (section.tiles[4]->getPosition(), juce::Point<int> (361, 76));
    EXPECT_EQ (section.tiles[2]->getX(), 710);
    EXPECT_TRUE (section.hitTest (20, 10));
    EXPECT_FALSE (section.hitTest (5, 10));
    // Tile 0 spans x 12 to 353 and the next column starts at 361, so 357 falls in the gap.
    // Likewise y 74 below lies between the 73 pixel tile and the next row at 76.
    EXPECT_FALSE (section.hitTest (357, 10));
    EXPECT_FALSE (section.hitTest (20, 74));

    // Double the width doubles positions and sizes alike: 361, 76, 342 and 73 become 722, 152, 684
    // and 146.
    section.setSize (2122, 400);
    EXPECT_EQ (section.tiles[4]->getBounds(), Rect (722, 152, 684, 146));
}
} // namespace
