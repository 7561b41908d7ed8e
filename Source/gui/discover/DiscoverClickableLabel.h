#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A label that acts as a link: underlined while the mouse is over it, in the pressed font while
// held, and running onClick when released over it. The owner sets both fonts.
class DiscoverClickableLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;
    juce::Font normalFont;
    juce::Font pressedFont;
    bool hovered = false;
    // Underlined also while the mouse is elsewhere (the owner's fonts carry the underline then).
    bool underlinedAtRest = false;

private:
    void showFont (const juce::Font& font, bool underlined);
};
