#pragma once

#include "check/ReferenceWaveNet.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace corvane::bench
{
// The forward pass of the trainer's network over a batch of segments, written the plain way in the
// bench: per layer a dilated convolution over whole segments held channel by channel (time the inner
// loop), tanh and the 1x1 mix into the residual. The yardstick of the trainer's step: the same kind of
// work over buffers of the same size (a segment's layer is channels x frames), so the two move
// together on a busy machine. It counts its own multiply-adds.
class ReferenceConvolution
{
public:
    ReferenceConvolution (const std::vector<corvane::test::TraceStage>& stages, std::size_t frames,
                          std::size_t segments)
        : frames (frames), segments (segments)
    {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> weight (-0.3f, 0.3f);
        std::size_t widest = 1;
        for (const auto& s : stages)
        {
            const std::size_t c = std::size_t (s.channels);
            widest = std::max (widest, c);
            for (const int64_t d : s.dilations)
            {
                Layer layer { c, std::size_t (s.kernelSize), std::size_t (d), {}, {} };
                layer.conv.resize (layer.kernel * c * c);
                layer.oneByOne.resize (c * c);
                for (float& w : layer.conv)
                    w = weight (rng);
                for (float& w : layer.oneByOne)
                    w = weight (rng);
                reach += (layer.kernel - 1) * layer.dilation;
                multiplyAddsPerFrame += double (layer.kernel * c * c + c * c);
                layers.push_back (std::move (layer));
            }
        }
        // Each layer reads its input with its reach ahead of the frames it writes: the input of the
        // first layer holds every layer's reach, and each layer's output is shorter by its own.
        residual.assign (widest * (frames + reach), 0.1f);
        z.assign (widest * (frames + reach), 0.0f);
    }

    // Multiply-adds of one pass over the batch.
    double multiplyAdds() const { return multiplyAddsPerFrame * double (frames) * double (segments); }

    void run()
    {
        for (std::size_t s = 0; s < segments; ++s)
        {
            std::size_t length = frames + reach;
            for (const Layer& layer : layers)
            {
                const std::size_t c = layer.channels;
                const std::size_t out = length - (layer.kernel - 1) * layer.dilation;
                for (std::size_t o = 0; o < c; ++o)
                {
                    float* zo = z.data() + o * out;
                    std::fill (zo, zo + out, 0.0f);
                    for (std::size_t k = 0; k < layer.kernel; ++k)
                        for (std::size_t j = 0; j < c; ++j)
                        {
                            const float w = layer.conv[(k * c + o) * c + j];
                            const float* x = residual.data() + j * length + k * layer.dilation;
                            for (std::size_t t = 0; t < out; ++t)
                                zo[t] += w * x[t];
                        }
                    for (std::size_t t = 0; t < out; ++t)
                        zo[t] = ReferenceWaveNet::plainTanh (zo[t]);
                }
                // The 1x1 mix into the residual, which now starts where the output does.
                for (std::size_t o = 0; o < c; ++o)
                {
                    float* r = residual.data() + o * out;
                    const float* kept = residual.data() + o * length + (length - out);
                    std::copy (kept, kept + out, r);
                    for (std::size_t j = 0; j < c; ++j)
                    {
                        const float w = layer.oneByOne[o * c + j];
                        const float* zj = z.data() + j * out;
                        for (std::size_t t = 0; t < out; ++t)
                            r[t] += w * zj[t];
                    }
                }
                length = out;
            }
        }
    }

private:
    struct Layer
    {
        std::size_t channels, kernel, dilation;
        std::vector<float> conv, oneByOne;
    };

    std::size_t frames, segments, reach = 0;
    double multiplyAddsPerFrame = 0.0;
    std::vector<Layer> layers;
    std::vector<float> residual, z;
};
} // namespace corvane::bench
