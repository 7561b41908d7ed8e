/*
 * Copies recordings into packed training pairs and cuts them into fixed-length segments, each
 * written with its preceding samples into one slot of the batch tensors.
 */
#include "zezida_voradi/training/TrainingDataSet.h"

#include "tensor/ggml.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// The source may be a view with gaps between its samples, hence stride0; the destination is
// written without gaps.
void copySamples (const Norvex::FloatTensor& source, Norvex::FloatTensor& destination)
{
    for (uint64_t i = 0; i < source.rows; ++i)
        destination.data[i] = source.data[i * source.stride0];
}
} // namespace

TrainingDataPair::TrainingDataPair (const Norvex::FloatTensor& in, const Norvex::FloatTensor& out)
{
    if (in.rows != out.rows)
        throw std::runtime_error ("Data in and out have different number of samples");
    if (in.cols != 1 || in.depth != 1)
        throw std::runtime_error ("Data in has wrong shape");
    if (out.cols != 1 || out.depth != 1)
        throw std::runtime_error ("Data out has wrong shape");
    input.resize (in.rows, 1, 1);
    output.resize (out.rows, 1, 1);
    copySamples (in, input);
    copySamples (out, output);
}

// Rounds up: 10 samples in segments of 4 give 13 / 4 = 3. A zero length gives 0 instead of
// dividing by zero.
uint64_t segmentCount (uint64_t n, uint64_t segmentLength)
{
    return segmentLength == 0 ? 0 : (n + segmentLength - 1) / segmentLength;
}

Norvex::FloatTensor sampleView (float* data, uint64_t length)
{
    Norvex::FloatTensor view;
    view.isView = true;
    view.data = data;
    view.rows = length;
    view.cols = 1;
    view.depth = 1;
    view.stride0 = 1;
    view.stride1 = length;
    view.stride2 = length;
    return view;
}

void fillBatchSlot (const TrainingDataPair& pair, ggml_tensor* input, ggml_tensor* target, int slot, int segment)
{
    const int T = int (target->ne[0]);
    const int P = int (input->ne[0]) - T;
    const int n = int (pair.length());
    const int start = segment * T;
    const int valid = std::min (n - start, T);
    const float* x = pair.input.data;
    const float* y = pair.output.data;

    // Example with T = 4, P = 6 and 10 samples: segment 1 starts at 4, so two zeros come first,
    // then x[0] to x[3] as history. Segment 2 starts at 8 with two valid samples, and the last
    // loop zeroes the other two places, clearing what an earlier batch left there.
    for (int p = 0; p < P - start; ++p)
        ggml_set_f32_nd (input, p, 0, slot, 0, 0.0f);
    for (int p = std::max (P - start, 0); p < P; ++p)
        ggml_set_f32_nd (input, p, 0, slot, 0, x[start - P + p]);
    for (int k = 0; k < valid; ++k)
    {
        ggml_set_f32_nd (input, P + k, 0, slot, 0, x[start + k]);
        ggml_set_f32_nd (target, k, 0, slot, 0, y[start + k]);
    }
    for (int k = std::max (valid, 0); k < T; ++k)
    {
        ggml_set_f32_nd (input, P + k, 0, slot, 0, 0.0f);
        ggml_set_f32_nd (target, k, 0, slot, 0, 0.0f);
    }
}
