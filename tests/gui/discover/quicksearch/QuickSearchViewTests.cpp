/*
 * Drives the quick search component with typed keys, pointer moves and focus changes, then checks
 * its sizes, focus, selection, colours and highlighting. A typical test puts sections of rows with
 * a score into `local`, takes the focus with focusField(), types a query and reads the popup, the
 * tree and its row items. Rows have to be in `local` before the typing that should show them.
 * resetSearch() leaves the tree without a root item, so row items are fetched again after it. The
 * last test calls the text helpers directly, without a window.
 */
#include "QuickSearchFixture.h"

#include "gui/discover/quicksearch/QuickSearchText.h"

#include <clocale>

// This file's names stay its own when the program's files compile in batches.
namespace quick_search_view_tests
{

namespace
{
using corvane::test::makeRows;
using corvane::test::PeerMouseWindow;
using QuickSearchView = corvane::test::QuickSearchFixture;
using Rect = juce::Rectangle<int>;

// 255 - (255 - c) / 1.4 on each colour channel, the alpha kept: a selected row's text.
juce::Colour brightened (juce::Colour colour)
{
    // Each channel keeps 1/1.4 of its distance to 255 and the fraction is cut off: 0x6b is 107,
    // and 255 - 148 / 1.4 = 149.28 gives 149, which is 0x95. White stays white, black becomes 72.
    const auto channel = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0 - (255 - c) / 1.4); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

// Lower-cases beyond ASCII while it exists, as a host's locale may: an upper-case dotted I then
// becomes a plain i, one byte shorter.
struct ScopedUtf8Locale
{
    // setlocale with a null name only reads the current setting. The result is copied into a
    // string because a later setlocale call may overwrite the storage it points to, and the
    // destructor needs the old name. The locale belongs to the whole process, so it has to be put
    // back.
    ScopedUtf8Locale() : previous (std::setlocale (LC_CTYPE, nullptr)) { std::setlocale (LC_CTYPE, "C.UTF-8"); }
    ~ScopedUtf8Locale() { std::setlocale (LC_CTYPE, previous.c_str()); }
    std::string previous;
};

// The text of an attributed string in runs of one colour, fonts aside.
std::vector<std::pair<juce::String, juce::Colour>> runs (const juce::AttributedString& text)
{
    std::vector<std::pair<juce::String, juce::Colour>> result;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);
        const auto piece = text.getText().substring (attribute.range.getStart(), attribute.range.getEnd());
        if (piece.isEmpty())
            continue;
        // Neighbouring attributes that differ only in font are joined here. Empty pieces are left
        // out above, since one of another colour would split a run in two.
        if (! result.empty() && result.back().second == attribute.colour)
            result.back().first += piece;
        else
            result.emplace_back (piece, attribute.colour);
    }
    return result;
}

TEST_F (QuickSearchView, SizesCollapsedAndOpen)
{
    EXPECT_EQ (search->getBounds().withZeroOrigin(), Rect (0, 0, 640, 34));
    EXPECT_EQ (search->textField->getBounds(), Rect (400, 0, 240, 34));
    EXPECT_FALSE (search->popup->isVisible());
    EXPECT_EQ (search->textField->placeholderText, "Quick search...");

    // An empty store opens the popup without the filter bar.
    ASSERT_TRUE (focusField());
    // Nothing is typed yet, so the tree is built by hand. The height is 34 for the field, a gap of
    // 6, 390 for the tree and 10 below it: 440.
    search->rebuildResultTree();
    EXPECT_EQ (search->getHeight(), 440);
    EXPECT_FALSE (search->filterBar->isVisible());
    EXPECT_EQ (search->treeView->getBounds(), Rect (12, 0, 628, 390));

    local["My Presets"] = { makeRows ("Preset", 1), 8e11 };
    type ("ab");
    // The filter bar adds 47 and pushes the tree down by as much: the popup is 47 + 390 + 10 = 447
    // high, starts at 40 and ends at 487.
    EXPECT_EQ (search->getBounds().withZeroOrigin(), Rect (0, 0, 640, 487));
    EXPECT_EQ (search->popup->getBounds(), Rect (0, 40, 640, 447));
    EXPECT_EQ (search->filterBar->getBounds(), Rect (0, 0, 640, 47));
    EXPECT_EQ (search->treeView->getBounds(), Rect (12, 47, 628, 390));
    EXPECT_TRUE (search->isCurrentlyModal());
    EXPECT_EQ (search->textField->getProperties()["MenuIsOpen"], juce::var ("false"));

    search->resetSearch();
    EXPECT_EQ (search->getBounds().withZeroOrigin(), Rect (0, 0, 640, 34));
    EXPECT_FALSE (search->isCurrentlyModal());
    EXPECT_TRUE (search->textField->isEmpty());
    EXPECT_EQ (search->treeView->getRootItem(), nullptr);
}

