#include "gui/controls/FocusedCaret.h"

FocusedCaret::FocusedCaret (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner)
{
}

void FocusedCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    juce::CaretComponent::setCaretPosition (characterArea);
    if (! ownerHasFocus())
        timer().stopTimer();
}

void FocusedCaret::timerCallback()
{
    // JUCE's blink: shown on every other tick while the field has the focus and no modal window
    // blocks it.
    const bool shown = ownerHasFocus() && (owner == nullptr || ! owner->isCurrentlyBlockedByAnotherModalComponent());
    setVisible (shown && ! isVisible());
    // The focus can go without the field placing the caret again (its window closing, say).
    if (! ownerHasFocus())
        timer().stopTimer();
}

bool FocusedCaret::ownerHasFocus() const
{
    return owner == nullptr || owner->hasKeyboardFocus (false);
}
