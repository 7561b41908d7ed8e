#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A previous and a next arrow beside a combo box: each click selects the neighbouring item (with
// notification, so the box's handler runs as for a choice of the user), wrapping at the ends of the
// list or of a cycle range of item indices. The box must outlive the buttons. Message thread only.
class ComboBoxCycleButtons : public juce::Component, public juce::Button::Listener
{
public:
    explicit ComboBoxCycleButtons (juce::ComboBox& box);
    ~ComboBoxCycleButtons() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // The arrows step only from item index first to item index last; a first index below 0 stands
    // for 0 and a last index below 0 for the box's last item.
    void setCycleRange (int first, int last);
    // Arrow icons and outline for the main look-and-feel's colour scheme (0 dark, other values light).
    void applyColourScheme();

    // The item index each arrow selects from the selected index (-1: none) among `count` items, or
    // the selected index itself when there is nothing to step (fewer than two items).
    static int previousIndex (int selected, int count, int first, int last);
    static int nextIndex (int selected, int count, int first, int last);

    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }
    int getCycleFirst() const noexcept { return cycleFirst; }
    int getCycleLast() const noexcept { return cycleLast; }

private:
    juce::DrawableButton previousButton { "buttonPrevious", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton nextButton { "buttonNext", juce::DrawableButton::ImageOnButtonBackground };
    juce::ComboBox* box;
    int cycleFirst = -1;
    int cycleLast = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxCycleButtons)
};
