#pragma once

#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/OnePoleFilters.h"
#include "dsp/reverbs/PlateTank.h"
#include "framework/dsp/Oscillator.h"

namespace Norvex
{

/**
    The plate: the figure-of-eight plate tank built from a settings block in milliseconds that
    follows the design at any rate, with a DC blocker after the bandwidth filter. Its owner feeds the
    early-reflection lines, mixes the outputs and writes the pre-delay and the size factor. Every
    buffer is allocated for size 1 and a 200 ms pre-delay when the plate is built or the rate
    changes; the owner's settings only move read positions inside that room.
*/
class PlateReverb : public PlateTank::SharedParts<double>
{
public:
    struct Settings
    {
        int waveform = 0;
        double rate = 5.0; // the modulator runs at 0.1 * rate Hz
        double depth = 0.5;
        double preDelayMs = 10.0;
        double tankMs[4] = { 149.62534, 124.99579, 141.6955, 106.28003 };
        double diffuserCoefficients[4] = { 0.75, 0.75, 0.625, 0.625 };
        double diffuserMs[4] = { 4.77134, 3.5953, 12.7348, 9.30748 };
        double tankAllPassCoefficients[4] = { -0.7, 0.5, -0.7, 0.5 }; // M1, E1, M2, E2
        double tankAllPassMs[4] = { 23.11749, 60.48183, 31.04733, 89.24431 };
        double outputGain = 0.6;
        double excursionMs = PlateTank::excursionMs;
    };

    static constexpr double minimumPreDelayMs = 5.0;
    static constexpr double maximumSize = 1.0;

    PlateReverb();

    void tick (double left, double right);
    double outputLeft() const { return taps.read (0, tankLines, outputGain); }
    double outputRight() const { return taps.read (1, tankLines, outputGain); }

    /** Clears every line and filter state and restarts the modulator. */
    void reset();

    /** What n samples of silence move on in a plate whose owner rests: its modulator, exactly as
        processing would; lines and filters keep what they hold. */
    void moveOnOverSilence (int n) { modulator.skip (n); }

    /** Pre-delay of max(5, ms) milliseconds, limited to the 200 ms the line was built for. */
    void setPreDelay (double ms);

    /** The eight all-pass lengths, output taps, modulated lengths and excursion for a size factor,
        limited to 0 .. 1. */
    void setSize (double factor);

    /** Keeps every length in milliseconds and every filter corner; then resets. */
    void setSampleRate (float newRate);

    const Settings settings;
    DcBlocker<double> dcBlocker = DcBlocker<double>::withCorner (10.0);
    AllPassFilter<double> id1, id2, id3, id4, m1, e1, m2, e2;

    double dryGain = 0.0;
    double wetGain = 1.0;
    double earlyReflectionLevel = 0.0;
    double decay = 0.5;
    double outputGain = 0.6;
    double size = 1.0;
    double preDelayMs = 10.0;
    int modulatedBaseM1 = 996;
    int modulatedBaseM2 = 1346;
    int excursion = 24;
    PlateTank::OutputTaps<double> taps;
    float sampleRate = 44100.0f;

private:
    void updateSizeDependents();

    AllPassFilter<double>* const allPasses[8] = { &id1, &id2, &id3, &id4, &m1, &e1, &m2, &e2 };
    DelayLine<double>* const tankLines[PlateTank::numLines] = { &lineA, &lineB, &lineC, &lineD, &e1.line, &e2.line };
};

} // namespace Norvex
