#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The buttons and text fields of the user-profile views: translucent pills that grow more opaque when
// hovered and pressed, an optional inner pill behind the text, and rounded fields that follow the
// scale of the enclosing scalable view.
class TavrelUserProfileLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavrelUserProfileLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    // A caret that blinks only while its field has the keyboard focus.
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
};

// The follow button of the profile header: a solid pill, slightly dimmed under the mouse and to half
// when disabled.
class TavrelUserProfileFollowBtnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavrelUserProfileFollowBtnLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// Each style exists at most once at a time: the views that use it hold it, and the first request
// after the last holder let go makes a fresh one. Any thread.
std::shared_ptr<TavrelUserProfileLookAndFeel> getTavrelUserProfileLookAndFeel();
std::shared_ptr<TavrelUserProfileFollowBtnLookAndFeel> getTavrelUserProfileFollowBtnLookAndFeel();
