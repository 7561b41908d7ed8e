#pragma once

#include "support/TraceDocumentWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace corvane::bench
{
// A WaveNet of the trace networks' shape written the plain way, in the bench itself: each layer's dilated
// convolution, condition mix, tanh and 1x1 mix as loops over frames and channels, over history buffers as
// long as the layer's reach. It is the yardstick the player's inference is timed against: the same
// multiply-adds over buffers of the same size, so what the machine does to one (a busy core, a shared
// cache) it does to the other, and their ratio follows the code. Its output is not the player's (its
// weights are its own); only its work is.
class ReferenceWaveNet
{
public:
    ReferenceWaveNet (const std::vector<corvane::test::TraceStage>& stages, std::size_t blockLength)
        : block (blockLength)
    {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> weight (-0.3f, 0.3f);
        auto weights = [&] (std::size_t n)
        {
            std::vector<float> w (n);
            for (float& x : w)
                x = weight (rng);
            return w;
        };
        std::size_t previousChannels = 1;
        for (const auto& s : stages)
        {
            Stage stage;
            stage.channels = std::size_t (s.channels);
            stage.inputs = previousChannels;
            stage.rechannel = weights (stage.channels * stage.inputs);
            stage.headSize = std::size_t (s.headSize);
            stage.head = weights (stage.headSize * stage.channels);
            for (const int64_t d : s.dilations)
            {
                Layer layer;
                layer.dilation = std::size_t (d);
                layer.kernel = std::size_t (s.kernelSize);
                layer.reach = (layer.kernel - 1) * layer.dilation;
                layer.conv = weights (layer.kernel * stage.channels * stage.channels);
                layer.mix = weights (stage.channels);
                layer.oneByOne = weights (stage.channels * stage.channels);
                layer.history.assign ((layer.reach + block) * stage.channels, 0.0f);
                stage.layers.push_back (std::move (layer));
            }
            stage.residual.assign (block * stage.channels, 0.0f);
            stage.headSum.assign (block * stage.channels, 0.0f);
            previousChannels = stage.channels;
            this->stages.push_back (std::move (stage));
        }
        std::size_t widest = 0;
        for (const Stage& stage : this->stages)
            widest = std::max (widest, stage.channels);
        z.assign (widest, 0.0f);
    }

    // One block of samples through every stage; the output replaces the input.
    void process (float* samples)
    {
        const float* in = samples;
        std::size_t inStride = 1;
        for (Stage& stage : stages)
        {
            const std::size_t c = stage.channels;
            // The stage's input into its channels.
            for (std::size_t t = 0; t < block; ++t)
            {
                float* r = stage.residual.data() + t * c;
                for (std::size_t o = 0; o < c; ++o)
                    r[o] = 0.0f;
                for (std::size_t j = 0; j < stage.inputs; ++j)
                {
                    const float x = in[t * inStride + j];
                    const float* w = stage.rechannel.data() + j * c;
                    for (std::size_t o = 0; o < c; ++o)
                        r[o] += w[o] * x;
                }
            }
            std::fill (stage.headSum.begin(), stage.headSum.end(), 0.0f);
            for (Layer& layer : stage.layers)
                runLayer (layer, stage, samples);
            // The head: the summed activations into the head's rows; the first row is the output.
            for (std::size_t t = 0; t < block; ++t)
            {
                float out = 0.0f;
                const float* a = stage.headSum.data() + t * c;
                for (std::size_t h = 0; h < stage.headSize; ++h)
                {
                    float sum = 0.0f;
                    for (std::size_t j = 0; j < c; ++j)
                        sum += stage.head[h * c + j] * a[j];
                    if (h == 0)
                        out = sum;
                }
                samples[t] = out;
            }
            in = stage.residual.data();
            inStride = c;
        }
    }

    // A rational approximation of tanh, as players use: the yardstick's cost stays in its multiply-adds.
    static float plainTanh (float x)
    {
        const float y = std::fmin (std::fmax (x, -3.0f), 3.0f);
        const float y2 = y * y;
        return y * (27.0f + y2) / (27.0f + 9.0f * y2);
    }

private:
    struct Layer
    {
        std::size_t dilation = 1, kernel = 3, reach = 0;
        std::vector<float> conv, mix, oneByOne, history;
    };
    struct Stage
    {
        std::size_t channels = 8, inputs = 1, headSize = 1;
        std::vector<float> rechannel, head, residual, headSum;
        std::vector<Layer> layers;
    };

    void runLayer (Layer& layer, Stage& stage, const float* condition)
    {
        const std::size_t c = stage.channels;
        // The history keeps the layer's reach of past frames ahead of this block's.
        std::copy (layer.history.end() - std::ptrdiff_t (layer.reach * c), layer.history.end(), layer.history.begin());
        std::copy (stage.residual.begin(), stage.residual.end(),
                   layer.history.begin() + std::ptrdiff_t (layer.reach * c));
        for (std::size_t t = 0; t < block; ++t)
        {
            for (std::size_t o = 0; o < c; ++o)
                z[o] = layer.mix[o] * condition[t];
            for (std::size_t k = 0; k < layer.kernel; ++k)
            {
                const float* x = layer.history.data() + (t + k * layer.dilation) * c;
                const float* w = layer.conv.data() + k * c * c;
                for (std::size_t j = 0; j < c; ++j)
                    for (std::size_t o = 0; o < c; ++o)
                        z[o] += w[j * c + o] * x[j];
            }
            float* a = stage.headSum.data() + t * c;
            float* r = stage.residual.data() + t * c;
            for (std::size_t o = 0; o < c; ++o)
            {
                z[o] = plainTanh (z[o]);
                a[o] += z[o];
            }
            for (std::size_t j = 0; j < c; ++j)
                for (std::size_t o = 0; o < c; ++o)
                    r[o] += layer.oneByOne[j * c + o] * z[j];
        }
    }

    std::size_t block;
    std::vector<Stage> stages;
    std::vector<float> z;
};
} // namespace corvane::bench