TEST_F (QuickSearchView, RowHeightsFollowTheScale)
{
    local["My Presets"] = { makeRows ("Preset", 1), 8e11 };
    ASSERT_TRUE (focusField());
    type ("pre");
    ASSERT_GE (visibleRows(), 2);
    for (const auto& [scale, header, row] :
         { std::tuple (1.0, 26, 24), std::tuple (1.25, 33, 30), std::tuple (0.75, 19, 18) })
    {
        // The height is worked out from `scale` when it is asked for, so no rebuild is needed in
        // between. Header heights are not 26 times the scale rounded: 32.5 gives 33, but 19.5
        // gives 19. A base of 26.4 with the fraction cut off gives all three.
        search->scale = scale;
        EXPECT_EQ (rowItem (0)->getItemHeight(), header) << scale;
        EXPECT_EQ (rowItem (1)->getItemHeight(), row) << scale;
    }
    search->scale = 1.25;
    search->setSizeFromBase();
    // Scaled sizes lose their fraction and are not rounded up: 487 * 1.25 = 608.75 gives 608, and
    // 34 * 1.25 = 42.5 gives 42.
    EXPECT_EQ (search->getBounds().withZeroOrigin(), Rect (0, 0, 800, 608));
    EXPECT_EQ (search->textField->getBounds(), Rect (500, 0, 300, 42));
    EXPECT_EQ (search->treeView->getIndentSize(), 25);
}

TEST_F (QuickSearchView, KeysMoveBetweenTheFieldAndTheTree)
{
    local["My Presets"] = { makeRows ("Preset", 2), 8e11 };
    local["My Traces"] = { makeRows ("Trace", 1), 7e11 };
    // Down and Return both lead from the field into the tree, so the whole round runs once with
    // each. The last Escape leaves the search closed and empty, which is where the next pass
    // starts.
    for (const int firstKey : { juce::KeyPress::downKey, juce::KeyPress::returnKey })
    {
        ASSERT_TRUE (focusField());
        type ("pre");
        ASSERT_TRUE (search->isPopupOpen());
        key (firstKey);
        EXPECT_TRUE (search->treeView->hasKeyboardFocus (true)) << firstKey;
        ASSERT_NE (rowItem (0), nullptr);
        EXPECT_TRUE (rowItem (0)->isSelected()) << firstKey;
        EXPECT_EQ (rowItem (0)->itemType, MyTreeViewItem::sectionHeader);

        // Return on a header opens and closes it.
        const int rowsOpen = visibleRows();
        key (juce::KeyPress::returnKey);
        EXPECT_FALSE (rowItem (0)->isOpen());
        // Closing the first section hides its two presets and leaves the trace section as it was.
        EXPECT_EQ (visibleRows(), rowsOpen - 2);
        key (juce::KeyPress::returnKey);
        EXPECT_TRUE (rowItem (0)->isOpen());

        // Down moves the selection; Up on a lower row moves it back, Up on the first row returns to the field.
        key (juce::KeyPress::downKey);
        EXPECT_TRUE (rowItem (1)->isSelected());
        key (juce::KeyPress::upKey);
        EXPECT_TRUE (rowItem (0)->isSelected());
        EXPECT_TRUE (search->treeView->hasKeyboardFocus (true));
        key (juce::KeyPress::upKey);
        EXPECT_TRUE (search->textField->hasKeyboardFocus (false));
        EXPECT_EQ (search->textField->getCaretPosition(), 3);
        EXPECT_TRUE (search->isPopupOpen());

        // Escape in the tree returns to the field; in the field it resets.
        key (juce::KeyPress::returnKey);
        key (juce::KeyPress::escapeKey);
        EXPECT_TRUE (search->textField->hasKeyboardFocus (false));
        EXPECT_TRUE (search->isPopupOpen());
        EXPECT_TRUE (search->textField->getClearButton()->isVisible());
        key (juce::KeyPress::escapeKey);
        EXPECT_FALSE (search->isPopupOpen());
        EXPECT_TRUE (search->textField->isEmpty());
        EXPECT_FALSE (search->textField->getClearButton()->isVisible()) << "nothing left to clear";
        EXPECT_EQ (search->getHeight(), 34);
    }
}

