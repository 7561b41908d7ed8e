#pragma once

#include "framework/core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Styles for single text buttons and combo boxes, applied per widget with setLookAndFeel. Each
// listens to the main look-and-feel and re-applies its colours when the colour scheme changes
// (the text-button colours are the same in both schemes; the combo-box style copies the main
// look-and-feel's). Colours set on a widget still win. Message thread only.
class CorvaneSchemeFollowingStyle : public juce::LookAndFeel_V4, public juce::ChangeListener
{
public:
    CorvaneSchemeFollowingStyle();
    // Leaves the main look-and-feel's listeners while a message manager exists (under its lock).
    ~CorvaneSchemeFollowingStyle() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Writes this style's colours into its own table.
    virtual void applyColourScheme() = 0;
};

// A white pill with black bold text that turns into an outline under the mouse.
class CorvaneBoldTextButtonLookAndFeel : public CorvaneSchemeFollowingStyle,
                                         public Norvex::Singleton<CorvaneBoldTextButtonLookAndFeel>
{
public:
    CorvaneBoldTextButtonLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void applyColourScheme() override;
};

// The base of the three alternative text-button styles: a 4-pixel rounded box on a black button
// colour, the text in the toggle-dependent text colour.
class CorvaneAltTextButtonStyleBase : public CorvaneSchemeFollowingStyle
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void applyColourScheme() override;

protected:
    virtual juce::Font getTextFont (int buttonHeight) const = 0;
    virtual int getMaximumLines() const { return 2; }
};

class CorvaneAltTextButtonLookAndFeel : public CorvaneAltTextButtonStyleBase,
                                        public Norvex::Singleton<CorvaneAltTextButtonLookAndFeel>
{
public:
    CorvaneAltTextButtonLookAndFeel();

protected:
    juce::Font getTextFont (int buttonHeight) const override;
};

class CorvaneBoldAltTextButtonLookAndFeel : public CorvaneAltTextButtonStyleBase,
                                            public Norvex::Singleton<CorvaneBoldAltTextButtonLookAndFeel>
{
public:
    CorvaneBoldAltTextButtonLookAndFeel();

protected:
    juce::Font getTextFont (int buttonHeight) const override;
};

class CorvaneAltLargeTextButtonLookAndFeel : public CorvaneAltTextButtonStyleBase,
                                             public Norvex::Singleton<CorvaneAltLargeTextButtonLookAndFeel>
{
public:
    CorvaneAltLargeTextButtonLookAndFeel();

protected:
    juce::Font getTextFont (int buttonHeight) const override;
    int getMaximumLines() const override { return 1; }
};

// Combo boxes of some pedal panels: drawn like the main look-and-feel's boxes, bold centred text
// over the whole box, colours copied from the main look-and-feel at every scheme change. Each panel
// owns its own instance and sets its own colours on it.
class CorvaneBoldComboBoxLookAndFeel : public CorvaneSchemeFollowingStyle,
                                       public Norvex::Singleton<CorvaneBoldComboBoxLookAndFeel>
{
public:
    CorvaneBoldComboBoxLookAndFeel();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void applyColourScheme() override;
};
