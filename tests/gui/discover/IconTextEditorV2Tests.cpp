/*
 * Drives a search field inside a window with a peer and checks its layout, colours, clear button,
 * notifications and painting. The fixture starts each test with an empty field whose callbacks
 * count searches and record the text at clearing. Notified text changes arrive through the message
 * loop, so tests pump before reading their effects; text set without notification is followed by
 * an explicit visibility update where the button matters. Painting is judged by counting pixels in
 * a snapshot, not by comparing images.
 */
#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/IconTextEditorV2.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::PeerMouseWindow;

// A Discover search field of 200 x 30 with the archive's clear icon, beside another field that can
// take the focus.
class DiscoverField : public ::testing::Test
{
protected:
    DiscoverField()
    {
        window.addAndMakeVisible (field);
        window.addAndMakeVisible (other);
        other.setBounds (0, 60, 100, 20);
        field.setBounds (0, 0, 200, 30);
        field.onSearch = [this] { ++searches; };
        // Records the text as it stands when the callback runs, which shows whether the field had
        // already been emptied by then.
        field.onClear = [this] { textWhenCleared.add (field.getText()); };
    }

    // Paints the field and its visible children into an image and counts the pixels that satisfy
    // the predicate, so the result does not depend on what covers the window on screen.
    int countPixels (std::function<bool (juce::Colour)> wanted)
    {
        const auto snapshot = field.createComponentSnapshot (field.getLocalBounds());
        int count = 0;
        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                count += wanted (snapshot.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    // The field receives raw pointers to both drawables, so they are declared before it and
    // destroyed after it. The window also comes before the two editors, which detach from it when
    // they are destroyed.
    std::unique_ptr<juce::Drawable> search = CorvaneResourceLoader::getDrawable ("IconSearch.svg");
    std::unique_ptr<juce::Drawable> reset = CorvaneResourceLoader::getDrawable ("IconReset.svg");
    PeerMouseWindow window { { 100, 100, 260, 100 } };
    DiscoverSearchBar field { search.get(), reset.get(), {} };
    juce::TextEditor other;
    int searches = 0;
    juce::StringArray textWhenCleared;
};
} // namespace

// The icon is a square of half the field's height: 30 gives 15, 20 gives 10. The right indent
// keeps text clear of it: at width 200 the text ends at 200 - 25 = 175 and the icon starts at 180;
// at width 100 the figures are 85 and 87.
TEST_F (DiscoverField, LayoutFollowsTheFieldSize)
{
    ASSERT_NE (reset, nullptr);
    auto* clear = field.getClearButton();
    ASSERT_NE (clear, nullptr);
    EXPECT_EQ (clear->getName(), "buttonClear");
    EXPECT_EQ (clear->getBounds(), juce::Rectangle<int> (180, 7, 15, 15));
    EXPECT_EQ (field.getIconArea(), juce::Rectangle<float> (180, 7, 15, 15));
    EXPECT_EQ (field.busyIndicator.getBounds(), juce::Rectangle<int> (180, 7, 15, 15));
    EXPECT_FALSE (field.busyIndicator.isVisible());
    EXPECT_EQ (field.getRightIndent(), 25);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 18.0f);
    EXPECT_EQ (field.getBorder(), juce::BorderSize<int> (0, 12, 0, 25));
    EXPECT_EQ (field.getName(), juce::String());

    // Smaller fields: font 0.6 x the height; a plain field keeps the 10-pixel left padding.
    field.setSize (100, 20);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 12.0f);
    EXPECT_EQ (field.getClearButton()->getBounds(), juce::Rectangle<int> (87, 5, 10, 10));
    EXPECT_EQ (field.getRightIndent(), 15);
    IconTextEditorV2 plain;
    plain.setSize (200, 30);
    EXPECT_EQ (plain.getBorder(), juce::BorderSize<int> (0, 10, 0, 0));
    EXPECT_EQ (plain.getClearButton(), nullptr);
    EXPECT_EQ (plain.getRightIndent(), 0);

    // Removing the icon removes the button and its indent.
    field.setClearIcon (nullptr);
    EXPECT_EQ (field.getClearButton(), nullptr);
    EXPECT_EQ (field.getBorder(), juce::BorderSize<int> (0, 12, 0, 0));
}

