#pragma once

// A training graph shaped like the trainer's: layer arrays of dilated convolutions with tanh, mixed-in
// conditioning, residual and summed heads, a scaled squared-error loss, its gradients and one Adam node per
// parameter. Sizes are parameters, so speed and correctness tests share it.

#include "support/GgmlCompute.h"
#include "zezida_voradi/training/ggml/ggml.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ggml_trainer_fixture
{
struct ArraySize
{
    int inputSize, headSize, channels, kernelSize;
    std::vector<int> dilations;
};

struct NetworkSize
{
    std::vector<ArraySize> arrays;
    int segment = 64; // output samples per batch item
    int batch = 4;
};

class TrainingGraph
{
public:
    explicit TrainingGraph (const NetworkSize& network, size_t poolBytes = size_t (256) << 20, uint32_t seed = 7)
        : size (network), rng (seed)
    {
        ctx = ggml_init ({ poolBytes, nullptr, false });
        int receptive = 1;
        for (const ArraySize& a : size.arrays)
            for (int d : a.dilations)
                receptive += (a.kernelSize - 1) * d;
        input = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, size.segment + receptive - 1, 1, size.batch);
        target = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, size.segment, 1, size.batch);
        buildLoss();
        gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
        gb = std::make_unique<ggml_cgraph> (*gf);
        ggml_build_backward_expand (ctx, gf.get(), gb.get());
        addAdamSteps();
        for (int i = 0; i < gf->n_nodes; ++i)
            if (gf->grads[i] != nullptr)
                ggml_set_f32 (gf->grads[i], 0.0f);
        ggml_set_f32 (loss->grad, 1.0f);
    }

    ~TrainingGraph() { ggml_free (ctx); }
    TrainingGraph (const TrainingGraph&) = delete;
    TrainingGraph& operator= (const TrainingGraph&) = delete;

    // A fixed task: the target is a soft-clipped, slightly delayed copy of the input.
    void fillBatch (uint32_t seed)
    {
        std::mt19937 data (seed);
        std::normal_distribution<float> noise (0.0f, 0.5f);
        const int64_t n = input->ne[0];
        for (int b = 0; b < size.batch; ++b)
        {
            std::vector<float> x (static_cast<size_t> (n));
            for (float& v : x)
                v = noise (data);
            for (int64_t t = 0; t < n; ++t)
                ggml_set_f32_nd (input, int (t), 0, b, 0, x[size_t (t)]);
            for (int t = 0; t < size.segment; ++t)
            {
                const int64_t at = n - size.segment + t;
                ggml_set_f32_nd (target, t, 0, b, 0, std::tanh (1.5f * x[size_t (at)] + 0.3f * x[size_t (at - 1)]));
            }
        }
    }

    // One training step (t counts from 1); returns the loss before the update.
    float step (int t, int threads, float learningRate = 0.004f)
    {
        const float slots[6] = { 0.9f,
                                 0.999f,
                                 learningRate / (1.0f - std::pow (0.9f, float (t))),
                                 1.0f / (1.0f - std::pow (0.999f, float (t))),
                                 1e-8f,
                                 1.0f };
        for (ggml_tensor* node : adamNodes)
            ggml_set_adam_step_params (node, slots);
        ggml_support::computeGraph (gb.get(), threads);
        return ggml_get_f32_1d (loss, 0);
    }

    float evaluate (int threads)
    {
        ggml_support::computeGraph (gf.get(), threads);
        return ggml_get_f32_1d (loss, 0);
    }

    std::vector<float> parameterValues() const
    {
        std::vector<float> values;
        for (const ggml_tensor* p : params)
            for (int64_t i = 0; i < ggml_nelements (p); ++i)
                values.push_back (static_cast<const float*> (p->data)[i]);
        return values;
    }

    ggml_context* ctx = nullptr;
    ggml_tensor* input = nullptr;
    ggml_tensor* target = nullptr;
    ggml_tensor* loss = nullptr;
    std::vector<ggml_tensor*> params;
    std::vector<ggml_tensor*> adamNodes;
    std::unique_ptr<ggml_cgraph> gf, gb;

