/*
 * A toggle button with two faces: its film strip, or, in display mode, a small tuner with a framed
 * note and a bar for flat, in tune or sharp. The note is a child label, while paint draws the
 * frame and the bar from hearsPitch and tuningPosition. The label is laid out in display mode
 * alone, so switching modes has to go through setDisplayMode.
 */
#include "gui/editor/TunerDisplayButton.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"

namespace
{
const juce::Colour offTuneBar (0xffc78bd5);
// Shared by the frame in paint and the label in resized, so the note stays inside its frame.
constexpr float frameShare = 0.74f;
constexpr float noteHeightShare = 0.7f;
} // namespace

TunerDisplayButton::TunerDisplayButton (EditorHost& owner, const juce::Image& filmStrip, bool initialDisplayMode)
    : FilmStripToggleButton (filmStrip, true, juce::String()), processor (owner), displayMode (initialDisplayMode)
{
    noteLabel.setFontHeightProportion (CorvaneFonts::alarmClock (20.0f), noteHeightShare);
    noteLabel.setJustificationType (juce::Justification::centred);
    // Every click on the note reaches the button.
    noteLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (noteLabel);
    noteLabel.setText ({}, juce::dontSendNotification);
    noteLabel.setVisible (displayMode);
}

TunerDisplayButton::~TunerDisplayButton() = default;

void TunerDisplayButton::setDisplayMode (bool shouldDisplay)
{
    displayMode = shouldDisplay;
    noteLabel.setVisible (displayMode);
    // The bounds have not changed, so JUCE would not call this itself, and resized skips the label
    // while display mode is off; without the call the label could appear with an outdated size.
    resized();
    repaint();
}

TunerDisplayButton::Zone TunerDisplayButton::zoneOf (double position)
{
    // Both limits belong to the in-tune zone: a position equal to either one is in tune.
    if (position < lowestInTune)
        return Zone::flat;
    if (position > highestInTune)
        return Zone::sharp;
    return Zone::inTune;
}

void TunerDisplayButton::paint (juce::Graphics& g)
{
    if (! displayMode)
    {
        // Button::paint ends in the virtual paintButton, which draws the ordinary face.
        juce::Button::paint (g);
        return;
    }
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const juce::Rectangle<float> box ((width - frameShare * width) / 2.0f, (height - frameShare * height) / 2.0f,
                                      frameShare * width, frameShare * height);
    // On a 100 x 100 button the box starts at 13 and is 74 wide, the line is 3 thick, and the bar
    // lies at y 72.2, 7.4 high. Flat then fills x 16 to 37.4, in tune 37.4 to 61.8 and sharp 61.8
    // to 83.3.
    const float line = 0.03f * width;
    const float barY = box.getY() + 0.8f * box.getHeight();
    const float barHeight = 0.1f * box.getHeight();
    const float third = 0.33f * box.getWidth();

    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const auto zone = zoneOf (tuningPosition);
    // Without a pitch the position is ignored: no bar is drawn, but the frame still is.
    switch (hearsPitch ? zone : Zone::unheard)
    {
        case Zone::unheard: break;
        case Zone::flat:
            g.setColour (offTuneBar);
            g.fillRoundedRectangle (box.getX() + line, barY, third - line, barHeight, 4.0f);
            break;
        case Zone::sharp:
            g.setColour (offTuneBar);
            g.fillRoundedRectangle (box.getX() + 0.66f * box.getWidth(), barY, third - line, barHeight, 4.0f);
            break;
        case Zone::inTune:
            g.setColour (getThemeAccentColour (false));
            g.fillRoundedRectangle (box.getX() + third, barY, third, barHeight, 4.0f);
            break;
    }
    g.setColour (dark ? juce::Colours::white : juce::Colours::black);
    g.drawRoundedRectangle (box, 10.0f, line);
}

void TunerDisplayButton::resized()
{
    if (! displayMode)
        return;
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    noteLabel.setSize (static_cast<int> (frameShare * width), static_cast<int> (frameShare * height));
    noteLabel.setCentrePosition (static_cast<int> (0.5f * width), static_cast<int> (0.5f * height));
}
