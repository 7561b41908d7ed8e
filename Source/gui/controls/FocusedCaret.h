#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text caret that blinks only while its text field has the keyboard focus. JUCE's caret keeps its
// blink timer running in every text field that has ever placed it, focused or not, shown or not, and
// each tick wakes the message thread: a dozen search and name fields kept an idle editor busy. The
// field places the caret again when it gains or loses the focus, which starts or stops the blink.
// Message thread only.
class FocusedCaret : public juce::CaretComponent
{
public:
    explicit FocusedCaret (juce::Component* keyFocusOwner);

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    // Whether the blink timer runs.
    bool isBlinking() { return timer().isTimerRunning(); }

private:
    void timerCallback() override;
    // Whether the field has the focus (a caret without a field always blinks, as JUCE's does).
    bool ownerHasFocus() const;

    // The blink timer is a private base of juce::CaretComponent; an explicit conversion reaches it.
    juce::Timer& timer() { return *(juce::Timer*) this; }

    juce::Component* const owner;
};
