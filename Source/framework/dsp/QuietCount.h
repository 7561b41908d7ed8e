#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Norvex
{

/**
    The samples of exact zeros in and out a block has run since the last block that was not. A block
    whose state, on silence, only keeps cycling at the very bottom of the double range (far below
    anything a float can carry, and absorbed exactly by the first term a returning input brings)
    may rest once the count reaches two seconds: its owner then skips it with that state frozen.
    Audio thread.
*/
class QuietCount
{
public:
    static constexpr double secondsBeforeRest = 2.0;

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
                    double outputFloor, Run&& run)
    {
        const bool silentIn =
            std::all_of (inputs.begin(), inputs.end(), [n] (const T* x) { return liesWithin (x, n, 0.0); });
        run();
        follow (silentIn
                    && std::all_of (outputs.begin(), outputs.end(),
                                    [n, outputFloor] (const T* y) { return liesWithin (y, n, outputFloor); }),
                n);
    }

    void follow (bool quietBlock, int n) { samples = quietBlock ? samples + std::max (0, n) : 0; }
    void restart() { samples = 0; }
    bool isLongEnough (double sampleRate) const { return double (samples) >= secondsBeforeRest * sampleRate; }

private:
    int64_t samples = 0;
};

} // namespace Norvex
