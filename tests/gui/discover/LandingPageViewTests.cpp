/*
 * Checks where the landing page, its offline message and a single collection row place their
 * parts, at window scales 1.0 and 1.25. No test here sends a landing request: the states are set
 * by hand on the window the rig builds, or on a row made directly with blank cards, and the
 * resulting bounds are read back. Expected positions are design units times the scale, and the
 * rounding differs from part to part.
 */
#include "gui/discover/browser/LandingPage.h"
#include "gui/fonts/CorvaneFonts.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using Rect = juce::Rectangle<int>;

// Blank components are enough, since the row tests only look at where cards are placed and whether
// they are shown.
std::vector<std::unique_ptr<juce::Component>> plainCards (int count)
{
    std::vector<std::unique_ptr<juce::Component>> cards;
    for (int i = 0; i < count; ++i)
        cards.push_back (std::make_unique<juce::Component>());
    return cards;
}

TEST (LandingPageFrame, LaysOutThePageAndTheOfflineMessageAtTheWindowScale)
{
    // At 1.25 the halves go down: 1350 becomes 1687.5 and then 1687, and 322 becomes 402.5 and
    // then 402. The scroll bar's 8.75 and the header's 23.75 go up to 9 and 24, and the font keeps
    // its fraction, 22.5.
    const struct
    {
        double scale;
        Rect view;
        int scrollBar;
        Rect header;
        Rect rows;
        float offlineFont;
    } cases[] = {
        { 1.0, Rect (0, 0, 1092, 1350), 7, Rect (0, 19, 1092, 1350), Rect (0, 322, 1092, 1026), 18.0f },
        { 1.25, Rect (0, 0, 1365, 1687), 9, Rect (0, 24, 1365, 1687), Rect (0, 402, 1365, 1282), 22.5f },
    };
    for (const auto& c : cases)
    {
        DiscoverRig rig (c.scale);
        auto& wrapper = rig.window->landingPage;
        ASSERT_EQ (wrapper.getBounds(), rig.window->getLocalBounds()) << c.scale;
        auto& page = wrapper.landingView;
        EXPECT_EQ (page.getBounds(), c.view) << c.scale;
        EXPECT_EQ (wrapper.viewport->getScrollBarThickness(), c.scrollBar) << c.scale;
        EXPECT_EQ (wrapper.viewport->getBounds(), wrapper.getLocalBounds()) << c.scale;
        EXPECT_FALSE (wrapper.viewport->isHorizontalScrollBarShown());
        EXPECT_EQ (page.header.getBounds(), c.header) << c.scale;
        EXPECT_EQ (page.rowsContainer->getBounds(), c.rows) << c.scale;
        EXPECT_EQ (page.header.titleLabel.getText(), "New releases");
        EXPECT_EQ (page.header.statusLabel.getText(), "Loading...");

        // Puts the page into its offline state without a request. Changing a child's visibility
        // does not make JUCE lay out the parent, hence the direct call to resized().
        wrapper.offline = true;
        wrapper.viewport->setVisible (false);
        wrapper.offlineMessage.setVisible (true);
        wrapper.offlineLabel.setVisible (true);
        wrapper.resized();
        // Readable, centred in the page, the link marked as one, "Try Again" under it.
        const auto area = wrapper.getLocalBounds();
        // The casts give both entries one type, which a braced list in a range-for needs.
        for (const juce::Label* label : { static_cast<const juce::Label*> (&wrapper.offlineMessage),
                                          static_cast<const juce::Label*> (&wrapper.offlineLabel) })
        {
            EXPECT_TRUE (area.contains (label->getBounds())) << c.scale;
            // One pixel of slack, because centring an odd width in an even one cannot be exact.
            EXPECT_NEAR (label->getBounds().getCentreX(), area.getCentreX(), 1) << c.scale;
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), c.offlineFont) << c.scale;
            EXPECT_TRUE (label->getJustificationType().testFlags (juce::Justification::horizontallyCentred));
            // The label must be at least as wide as its text in its own font, or the text would be
            // squeezed or cut.
            EXPECT_GE (label->getWidth(), juce::roundToInt (label->getFont().getStringWidthFloat (label->getText())))
                << c.scale;
        }
        EXPECT_NEAR (wrapper.offlineMessage.getBounds().getCentreY(), area.getCentreY(), 60.0 * c.scale);
        EXPECT_TRUE (wrapper.offlineLabel.getFont().isUnderlined());
        EXPECT_NE (wrapper.offlineLabel.findColour (juce::Label::textColourId),
                   wrapper.offlineMessage.findColour (juce::Label::textColourId));
        EXPECT_GE (wrapper.offlineLabel.getY(), wrapper.offlineMessage.getBottom());
        EXPECT_GE (wrapper.retryButton.getY(), wrapper.offlineLabel.getBottom());
        EXPECT_EQ (wrapper.offlineMessage.getText(), "Whoops! Discover requires internet access.");
        EXPECT_EQ (wrapper.offlineLabel.getText(), "Click here to load your expansions.");

        // Showing the page again brings the scrolled page back; the next landing request decides anew.
        wrapper.setVisible (false);
        wrapper.setVisible (true);
        EXPECT_TRUE (wrapper.viewport->isVisible());
    }
}

