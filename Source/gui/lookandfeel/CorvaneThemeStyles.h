#pragma once

#include "framework/core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle style with a square tick box as tall as the button and the text to its right. It does
// not follow the colour scheme: the toggles that use it set their own text and tick colours.
class CorvaneAltToggleButtonLookAndFeel : public juce::LookAndFeel_V4,
                                          public Norvex::Singleton<CorvaneAltToggleButtonLookAndFeel>
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// The accent colour of the current scheme: green when dark (or when the dark variant is forced),
// purple when light.
const juce::Colour& getThemeAccentColour (bool forceDarkVariant);

// The dark or light variant of a picture of the resource archive, by the current scheme (dark while
// the main look-and-feel does not exist). Each call looks the scheme up again.
juce::Image getKnobFooterImage();
juce::Image getKnobTransposeImage();
juce::Image getButtonAmpCabViewSelectorImage();
juce::Image getButtonEqViewSelectorImage();
juce::Image getButtonFxViewSelectorImage();
juce::Image getButtonStompsViewSelectorImage();
juce::Image getButtonTunerImage();
juce::Image getButtonMidiImage();
juce::Image getButtonThreeWayToggleImage();
