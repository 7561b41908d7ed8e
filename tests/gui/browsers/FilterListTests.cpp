/*
 * Drives one filter list and compares its rows, its selection and the calls its listener receives.
 * The fixture fills the list's values directly and refreshes the list box, because the rows are
 * read from those values. Typing is tested by calling keyPressed, while arrow keys, clicks and the
 * wheel travel through a window's peer. Tests clear the recorded calls after their setup, so that
 * the comparison sees the calls of the tested step alone.
 */
#include "BrowserWindow.h"
#include "RecordingFilterListener.h"
#include "gui/browsers/BrowserFilterListComponent.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;
using corvane::test::RecordingFilterListener;

// Asks for rows below getNumRows() and dereferences the result, so each of them must have a value.
juce::StringArray shownValues (BrowserFilterListComponent& list)
{
    juce::StringArray shown;
    for (int row = 0; row < list.getNumRows(); ++row)
        shown.add (*list.getValueAt (row));
    return shown;
}

// A list of 150 x 136 at (0, 0) of a window; rows are 22 high under the 20-pixel header.
class FilterListWindow : public ::testing::Test
{
protected:
    BrowserFilterListComponent list { 7, "Folder", {} };
    RecordingFilterListener listener;

    // Adds to the values already present; a test that wants a fresh list clears them first. The
    // list box learns the new row count from updateContent.
    void fill (std::initializer_list<const char*> values)
    {
        for (const auto* value : values)
            list.values.insert (value);
        list.listBox.updateContent();
    }
    // Row 1, for example, has its centre at y = 20 + 22 + 11 = 53.
    static juce::Point<float> rowCentre (int row) { return { 40.0f, 20.0f + 22.0f * (float) row + 11.0f }; }
    // Gives -1 for several selected rows as well as for none.
    int selectedRow() const { return list.listBox.getNumSelectedRows() == 1 ? list.listBox.getSelectedRow() : -1; }

    void SetUp() override
    {
        list.setBounds (0, 0, 150, 136);
        list.addListener (&listener);
    }
};

TEST_F (FilterListWindow, ValuesFollowNaturalOrderWithCaseKept)
{
    // Numbers compare by value, so 2 comes before 10, and capitals sort before small letters,
    // which puts "amp 3" after "Clean". "Clean" and "clean" stay two values.
    fill ({ "Amp 10", "amp 3", "Amp 2", "Clean", "clean" });
    EXPECT_EQ (shownValues (list), juce::StringArray ({ "Amp 2", "Amp 10", "Clean", "amp 3", "clean" }));
}

// Typed characters jump to the first value beginning with the capital typed, else the next code.
TEST_F (FilterListWindow, TypingJumpsByFirstCharacter)
{
    struct Case
    {
        std::initializer_list<const char*> values;
        juce::juce_wchar typed;
        bool consumed;
        int selected;
    };
    const Case cases[] = {
        { { "Bass", "Guitar" }, 'a', true, 0 },   // no A: B is next
        { { "Bass", "Guitar" }, 'h', true, -1 },  // nothing from H to code 126
        { { "Bass", "Guitar" }, ' ', false, -1 }, // the space stays with the list box
        { { "apple", "banana" }, 'x', true, 0 },  // past Z and the signs to a at 97
        { { "Bass", "Guitar" }, 0xe9, true, -1 }, // above code 126: consumed, nothing selected
        { {}, 'b', true, -1 },                    // an empty list consumes letters
    };
    for (const auto& c : cases)
    {
        list.values.clear();
        list.listBox.deselectAllRows();
        fill (c.values);
        // Cleared after the list is reset and filled, so calls caused by that preparation are not
        // counted.
        listener.calls.clear();
        const juce::KeyPress key (c.typed, {}, c.typed);
        SCOPED_TRACE (juce::String::charToString (c.typed).toStdString());
        EXPECT_EQ (list.keyPressed (key, &list.listBox), c.consumed);
        EXPECT_EQ (selectedRow(), c.selected);
        // Using the list is reported exactly when the key found a row, even though a key without a
        // match is consumed too.
        EXPECT_EQ (listener.calls.contains ("activated 7"), c.selected >= 0);
    }
    // Keys of other components are left alone.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress ('b', {}, 'b'), &list));
}

