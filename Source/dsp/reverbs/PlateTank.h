#pragma once

#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/LineWrites.h"
#include "dsp/reverbs/OnePoleFilters.h"
#include "framework/dsp/DelayLineTiming.h"
#include "framework/dsp/Oscillator.h"

#include <algorithm>
#include <array>

namespace Norvex
{

/**
    What the two plate algorithms share: the figure-of-eight tank's fourteen output taps (seven per
    side, each a signed fractional read of one tank line), the early-reflection taps and the
    modulation excursion. Lengths are milliseconds of the design and scale with the size factor.
*/
namespace PlateTank
{

/** The tank lines the output taps read: the four delay lines and the lines of the two decay
    all-passes. */
enum Line
{
    LineA = 0,
    LineB,
    LineC,
    LineD,
    LineE1,
    LineE2,
    numLines
};

struct OutputTap
{
    Line line;
    double sign;
    double ms;
};

constexpr int numTapsPerSide = 7;
constexpr int numOutputTaps = 2 * numTapsPerSide;

inline constexpr OutputTap outputTaps[numOutputTaps] = {
    { LineC, 1.0, 8.93787 },    { LineC, 1.0, 99.92943 },   { LineE2, -1.0, 64.27875 }, { LineD, 1.0, 67.06763 },
    { LineA, -1.0, 66.86603 },  { LineE1, -1.0, 6.28339 },  { LineB, -1.0, 35.81868 },  { LineA, 1.0, 11.86116 },
    { LineA, 1.0, 121.8709 },   { LineE1, -1.0, 41.26205 }, { LineB, 1.0, 89.81553 },   { LineC, -1.0, 70.93175 },
    { LineE2, -1.0, 11.25634 }, { LineD, -1.0, 4.06572 },
};

/** Modulation excursion of the tank's modulated all-passes, milliseconds at size 1. */
constexpr double excursionMs = 0.53761;

constexpr int numEarlyTaps = 5;
inline constexpr double earlyLeftMs[numEarlyTaps] = { 19.7, 29.3, 37.8, 42.2, 67.1 };
inline constexpr double earlyLeftGains[numEarlyTaps] = { 0.51, 0.44, 0.32, 0.25, 0.17 };
inline constexpr double earlyRightMs[numEarlyTaps] = { 13.3, 18.2, 20.9, 24.3, 43.1 };
inline constexpr double earlyRightGains[numEarlyTaps] = { 0.47, 0.33, 0.22, 0.15, 0.05 };

/** Corner of the early reflections' one-pole filters, Hz. */
constexpr double earlyFilterCorner = 1000.0;

template <typename T>
void addEarlyReflectionTaps (FractionalTappedDelayLine<T>& left, FractionalTappedDelayLine<T>& right)
{
    for (int i = 0; i < numEarlyTaps; ++i)
    {
        left.addTap (earlyLeftMs[i], earlyLeftGains[i]);
        right.addTap (earlyRightMs[i], earlyRightGains[i]);
    }
}

/** Samples of the modulation excursion at a size and rate: ceil(size * 0.53761 * rate / 1000). */
inline int excursionSamples (double size, float rate)
{
    return delaySamplesForMs (size * excursionMs, rate);
}

/** The fourteen tap positions in samples (fractional, never below 0) and the reads behind them. */
template <typename T>
class OutputTaps
{
public:
    /** Positions for a size and rate, read from `lines` (which only ever grow). */
    void update (double size, float rate, DelayLine<T>* const (&lines)[numLines])
    {
        allInside = true;
        for (int i = 0; i < numOutputTaps; ++i)
        {
            positions[i] = std::max (0.0, outputTaps[i].ms * size * static_cast<double> (rate) / 1000.0);
            splitPositions[i] = SplitTap (positions[i]);
            allInside = allInside && liesInside (splitPositions[i], *lines[outputTaps[i].line]);
        }
    }

    /** The signed sum of one side's taps (0 left, 1 right) over the tank lines, times the gain. */
    T read (int side, DelayLine<T>* const (&lines)[numLines], double gain) const
    {
        T sum = T (0);
        if (allInside)
            for (int i = side * numTapsPerSide; i < (side + 1) * numTapsPerSide; ++i)
                sum += static_cast<T> (outputTaps[i].sign * readInside (*lines[outputTaps[i].line], splitPositions[i]));
        else
            for (int i = side * numTapsPerSide; i < (side + 1) * numTapsPerSide; ++i)
                sum +=
                    static_cast<T> (outputTaps[i].sign * readDelayLine (*lines[outputTaps[i].line], splitPositions[i]));
        return static_cast<T> (gain * sum);
    }

