/*
 * Checks the sidebar's concertina panel in three ways: the size fitting as plain arithmetic,
 * layout and header ownership without a window, and clicks and hovering sent through a window with
 * a peer. SidebarShape builds the panel the sidebar uses, and its click counters show which
 * callback ran. The mouse tests move the window's clock on by hand where two clicks must not join
 * into a double click. Header painting is read pixel by pixel from snapshots under both colour
 * schemes, which belong to a shared look and feel.
 */
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/views/CustomConcertinaPanel.h"
#include "gui/views/PresetConcertinaPanelHeader.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace custom_concertina_panel_tests
{

namespace
{
using Size = CustomConcertinaPanel::PanelSize;
using corvane::test::PeerMouseWindow;

// The sidebar's shape: seven callback entries at 35 and a folding filler last.
struct SidebarShape
{
    CustomConcertinaPanel panel;
    // Handed to the panel in the constructor and not deleted here; the pointer is kept only to
    // compare against.
    juce::Component* filler = new juce::Component ("Dummy");
    // One counter for each callback entry, tied to the index the entry had when it was added. The
    // callbacks hold this object's address, so a SidebarShape must not be copied or moved.
    std::vector<int> clicks = std::vector<int> (7, 0);

    SidebarShape()
    {
        for (int i = 0; i < 7; ++i)
            panel.addPanel (i, [this, i] { ++clicks[static_cast<size_t> (i)]; });
        // Index -1 appends, which puts the filler at 7, after the entries. Header sizes are set
        // through a panel's content, so the panels must exist before the loop below.
        panel.addFoldPanel (-1, filler, true);
        for (int i = 0; i < 7; ++i)
            panel.setPanelHeaderSize (panel.getPanelContent (i), 35);
        panel.setSize (182, 758);
    }
};

juce::Image headerImage (CustomConcertinaPanel::PanelHeader& header)
{
    // The size of a sidebar entry at scale 1, so pixel positions in the image are component
    // positions. Whatever the header leaves unpainted stays transparent, which the alpha checks
    // rely on.
    header.setSize (182, 35);
    return header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);
}

struct SchemeGuard
{
    // The look and feel outlives the test, so scheme 0 is put back even when an assertion leaves
    // the test early.
    ~SchemeGuard() { CorvaneLookAndFeel::getInstance().setColourScheme (0); }
};

TEST (CustomConcertinaPanel, FitsGrowingFromTheLastExpandablePanelAndShrinkingFromTheLastPanel)
{
    const int big = INT_MAX;
    struct Case
    {
        std::vector<Size> sizes;
        int total;
        std::vector<int> expected;
    };
    // Each size is current, minimum, maximum. A panel at its minimum counts as folded and does not
    // share in growth: in the second case the extra 60 goes 30 and 30 to the first two. In the
    // third, 80 is left over: the second panel grows by 40, 15, 7 and 4 over the passes, the first
    // stops after 10, and the last 4 make the final panel 24. In the fourth, 150 must go: the last
    // panel gives 80, the middle one 70, the first nothing.
    const Case cases[] = {
        // All at their minimum: the last panel takes everything.
        { { { 35, 35, big }, { 35, 35, big }, { 12, 12, big } }, 200, { 35, 35, 130 } },
        // Expandable panels share the extra height, the last one first.
        { { { 50, 20, big }, { 50, 20, big }, { 20, 20, big } }, 180, { 80, 80, 20 } },
        // A panel stops at its maximum; after four passes what is left goes to the last panel.
        { { { 50, 20, 60 }, { 50, 20, 200 }, { 20, 20, big } }, 200, { 60, 116, 24 } },
        // Too much: shrunk from the last panel up, never below a header.
        { { { 100, 20, big }, { 100, 20, big }, { 100, 20, big } }, 150, { 100, 30, 20 } },
        // Never below the headers' total, whatever height is given.
        { { { 100, 20, big }, { 100, 20, big } }, 10, { 20, 20 } },
        { { { 30, 20, big }, { 40, 20, big } }, 70, { 30, 40 } },
    };
    for (const auto& c : cases)
    {
        const auto fitted = CustomConcertinaPanel::getFittedSizes (c.sizes, c.total);
        ASSERT_EQ (fitted.size(), c.expected.size());
        for (size_t i = 0; i < fitted.size(); ++i)
        {
            EXPECT_EQ (fitted[i].size, c.expected[i]) << c.total << " panel " << i;
            // Fitting may change a panel's current size but must leave its minimum alone.
            EXPECT_EQ (fitted[i].minSize, c.sizes[i].minSize);
        }
    }
}

TEST (CustomConcertinaPanel, TheSidebarsEntriesKeepTheirHeadersAndTheFillerTakesTheRest)
{
    SidebarShape shape;
    ASSERT_EQ (shape.panel.getNumPanels(), 8);
    for (int i = 0; i < 7; ++i)
    {
        // Each entry has a gap of 10 above it, so one step is 45: entry 3 starts at 145 and the
        // filler at 10 + 45 * 7 = 325.
        EXPECT_EQ (shape.panel.getHolder (i)->getBounds(), juce::Rectangle<int> (0, 10 + 45 * i, 182, 35)) << i;
        EXPECT_TRUE (shape.panel.getHolder (i)->isInCallbackMode());
    }
    // 758 - 245 = 513, reaching 80 pixels below the bottom edge (the gaps are not fitted).
    EXPECT_EQ (shape.panel.getHolder (7)->getBounds(), juce::Rectangle<int> (0, 325, 182, 513));
    EXPECT_EQ (shape.panel.getPanelContent (7), shape.filler);
    EXPECT_FALSE (shape.panel.getHolder (7)->isInCallbackMode());

    // A new header size also becomes the entry's current size, so the next entry moves up to 10 +
    // 26 + 10 = 46.
    shape.panel.setPanelHeaderSize (shape.panel.getPanelContent (0), 26);
    EXPECT_EQ (shape.panel.getPanelSizes()[0], (Size { 26, 26, INT_MAX }));
    EXPECT_EQ (shape.panel.getHolder (1)->getY(), 46);
}

TEST (CustomConcertinaPanel, HeadersAreOwnedByTheirPanelAndStrayHeadersAreDeleted)
{
    SidebarShape shape;
    auto* content = shape.panel.getPanelContent (2);
    auto* first = new CustomConcertinaPanel::PanelHeader (nullptr, nullptr, "First");
    // A SafePointer turns null when its component is deleted, so the deletion can be checked
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> firstAlive (first);
    shape.panel.setCustomPanelHeader (content, first);
    EXPECT_EQ (shape.panel.getHolder (2)->getCustomHeader(), first);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 182, 35));
    EXPECT_TRUE (first->isVisible());

    shape.panel.setCustomPanelHeader (content, new PresetConcertinaPanelHeader (nullptr, nullptr, "Second"));
    EXPECT_TRUE (firstAlive == nullptr);

    juce::Component outsider;
    juce::Component::SafePointer<juce::Component> stray (
        new CustomConcertinaPanel::PanelHeader (nullptr, nullptr, "x"));
    // The outsider is not the content of a panel here. The call takes the header over all the same
    // and deletes it, so a caller must not use the header afterwards.
    shape.panel.setCustomPanelHeader (&outsider, stray.getComponent());
    EXPECT_TRUE (stray == nullptr);

    // Past the end appends.
    shape.panel.addPanel (100, {});
    EXPECT_EQ (shape.panel.getNumPanels(), 9);
}