TEST_F (FilterListWindow, ArrowKeyThroughThePeerReportsUseOnce)
{
    fill ({ "A", "B", "C" });
    BrowserWindow window (list, 150, 136);
    // Selects row 0, so that the down key has a row to move on from and ends at row 1.
    window.click (rowCentre (0));
    ASSERT_TRUE (window.focus (list.listBox));
    listener.calls.clear();
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (selectedRow(), 1);
    // Comparing the whole record proves that each call comes once, the selection before the
    // activation.
    EXPECT_EQ (listener.calls, juce::StringArray ({ "selection 7: B", "activated 7" }));
}

TEST_F (FilterListWindow, CommandClicksReportRowsInOrderAndResetClearsFirst)
{
    fill ({ "Blues", "Jazz", "Rock" });
    BrowserWindow window (list, 150, 136);
    auto& reset = list.getHeader().resetButton;
    EXPECT_FALSE (reset.isVisible());

    window.click (rowCentre (2));
    // Rock was clicked first, yet the selected values come in row order: Blues, then Rock.
    window.click (rowCentre (0), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (list.selectedValues, juce::StringArray ({ "Blues", "Rock" }));
    EXPECT_EQ (listener.calls.strings.getLast(), "activated 7");
    EXPECT_TRUE (listener.calls.contains ("selection 7: Blues|Rock"));
    EXPECT_TRUE (reset.isVisible());

    listener.calls.clear();
    // The click expects window coordinates, so the window's screen position is taken off the
    // button's screen centre.
    const auto resetCentre = reset.getScreenBounds().getCentre() - window.window.getScreenPosition();
    window.click (resetCentre.toFloat());
    // The empty selection is reported first, then the activation, just as for a click on a row.
    EXPECT_EQ (listener.calls, juce::StringArray ({ "selection 7: ", "activated 7" }));
    EXPECT_FALSE (reset.isVisible());
    EXPECT_TRUE (list.selectedValues.isEmpty());
}

TEST_F (FilterListWindow, WheelOverTheHeaderDoesNothing)
{
    // Thirty rows of 22 pixels make 660, far more than the 116 below the header, so there is
    // something to scroll.
    for (int i = 0; i < 30; ++i)
        list.values.insert ("Value " + juce::String (i));
    list.listBox.updateContent();
    BrowserWindow window (list, 150, 136);
    window.wheel ({ 40.0f, 10.0f }, 0.0f, -1.0f);
    EXPECT_EQ (list.listBox.getViewport()->getViewPositionY(), 0);
    // The same wheel over the rows scrolls them, so the header really swallowed it.
    window.wheel ({ 40.0f, 80.0f }, 0.0f, -1.0f);
    EXPECT_GT (list.listBox.getViewport()->getViewPositionY(), 0);
}

TEST_F (FilterListWindow, WidthToFitCoversTheLongestValue)
{
    const int empty = list.getWidthToFit();
    EXPECT_GT (empty, 24);
    fill ({ "A rather long amplifier name to show" });
    EXPECT_GT (list.getWidthToFit(), empty);
}

// Pixel colours of both schemes: list background, selected row at x 2, header fill.
TEST_F (FilterListWindow, ColoursFollowTheScheme)
{
    struct Case
    {
        int scheme;
        juce::uint32 background, selected, header;
    };
    for (const auto& c :
         { Case { 0, 0xff3a3a3a, 0xff6f657b, 0xff2f2f2f }, Case { 1, 0xffd0cfcf, 0xffaf9dc4, 0xffdddcdc } })
    {
        corvane::test::ScopedColourScheme scheme (c.scheme);
        // The scheme is set before this call, which makes the list take up its colours; the scoped
        // object puts the dark scheme back at the end of each pass.
        list.updateColourScheme();
        list.values.clear();
        fill ({ "Blues", "Rock" });
        list.listBox.selectRow (1);
        BrowserWindow window (list, 150, 136);
        SCOPED_TRACE (c.scheme);
        // Two rows end at y = 20 + 44 = 64, so this point lies on the empty background below them.
        EXPECT_EQ (window.pixel ({ 100, 120 }).getARGB(), c.background);
        EXPECT_EQ (window.pixel ({ 2, 20 + 22 + 11 }).getARGB(), c.selected);
        EXPECT_EQ (window.pixel ({ 60, 3 }).getARGB(), c.header);
    }
}
} // namespace
