#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Norvex
{

/**
    The samples of quiet a block has run since the last block that was not: input within a floor
    (exact zeros, of either sign, by default) and output within another. A block whose output has
    stayed within the inaudible level while its input was silent holds nothing that can still be
    heard: it may rest once the count is long enough, with what is left frozen (its owner skips it)
    or flushed. Either way what it plays when it wakes stays within twice that level of what
    continuous play gives, far below a 24-bit step. Audio thread.
*/
class QuietCount
{
public:
    static constexpr double secondsBeforeRest = 2.0;
    // About -160 dBFS: what a resting block may leave out of its output.
    static constexpr double inaudibleLevel = 1.0e-8;

    /** Every sample within floor in magnitude; a floor of 0 asks for exact zeros. Stops at the first
        sample beyond it: on a playing block, the first one. */
    template <typename T>
    static bool liesWithin (const T* samples, int n, double floor)
    {
        return std::all_of (samples, samples + std::max (0, n),
                            [floor] (T v) { return static_cast<double> (v < T (0) ? -v : v) <= floor; });
    }

    /** Follows one block of n samples that run processes: the inputs are looked at before it (it
        may write its outputs over them), the outputs only after exact zeros in; the block is quiet
        when every output sample lies within outputFloor. */
    template <typename T, typename Run>
    void followRun (std::initializer_list<const T*> inputs, std::initializer_list<const T*> outputs, int n,
                    double outputFloor, Run&& run, double inputFloor = 0.0)
    {
        const bool silentIn = std::all_of (inputs.begin(), inputs.end(),
                                           [n, inputFloor] (const T* x) { return liesWithin (x, n, inputFloor); });
        run();
        follow (silentIn
                    && std::all_of (outputs.begin(), outputs.end(),
                                    [n, outputFloor] (const T* y) { return liesWithin (y, n, outputFloor); }),
                n);
    }

    void follow (bool quietBlock, int n) { samples = quietBlock ? samples + std::max (0, n) : 0; }
    void restart() { samples = 0; }
    bool isLongEnough (double sampleRate, double seconds = secondsBeforeRest) const
    {
        return double (samples) >= seconds * sampleRate;
    }

private:
    int64_t samples = 0;
};

} // namespace Norvex