TEST (LandingPageFrame, OfflineMessageClosesTheWindowThenOpensTheExpansions)
{
    DiscoverRig rig;
    // Both steps write to the same list, so the comparison checks their order as well as that they
    // happen.
    rig.window->onClose = [&rig] { rig.browser.calls.push_back ("close"); };
    rig.window->landingPage.offlineLabel.onClick();
    EXPECT_EQ (rig.browser.calls, (std::vector<std::string> { "close", "all:-" }));
}

TEST (CollectionRow, OneColumnRowPlacesItsLinksAndCardsInDesignUnits)
{
    DiscoverRig rig;
    int shown = 0;
    // Six cards for four places. The null callback for the browser link means that its button is
    // not created at all.
    SingleCollectionFeature row (
        *rig.window, "Latest", 4, 1, plainCards (6), { 2, 1 }, [&shown] { ++shown; }, nullptr, "Nothing here");
    EXPECT_EQ (row.getWidth(), 266);
    EXPECT_EQ (row.getHeight(), 78);
    row.setSize (342, 332);

    ASSERT_NE (row.showAllButton, nullptr);
    EXPECT_EQ (row.openInBrowserButton, nullptr);
    EXPECT_EQ (row.showAllButton->getBounds(), Rect (279, 6, 60, 19));
    EXPECT_EQ (row.titleLabel.getBounds(), Rect (3, 0, 342, 28));
    EXPECT_EQ (row.titleLabel.getFont(), CorvaneFonts::interBold (21.006f));
    for (int i = 0; i < 4; ++i)
    {
        // Cards are 73 high with a gap of 3. The last one starts at 28 + 76 * 3 = 256 and ends at
        // 329, inside the row's 332.
        EXPECT_EQ (row.cards[static_cast<size_t> (i)]->getBounds(), Rect (0, 28 + 76 * i, 342, 73)) << i;
        EXPECT_TRUE (row.cards[static_cast<size_t> (i)]->isVisible()) << i;
    }
    // Cards past rows x columns stay hidden.
    EXPECT_FALSE (row.cards[4]->isVisible());
    EXPECT_FALSE (row.cards[5]->isVisible());
    EXPECT_FALSE (row.emptyLabel.isVisible());
    EXPECT_TRUE (row.showAllButton->isVisible());
    EXPECT_FALSE (row.busyIndicator.isVisible());
    row.showAllButton->triggerClick();
    // The click is delivered by the message loop, so the counter changes only after pumping.
    DiscoverRig::pump();
    EXPECT_EQ (shown, 1);

    // With no cards the empty text shows and "Show all" hides.
    row.setItems ({});
    EXPECT_TRUE (row.emptyLabel.isVisible());
    EXPECT_FALSE (row.showAllButton->isVisible());
    EXPECT_EQ (row.emptyLabel.getText(), "Nothing here");
    EXPECT_EQ (row.emptyLabel.getFont(), CorvaneFonts::interRegular (12.448f));
    // The cast drops the fraction: 0.9 * 342 = 307.8 gives 307.
    EXPECT_EQ (row.emptyLabel.getWidth(), static_cast<int> (0.9 * 342));

    row.setItems (plainCards (1));
    EXPECT_FALSE (row.emptyLabel.isVisible());
    EXPECT_TRUE (row.showAllButton->isVisible());
}

TEST (CollectionRow, TwoByThreeRowAtTheWindowScale)
{
    DiscoverRig rig (1.25);
    SingleCollectionFeature row (
        *rig.window, "Expansions", 2, 3, plainCards (7), {}, [] {}, [] {}, "");
    row.setSize (1300, 200);
    // Scales a design rectangle and rounds it outwards. For "Show all", x runs from 1203.75 to
    // 1278.75, giving 1203 to 1279 and a width of 76; y runs from 7.5 to 31.25, giving 7 to 32 and
    // a height of 25.
    const auto outward = [] (double x, double y, double w, double h)
    {
        const float s = 1.25f;
        return juce::Rectangle<double> (x * s, y * s, w * s, h * s).getSmallestIntegerContainer();
    };
    EXPECT_EQ (row.showAllButton->getBounds(), outward (963, 6, 60, 19));
    EXPECT_EQ (row.openInBrowserButton->getBounds(), outward (859, 6, 101, 19));
    // With three columns, index 4 is the second card of the second line: x = 342 and y = 28 + 76 =
    // 104 in design units.
    EXPECT_EQ (row.cards[4]->getBounds(), outward (342, 104, 342, 73));
    // Two lines of three hold six cards, so the seventh is hidden.
    EXPECT_FALSE (row.cards[6]->isVisible());
}
} // namespace