private:
    struct Conv
    {
        ggml_tensor* weight = nullptr;
        ggml_tensor* bias = nullptr;
        int dilation = 1;
    };

    Conv makeConv (int inChannels, int outChannels, int kernel, int dilation, bool withBias)
    {
        const float bound = 1.0f / std::sqrt (float (kernel * inChannels));
        std::uniform_real_distribution<float> uniform (-bound, bound);
        auto parameter = [&] (int64_t ne0, int64_t ne1, int64_t ne2)
        {
            ggml_tensor* p = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, ne0, ne1, ne2);
            for (int64_t i = 0; i < ggml_nelements (p); ++i)
                static_cast<float*> (p->data)[i] = uniform (rng);
            ggml_set_param (ctx, p);
            params.push_back (p);
            return p;
        };
        Conv conv;
        conv.weight = parameter (outChannels, inChannels, kernel);
        conv.bias = withBias ? parameter (1, outChannels, 1) : nullptr;
        conv.dilation = dilation;
        return conv;
    }

    ggml_tensor* apply (const Conv& conv, ggml_tensor* x, ggml_tensor* inject, bool tanh, int64_t length)
    {
        return ggml_conv_1d_small_kern (ctx, conv.weight, x, conv.bias, inject, tanh, conv.dilation, int32_t (length));
    }

    void buildLoss()
    {
        ggml_tensor* c = input;
        ggml_tensor* x = input;
        ggml_tensor* head = nullptr;
        for (const ArraySize& a : size.arrays)
        {
            x = apply (makeConv (a.inputSize, a.channels, 1, 1, false), x, nullptr, false, -1);
            int receptive = 1;
            for (int d : a.dilations)
                receptive += (a.kernelSize - 1) * d;
            const int64_t n = x->ne[0] - (receptive - 1);
            ggml_tensor* arrayHead = nullptr;
            for (size_t l = 0; l < a.dilations.size(); ++l)
            {
                const int d = a.dilations[l];
                const int64_t m = x->ne[0] - int64_t (a.kernelSize - 1) * d;
                const Conv conv = makeConv (a.channels, a.channels, a.kernelSize, d, true);
                const Conv mixer = makeConv (1, a.channels, 1, 1, false);
                const Conv oneByOne = makeConv (a.channels, a.channels, 1, 1, true);
                ggml_tensor* mix = apply (mixer, c, nullptr, false, m);
                ggml_tensor* z = apply (conv, x, mix, true, -1);
                x = apply (oneByOne, z, x, false, m);
                if (l == 0)
                    arrayHead = head != nullptr ? ggml_add_and_trim (ctx, head, z, n) : z;
                else
                    arrayHead = ggml_add_and_trim (ctx, arrayHead, z, n);
            }
            head = apply (makeConv (a.channels, a.headSize, 1, 1, true), arrayHead, nullptr, false, -1);
        }
        ggml_tensor* diff = ggml_sub (ctx, head, target);
        ggml_tensor* flat = ggml_cont (ctx, diff);
        ggml_tensor* sum = ggml_sum (ctx, ggml_sqr (ctx, flat));
        ggml_tensor* scale = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
        ggml_set_f32 (scale, 1.0f / float (size.batch * size.segment));
        loss = ggml_scale_impl (ctx, sum, scale, false);
    }

    void addAdamSteps()
    {
        const int count = gb->n_nodes;
        for (int i = 0; i < count; ++i)
        {
            ggml_tensor* p = gb->nodes[i];
            if (! p->is_param)
                continue;
            ggml_tensor* m = ggml_dup_tensor (ctx, p);
            ggml_tensor* v = ggml_dup_tensor (ctx, p);
            ggml_set_f32 (m, 0.0f);
            ggml_set_f32 (v, 0.0f);
            const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
            ggml_tensor* node = ggml_special_adam_step (ctx, p, m, v, nullptr, slots);
            gb->nodes[gb->n_nodes++] = node;
            adamNodes.push_back (node);
        }
    }

    NetworkSize size;
    std::mt19937 rng;
};
} // namespace ggml_trainer_fixture
