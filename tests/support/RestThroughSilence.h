#pragma once

#include "framework/dsp/AudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::test
{
// One block through a stretch of signal, a long silence and the signal again, the way an owner that
// rests its blocks plays it (or, with resting false, the way continuous play does). Layout 0 is mono,
// 2 mono to stereo, 3 stereo; the block is prepared by the caller at 48 kHz for blocks of `size`.
struct RestedRun
{
    std::vector<double> output; // left then right, block by block
    int blocksToRest = -1;      // of silence before the block first rested (-1: never)
};

inline RestedRun runThroughSilence (Norvex::AudioProcessor& block, int layout, int size, bool resting,
                                    int signalBlocks = 375, int silentBlocks = 1500)
{
    RestedRun run;
    const auto length = static_cast<size_t> (size);
    std::vector<double> inLeft (length), inRight (length), left (length), right (length);
    int64_t t = 0;
    bool rests = false;
    const auto play = [&] (bool sounds)
    {
        for (int i = 0; i < size; ++i, ++t)
        {
            // A tone with a slow vibrato and a little of its third harmonic.
            const double phase = 0.031 * (double) t + 0.4 * std::sin (0.0007 * (double) t);
            inLeft[size_t (i)] = sounds ? 0.3 * std::sin (phase) + 0.05 * std::sin (3.0 * phase) : 0.0;
            inRight[size_t (i)] = 0.7 * inLeft[size_t (i)];
        }
        if (! sounds && resting && (rests ? block.staysAtRestOnSilence() : (rests = block.restsOnSilence())))
        {
            block.skipSilence (size);
            std::fill (left.begin(), left.end(), 0.0);
            std::fill (right.begin(), right.end(), 0.0);
        }
        else
        {
            rests = false;
            if (layout == 0)
                block.processDoubleLayout0 (inLeft.data(), left.data(), size);
            else if (layout == 2)
                block.processDoubleLayout2 (inLeft.data(), left.data(), right.data(), size);
            else
                block.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), size);
        }
        run.output.insert (run.output.end(), left.begin(), left.end());
        if (layout != 0)
            run.output.insert (run.output.end(), right.begin(), right.end());
    };
    for (int b = 0; b < signalBlocks; ++b)
        play (true);
    for (int b = 0; b < silentBlocks; ++b)
    {
        play (false);
        if (rests && run.blocksToRest < 0)
            run.blocksToRest = b + 1;
    }
    for (int b = 0; b < signalBlocks; ++b)
        play (true);
    return run;
}

// The largest difference between two runs of the same length.
inline double largestDifference (const RestedRun& a, const RestedRun& b)
{
    double largest = a.output.size() == b.output.size() ? 0.0 : HUGE_VAL;
    for (size_t i = 0; i < std::min (a.output.size(), b.output.size()); ++i)
        largest = std::max (largest, std::abs (a.output[i] - b.output[i]));
    return largest;
}
} // namespace corvane::test