TEST_F (QuickSearchView, ARestingPointerSelectsNothingWhileTheTreeScrolls)
{
    local["My Presets"] = { makeRows ("Preset", 30), 8e11 };
    ASSERT_TRUE (focusField());
    type ("pre");
    // All rows, so the tree scrolls.
    search->expandItem (rowItem (0)->getItemIdentifierString());
    PeerMouseWindow::pump();
    // 21 rows take 26 + 20 * 24 = 506 pixels, more than the tree's height of 390, so there is room
    // to scroll by 48.
    ASSERT_GT (visibleRows(), 20);

    const auto at = rowCentre (3);
    host.move (at);
    EXPECT_TRUE (rowItem (3)->isSelected());
    EXPECT_TRUE (search->treeView->hasKeyboardFocus (true));

    search->treeView->clearSelectedItems();
    // 48 is two rows of 24, so row 5 now lies where row 3 was. `at` was taken before the scrolling
    // and is a fixed point in the host, so the next move goes nowhere and must leave the cleared
    // selection empty.
    search->treeView->getViewport()->setViewPosition (0, 48);
    host.move (at);
    EXPECT_EQ (search->treeView->getNumSelectedItems(), 0);

    host.move (at.translated (0.0f, 1.0f));
    // One pixel is real movement. The point is now at 86 + 48 + 1 = 135 in the tree's content, and
    // row 5 spans 122 to 146.
    ASSERT_EQ (search->treeView->getNumSelectedItems(), 1);
    EXPECT_TRUE (rowItem (5)->isSelected());
}

TEST_F (QuickSearchView, ThePopupOpeningUnderARestingPointerLeavesTheKeysInTheField)
{
    local["My Presets"] = { makeRows ("Preset", 5), 8e11 };
    ASSERT_TRUE (focusField());
    // The pointer rests where the popup's rows will drop down, as a user's may while typing.
    const auto field = search->textField->getBounds();
    // 120 below the field is y = 154 in the search component, outside it while it is 34 high. Once
    // it is open the tree reaches from 40 + 47 = 87 to 477, so the same point lies over the rows.
    const auto resting =
        host.getLocalPoint (search.get(), juce::Point<int> (field.getCentreX(), field.getBottom() + 120)).toFloat();
    host.move (resting);
    PeerMouseWindow::pump();

    type ("p");
    ASSERT_TRUE (search->isPopupOpen());
    ASSERT_TRUE (search->treeView->getBounds().contains (
        search->treeView->getParentComponent()->getLocalPoint (&host, resting.roundToInt())));
    // The popup's appearance under the pointer moved nothing: every key still reaches the field.
    EXPECT_TRUE (search->textField->hasKeyboardFocus (false));
    type ("re");
    EXPECT_EQ (search->textField->getText(), "pre");
    // One query for each letter shows that no key went to the tree instead.
    EXPECT_EQ (queries, (std::vector<std::string> { "p", "pr", "pre" }));
    EXPECT_EQ (search->treeView->getNumSelectedItems(), 0);

    // Moving the pointer over the rows takes the focus into the tree and selects the row under it.
    host.move (resting.translated (0.0f, 1.0f));
    EXPECT_TRUE (search->treeView->hasKeyboardFocus (true));
    EXPECT_EQ (search->treeView->getNumSelectedItems(), 1);
}

TEST_F (QuickSearchView, ClicksOutsideAndFocusElsewhereClose)
{
    local["My Presets"] = { makeRows ("Preset", 1), 8e11 };
    ASSERT_TRUE (focusField());
    EXPECT_GE (fieldClicks, 1);
    type ("pre");
    ASSERT_TRUE (search->isPopupOpen());
    host.separateClick ({ 690.0f, 550.0f });
    PeerMouseWindow::pump();
    EXPECT_FALSE (search->isPopupOpen());
    EXPECT_TRUE (search->textField->isEmpty());

    // The assistant's popup hides on a text change.
    assistant.setVisible (true);
    ASSERT_TRUE (focusField());
    type ("pre");
    EXPECT_FALSE (assistant.isVisible());
    ASSERT_TRUE (search->isPopupOpen());
    // The focus leaving the quick search closes it.
    juce::TextEditor outside;
    host.addAndMakeVisible (outside);
    outside.setBounds (0, 500, 100, 30);
    // A modal component holds input back from those outside it, so the modal state ends before
    // `outside` takes the focus.
    search->exitModalState (0);
    outside.grabKeyboardFocus();
    PeerMouseWindow::pump();
    EXPECT_FALSE (search->isPopupOpen());
    // A direct focus change into it (not by the user) gives the focus away again.
    search->textField->grabKeyboardFocus();
    PeerMouseWindow::pump();
    EXPECT_FALSE (search->textField->hasKeyboardFocus (true));
    // The host does not own `outside`, which is a local, and the host lives on in the fixture. So
    // it is taken out before it is destroyed.
    host.removeChildComponent (&outside);
}

