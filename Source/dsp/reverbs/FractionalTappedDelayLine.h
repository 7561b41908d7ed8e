#pragma once

#include "dsp/reverbs/LineWrites.h"
#include "framework/core/HeapBlock.h"
#include "framework/dsp/DelayLineTiming.h"

#include <algorithm>

namespace Norvex
{

/**
    A one-second line read at fractional tap positions, the early reflections of the reverbs. Taps
    are kept in samples at the current rate, worked out from their milliseconds at each rate. Tap
    storage starts with room for 16 taps and doubles when full; taps are added while the owner is
    built, never while processing. A reset clears the line only when it was written since the last
    one, or when an owner that plays the line asked for a real clear after a rate change (see
    LineWrites); a line that is never played is never touched.
*/
template <typename T>
class FractionalTappedDelayLine
{
public:
    FractionalTappedDelayLine() : line (delaySamplesForMs (1000.0, 44100.0))
    {
        prepareDelayLineMs (line);
        milliseconds.allocate (initialTapCapacity);
        gains.allocate (initialTapCapacity);
        splitPositions.allocate (initialTapCapacity);
    }

    void addTap (double ms, double gain)
    {
        if (numTaps == milliseconds.getCapacity())
        {
            const auto doubled = std::max<std::int64_t> (1, 2 * milliseconds.getCapacity());
            milliseconds.resize (doubled, numTaps);
            gains.resize (doubled, numTaps);
            splitPositions.resize (doubled, numTaps);
            if (milliseconds.getCapacity() != doubled || gains.getCapacity() != doubled
                || splitPositions.getCapacity() != doubled)
                return;
        }
        milliseconds.getData()[numTaps] = ms;
        splitPositions.getData()[numTaps] = SplitTap (positionAt (sampleRate, ms));
        allInside = allInside && liesInside (splitPositions.getData()[numTaps], line);
        gains.getData()[numTaps] = gain;
        ++numTaps;
    }

    /** The weighted sum of the taps, read before x is written. */
    T processSample (T x)
    {
        const SplitTap* p = splitPositions.getData();
        const double* g = gains.getData();
        T sum = T (0);
        if (allInside)
            for (int i = 0; i < numTaps; ++i)
                sum += static_cast<T> (g[i] * readInside (line, p[i]));
        else
            for (int i = 0; i < numTaps; ++i)
                sum += static_cast<T> (g[i] * readDelayLine (line, p[i]));
        line.buffer[line.writeIndex] = x;
        advanceDelayLine (line);
        writes.mark();
        return sum;
    }

    void setSampleRate (float newRate)
    {
        for (int i = 0; i < numTaps; ++i)
            splitPositions.getData()[i] = SplitTap (positionAt (newRate, milliseconds.getData()[i]));
        sampleRate = newRate;
        changeDelayLineRate (line, newRate);
        allInside = true;
        for (int i = 0; i < numTaps; ++i)
            allInside = allInside && liesInside (splitPositions.getData()[i], line);
    }

    void reset() { clearDelayLine (line, writes.take()); }

    /** Makes the next reset clear the line for real: an owner that plays the line calls it on a rate
        change, so that the line's pages are touched on the preparing thread. */
    void markWritten() { writes.mark(); }

    int getNumTaps() const { return numTaps; }
    double getTapPosition (int index) const { return positionAt (sampleRate, milliseconds.getData()[index]); }
    double getTapGain (int index) const { return gains.getData()[index]; }
    std::int64_t getTapCapacity() const { return milliseconds.getCapacity(); }

    static constexpr int initialTapCapacity = 16;

    DelayLine<T> line;
    float sampleRate = 44100.0f;

private:
    // A tap's position in samples at a rate, never below 0.
    static double positionAt (float rate, double ms)
    {
        return std::max (0.0, static_cast<double> (rate) * ms / 1000.0);
    }

    LineWrites writes;
    HeapBlock<double> milliseconds; // as added: each rate takes its positions from them
    HeapBlock<double> gains;
    HeapBlock<SplitTap> splitPositions; // the positions split for reading
    bool allInside = true;              // every tap lies inside the line (which only ever grows)
    int numTaps = 0;
};

} // namespace Norvex
