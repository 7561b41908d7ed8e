/*
 * Picks the frame of a film strip from a button's state or from elapsed time. The kick and toggle
 * buttons choose one of two stacked frames by its first row. The multi-state button and the
 * animation keep their state in the slider value, from which the inherited knob code selects the
 * frame.
 */
#include "gui/controls/FilmStripButtons.h"

#include <cmath>

TwoFrameStrip::TwoFrameStrip (const juce::Image& strip)
    : filmStrip (strip), frameWidth (strip.isValid() ? strip.getWidth() : 0),
      frameHeight (strip.isValid() ? strip.getHeight() / 2 : 0)
{
}

void TwoFrameStrip::drawFrame (juce::Graphics& g, const juce::Component& component, int sourceY) const
{
    if (! filmStrip.isValid())
        return;
    g.drawImage (filmStrip, 0, 0, component.getWidth(), component.getHeight(), 0, sourceY, frameWidth, frameHeight);
}

FilmStripKickButton::FilmStripKickButton (const juce::Image& filmStrip, const juce::String& buttonName)
    : MidiAwareButton (buttonName), strip (filmStrip)
{
    setSize (strip.frameWidth, strip.frameHeight);
}

void FilmStripKickButton::paintButton (juce::Graphics& g, bool, bool down)
{
    strip.drawFrame (g, *this, down ? 0 : strip.frameHeight);
}

FilmStripToggleButton::FilmStripToggleButton (const juce::Image& filmStrip, bool onTop, const juce::String& buttonName)
    : MidiAwareButton (buttonName), strip (filmStrip), onFrameOnTop (onTop)
{
    setSize (strip.frameWidth, strip.frameHeight);
}

void FilmStripToggleButton::setFilmStrip (const juce::Image& filmStrip)
{
    strip = TwoFrameStrip (filmStrip);
    setSize (strip.frameWidth, strip.frameHeight);
    repaint();
}

void FilmStripToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The flags differ when the lower frame is due: on while the off frame is on top, or off while
    // the on frame is.
    strip.drawFrame (g, *this, (getToggleState() != onFrameOnTop) ? strip.frameHeight : 0);
}

void FilmStripMultiStateButton::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    if (shouldShowMenu (event.mods))
    {
        showMenu();
        return;
    }
    const int n = getFrameCount();
    double state = std::trunc (getValue() * n);
    // A value of exactly 1 gives state n and counts as n - 1. With n = 4, 0.5 is state 2 and goes
    // to 0.875, the middle of state 3; the next click wraps to 0.125.
    if (state >= n)
        state -= 1.0;
    const int next = state >= n - 1 ? 0 : static_cast<int> (state) + 1;
    const float unit = 1.0f / static_cast<float> (n);
    setValue (static_cast<float> (next) * unit + 0.5f * unit, juce::sendNotificationSync);
    // Ends the gesture that the press began.
    juce::Slider::mouseUp (event);
}

// The start time is read through the member clock, because the parameter has been moved from by
// then; clock must stay declared before startTime.
FilmStripAnimation::FilmStripAnimation (const juce::Image& filmStrip, int frameCount, bool reverse,
                                        const juce::String& componentName, float cycleDurationMs, Clock clockToUse)
    : FilmStripKnob (filmStrip, frameCount, reverse, componentName), clock (std::move (clockToUse)),
      cycleDuration (cycleDurationMs), startTime (clock()),
      framePeriod (cycleDuration / static_cast<float> (getFrameCount()))
{
}

juce::int64 FilmStripAnimation::wallClockMillis()
{
    return juce::Time::currentTimeMillis();
}

void FilmStripAnimation::advanceFrame()
{
    const auto now = clock();
    // A late call still moves one frame and restarts the period from now, so lost time is not made
    // up. With 1000 ms over 4 frames, 250 ms is too early and 251 ms steps.
    if (! (static_cast<float> (now - startTime) > framePeriod))
        return;
    // Whole frames from the current one, so that repeated steps do not drift below a frame boundary
    // (k steps of 1/n must show frame k).
    const int frames = getFrameCount();
    double value = (std::round (getValue() * frames) + 1.0) / frames;
    if (value > 1.0)
        value = 0.0;
    setValue (value, juce::dontSendNotification);
    startTime = now;
}
