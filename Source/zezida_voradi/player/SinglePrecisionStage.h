#pragma once

#include "framework/dsp/SampleTypeProcessors.h"

#include <algorithm>
#include <vector>

namespace Norvex
{

// Runs a single-precision stage (layout 0) in place on a double block, converting through `scratch`
// (two halves: input and output, so stages that need distinct buffers get them). Longer blocks run
// in pieces; an empty scratch leaves the block as it is. Allocates nothing.
inline void runSinglePrecisionStage (SpecializedAudioProcessor<float>& stage, double* samples, int n,
                                     std::vector<float>& scratch)
{
    const int capacity = static_cast<int> (scratch.size() / 2);
    if (capacity == 0)
        return;
    float* in = scratch.data();
    float* out = in + capacity;
    for (int done = 0; done < n; done += capacity)
    {
        const int count = std::min (capacity, n - done);
        for (int i = 0; i < count; ++i)
            in[i] = static_cast<float> (samples[done + i]);
        stage.processFloatLayout0 (in, out, count);
        for (int i = 0; i < count; ++i)
            samples[done + i] = static_cast<double> (out[i]);
    }
}

} // namespace Norvex
