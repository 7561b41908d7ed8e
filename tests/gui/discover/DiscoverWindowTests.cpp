/*
 * Checks the discover window's geometry at three scales, its state when opened, what its boxes and
 * close button set off, and the painting of its back button. Most tests let a DiscoverRig build
 * the window and then read its members directly. Requests are counted on the rig, so a test can
 * tell a silent change from one that reloads the list. The back button needs no window: it is
 * painted into an image and judged by single pixels.
 */
#include "gui/fonts/CorvaneFonts.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using Rect = juce::Rectangle<int>;

// The rows below fill this by position, so a field that is added or moved here has to be added or
// moved in each row too. The rectangles are x, y, width and height within the parent component.
struct LayoutCase
{
    double scale;
    Rect search, back, close, header, filter, sort, list, searchPage, popularPacks, title;
};

class DiscoverWindowLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (DiscoverWindowLayout, PlacesTheControlsAndPagesAtTheScale)
{
    const auto& expected = GetParam();
    DiscoverRig rig (expected.scale);
    auto& window = *rig.window;
    EXPECT_EQ (window.searchBar->getBounds(), expected.search);
    EXPECT_EQ (window.backButton->getBounds(), expected.back);
    EXPECT_EQ (window.closeButton->getBounds(), expected.close);
    EXPECT_EQ (window.browserHeader.getBounds(), expected.header);
    // The fade stays at 48 for all three scales, while the header's own height goes from 36 to 48
    // to 60.
    EXPECT_EQ (window.browserHeader.fadeDistance, 48);
    EXPECT_EQ (window.filterBox.getBounds(), expected.filter);
    EXPECT_EQ (window.sortBox.getBounds(), expected.sort);
    EXPECT_EQ (window.itemList.getBounds(), expected.list);
    EXPECT_EQ (window.searchResultsView->getBounds(), expected.searchPage);
    EXPECT_EQ (window.artistExpansionsView.getBounds(), expected.popularPacks);
    EXPECT_EQ (window.landingPage.getBounds(), window.getLocalBounds());
    EXPECT_EQ (window.titleLabel.getBounds(), expected.title);
    // Text grows with the scale as well: the title is 28 * 0.778 = 21.784 high at scale 1.0 and
    // 27.23 at 1.25.
    EXPECT_FLOAT_EQ (window.titleLabel.getFont().getHeight(), static_cast<float> (28 * expected.scale * 0.778));
    // This compares typeface pointers, so the label has to use the very object CorvaneFonts hands
    // out, not an equal font loaded again.
    EXPECT_EQ (window.titleLabel.getFont().getTypefacePtr(), CorvaneFonts::getInterBoldTypeface());
    EXPECT_FLOAT_EQ (window.searchBar->getFont().getHeight(), static_cast<float> (13.504 * expected.scale * 0.778));
}

// The rows cannot be had by multiplying the first one. At 1.25 the search box's height goes from
// 24 to 30, but the back button's 24 becomes 31, so rounding of the unscaled sizes shows and each
// scale needs its own numbers.
INSTANTIATE_TEST_SUITE_P (Scales, DiscoverWindowLayout,
                          ::testing::Values (LayoutCase { 1.0,
                                                          { 849, 9, 213, 24 },
                                                          { 818, 9, 24, 24 },
                                                          { 1074, 13, 13, 13 },
                                                          { 0, 0, 1081, 48 },
                                                          { 849, 42, 104, 24 },
                                                          { 958, 42, 104, 24 },
                                                          { 0, 72, 1092, 579 },
                                                          { 0, 66, 1092, 622 },
                                                          { 0, 48, 1092, 598 },
                                                          { 26, 8, 195, 24 } },
                                             LayoutCase { 1.25,
                                                          { 1061, 11, 266, 30 },
                                                          { 1022, 11, 31, 31 },
                                                          { 1342, 16, 16, 16 },
                                                          { 0, 0, 1351, 60 },
                                                          { 1061, 52, 130, 30 },
                                                          { 1197, 52, 130, 30 },
                                                          { 0, 88, 1365, 723 },
                                                          { 0, 82, 1365, 777 },
                                                          { 0, 60, 1365, 747 },
                                                          { 32, 10, 245, 31 } },
                                             LayoutCase { 0.75,
                                                          { 636, 6, 159, 18 },
                                                          { 613, 6, 19, 19 },
                                                          { 805, 9, 9, 9 },
                                                          { 0, 0, 810, 36 },
                                                          { 636, 30, 78, 18 },
                                                          { 718, 30, 78, 18 },
                                                          { 0, 53, 819, 434 },
                                                          { 0, 49, 819, 466 },
                                                          { 0, 36, 819, 448 },
                                                          { 19, 6, 147, 19 } }));

