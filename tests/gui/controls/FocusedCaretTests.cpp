#include "../browsers/BrowserWindow.h"
#include "gui/controls/FocusedCaret.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;

FocusedCaret* caretOf (juce::Component& component)
{
    if (auto* caret = dynamic_cast<FocusedCaret*> (&component))
        return caret;
    for (auto* child : component.getChildren())
        if (auto* caret = caretOf (*child))
            return caret;
    return nullptr;
}

// The text fields of the product's styles get a caret that blinks only in the focused field.
TEST (FocusedCaret, TheProductsStylesMakeIt)
{
    juce::TextEditor field;
    TavrelUserProfileLookAndFeel profileStyle;
    for (juce::LookAndFeel* style : std::initializer_list<juce::LookAndFeel*> {
             &CorvaneLookAndFeel::getInstance(), &DialogLookAndFeel::getInstance(), &profileStyle })
    {
        std::unique_ptr<juce::CaretComponent> caret (style->createCaretComponent (&field));
        EXPECT_NE (dynamic_cast<FocusedCaret*> (caret.get()), nullptr);
    }
}

TEST (FocusedCaret, BlinksOnlyWhileItsFieldHasTheFocus)
{
    juce::Component view;
    view.setSize (300, 80);
    // The product's main style, which its windows take as JUCE's default.
    view.setLookAndFeel (&CorvaneLookAndFeel::getInstance());
    juce::TextEditor first;
    juce::TextEditor second;
    first.setBounds (10, 10, 200, 24);
    second.setBounds (10, 44, 200, 24);
    view.addAndMakeVisible (first);
    view.addAndMakeVisible (second);
    first.setText ("first");
    second.setText ("second");

    BrowserWindow window (view, 300, 80);
    auto* firstCaret = caretOf (first);
    auto* secondCaret = caretOf (second);
    ASSERT_NE (firstCaret, nullptr);
    ASSERT_NE (secondCaret, nullptr);
    // The window may hand its focus to its first field as it comes to the front.
    EXPECT_EQ (firstCaret->isBlinking(), first.hasKeyboardFocus (false));
    EXPECT_FALSE (secondCaret->isBlinking()) << "placed in a field without the focus";

    ASSERT_TRUE (window.focus (first));
    EXPECT_TRUE (firstCaret->isBlinking());
    EXPECT_FALSE (secondCaret->isBlinking());

    ASSERT_TRUE (window.focus (second));
    EXPECT_FALSE (firstCaret->isBlinking()) << "the focus went to the other field";
    EXPECT_TRUE (secondCaret->isBlinking());
    view.setLookAndFeel (nullptr);
}
} // namespace
