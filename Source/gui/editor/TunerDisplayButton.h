#pragma once

#include "gui/controls/FilmStripButtons.h"
#include "gui/editor/NoteNameLabel.h"

class EditorHost;

// The footer's tuner button. Normally a film-strip toggle like the other view selectors; in display
// mode it draws a small tuner instead: a rounded frame, one lit bar (left flat, middle in tune, right
// sharp) and the note name. It only draws: the footer switches the mode, feeds it the tuner's readout
// and handles its clicks. Message thread only.
class TunerDisplayButton : public FilmStripToggleButton
{
public:
    enum class Zone
    {
        flat,
        inTune,
        sharp,
        // No pitch heard: no bar (never a result of zoneOf).
        unheard
    };

    // The in-tune bounds: 0.5 -/+ the single-precision 0.04, compared in double precision.
    static constexpr double lowestInTune = 0.5 - static_cast<double> (0.04f);
    static constexpr double highestInTune = 0.5 + static_cast<double> (0.04f);

    TunerDisplayButton (EditorHost& processor, const juce::Image& filmStrip, bool displayMode);
    ~TunerDisplayButton() override;

    // Shows or hides the note label, lays out and repaints at once.
    void setDisplayMode (bool shouldDisplay);
    bool isInDisplayMode() const noexcept { return displayMode; }

    static Zone zoneOf (double position);

    void paint (juce::Graphics& g) override;
    void resized() override;

    EditorHost& processor;
    NoteNameLabel noteLabel;
    // Needle position 0 to 1 (0.5 in tune), written by the footer while the display is on; in tune
    // until the footer's first reading.
    double tuningPosition = 0.5;
    // While nothing is heard no bar is lit.
    bool hearsPitch = true;

private:
    bool displayMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerDisplayButton)
};