    double positions[numOutputTaps] = {};

private:
    SplitTap splitPositions[numOutputTaps];
    bool allInside = false; // every tap lies inside its line: no read needs keeping inside
};

/**
    The parts both plates hold alike: the modulator (a sine moving in 0 .. 1 from 0), the two
    early-reflection lines and their 1000 Hz filters, the pre-delay line (room for 200 ms), the four
    tank delay lines, the bandwidth filter and the two damping filters.
*/
template <typename T>
struct SharedParts
{
    static constexpr double maximumPreDelayMs = 200.0;

    SharedParts (double preDelayMs, std::array<int, 4> tankSamples, double modulatorFrequency, double modulatorDepth,
                 OnePoleLowPass<T> bandwidth, OnePoleLowPass<T> damping)
        : preDelay (delaySamplesForMs (preDelayMs, 44100.0)), lineA (tankSamples[0]), lineB (tankSamples[1]),
          lineC (tankSamples[2]), lineD (tankSamples[3]), bandwidthFilter (bandwidth), dampingLeft (damping),
          dampingRight (damping)
    {
        modulator.waveform = LFO<T>::Sine;
        modulator.frequency = modulatorFrequency;
        modulator.depth = modulatorDepth;
        modulator.offset = 0.5;
        modulator.initialPhase[LFO<T>::Sine] = 0.75; // starts at 0 and moves in 0 .. 1
        modulator.setSampleRate (44100.0f);
        modulator.reset();

        addEarlyReflectionTaps (earlyLeft, earlyRight);
        prepareDelayLineMs (preDelay, maximumPreDelayMs);
        for (auto* line : { &lineA, &lineB, &lineC, &lineD })
            prepareDelayLineMs (*line);
    }

    /** Lines keep their milliseconds, filters their corners. */
    void changePartsRate (float newRate)
    {
        modulator.setSampleRate (newRate);
        earlyLeft.setSampleRate (newRate);
        earlyRight.setSampleRate (newRate);
        changeDelayLineRate (preDelay, newRate, maximumPreDelayMs);
        for (auto* line : { &lineA, &lineB, &lineC, &lineD })
            changeDelayLineRate (*line, newRate);
        for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
            filter->setSampleRate (newRate);
    }

    /** Clears the parts; returns whether the tank's lines were written since their last clear
        (LineWrites): lines that were not keep their zeros and only take their positions back. The
        early-reflection lines keep their own account. */
    bool clearParts()
    {
        modulator.reset();
        earlyLeft.reset();
        earlyRight.reset();
        const bool written = linesWritten.take();
        for (auto* line : { &preDelay, &lineA, &lineB, &lineC, &lineD })
            clearDelayLine (*line, written);
        for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
            filter->reset();
        return written;
    }

    /** Writes the input mean into the pre-delay and returns what leaves it. Every step of the tank
        starts here, so this is where its lines are marked written. */
    T pushPreDelay (T left, T right)
    {
        linesWritten.mark();
        const T delayed = preDelay.buffer[preDelay.readIndex];
        preDelay.buffer[preDelay.writeIndex] = static_cast<T> (0.5 * (left + right));
        advanceDelayLine (preDelay);
        return delayed;
    }

    QuadratureLFO<T> modulator;
    FractionalTappedDelayLine<T> earlyLeft, earlyRight;
    DelayLine<T> preDelay;
    DelayLine<T> lineA, lineB, lineC, lineD;
    OnePoleLowPass<T> bandwidthFilter;
    OnePoleLowPass<T> dampingLeft, dampingRight;
    OnePoleLowPass<T> earlyFilterLeft = OnePoleLowPass<T>::withCorner (earlyFilterCorner);
    OnePoleLowPass<T> earlyFilterRight = OnePoleLowPass<T>::withCorner (earlyFilterCorner);

    // Marked by the audio thread's steps, taken back by a clear (which may run on the message thread).
    LineWrites linesWritten;
};

} // namespace PlateTank

} // namespace Norvex
