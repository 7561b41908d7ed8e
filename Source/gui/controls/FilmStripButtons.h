#pragma once

#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/MidiAwareButtons.h"

#include <functional>

// The two frames of a button strip, stacked vertically, each half the strip's height (an odd last
// row is never shown).
class TwoFrameStrip
{
public:
    explicit TwoFrameStrip (const juce::Image& strip);

    // The frame starting at that row, stretched over the component; nothing for a null strip.
    void drawFrame (juce::Graphics&, const juce::Component&, int sourceY) const;

    juce::Image filmStrip;
    int frameWidth;
    int frameHeight;
};

// A momentary footswitch: the pressed frame (on top) while held down, the other one otherwise.
class FilmStripKickButton : public MidiAwareButton<juce::Button>
{
public:
    // The button takes the size of one frame (0 x 0 for a null strip).
    FilmStripKickButton (const juce::Image& filmStrip, const juce::String& buttonName);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    TwoFrameStrip strip;
};

// An on/off switch whose picture follows its toggle state only: the top frame when on (with
// on-frame-on-top) or when off (without).
class FilmStripToggleButton : public MidiAwareButton<juce::ToggleButton>
{
public:
    FilmStripToggleButton (const juce::Image& filmStrip, bool onFrameOnTop, const juce::String& buttonName);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Replaces the strip (a colour scheme's artwork) and sizes the button to one frame of it.
    void setFilmStrip (const juce::Image& filmStrip);
    const juce::Image& getFilmStrip() const noexcept { return strip.filmStrip; }

private:
    TwoFrameStrip strip;
    bool onFrameOnTop;
};

// A button that steps through n states on each plain click, one frame per state; state s is the
// value (s + 0.5) / n. Drags and double clicks do nothing.
class FilmStripMultiStateButton : public FilmStripKnob
{
public:
    using FilmStripKnob::FilmStripKnob;

    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
};

// A strip that its owner steps through on a clock: each advanceFrame moves at most one frame per
// frame period (the cycle duration over the frame count), wrapping after the last.
class FilmStripAnimation : public FilmStripKnob
{
public:
    using Clock = std::function<juce::int64()>;

    // The clock gives milliseconds; the wall clock unless a test steps its own.
    FilmStripAnimation (const juce::Image& filmStrip, int frameCount, bool reverse, const juce::String& componentName,
                        float cycleDurationMs, Clock clock = wallClockMillis);

    void advanceFrame();

    float getFramePeriod() const noexcept { return framePeriod; }

    static juce::int64 wallClockMillis();

private:
    Clock clock;
    float cycleDuration;
    juce::int64 startTime;
    float framePeriod;
};