TEST_F (QuickSearchView, RowsActivateByClickAndByReturn)
{
    // Hides the function of the same name inside this test. The action holds a reference to it, so
    // the copy of the row in `local` counts here too.
    int runs = 0;
    auto rows = makeRows ("Preset", 2);
    rows[0].action = [&runs] { ++runs; };
    local["My Presets"] = { rows, 8e11 };
    ASSERT_TRUE (focusField());
    type ("pre");
    ASSERT_EQ (rowTitles(), (std::vector<std::string> { "My Presets", "Preset 0", "Preset 1" }));

    host.separateClick (rowCentre (1));
    PeerMouseWindow::pump();
    EXPECT_EQ (runs, 1);
    EXPECT_FALSE (search->isPopupOpen());
    EXPECT_TRUE (search->textField->isEmpty());

    ASSERT_TRUE (focusField());
    type ("pre");
    // Return goes from the field to the header, Down to the first preset, and the last Return runs
    // its action.
    key (juce::KeyPress::returnKey);
    key (juce::KeyPress::downKey);
    ASSERT_TRUE (rowItem (1)->isSelected());
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (runs, 2);
    EXPECT_FALSE (search->isPopupOpen());
}

TEST_F (QuickSearchView, RowColoursInBothThemes)
{
    struct Scheme
    {
        juce::uint32 accent, background, selection, text, secondary;
    };
    for (const auto& scheme : { Scheme { 0xff43fe65, 0xff161616, 0xff2f2f2f, 0xffffffff, 0xff959595 },
                                Scheme { 0xff8216b1, 0xffb6b6b6, 0xffdddcdc, 0xff000000, 0xff6b6b6b } })
    {
        search->setColourScheme (juce::Colour (scheme.accent), juce::Colour (scheme.background),
                                 juce::Colour (scheme.selection), juce::Colour (scheme.text),
                                 juce::Colour (scheme.secondary), true);
        EXPECT_EQ (search->popup->background, juce::Colour (scheme.background));
        EXPECT_EQ (search->textField->findColour (juce::TextEditor::textColourId), juce::Colour (scheme.text));
        EXPECT_EQ (search->lookAndFeel->separatorColour, juce::Colour (scheme.secondary));
        // The cast picks the overload that takes 0 to 255. A plain int would be ambiguous between
        // it and the one that takes a float from 0 to 1. 0x4c is 76 of 255, about 30 percent.
        EXPECT_EQ (search->filterBar->allButton->findColour (juce::TextButton::buttonOnColourId),
                   juce::Colour (scheme.accent).withAlpha (static_cast<juce::uint8> (0x4c)));

        local["My Presets"] = { { GlobalSearchResultRow ("Folder", "(My Presets)", nullptr, true, 100.0) }, 8e11 };
        local["My Presets"].first[0].children.emplace_back ("", "Folder Clean", nullptr, false, 100.0);
        search->resetSearch();
        ASSERT_TRUE (focusField());
        // "zz" occurs in neither the title nor the subtitle, so no run in the accent colour comes
        // between the two expected below.
        type ("zz");
        auto* row = rowItem (1);
        ASSERT_NE (row, nullptr);
        const auto plain = runs (row->makeText (24));
        ASSERT_EQ (plain.size(), 2u);
        EXPECT_EQ (plain[0], std::pair (juce::String ("Folder  "), juce::Colour (scheme.text)));
        EXPECT_EQ (plain[1], std::pair (juce::String ("(My Presets)"), juce::Colour (scheme.secondary)));
        row->setSelected (true, true);
        const auto selected = runs (row->makeText (24));
        ASSERT_EQ (selected.size(), 2u);
        EXPECT_EQ (selected[0].second, brightened (juce::Colour (scheme.text)));
        EXPECT_EQ (selected[1].second, brightened (juce::Colour (scheme.secondary)));

        // The selection shape: the row in the selection colour up to the right inset.
        juce::Image image (juce::Image::ARGB, 400, 24, true);
        {
            juce::Graphics g (image);
            row->paintItem (g, 400, 24);
        }
        // The image starts fully transparent, so alpha 0 at x = 393 means that the row painted
        // nothing there. The right edge of the shape lies between the two points.
        EXPECT_EQ (image.getPixelAt (380, 12), juce::Colour (scheme.selection));
        EXPECT_EQ (image.getPixelAt (393, 12).getAlpha(), 0);
        search->resetSearch();
    }
    EXPECT_EQ (brightened (juce::Colour (0xff959595)), juce::Colour (0xffb3b3b3));
}