TEST_F (DiscoverField, ColoursAtConstruction)
{
    IconTextEditorV2 plain;
    const auto text = plain.findColour (juce::TextEditor::textColourId);
    for (const int id : { 1000, 1001, 1002 })
        EXPECT_EQ (plain.findColour (id), text) << id;
    EXPECT_EQ (plain.findColour (juce::CaretComponent::caretColourId),
               text.withAlpha (static_cast<juce::uint8> (0x80)));
    // The highlight colour is pinned: a new look-and-feel does not change it.
    const auto highlight = plain.findColour (juce::TextEditor::highlightColourId);
    juce::LookAndFeel_V4 other;
    // The contrasting colour differs from the pinned one, so an equal result below cannot have
    // come from this look-and-feel.
    other.setColour (juce::TextEditor::highlightColourId, highlight.contrasting());
    plain.setLookAndFeel (&other);
    EXPECT_EQ (plain.findColour (juce::TextEditor::highlightColourId), highlight);
    // The local look-and-feel is declared after the editor and so destroyed before it; it must be
    // detached first, or the editor would still refer to it.
    plain.setLookAndFeel (nullptr);
    // The placeholder's red channel is 0.8 of the text's, with a tolerance of 1 for rounding,
    // while the alpha is unchanged.
    EXPECT_NEAR (plain.placeholderColour.getRed(), text.getRed() * 0.8, 1.0);
    EXPECT_EQ (plain.placeholderColour.getAlpha(), text.getAlpha());
    EXPECT_FALSE (plain.isMultiLine());
    EXPECT_EQ (plain.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
}

TEST_F (DiscoverField, ClearingEmptiesNotifiesOnceAndFocuses)
{
    field.setText ("abc", true);
    PeerMouseWindow::pump();
    // The notified change above counts as a search of its own, so it is delivered first and the
    // count reset; otherwise the click's single search could not be told apart.
    searches = 0;
    auto* clear = field.getClearButton();
    ASSERT_TRUE (clear->isVisible());

    // The field sits at the window's origin and the icon covers x 180 to 195 and y 7 to 22, so
    // this point is close to the icon's centre.
    window.click ({ 187.0f, 14.0f });
    PeerMouseWindow::pump (60);
    // A single entry "abc" means that onClear ran once, and before the text was removed.
    EXPECT_EQ (textWhenCleared, juce::StringArray ("abc"));
    EXPECT_TRUE (field.isEmpty());
    // The click and the emptied text together must give one search, not one each.
    EXPECT_EQ (searches, 1);
    EXPECT_FALSE (clear->isVisible());
    // Unless another program on the display took the focus meanwhile.
    EXPECT_TRUE (field.hasKeyboardFocus (true) || ! window.getPeer()->isFocused());
}

// The button shows when the text is not empty, the field is not read-only, the window is enabled,
// and the field either has the focus or may show the button without it. Each hidden case in the
// table breaks exactly one of these conditions.
TEST_F (DiscoverField, ClearButtonVisibilityRules)
{
    auto* clear = field.getClearButton();
    EXPECT_FALSE (clear->isVisible());
    struct Case
    {
        const char* text;
        bool readOnly, enabledWindow, withoutFocus, focusField, visible;
    };
    const Case cases[] = {
        { "abc", false, true, true, false, true }, { "", false, true, true, true, false },
        { "abc", true, true, true, true, false },  { "abc", false, false, true, false, false },
        { "abc", false, true, false, true, true }, { "abc", false, true, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " " + juce::String (static_cast<int> (c.readOnly))
                      + juce::String (static_cast<int> (c.enabledWindow))
                      + juce::String (static_cast<int> (c.withoutFocus))
                      + juce::String (static_cast<int> (c.focusField)));
        field.setText (c.text, false);
        field.setReadOnly (c.readOnly);
        field.showClearWithoutFocus = c.withoutFocus;
        window.setEnabled (c.enabledWindow);
        // A disabled component cannot take the keyboard focus, so the case with the disabled
        // window leaves the focus where it was.
        if (c.enabledWindow)
        {
            ASSERT_TRUE (window.focus (c.focusField ? static_cast<juce::Component&> (field) : other));
        }
        // The text was set without a notification, so the rules are applied by a direct call here.
        field.updateClearButtonVisibility();
        EXPECT_EQ (clear->isVisible(), c.visible);
    }
    window.setEnabled (true);
    field.setReadOnly (false);

    // Focus changes and the field's own text changes update it without help.
    field.showClearWithoutFocus = false;
    field.setText ("abc", false);
    ASSERT_TRUE (window.focus (field));
    EXPECT_TRUE (clear->isVisible());
    ASSERT_TRUE (window.focus (other));
    EXPECT_FALSE (clear->isVisible());
    field.showClearWithoutFocus = true;
    field.setText ({}, true);
    // The change notification is posted, not called at once, so the button is checked only after
    // the messages have run.
    PeerMouseWindow::pump();
    EXPECT_FALSE (clear->isVisible());
    field.setText ("x", true);
    PeerMouseWindow::pump();
    EXPECT_TRUE (clear->isVisible());
}

TEST_F (DiscoverField, ReturnAndEveryChangeSearchOnce)
{
    ASSERT_TRUE (window.focus (field));
    field.insertTextAtCaret ("a");
    PeerMouseWindow::pump();
    EXPECT_EQ (searches, 1);
    searches = 0;
    // True means that the field consumed the key. The text is unchanged, so the search that
    // follows comes from Return alone.
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    PeerMouseWindow::pump();
    EXPECT_EQ (searches, 1);
}

TEST_F (DiscoverField, ClearIconAndPlaceholderDrawing)
{
    // The icon, filled in colour 1002, shows only with the button.
    field.setColour (IconTextEditorV2::clearIconColourId, juce::Colour (0xff00ff00));
    // Limits on all three channels leave out edge pixels that are strongly blended with the
    // background, so the count covers nearly pure icon colour.
    const auto green = [] (juce::Colour c) { return c.getGreen() > 0xc0 && c.getRed() < 0x40 && c.getBlue() < 0x40; };
    EXPECT_EQ (countPixels (green), 0);
    field.setText ("abc", false);
    field.updateClearButtonVisibility();
    EXPECT_GT (countPixels (green), 10);

    // The placeholder, in the text colour, while empty and unfocused.
    field.setText ({}, false);
    field.updateClearButtonVisibility();
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xffff00ff));
    const auto magenta = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getBlue() > 0xc0 && c.getGreen() < 0x40; };
    // The text colour alone paints nothing, since the field is empty and has no placeholder yet.
    EXPECT_EQ (countPixels (magenta), 0);
    field.placeholder = "Search";
    field.resized();
    EXPECT_GT (countPixels (magenta), 0);
    ASSERT_TRUE (window.focus (field));
    EXPECT_EQ (countPixels (magenta), 0);
}

TEST_F (DiscoverField, FocusGainReportsItsCause)
{
    std::vector<juce::Component::FocusChangeType> causes;
    field.onFocusGained = [&causes] (juce::Component::FocusChangeType cause) { causes.push_back (cause); };
    ASSERT_TRUE (window.focus (field));
    // At least one report is required, and any cause is accepted.
    ASSERT_FALSE (causes.empty());
}