TEST (CustomConcertinaPanel, CallbackPanelsRunTheirActionsOnEachPress)
{
    SidebarShape shape;
    int shiftClicks = 0;
    // Inserting at 0 moves the older entries down by one while their counters stay: panel 2 now
    // counts in clicks[1] and panel 4 in clicks[3]. The new panel shares clicks[0] with the old
    // first entry, which is not clicked here.
    shape.panel.addPanel (
        0, [&] { ++shape.clicks[0]; }, [&] { ++shiftClicks; });
    shape.panel.setPanelHeaderSize (shape.panel.getPanelContent (0), 35);
    PeerMouseWindow window ({ 100, 100, 182, 758 });
    window.addAndMakeVisible (shape.panel);
    shape.panel.setBounds (0, 0, 182, 758);

    const auto centreOf = [&] (int index) { return shape.panel.getHolder (index)->getBounds().getCentre().toFloat(); };
    // Panel 0 has a shift action; panel 2 (the old panel 1) has none, so shift runs its click.
    window.separateClick (centreOf (0));
    window.separateClick (centreOf (2));
    // The clock moves on so that the shift click is a press of its own and not the second half of
    // a double click.
    window.time += 1000;
    window.click (centreOf (0), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier);
    window.time += 1000;
    window.click (centreOf (2), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (shape.clicks[0], 1);
    EXPECT_EQ (shiftClicks, 1);
    EXPECT_EQ (shape.clicks[1], 2);

    // A double click: both presses and the double click itself.
    window.time += 1000;
    window.click (centreOf (4));
    window.click (centreOf (4));
    EXPECT_EQ (shape.clicks[3], 3);
}

TEST (CustomConcertinaPanel, FoldPanelsExpandOneAtATimeAndCollapseOnASecondClick)
{
    CustomConcertinaPanel panel;
    std::vector<juce::Component*> contents;
    for (int i = 0; i < 3; ++i)
    {
        contents.push_back (new juce::Component());
        panel.addFoldPanel (i, contents.back(), true);
        panel.setPanelHeaderSize (contents.back(), 20);
    }
    PeerMouseWindow window ({ 100, 100, 200, 300 });
    window.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 200, 300);
    const auto clickHeader = [&] (int index)
    {
        // Ten pixels down is the middle of the 20 pixel header, so the click cannot land in the
        // content. The pump afterwards gives the fold time to finish before sizes are read.
        window.separateClick (panel.getHolder (index)->getPosition().toFloat() + juce::Point<float> (50.0f, 10.0f));
        PeerMouseWindow::pump (400);
    };

    clickHeader (0);
    // The open panel gets what the other two headers leave: 300 - 2 * 20 = 260, of which 240 is
    // content below its own header. Opening another panel folds this one, so the total stays 300.
    EXPECT_EQ (panel.getPanelSizes()[0].size, 260);
    EXPECT_EQ (contents[0]->getHeight(), 240);
    EXPECT_EQ (panel.getPanelSizes()[1].size, 20);

    clickHeader (1);
    EXPECT_EQ (panel.getPanelSizes()[0].size, 20);
    EXPECT_EQ (panel.getPanelSizes()[1].size, 260);
    EXPECT_EQ (contents[0]->getHeight(), 0);
    EXPECT_EQ (panel.getHolder (1)->getBounds(), juce::Rectangle<int> (0, 40, 200, 260));

    clickHeader (1);
    EXPECT_EQ (panel.getPanelSizes()[1].size, 20);
    EXPECT_EQ (contents[1]->getHeight(), 0);
}

