#pragma once

#include "dsp/reverbs/LineWrites.h"
#include "framework/dsp/DelayLineTiming.h"

namespace Norvex
{

/**
    Pitch shifter of the shimmer tank: two read heads on delay lines sweep through a window at
    `rate` samples per sample and swap over half a window apart, each silent where it wraps. A rate
    of -1 reads the input at twice its speed (an octave up), -2 at three times (an octave and a fifth).

    The head lines are sized once for the longest window (2000 ms at the running rate) when the
    shifter is built or the rate changes, so processing and window set-ups never allocate.
*/
template <typename T>
class ShimmerShifter
{
public:
    static constexpr double longestWindowMs = 2000.0;
    static constexpr int shortestWindow = 128;
    static constexpr int minimumDelay = 12;

    ShimmerShifter();

    /** Reserves the head lines for the longest window at `newRate`; the window keeps its samples. */
    void setSampleRate (float newRate);

    /** The window's longest delay from milliseconds at `rate`: 128 below 129 samples, never longer
        than the lines hold. */
    void setWindowMs (double ms, double rate);
    void setWindowSamples (int samples);

    T process (T x);

    /** Whether what the heads can still read lies within floor in magnitude. */
    bool holdsNothingAbove (double floor) const
    {
        return holdsNothingAboveWithin (headA, floor, maximum) && holdsNothingAboveWithin (headB, floor, maximum);
    }
    /** The sweep moves on as n samples of processing would move it; the heads keep their samples
        (what an owner resting on silence skips). */
    void moveOnOverSilence (int n);

    /** Clears both heads (their samples only when written since the last clear or a rate change,
        see LineWrites) and starts the sweep again; the window and rate stay. */
    void reset();

    DelayLine<T> headA, headB;
    double positionA = 0.0;
    double positionB = 0.0;
    double gainA = 0.0;
    double gainB = 0.0;
    double rate = -1.0;
    int window = 0;
    int offset = 0;
    int maximum = 0;
    int minimum = minimumDelay;
    float sampleRate = 44100.0f;

private:
    void restartSweep();
    /** Head A's next position in the sweep, wrapped into the window. */
    double wrapped (double p) const;
    /** Head B half a window from head A, and the heads' gains, from head A's position. */
    void followHeadA();

    LineWrites headWrites;
    int longestMaximum() const;
};

} // namespace Norvex
