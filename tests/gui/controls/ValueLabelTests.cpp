/*
 * Checks a label that listens to a knob, shows its value as text and turns typed text back into a
 * value. Several tests join the two with setValueLabel and then drive either end: the knob through
 * setValue, the label through its drag callbacks or its text editor. Text goes through the
 * parameter's mapper unless a function set on the label takes its place. The later tests cover
 * destruction in either order, the colours a label takes on and a font sized from its label's
 * height.
 */
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

// Maps the knob's 0 to 1 position onto 0 to 100 with a suffix, so 0.25 reads "25 %" and a typed 40
// gives 0.4.
Norvex::ParameterTextToValueMapper percent()
{
    return Norvex::ParameterTextToValueMapper (0, 0, Norvex::String ("%"), 0.0f, 100.0f);
}

// A knob with its readout, as a panel holds them.
struct KnobWithLabel
{
    // Members are destroyed in reverse order, so here the label goes before the knob. The test
    // that needs both orders holds the two by pointer instead.
    SliderMidiAware knob { juce::Slider::RotaryVerticalDrag, "knob" };
    KnobListeningValueLabel label;

    KnobWithLabel()
    {
        // Set silently before the label is attached, so the "25 %" seen later comes from
        // setValueLabel reading the current value, not from a notification.
        knob.setValue (0.25, juce::dontSendNotification);
        knob.setValueLabel (&label, percent());
    }

    // Opens the editor, types the text and ends it with the key.
    void type (const juce::String& text, const juce::KeyPress& key)
    {
        // An earlier edit may have hidden the label, so it is shown again before its editor opens.
        label.setVisible (true);
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        // A fatal assertion returns from this helper only; the calling test still goes on to its
        // own checks.
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Any other key, such as the empty focusLoss, stands for losing the focus: the label's
        // handler is then called directly, with no message to wait for.
        if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::escapeKey))
        {
            editor->keyPressed (key);
            pump(); // the editor tells its listeners asynchronously
        }
        else
            label.textEditorFocusLost (*editor);
    }
};

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress focusLoss;
} // namespace

TEST (KnobListeningValueLabel, ShowsAndEditsThroughTheParameter)
{
    KnobListeningValueLabel unattached;
    EXPECT_EQ (unattached.getText(), "");
    EXPECT_EQ (unattached.getWidth(), 60);
    EXPECT_EQ (unattached.getHeight(), 20);

    KnobWithLabel pair;
    EXPECT_EQ (pair.label.getText(), "25 %");
    pair.label.showEditor();
    ASSERT_NE (pair.label.getCurrentTextEditor(), nullptr);
    // The editor opens with the bare number; the suffix is part of the display only.
    EXPECT_EQ (pair.label.getCurrentTextEditor()->getText(), "25");
    pair.label.hideEditor (true);

    struct Case
    {
        const char* typed;
        double value;
    };
    // A comma counts as a decimal point, so "3,5" is 3.5 of 100, or 0.035. A typed unit is
    // ignored, 250 and -5 stop at the ends of the range, and text without a number gives 0.
    for (const auto& [typed, value] : { Case { "3,5", 0.035 }, Case { "40 %", 0.4 }, Case { "250", 1.0 },
                                        Case { "-5", 0.0 }, Case { "", 0.0 }, Case { "loud", 0.0 } })
    {
        pair.type (typed, returnKey);
        EXPECT_NEAR (pair.knob.getValue(), value, 1e-6) << typed;
        EXPECT_FALSE (pair.label.isVisible());
        EXPECT_FALSE (pair.label.isBeingEdited());
    }

    // Escape and focus loss change nothing and hide.
    pair.knob.setValue (0.25, juce::sendNotificationSync);
    // Accepting the 70 would move the knob to 0.7, so a value still at 0.25 shows that the text
    // was dropped.
    for (const auto& key : { escapeKey, focusLoss })
    {
        pair.type ("70", key);
        EXPECT_DOUBLE_EQ (pair.knob.getValue(), 0.25);
        EXPECT_FALSE (pair.label.isVisible());
    }
}

TEST (KnobListeningValueLabel, DragsShowTheReadoutUnlessAlwaysVisible)
{
    KnobWithLabel pair;
    pair.label.setVisible (false);
    pair.label.sliderDragStarted (&pair.knob);
    EXPECT_TRUE (pair.label.isVisible());
    pair.knob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "50 %");
    pair.label.sliderDragEnded (&pair.knob);
    EXPECT_FALSE (pair.label.isVisible());

    pair.label.alwaysVisible = true;
    pair.label.setVisible (true);
    pair.label.sliderDragEnded (&pair.knob);
    // Escape leaves the knob at 0.5 and Return then sets 10 of 100, or 0.1. Neither may hide the
    // label now.
    pair.type ("10", escapeKey);
    pair.type ("10", returnKey);
    EXPECT_TRUE (pair.label.isVisible());
    EXPECT_NEAR (pair.knob.getValue(), 0.1, 1e-6);
}