TEST (CustomConcertinaPanel, HoveringAHolderMarksItsHeaderOnlyWhenTheFlagChanges)
{
    SidebarShape shape;
    auto* header = new CustomConcertinaPanel::PanelHeader (nullptr, nullptr, "Entry");
    shape.panel.setCustomPanelHeader (shape.panel.getPanelContent (1), header);
    PeerMouseWindow window ({ 100, 100, 182, 758 });
    window.addAndMakeVisible (shape.panel);
    shape.panel.setBounds (0, 0, 182, 758);

    window.hover (shape.panel.getHolder (1)->getBounds().getCentre().toFloat());
    EXPECT_TRUE (header->isHovered());
    window.hover (shape.panel.getHolder (3)->getBounds().getCentre().toFloat());
    EXPECT_FALSE (header->isHovered());
}

TEST (CustomConcertinaPanel, HeadersPaintIconTextHoverAndSelectionInBothSchemes)
{
    SchemeGuard guard;
    // The header is given the addresses of these slots, so they are declared first and outlive it.
    CustomConcertinaPanel::PanelHeader::ImageSlot off, on;
    juce::Image offImage (juce::Image::ARGB, 80, 80, false), onImage (juce::Image::ARGB, 80, 80, false);
    offImage.clear (offImage.getBounds(), juce::Colour (0xff3050a0));
    onImage.clear (onImage.getBounds(), juce::Colour (0xffa05030));
    off = CachedResampledImage::create (offImage);
    on = CachedResampledImage::create (onImage);
    CustomConcertinaPanel::PanelHeader header (&off, &on, "My Favorites");

    struct Case
    {
        int scheme;
        juce::uint32 hover;
        juce::uint32 selectedText;
        juce::uint32 text;
    };
    for (const auto& c :
         { Case { 0, 0xff2f2f2f, 0xff43fe65, 0xffffffff }, Case { 1, 0xffdddcdc, 0xffba4fec, 0xff000000 } })
    {
        SCOPED_TRACE (c.scheme);
        CorvaneLookAndFeel::getInstance().setColourScheme (c.scheme);
        // The same header serves both schemes, and the first round leaves it hovered and selected.
        header.setHovered (false);
        header.setSelected (false);
        auto image = headerImage (header);
        // The icon: 37 pixels square at x 5, centred vertically.
        EXPECT_EQ (image.getPixelAt (7, 17), juce::Colour (0xff3050a0));
        EXPECT_EQ (image.getPixelAt (40, 17), juce::Colour (0xff3050a0));
        EXPECT_EQ (image.getPixelAt (3, 17).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (43, 17).getAlpha(), 0);
        // The text starts at x 46, in the text colour.
        bool textSeen = false;
        // Glyph edges are blended with what lies behind them, so one pixel of the pure text colour
        // is enough.
        for (int x = 46; x < 120; ++x)
            for (int y = 0; y < 35; ++y)
                textSeen = textSeen || image.getPixelAt (x, y) == juce::Colour (c.text);
        EXPECT_TRUE (textSeen);
        for (int y = 0; y < 35; ++y)
            EXPECT_EQ (image.getPixelAt (44, y).getAlpha(), 0) << y;
        EXPECT_EQ (image.getPixelAt (170, 17).getAlpha(), 0);

        header.setHovered (true);
        header.setSelected (true);
        image = headerImage (header);
        // The same pixel was transparent before, so the hover fill reaches past the text.
        EXPECT_EQ (image.getPixelAt (170, 17), juce::Colour (c.hover));
        EXPECT_EQ (image.getPixelAt (20, 17), juce::Colour (0xffa05030));
        bool selectedSeen = false;
        for (int x = 46; x < 120; ++x)
            for (int y = 0; y < 35; ++y)
                selectedSeen = selectedSeen || image.getPixelAt (x, y) == juce::Colour (c.selectedText);
        EXPECT_TRUE (selectedSeen);
    }
}

TEST (CustomConcertinaPanel, ReportsItselfAsAGroup)
{
    CustomConcertinaPanel panel;
    // Created directly, so the role can be read without a window.
    const auto handler = panel.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::group);
}
} // namespace

} // namespace custom_concertina_panel_tests