TEST (DiscoverWindow, ContentColumnFollowsTheWidth)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    window.baseWidth = 1032;
    window.setSizeFromBase();
    // Compared with the scale 1.0 row above, the search box moves from 849 to 819 and the back
    // button from 818 to 788. Both shift left by 30 and keep their distance of 31.
    EXPECT_EQ (window.searchBar->getX(), 819);
    EXPECT_EQ (window.backButton->getX(), 788);
}

TEST (DiscoverWindow, StartsHiddenOnTheLandingPageWithItsBoxesFilled)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    // The view already reads PopularPacks while the landing page is what shows;
    // artistExpansionsView is among the hidden components below.
    EXPECT_EQ (window.currentView, TavrelMainComponent::PopularPacks);
    EXPECT_TRUE (window.history.empty());
    EXPECT_TRUE (window.landingPage.isVisible());
    for (auto* hidden : std::initializer_list<juce::Component*> {
             &window.itemList, &window.sortBox, &window.filterBox, window.backButton.get(), &window.titleLabel,
             window.searchResultsView.get(), &window.artistExpansionsView })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
    EXPECT_TRUE (window.searchBar->isVisible());
    EXPECT_TRUE (window.closeButton->isVisible());
    EXPECT_EQ (window.closeButton->getName(), "Exit Discover");
    EXPECT_EQ (window.backButton->getName(), "Back");

    // Ids are compared along with texts because the list is sorted by id, not by row: "Popular" is
    // the first row but has id 5. Renumbering an entry would change what a selection asks for.
    std::vector<std::pair<int, juce::String>> sortItems;
    for (int i = 0; i < window.sortBox.getNumItems(); ++i)
        sortItems.emplace_back (window.sortBox.getItemId (i), window.sortBox.getItemText (i));
    const std::vector<std::pair<int, juce::String>> expectedSort { { 5, "Popular" },  { 3, "Latest" },
                                                                   { 4, "Oldest" },   { 6, "Following" },
                                                                   { 7, "Featured" }, { 9, "Bookmarked" },
                                                                   { 10, "Trending" } };
    EXPECT_EQ (sortItems, expectedSort);
    EXPECT_EQ (window.sortBox.getSelectedId(), 5);
    EXPECT_TRUE (static_cast<bool> (window.sortBox.getProperties()["DrawSortArrows"]));

    ASSERT_EQ (window.filterBox.getNumItems(), 11);
    EXPECT_EQ (window.filterBox.getItemText (0), "All");
    EXPECT_EQ (window.filterBox.getItemId (0), 1);
    const char* names[] = { "Amp + Cab",        "Rig",        "Amp",        "Stomp + Amp",        "Stomp",
                            "Merged Amp + Cab", "Merged Rig", "Merged Amp", "Merged Stomp + Amp", "Trace Pack" };
    // Id 1 and row 0 belong to "All", so the names start one row later with id 2: "Amp + Cab" is
    // row 1 with id 2, and "Trace Pack" is row 10 with id 11.
    for (int row = 0; row < 10; ++row)
    {
        EXPECT_EQ (window.filterBox.getItemId (row + 1), row + 2);
        EXPECT_EQ (window.filterBox.getItemText (row + 1), names[row]);
    }
    EXPECT_EQ (window.filterBox.getSelectedId(), 1);
    EXPECT_TRUE (static_cast<bool> (window.filterBox.getProperties()["DrawChoiceArrows"]));
    EXPECT_EQ (window.filterBox.getParentComponent(), &window);
    EXPECT_EQ (window.searchBar->placeholder, "Search artists, expansions, genres, presets...");
}