TEST (KnobListeningValueLabel, TextFunctions)
{
    // Assigned after setValueLabel: serves drags and the editor.
    KnobWithLabel pair;
    pair.label.valueToTextFunction = [] (float position) { return "at " + juce::String (position, 2); };
    pair.knob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "at 0.50");
    pair.label.showEditor();
    // A caller's function fills the editor with its whole text, unlike the mapper, which leaves
    // out its suffix there.
    EXPECT_EQ (pair.label.getCurrentTextEditor()->getText(), "at 0.50");
    pair.label.hideEditor (true);

    // setValueLabel with a parameter shows the value one last time through a function set before
    // it, then clears it.
    pair.knob.setValue (0.6, juce::dontSendNotification);
    pair.knob.setValueLabel (&pair.label, percent());
    EXPECT_EQ (pair.label.getText(), "at 0.60");
    EXPECT_FALSE (static_cast<bool> (pair.label.valueToTextFunction));
    pair.knob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "50 %");

    // The function form keeps the parameter and does not refresh at once.
    SliderMidiAware other (juce::Slider::RotaryVerticalDrag, "other");
    // A value other than the label's current one: an immediate refresh would show "10.0 x" instead
    // of the old "50 %".
    other.setValue (1.0, juce::dontSendNotification);
    other.setValueLabel (&pair.label, [] (float position) { return juce::String (position * 10.0f, 1) + " x"; });
    EXPECT_EQ (pair.label.getText(), "50 %");
    other.setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "3.0 x");
    // Without a function the label falls back to the mapper it got from the first knob, so 0.4
    // reads "40 %".
    pair.label.valueToTextFunction = nullptr;
    other.setValue (0.4, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "40 %");

    // Moved to the other knob: the first no longer updates it, nor shows it.
    EXPECT_EQ (pair.knob.getValueLabel(), nullptr);
    EXPECT_EQ (other.getValueLabel(), &pair.label);
    pair.knob.setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (pair.label.getText(), "40 %");

    // A typed value through the caller's function.
    pair.label.textToValueFunction = [] (const juce::String& text) { return text.getFloatValue() / 10.0f; };
    // The function gives 7 / 10 = 0.7, where the percent mapper would have given 0.07.
    pair.type ("7", returnKey);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_NEAR (other.getValue(), 0.7, 1e-6);
}

TEST (KnobListeningValueLabel, EitherMayBeDestroyedFirst)
{
    auto knob = std::make_unique<SliderMidiAware> (juce::Slider::RotaryVerticalDrag, "knob");
    auto label = std::make_unique<KnobListeningValueLabel>();
    knob->setValueLabel (label.get(), percent());
    label.reset();
    EXPECT_EQ (knob->getValueLabel(), nullptr);
    knob->setValue (0.7, juce::sendNotificationSync); // no listener left behind

    label = std::make_unique<KnobListeningValueLabel>();
    knob->setValueLabel (label.get(), percent());
    knob.reset();
    EXPECT_EQ (label->getKnob(), nullptr);
    // With no knob left, the editor must still open, take a value and close.
    label->showEditor();
    label->getCurrentTextEditor()->setText ("20", false);
    label->getCurrentTextEditor()->keyPressed (returnKey);
    pump();
    EXPECT_FALSE (label->isBeingEdited());
}

TEST (KnobListeningValueLabel, CopiesTheTextBoxColoursOfItsLookAndFeel)
{
    auto& main = CorvaneLookAndFeel::getInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (&main);
    for (const int scheme : { 0, 1 })
    {
        main.setColourScheme (scheme);
        // Built anew after each scheme change, so that it takes its colours under that scheme;
        // both schemes must give the same ones.
        KnobListeningValueLabel label;
        EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0xe0000000));
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (label.findColour (juce::Label::outlineColourId), juce::Colour (0x00000000));
    }
    main.setColourScheme (0);
    // The look and feel is a shared instance, so the scheme and the default are put back for the
    // tests that follow.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (AutoResizableLabel, FontFollowsTheHeight)
{
    AutoResizableLabel label;
    label.setSize (40, 11);
    label.setFontHeightProportion (juce::Font (30.0f), 1.0f);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.0f);
    label.setSize (40, 22);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 22.0f);
    // A label without height still needs a font height above zero, and 0.1 is the floor.
    label.setSize (40, 0);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 0.1f);

    label.setSize (40, 20);
    label.setFontHeightProportion (label.getFont(), 0.5f);
    EXPECT_FLOAT_EQ (label.getFontHeightProportion(), 0.5f);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10.0f);
}
