/*
 * Feeds markup to a BarelyMLDisplay and checks the blocks built from it: their kinds, texts,
 * positions, painted pixels and reaction to clicks and the wheel. A test first calls
 * buildBlocksFromMarkup, which replaces the earlier blocks, and then looks at them through the
 * fixture's helpers. Mouse events are handed straight to the components, and opened links end up
 * as recorded commands in the fixture instead of starting a program.
 */
#include "common/desktop/DesktopOpener.h"
#include "gui/assistant/BarelyMLDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Display = BarelyMLDisplay;

// Images of a known size by name; anything else is missing.
struct SizedImages : Display::FileSource
{
    std::unique_ptr<juce::Drawable> getDrawable (const juce::String& name) override
    {
        // Null stands for a missing image. The known one is 100 by 40, so its height is 0.4 times
        // its width, which the expected sizes below rely on.
        if (name != "pic")
            return nullptr;
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (juce::Image (juce::Image::ARGB, 100, 40, true));
        return drawable;
    }
};

// The position is in the component's own coordinates and serves as the press position too, so the
// event by itself reports no movement. A component sees a moved press only by comparing its
// mouseDown with its mouseUp.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, position, now, 1, false);
}

// Holds a display of 400 by 300 and takes the place of the program starter for the length of one
// test.
struct DisplayFixture : ::testing::Test
{
    Display display;
    std::vector<juce::StringArray> started;

    DisplayFixture()
    {
        // With margins of 20 on both sides this leaves 360 for text, the width used in the layout
        // checks.
        display.setSize (400, 300);
        // Returning true reports the program as started.
        DesktopOpener::setProgramStarter (
            [this] (const juce::StringArray& command)
            {
                started.push_back (command);
                return true;
            });
    }
    // The starter captures this fixture, so it must be taken out before the fixture is gone.
    ~DisplayFixture() override { DesktopOpener::setProgramStarter ({}); }

    Display::Block& block (int index) { return *display.getBlocks()[index]; }
    template <typename Kind>
    Kind& blockAs (int index)
    {
        auto* kind = dynamic_cast<Kind*> (display.getBlocks()[index]);
        EXPECT_NE (kind, nullptr);
        return *kind;
    }
    // Height of the whole scrolled content, which can exceed the 300 of the display.
    int contentHeight() { return display.getViewport()->getViewedComponent()->getHeight(); }