TEST_F (QuickSearchView, OnlyTheFirstMatchIsMarked)
{
    auto rows = makeRows ("Clean", 1);
    rows[0].title = "Clean Clean";
    rows[0].subtitle = "(My Presets)";
    rows.emplace_back ("\xc4\xb0stanbul", "(My Presets)", nullptr, true, 90.0);
    local["My Presets"] = { rows, 8e11 };
    ASSERT_TRUE (focusField());
    type ("CLEAN ");
    ASSERT_EQ (search->currentQuery, "clean");
    const auto accent = search->accentColour;
    const auto white = search->textColour;
    const auto grey = search->secondaryTextColour;
    using Run = std::pair<juce::String, juce::Colour>;
    EXPECT_EQ (runs (rowItem (1)->makeText (24)),
               (std::vector<Run> { Run ("Clean", accent), Run (" Clean  ", white), Run ("(My Presets)", grey) }));

    ScopedUtf8Locale locale;
    ASSERT_EQ (juce::String::fromUTF8 ("\xc4\xb0").toLowerCase(), "i");
    search->resetSearch();
    ASSERT_TRUE (focusField());
    type ("ist");
    ASSERT_EQ (rowTitles()[2], "\xc4\xb0stanbul");
    // In lower case the title does begin with "ist", but it is then 8 bytes long instead of 9.
    // Positions in one do not fit the other, so the title stays unmarked.
    EXPECT_EQ (
        runs (rowItem (2)->makeText (24)),
        (std::vector<Run> { Run (juce::String::fromUTF8 ("\xc4\xb0stanbul  "), white), Run ("(My Presets)", grey) }));
    // It paints (no broken character on the way).
    const auto snapshot = search->createComponentSnapshot (search->getLocalBounds());
    EXPECT_TRUE (snapshot.isValid());
}

TEST (QuickSearchText, HighlightCutsOnlyAtCharacterStarts)
{
    using QuickSearchText::findHighlight;
    ScopedUtf8Locale locale;
    struct Case
    {
        const char* text;
        const char* query;
        bool marked;
        // Byte offsets into the UTF-8 text with `end` exclusive, compared only when `marked` is
        // set. In the third case the first letter takes two bytes, so "Clean" begins at 2 + 3 + 1
        // = 6 and ends at 11.
        std::size_t begin, end;
    };
    // Two of the literals are split because a hex escape takes in all hex digits that follow, and
    // the letters a, b and e are such digits.
    for (const auto& c :
         { Case { "Clean Clean", "clean", true, 0, 5 }, Case { "Big Clean", "clean", true, 4, 9 },
           Case { "\xc3\x9c"
                  "ber Clean",
                  "clean", true, 6, 11 },
           Case { "\xc3\xa9t\xc3\xa9", "t\xc3\xa9", true, 2, 5 },
           // Lower-casing shortens the text: no cut at all, not one inside a character.
           Case { "\xc4\xb0stanbul", "stan", false, 0, 0 }, Case { "\xc4\xb0\xc4\xb0x", "x", false, 0, 0 },
           // Same length once lower-cased (2 + 1 + 2 bytes against 1 + 1 + 3), the cut on
           // character starts, but the bytes are not the query's.
           Case { "\xc4\xb0"
                  "a\xc8\xba",
                  "ia", false, 0, 0 },
           Case { "abc", "", false, 0, 0 }, Case { "abc", "x", false, 0, 0 },
           Case { "bad \xff text", "text", false, 0, 0 } })
    {
        // "stan" begins at byte 1 of the lower-cased "istanbul", but byte 1 of the original is the
        // second half of the dotted I. A mark there would break the character.
        const auto mark = findHighlight (c.text, c.query);
        ASSERT_EQ (mark.has_value(), c.marked) << c.text;
        if (mark)
        {
            EXPECT_EQ (mark->begin, c.begin) << c.text;
            EXPECT_EQ (mark->end, c.end) << c.text;
        }
    }
    // Blanks and tabs go from both ends and the rest is lower-cased. The accented capitals in the
    // second check need the locale set at the top of this test.
    EXPECT_EQ (QuickSearchText::normaliseQuery ("  AbC "), "abc");
    EXPECT_EQ (QuickSearchText::normaliseQuery (juce::String::fromUTF8 ("\t\xc3\x89t\xc3\x89 ")), "\xc3\xa9t\xc3\xa9");
}
} // namespace

} // namespace quick_search_view_tests
