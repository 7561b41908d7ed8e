/*
 * Shifts pitch by writing the input to two delay lines whose read delays sweep by rate each
 * sample, and cross-fading between them. Head A's position drives the sweep: head B's position and
 * both gains are worked out from it again for each sample. A changed window or a new sample rate
 * clears the lines and starts the sweep over.
 */
#include "dsp/reverbs/ShimmerShifter.h"

#include "dsp/reverbs/TankParts.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
// Rounds up to whole samples, 12.3 to 13. Zero, negative, NaN and oversized positions give 0; the
// last two have no defined conversion to int.
int headDelay (double position)
{
    const double n = std::ceil (position);
    return n >= 1.0 && n < 2147483648.0 ? static_cast<int> (n) : 0;
}

template <typename T>
void moveHead (DelayLine<T>& line, double position)
{
    const int n = std::min (headDelay (position), line.length - 1);
    if (n != line.initialDelay)
    {
        line.setDelay (n);
        line.initialDelay = n;
    }
    line.initialDelayMs = delayMsForSamples (static_cast<int> (std::trunc (position)), line.sampleRate);
}

} // namespace

template <typename T>
ShimmerShifter<T>::ShimmerShifter() : headA (0), headB (0)
{
    for (auto* line : { &headA, &headB })
        reserveDelaySamples (*line, longestMaximum());
    // maximum is still 0 here, so this counts as a change and starts the sweep.
    setWindowSamples (delaySamplesForMs (longestWindowMs, sampleRate));
}

template <typename T>
int ShimmerShifter<T>::longestMaximum() const
{
    return std::max (shortestWindow, delaySamplesForMs (longestWindowMs, sampleRate));
}

template <typename T>
void ShimmerShifter<T>::setSampleRate (float newRate)
{
    sampleRate = newRate;
    for (auto* line : { &headA, &headB })
    {
        reserveDelaySamples (*line, longestMaximum());
        line->sampleRate = newRate;
    }
    maximum = std::min (maximum, longestMaximum());
    reset();
}

template <typename T>
void ShimmerShifter<T>::setWindowMs (double ms, double networkRate)
{
    const double n = std::ceil (networkRate * ms / 1000.0);
    setWindowSamples (n < 129.0 || n >= 2147483648.0 ? shortestWindow : static_cast<int> (n));
}

template <typename T>
void ShimmerShifter<T>::setWindowSamples (int samples)
{
    const int n = std::clamp (samples, shortestWindow, longestMaximum());
    if (n == maximum)
        return;
    maximum = n;
    reset();
}

template <typename T>
void ShimmerShifter<T>::reset()
{
    const bool written = headWrites.take();
    for (auto* line : { &headA, &headB })
        clearDelayLine (*line, written);
    restartSweep();
}

template <typename T>
void ShimmerShifter<T>::restartSweep()
{
    // With the shortest maximum, 128, window is 128 - 24 = 104, offset is 52, and the heads start
    // at 12 and 64.
    positionA = minimum;
    positionB = maximum / 2;
    window = maximum - 2 * minimum;
    offset = window / 2;
    if (rate == 0.0)
        positionA = minimum + offset;
}

template <typename T>
double ShimmerShifter<T>::wrapped (double p) const
{
    // Positions stay from minimum to maximum - minimum, 12 to 116 for a maximum of 128: at rate
    // -1, 12 steps to 11 and wraps to 115.
    const double span = maximum - minimum;
    while (p > span)
        p -= window;
    while (p < minimum)
        p += window;
    return p;
}

template <typename T>
void ShimmerShifter<T>::followHeadA()
{
    positionB = wrapped (positionA + offset);
    gainB = std::abs ((minimum + positionA - offset) / static_cast<double> (offset + minimum));
    gainA = 1.0 - gainB;
}

template <typename T>
void ShimmerShifter<T>::moveOnOverSilence (int n)
{
    if (n <= 0)
        return;
    // Stepped one by one as in process, so rounding and wraps come out the same; head B and the
    // gains need only the final position.
    for (int i = 0; i < n; ++i)
        positionA = wrapped (positionA + rate);
    followHeadA();
}

template <typename T>
T ShimmerShifter<T>::process (T x)
{
    positionA = wrapped (positionA + rate);
    followHeadA();
    moveHead (headA, positionA);
    moveHead (headB, positionB);
    headWrites.mark();
    const T yA = stepTankLine (headA, x);
    const T yB = stepTankLine (headB, x);
    return static_cast<T> (yB * gainB + yA * gainA);
}

template class ShimmerShifter<double>;

} // namespace Norvex
