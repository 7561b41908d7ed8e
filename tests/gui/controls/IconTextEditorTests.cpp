/*
 * Checks a text field with an icon on the left and a clear button on the right: its layout,
 * colours, placeholder and reaction to focus. The fixture puts the field and a second editor in a
 * real window, so focus can move between them and clicks arrive as mouse input. Each test runs
 * under two colour schemes. Drawing is judged by searching snapshots for known colours within the
 * areas the layout tests establish.
 */
#include "common/images/CorvaneResourceLoader.h"
#include "gui/controls/IconTextEditor.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::PeerMouseWindow;

class SearchField : public ::testing::TestWithParam<int>
{
protected:
    SearchField()
    {
        // The look and feel is a shared instance, so the destructor must put scheme 0 back or
        // later tests would inherit this one.
        CorvaneLookAndFeel::getInstance().setColourScheme (GetParam());
        window.addAndMakeVisible (field);
        // This editor only serves as another place for the focus to go.
        window.addAndMakeVisible (other);
        other.setBounds (0, 60, 100, 20);
        // The field gets raw pointers, while the drawables are owned by members declared before
        // it. They are therefore destroyed after the field.
        field.setIcon (search.get(), juce::Colour (0xff000000));
        field.setClearButton (reset.get(), juce::Colour (0xff000000));
        field.setBounds (0, 0, 400, 40);
    }
    ~SearchField() override { CorvaneLookAndFeel::getInstance().setColourScheme (0); }

    // The colour of the icon's most opaque pixel, made opaque.
    juce::Colour iconColour()
    {
        const auto snapshot = field.createComponentSnapshot (field.getLocalBounds());
        juce::Colour most;
        // Rows and columns 10 to 29 are the icon's square in the default layout of a field 40
        // high.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                if (snapshot.getPixelAt (x, y).getAlpha() > most.getAlpha())
                    most = snapshot.getPixelAt (x, y);
        // Antialiasing may leave even the strongest pixel slightly translucent, so its alpha is
        // raised to full for exact comparison. If nothing is nearly opaque, a transparent colour
        // comes back and matches no expected one.
        return most.getAlpha() > 0xe0 ? most.withAlpha (static_cast<juce::uint8> (0xff)) : juce::Colour();
    }

    std::unique_ptr<juce::Drawable> search = CorvaneResourceLoader::getDrawable ("IconSearch.svg");
    std::unique_ptr<juce::Drawable> reset = CorvaneResourceLoader::getDrawable ("IconReset.svg");
    PeerMouseWindow window { { 100, 100, 420, 100 } };
    IconTextEditor field;
    juce::TextEditor other;
};

INSTANTIATE_TEST_SUITE_P (BothMainSchemes, SearchField, ::testing::Values (0, 1));
} // namespace

TEST_P (SearchField, DefaultLayoutFollowsTheHeight)
{
    ASSERT_NE (search, nullptr);
    ASSERT_NE (reset, nullptr);
    // Icon and font take half of the height of 40. The left border is 10 + 20 + 10 = 40, and the
    // clear button starts at 400 - 10 - 20 = 370.
    EXPECT_EQ (field.getIconBounds(), juce::Rectangle<float> (10, 10, 20, 20));
    EXPECT_EQ (field.getBorder().getLeft(), 40);
    EXPECT_EQ (field.getBorder().getRight(), 40);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 20.0f);
    EXPECT_EQ (field.getClearButton()->getBounds(), juce::Rectangle<int> (370, 10, 20, 20));
    EXPECT_EQ (field.getClearButton()->getName(), "buttonClear");

    field.setExtraTextIndents (2, 3);
    // The extra indents are added to the 40 on each side, not put in its place.
    EXPECT_EQ (field.getBorder().getLeft(), 42);
    EXPECT_EQ (field.getBorder().getRight(), 43);
    field.setFontHeightProportion (0.9f);
    field.setIconHeightProportion (0.8f);
    // The font becomes 0.9 * 40 = 36 and the icon 0.8 * 40 = 32, which centres it at (40 - 32) / 2
    // = 4. The border follows the icon: 10 + 32 + 10 plus the indent of 2 is 54.
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 36.0f);
    const auto bounds = field.getIconBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 10.0f);
    EXPECT_NEAR (bounds.getY(), 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 32.0f);
    EXPECT_EQ (field.getBorder().getLeft(), 54);

    // A second clear button call keeps one button.
    field.setClearButton (reset.get(), juce::Colour (0xff000000));
    int buttons = 0;
    for (auto* child : field.getChildren())
        buttons += child->getName() == "buttonClear" ? 1 : 0;
    EXPECT_EQ (buttons, 1);
}

