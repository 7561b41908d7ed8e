#pragma once

#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <cmath>
#include <random>

namespace corvane::bench
{
// The training benches' batch: noise in, its tanh as the target, from a fixed seed.
inline void fillNoiseBatch (TrainingGraphGGML& graph)
{
    std::mt19937 rng (3);
    std::normal_distribution<float> noise (0.0f, 0.5f);
    for (int64_t i = 0; i < ggml_nelements (graph.mInput); ++i)
        ggml_set_f32_1d (graph.mInput, int (i), noise (rng));
    for (int64_t i = 0; i < ggml_nelements (graph.mTarget); ++i)
        ggml_set_f32_1d (graph.mTarget, int (i), std::tanh (noise (rng)));
}

// Multiply-adds of one step: each convolution node, its input gradient and its filter gradient.
inline double stepMultiplyAdds (const ggml_cgraph* graph)
{
    double macs = 0.0;
    for (int i = 0; i < graph->n_nodes; ++i)
    {
        const ggml_tensor* node = graph->nodes[i];
        if (node->op == GGML_OP_CONV_1D_SMALL_KERN)
            macs += 3.0 * double (ggml_nelements (node)) * double (node->src[0]->ne[1] * node->src[0]->ne[2]);
    }
    return macs;
}
} // namespace corvane::bench