    void click (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
    {
        component.mouseDown (mouseAt (component, from));
        component.mouseUp (mouseAt (component, to));
    }
};

TEST_F (DisplayFixture, EmptyTextHasOnlyItsMargins)
{
    display.buildBlocksFromMarkup ("");
    EXPECT_EQ (display.getBlocks().size(), 0);
    // 20 above and 20 below.
    EXPECT_EQ (contentHeight(), 40);
}

TEST_F (DisplayFixture, GroupsLinesIntoBlocks)
{
    struct Grouping
    {
        const char* markup;
        std::vector<const char*> kinds;
    };
    // Plain lines join until a blank line, and a final line break adds no block. A line with a
    // link stands alone, even between plain lines. The first marker decides the kind: "- INFO:" is
    // a list item, "INFO: 1." a notice. Rows starting with "|" and "^" share one table.
    const Grouping groupings[] = {
        { "a\nb", { "text" } },
        { "a\n\nb", { "text", "text" } },
        { "a\n", { "text" } },
        { "a\n[[http://x]] b\nc", { "text", "text", "text" } },
        { "- INFO: x\nINFO: 1. x\n2. y", { "list", "notice", "list" } },
        { "{{pic}}\n| a |\n^ b ^\ntext", { "image", "table", "text" } },
    };
    for (const auto& grouping : groupings)
    {
        display.buildBlocksFromMarkup (grouping.markup);
        ASSERT_EQ ((size_t) display.getBlocks().size(), grouping.kinds.size()) << grouping.markup;
        for (size_t i = 0; i < grouping.kinds.size(); ++i)
        {
            auto* b = display.getBlocks()[(int) i];
            // Text is what remains when none of the other kinds match.
            const juce::String kind = dynamic_cast<Display::ListItem*> (b)          ? "list"
                                      : dynamic_cast<Display::AdmonitionBlock*> (b) ? "notice"
                                      : dynamic_cast<Display::ImageBlock*> (b)      ? "image"
                                      : dynamic_cast<Display::TableBlock*> (b)      ? "table"
                                                                                    : "text";
            EXPECT_EQ (kind, grouping.kinds[i]) << grouping.markup << " block " << i;
        }
    }

    display.buildBlocksFromMarkup ("a\n\nb");
    // The blank line that ends the block still belongs to it and adds the second " \n".
    EXPECT_EQ (blockAs<Display::TextBlock> (0).getText().getText(), "a \n \n");
}

TEST_F (DisplayFixture, StacksNarrowBlocksInsideTheMarginsAndTablesAcross)
{
    display.buildBlocksFromMarkup ("para\n| a | b |");
    // The display adds 5 to the block's height and then drops the fraction; doing it in another
    // order could be off by one.
    const auto textHeight = (int) (block (0).heightForWidth (360.0f) + 5.0f);
    // The bounds are 10 taller than the step to the next block, so a text block reaches 10 pixels
    // into the one below it.
    EXPECT_EQ (block (0).getBounds(), juce::Rectangle<int> (20, 20, 360, textHeight + 10));
    const auto tableHeight = (int) (block (1).heightForWidth (360.0f) + 5.0f);
    // A table starts at x = 0 and takes the full 400, with no side margins.
    EXPECT_EQ (block (1).getBounds(), juce::Rectangle<int> (0, 20 + textHeight, 400, tableHeight));
    EXPECT_EQ (contentHeight(), 20 + textHeight + tableHeight + 20);
}

TEST_F (DisplayFixture, WidthChangeKeepsTheScrollFraction)
{
    juce::String text;
    for (int i = 0; i < 60; ++i)
        text << "Line " << i << " with enough words to wrap when the display narrows\n\n";
    display.buildBlocksFromMarkup (text);
    EXPECT_EQ (display.getViewport()->getViewPositionY(), 0);

    const auto oldHeight = contentHeight();
    display.getViewport()->setViewPosition (0, oldHeight / 3);
    // Read back because the viewport may limit the position it was given.
    const auto oldPosition = display.getViewport()->getViewPositionY();
    display.setSize (150, 300);
    const auto newHeight = contentHeight();
    // If narrowing did not wrap more lines, the check below would show nothing.
    ASSERT_GT (newHeight, oldHeight);
    // The position grows with the content: at 1000 of 3000, a new height of 6000 gives 2000. The
    // double avoids integer division.
    EXPECT_EQ (display.getViewport()->getViewPositionY(), (int) ((double) newHeight * oldPosition / oldHeight));
}

TEST_F (DisplayFixture, ListItemsIndentTheirBulletAndText)
{
    // The bullet column is 30 wide. Two leading spaces shift the item by another 30, so its bullet
    // is at 30 and its text at 60, while an unindented text is at 30.
    display.buildBlocksFromMarkup ("  - x\n- y\n12. z");
    auto& indented = blockAs<Display::ListItem> (0);
    EXPECT_EQ (indented.getBullet().getText(), juce::String::charToString (0x2022));
    EXPECT_EQ (indented.getBulletArea().getX(), 30.0f);
    EXPECT_EQ (indented.getTextArea().getX(), 60.0f);
    EXPECT_EQ (indented.getText().getText(), "x \n");
    EXPECT_EQ (blockAs<Display::ListItem> (1).getTextArea().getX(), 30.0f);
    EXPECT_EQ (blockAs<Display::ListItem> (2).getBullet().getText(), "12.");
    EXPECT_EQ (blockAs<Display::ListItem> (2).getText().getText(), "z \n");
}

TEST_F (DisplayFixture, NoticeColoursFollowThePalette)
{
    display.buildBlocksFromMarkup ("WARNING: careful");
    auto warning = block (0).createComponentSnapshot (block (0).getLocalBounds());
    EXPECT_EQ (warning.getPixelAt (5, 5).getARGB(), 0xFFFFAA55u);

    // The true makes key lookup ignore case.
    juce::StringPairArray white (true);
    white.set ("default", "#FFF");
    display.setColours (white);
    // The markup is not built again, so the new palette has to reach what is already displayed.
    // With no entry for the notice's own colour, the default is used.
    warning = block (0).createComponentSnapshot (block (0).getLocalBounds());
    EXPECT_EQ (warning.getPixelAt (5, 5).getARGB(), 0xFFFFFFFFu);
}

TEST_F (DisplayFixture, PaletteWithOnlyADefaultLeavesNamedColoursUnchanged)
{
    juce::StringPairArray white (true);
    // The upper-case key must be found as well.
    white.set ("DEFAULT", "#FFF");
    display.setColours (white);
    // Neither the named colour nor the link colour is in the palette, so both stay white.
    display.buildBlocksFromMarkup ("a <c:red>b [[http://x]]");
    const auto& text = blockAs<Display::TextBlock> (0).getText();
    for (int i = 0; i < text.getNumAttributes(); ++i)
        EXPECT_EQ (text.getAttribute (i).colour.getARGB(), 0xFFFFFFFFu);
    // The link still works as a link although it isn't coloured like one.
    EXPECT_EQ (block (0).getLinkTarget(), "http://x");
}

TEST_F (DisplayFixture, TableCellsShowTheirColoursAndGapsTheBackground)
{
    display.setBackgroundColour (juce::Colour (0xff203040));
    display.buildBlocksFromMarkup ("^ head ^ wide heading ^\n| a | b |");
    auto& table = blockAs<Display::TableBlock> (0).getTable();
    const auto snapshot = display.createComponentSnapshot (display.getLocalBounds());
    // Cell areas are relative to the table; adding the block's position gives display coordinates,
    // as nothing is scrolled.
    const auto origin = block (0).getPosition().toFloat();

    auto pixelAt = [&] (float x, float y) { return snapshot.getPixelAt ((int) x, (int) y).getARGB(); };
    const auto header = table.getCellArea (0, 0) + origin;
    const auto cell = table.getCellArea (1, 0) + origin;
    EXPECT_EQ (pixelAt (header.getX() + 2, header.getY() + 2), 0xFF55FFFFu);
    EXPECT_EQ (pixelAt (cell.getX() + 2, cell.getY() + 2), 0xFFAAAAAAu);
    // Rounding down and adding one lands wholly inside the gap of 2: a bottom edge at 40.6 leaves
    // the gap from 40.6 to 42.6, and pixel 41 lies within it.
    EXPECT_EQ (pixelAt (std::floor (header.getRight()) + 1, header.getY() + 2), 0xff203040u);
    EXPECT_EQ (pixelAt (header.getX() + 2, std::floor (header.getBottom()) + 1), 0xff203040u);
}

TEST_F (DisplayFixture, ImageWithoutSourceShowsACrossedFrameAndItsName)
{
    juce::StringPairArray white (true);
    white.set ("default", "#FFF");
    display.setColours (white);
    display.buildBlocksFromMarkup ("{{pic}}");
    auto& image = blockAs<Display::ImageBlock> (0);
    EXPECT_EQ (image.getMessage().getText(), "no file source. pic not found.");
    EXPECT_EQ (image.heightForWidth (360.0f), 20.0f);
    // The white default of the palette does not reach the image block, which keeps black.
    EXPECT_EQ (image.getDefaultColour().getARGB(), 0xff000000u);
    const auto snapshot = image.createComponentSnapshot (image.getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (0, 10).getARGB(), 0xff000000u);
    EXPECT_EQ (snapshot.getPixelAt (image.getWidth() - 1, 10).getARGB(), 0xff000000u);
}

TEST_F (DisplayFixture, ImagesTakeTheirRequestedWidth)
{
    SizedImages images;
    // Passed by address, so the source has to exist while blocks are built from it.
    display.setFileSourceForTesting (&images);
    display.buildBlocksFromMarkup ("{{pic?50}}\n{{pic}}\n{{gone}}\n| {{pic?50}} |");
    // The requested width of 50 is kept although 600 is available: 50 * 40 / 100 = 20.
    EXPECT_FLOAT_EQ (block (0).heightForWidth (600.0f), 20.0f);
    // Without a requested width the image fills the 600: 600 * 40 / 100 = 240.
    EXPECT_FLOAT_EQ (block (1).heightForWidth (600.0f), 240.0f);
    EXPECT_EQ (blockAs<Display::ImageBlock> (2).getMessage().getText(), "gone not found.");

    auto& table = blockAs<Display::TableBlock> (3).getTable();
    EXPECT_EQ (table.columnWidths[0], 50.0f);
    EXPECT_EQ (table.rowHeights[0], 20.0f);
    // The area begins after the left margin of 20 and adds 20 of padding in both directions to the
    // 50 by 20 image.
    EXPECT_EQ (table.getCellArea (0, 0), juce::Rectangle<float> (20.0f, 0.0f, 70.0f, 40.0f));
}

TEST_F (DisplayFixture, TableHeightSumsPaddedRows)
{
    display.buildBlocksFromMarkup ("| a |\n| b | c |\n| [[http://x|d|e]] |");
    auto& tableBlock = blockAs<Display::TableBlock> (0);
    const auto& table = tableBlock.getTable();
    ASSERT_EQ (table.rows.size(), 3u);
    EXPECT_EQ (table.rows[2].size(), 1u); // the "|" inside the link does not split the cell
    EXPECT_EQ (table.rows[2][0]->linkTarget, "http://x");
    // Each row takes its height, 20 of padding and a gap of 2. The last row has no gap after it,
    // hence the start at -2: three rows of 20 give 3 * 42 - 2 = 124.
    float expected = -2.0f;
    for (auto height : table.rowHeights)
        expected += height + 22.0f;
    // A width of 0 gives the same height, since table cells don't wrap to the available width.
    EXPECT_FLOAT_EQ (tableBlock.heightForWidth (0.0f), expected);
    EXPECT_EQ (table.getHeight(), (int) expected);
    // The longest row sets the number of columns.
    EXPECT_EQ (table.columnWidths.size(), 2);
}

TEST_F (DisplayFixture, WheelOverATableScrollsPageVerticallyAndTableSideways)
{
    // The long cell makes the table wider than the display, and the filler makes the page tall
    // enough to scroll.
    juce::String text = "| " + juce::String::repeatedString ("wide ", 200) + "|\n";
    for (int i = 0; i < 80; ++i)
        text << "filler " << i << "\n\n";
    display.buildBlocksFromMarkup (text);
    auto& tableBlock = blockAs<Display::TableBlock> (0);
    auto& table = tableBlock.getTable();
    ASSERT_GT (table.getWidth(), display.getWidth());

    auto* page = display.getViewport();
    const auto event = mouseAt (table, { 30.0f, 5.0f });
    table.mouseWheelMove (event, { 0.0f, -0.5f, false, false, false });
    EXPECT_GT (page->getViewPositionY(), 0);

    const auto pageY = page->getViewPositionY();
    // A sideways turn must move the table's inner viewport and leave the page where the first turn
    // put it.
    table.mouseWheelMove (event, { -0.5f, 0.0f, false, false, false });
    EXPECT_GT (tableBlock.getInnerViewport().getViewPositionX(), 0);
    EXPECT_EQ (page->getViewPositionY(), pageY);
}

TEST_F (DisplayFixture, ClickOpensALinkUnlessThePressMoved)
{
    display.buildBlocksFromMarkup ("- go to [[https://a.b/?x=1&y=2|the page]]\n| [[http://c|d]] |");
    auto& item = block (0);
    // A release 19 pixels from the press still opens the link; the 20 pixels tried next do not.
    click (item, { 5.0f, 5.0f }, { 24.0f, 5.0f });
    ASSERT_EQ (started.size(), 1u);
    // The address is one argument of its own, so "?" and "&" need no quoting.
    EXPECT_EQ (started[0], juce::StringArray ({ "xdg-open", "https://a.b/?x=1&y=2" }));

    click (item, { 5.0f, 5.0f }, { 25.0f, 5.0f });
    EXPECT_EQ (started.size(), 1u);

    auto& table = blockAs<Display::TableBlock> (1).getTable();
    const auto cell = table.getCellArea (0, 0);
    click (table, cell.getCentre(), cell.getCentre() + juce::Point<float> (0.0f, 19.0f));
    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (started[1][1], "http://c");
    click (table, cell.getCentre(), cell.getCentre() + juce::Point<float> (0.0f, 20.0f));
    click (table, { 1.0f, 1.0f }, { 1.0f, 1.0f }); // left margin: no cell
    EXPECT_EQ (started.size(), 2u);
}

TEST_F (DisplayFixture, LinksOtherThanWebAddressesRenderButNeverOpen)
{
    display.buildBlocksFromMarkup ("[[file:///bin/sh]]\n[[/usr/bin/xterm|term]]\n[[javascript:x]]\n[[mailto:a@b]]");
    ASSERT_EQ (display.getBlocks().size(), 4);
    for (auto* shown : display.getBlocks())
    {
        // The target is kept and the press doesn't move, so the address itself is what stops the
        // click from opening.
        EXPECT_TRUE (shown->getLinkTarget().isNotEmpty());
        click (*shown, { 2.0f, 2.0f }, { 2.0f, 2.0f });
    }
    EXPECT_TRUE (started.empty());
}
} // namespace
