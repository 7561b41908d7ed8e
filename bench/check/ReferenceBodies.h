// The yardsticks' loops, built once per vector width: the including file has included
// check/ReferenceConvolution.h, check/ReferenceWaveNet.h, <algorithm>, <cstdint>, <random> and
// <vector>, and includes this inside a namespace of its own. No include guard: each width is its own
// copy.

// A rational approximation of tanh, as players use: the yardstick's cost stays in its multiply-adds.
// The clamp is written with comparisons, which vectorise (std::fmin's NaN rules keep it scalar).
inline float plainTanh (float x)
{
    // The formula keeps growing past 3, so the input is held there, where the result is exactly 1:
    // 3 * (27 + 9) / (27 + 81) = 108 / 108. The curve meets its flat ends without a step.
    const float y = x < -3.0f ? -3.0f : (x > 3.0f ? 3.0f : x);
    const float y2 = y * y;
    return y * (27.0f + y2) / (27.0f + 9.0f * y2);
}

// Buffers are laid out frame by frame: channel o of frame t sits at t * channels + o. The
// constructor sizes them all, and the histories carry over from one process call to the next, so
// an object follows a single stream.
class PlainWaveNet final : public ReferenceWaveNet
{
public:
    PlainWaveNet (const std::vector<corvane::test::TraceStage>& stages, std::size_t blockLength) : block (blockLength)
    {
        // The fixed seed repeats the weights from run to run with the same standard library. They
        // are drawn in sequence, so reordering the calls to weights changes what each matrix
        // receives.
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> weight (-0.3f, 0.3f);
        auto weights = [&] (std::size_t n)
        {
            std::vector<float> w (n);
            for (float& x : w)
                x = weight (rng);
            return w;
        };
        // The first stage reads the mono samples, one value a frame; each later one reads the
        // channels of the stage before, and process steps its input by the same widths.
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
                // Frames before the current one that the oldest tap needs: kernel 3 at dilation 4
                // reaches back 8. The subtraction is unsigned, so the kernel must be at least 1.
                layer.reach = (layer.kernel - 1) * layer.dilation;
                layer.conv = weights (layer.kernel * stage.channels * stage.channels);
                layer.mix = weights (stage.channels);
                layer.oneByOne = weights (stage.channels * stage.channels);
                // Room for the reach and one block, zeroed so that the first call finds silence
                // before the stream. Reach 8 and block 64 make 72 frames.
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
        // One frame of scratch shared by all layers, hence the width of the widest stage.
        z.assign (widest, 0.0f);
    }

    // samples must hold block floats. Within a stage they are also the condition of each layer, so
    // the head writes its output there only after the last layer has run.
    void process (float* samples) override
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
            // The layers add into the sum, so the previous block's values must go first.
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

    // Adds the layer's activations to stage.headSum and updates stage.residual, which is the next
    // layer's input. The copy that moves old frames to the front overlaps itself when reach
    // exceeds block; std::copy allows this, as the destination starts before the source.
    void runLayer (Layer& layer, Stage& stage, const float* condition)
    {
        const std::size_t c = stage.channels;
        // The history keeps the layer's reach of past frames ahead of this block's.
        std::copy (layer.history.end() - std::ptrdiff_t (layer.reach * c), layer.history.end(), layer.history.begin());
        // The convolution reads this copy, which lets the loop below change residual in place
        // while later frames still need the layer's original input.
        std::copy (stage.residual.begin(), stage.residual.end(),
                   layer.history.begin() + std::ptrdiff_t (layer.reach * c));
        for (std::size_t t = 0; t < block; ++t)
        {
            for (std::size_t o = 0; o < c; ++o)
                z[o] = layer.mix[o] * condition[t];
            for (std::size_t k = 0; k < layer.kernel; ++k)
            {
                // Taps run from oldest to newest. With kernel 3, dilation 4 and reach 8, frame 0
                // of the block reads history frames 0, 4 and 8, and frame 8 is itself; nothing
                // later is read.
                const float* x = layer.history.data() + (t + k * layer.dilation) * c;
                const float* w = layer.conv.data() + k * c * c;
                // Weights are stored by input channel, so the inner loop walks adjacent outputs
                // and adjacent weights.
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

// Holds a segment channel by channel, with time adjacent in memory. run reuses the same two
// buffers for every layer and segment, packing the rows closer as the layers shorten.
class PlainConvolution final : public ReferenceConvolution
{
public:
    PlainConvolution (const std::vector<corvane::test::TraceStage>& stages, std::size_t frames, std::size_t segments)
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
                // Kernel 3 over 8 channels counts 3 * 64 for the convolution and 64 for the 1x1
                // mix, 256 together; tanh is left out.
                multiplyAddsPerFrame += double (layer.kernel * c * c + c * c);
                layers.push_back (std::move (layer));
            }
        }
        // Each layer reads its input with its reach ahead of the frames it writes: the input of the
        // first layer holds every layer's reach, and each layer's output is shorter by its own.
        residual.assign (widest * (frames + reach), 0.1f);
        z.assign (widest * (frames + reach), 0.0f);
    }

    double multiplyAdds() const override { return multiplyAddsPerFrame * double (frames) * double (segments); }

    void run() override
    {
        for (std::size_t s = 0; s < segments; ++s)
        {
            // Shrinks layer by layer until it equals frames: 100 frames through kernel 3 at
            // dilations 1 and 2 go 106, 104, 100.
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
                            // Output t has its oldest tap at input t and its newest at t + (kernel
                            // - 1) * dilation, so the last output ends on the last input.
                            const float* x = residual.data() + j * length + k * layer.dilation;
                            for (std::size_t t = 0; t < out; ++t)
                                zo[t] += w * x[t];
                        }
                    for (std::size_t t = 0; t < out; ++t)
                        zo[t] = plainTanh (zo[t]);
                }
                // The 1x1 mix into the residual, which now starts where the output does.
                for (std::size_t o = 0; o < c; ++o)
                {
                    // Rows are repacked in place from a stride of length to one of out: with 106
                    // and 104, channel 1 moves from 108 to 104. Channels must go in ascending
                    // order so that no row is overwritten before it moves, and z must be complete,
                    // since the convolution's input is lost here.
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

// Lands in the including file's namespace, which keeps the copies for different widths apart at
// link time.
std::unique_ptr<ReferenceWaveNet> makeWaveNet (const std::vector<corvane::test::TraceStage>& stages,
                                               std::size_t blockLength)
{
    return std::make_unique<PlainWaveNet> (stages, blockLength);
}

std::unique_ptr<ReferenceConvolution> makeConvolution (const std::vector<corvane::test::TraceStage>& stages,
                                                       std::size_t frames, std::size_t segments)
{
    return std::make_unique<PlainConvolution> (stages, frames, segments);
}