TEST_P (SearchField, ClearButtonEmptiesTheFieldAndKeepsTheFocus)
{
    int changes = 0;
    juce::String textWhenCalled;
    field.onTextChange = [&changes] { ++changes; };
    // The text is recorded inside the callback to show that it runs before the field is emptied.
    field.onClearButtonClicked = [this, &textWhenCalled] { textWhenCalled = field.getText(); };
    ASSERT_TRUE (window.focus (field));
    field.insertTextAtCaret ("abc");
    // Pending change messages from the typing are delivered first, so the count reset below covers
    // only the click.
    PeerMouseWindow::pump();
    changes = 0;
    auto* clear = field.getClearButton();
    ASSERT_TRUE (clear->isVisible());

    // This is the middle of the clear button, which spans 370 to 390 across and 10 to 30 down.
    window.click ({ 380.0f, 20.0f });
    PeerMouseWindow::pump();
    EXPECT_EQ (textWhenCalled, "abc");
    EXPECT_TRUE (field.isEmpty());
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (clear->isVisible());
    // Unless another program on the display took the focus meanwhile.
    EXPECT_TRUE (field.hasKeyboardFocus (true) || ! window.getPeer()->isFocused());
}

TEST_P (SearchField, ClearButtonVisibility)
{
    auto* clear = field.getClearButton();
    EXPECT_FALSE (clear->isVisible());
    // The text is set without a notification, so the visibility has to be updated explicitly
    // before it is checked.
    field.setText ("abc", false);
    field.updateClearButtonVisibility();
    EXPECT_TRUE (clear->isVisible());
    field.setReadOnly (true);
    field.updateClearButtonVisibility();
    EXPECT_FALSE (clear->isVisible());
    field.setReadOnly (false);
    // Disabling the parent disables the field too, since JUCE counts a component as enabled only
    // if its parents are.
    window.setEnabled (false);
    field.updateClearButtonVisibility();
    EXPECT_FALSE (clear->isVisible());
    window.setEnabled (true);

    // The field still holds "abc" and is editable, so focus alone decides now. The button must
    // follow focus changes without an explicit update.
    field.showClearButtonWithoutFocus = false;
    ASSERT_TRUE (window.focus (field));
    EXPECT_TRUE (clear->isVisible());
    ASSERT_TRUE (window.focus (other));
    EXPECT_FALSE (clear->isVisible());
}

TEST_P (SearchField, PlaceholderAfterTheIconWhileEmptyAndUnfocused)
{
    field.placeholderText = "Search...";
    field.placeholderColour = juce::Colour (0xffff00ff);
    const auto placeholderPixels = [this]
    {
        const auto snapshot = field.createComponentSnapshot (field.getLocalBounds());
        // The leftmost column starts at the field's width, so any matching pixel lowers it.
        int count = 0, left = 400;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x)
                if (const auto p = snapshot.getPixelAt (x, y);
                    p.getRed() > 0xc0 && p.getBlue() > 0xc0 && p.getGreen() < 0x40)
                {
                    ++count;
                    left = juce::jmin (left, x);
                }
        return std::pair { count, left };
    };
    const auto [count, left] = placeholderPixels();
    EXPECT_GT (count, 0);
    // 40 is the left border, so the placeholder must not run under the icon.
    EXPECT_GE (left, 40);

    ASSERT_TRUE (window.focus (field));
    EXPECT_EQ (placeholderPixels().first, 0);
    // Focus moves away first, so that the text alone can be what hides the placeholder.
    ASSERT_TRUE (window.focus (other));
    field.setText ("x", false);
    EXPECT_EQ (placeholderPixels().first, 0);
}

TEST_P (SearchField, IconColourByFocusAndColourIds)
{
    // With no colour ids set, the icon keeps the black given to setIcon.
    EXPECT_EQ (iconColour(), juce::Colour (0xff000000));
    field.setColour (IconTextEditor::iconColourId, juce::Colour (0xff00ff00));
    field.setColour (IconTextEditor::iconFocusedColourId, juce::Colour (0xffff0000));
    EXPECT_EQ (iconColour(), juce::Colour (0xff00ff00));
    ASSERT_TRUE (window.focus (field));
    EXPECT_EQ (iconColour(), juce::Colour (0xffff0000));
    // A transparent focused colour falls back to the plain one, and without that to the icon's own.
    field.setColour (IconTextEditor::iconFocusedColourId, juce::Colour (0x00000000));
    EXPECT_EQ (iconColour(), juce::Colour (0xff00ff00));
    // Transparency is judged by alpha alone: the white in the other channels must not be used.
    field.setColour (IconTextEditor::iconColourId, juce::Colour (0x00ffffff));
    EXPECT_EQ (iconColour(), juce::Colour (0xff000000));

    field.setColour (IconTextEditor::clearButtonColourId, juce::Colour (0xff0000ff));
    field.setText ("abc", false);
    field.updateClearButtonVisibility();
    const auto snapshot = window.createComponentSnapshot (window.getLocalBounds());
    bool blue = false;
    // The field sits at the window's origin, so the button's bounds hold in window coordinates
    // too. One exact blue pixel is enough, as the icon's edges are blended.
    for (int y = 10; y < 30; ++y)
        for (int x = 370; x < 390; ++x)
            blue = blue || snapshot.getPixelAt (x, y) == juce::Colour (0xff0000ff);
    EXPECT_TRUE (blue);
}