TEST (DiscoverWindow, FilterBoxIsLeftOutWithoutEntityTypes)
{
    corvane::test::DiscoverRig rig;
    // The rig's own window was built with the types still present. Clearing them now affects the
    // second window, which is built from the same manager. Its box still holds one entry but is
    // not added to the window.
    rig.adapter->entityTypes.clear();
    // The window takes the browser as an argument, so it is declared first and outlives the
    // window.
    corvane::test::RecordingPresetBrowser browser;
    TavrelMainComponent window (nullptr, *rig.manager, browser, nullptr, {});
    EXPECT_EQ (window.filterBox.getNumItems(), 1);
    EXPECT_EQ (window.filterBox.getParentComponent(), nullptr);
}

TEST (DiscoverWindow, SilentBoxChangesReloadNothingAndUserChangesReload)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    window.showBrowseList (3, std::nullopt);
    // Counted after the list is opened, so that the comparisons below cover only what the boxes
    // cause.
    const int before = rig.listRequests();
    window.sortBox.setSelectedId (10, juce::dontSendNotification);
    window.filterBox.setSelectedId (4, juce::dontSendNotification);
    // Gives a queued reload time to show up; without the wait, a late request would go unnoticed.
    DiscoverRig::pump (50);
    EXPECT_EQ (rig.listRequests(), before);

    window.sortBox.setSelectedId (4, juce::sendNotificationSync);
    // The synchronous notification makes the request before setSelectedId returns, so no wait is
    // needed. It is one request, although both boxes have changed since the last one.
    EXPECT_EQ (rig.listRequests(), before + 1);
    EXPECT_EQ (window.itemList.sortId, 4);
    // The filter chosen in the box goes with the reload and stays selected.
    EXPECT_EQ (window.itemList.entityType, std::optional<std::string> ("entity_type_0"));
    EXPECT_EQ (window.filterBox.getSelectedId(), 4);
}

TEST (DiscoverWindow, CloseCrossRunsTheCloseAction)
{
    DiscoverRig rig;
    rig.window->closeButton->triggerClick();
    // triggerClick only posts the click, so the action runs later, while messages are being
    // handled.
    DiscoverRig::waitUntil ([&rig] { return rig.closes == 1; });
    EXPECT_EQ (rig.closes, 1);
}

TEST (DiscoverBackButton, BrightensUnderTheMouseAndDarkensWhenPressed)
{
    // The icon is an empty image, so the middle pixel shows the bare background.
    DiscoverBrowserBackButton button ("Back", {});
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1a1a));
    button.setSize (24, 24);
    const auto paintedColour = [&button] (bool highlighted, bool down)
    {
        // A fresh, cleared image for each call keeps one state's paint out of the next reading.
        juce::Image image (juce::Image::ARGB, 24, 24, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image.getPixelAt (12, 12).getARGB();
    };
    EXPECT_EQ (paintedColour (false, false), 0xff1a1a1au);
    EXPECT_EQ (paintedColour (true, false), 0xff1e1e1eu);
    // Pressed wins over highlighted: with or without the mouse over it the result is 0x19, darker
    // than the 0x1a at rest, and nothing of the highlight's 0x1e remains.
    EXPECT_EQ (paintedColour (true, true), 0xff191919u);
    EXPECT_EQ (paintedColour (false, true), 0xff191919u);
}

TEST (DiscoverBackButton, StretchesItsIconOverTheButton)
{
    juce::Image icon (juce::Image::ARGB, 4, 4, true);
    // The left two of four columns are white. Stretched to 40 x 20 they cover x 0 to 19, so x = 5
    // is white and x = 35 shows the background. An icon that kept its square shape would be 20
    // wide and centred from x = 10, leaving background at x = 5. Both points are well away from
    // the blended edge at x = 20.
    icon.clear ({ 0, 0, 2, 4 }, juce::Colours::white);
    DiscoverBrowserBackButton button ("Back", icon);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1a1a));
    button.setSize (40, 20);
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    EXPECT_EQ (image.getPixelAt (5, 10).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (35, 10).getARGB(), 0xff1a1a1au);
}
} // namespace
