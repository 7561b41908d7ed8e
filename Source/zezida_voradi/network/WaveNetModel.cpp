/*
 * Plays mono audio through a stack of dilated convolution layers, with optional impulse responses
 * before and after it, then an optional gate and a high-pass. Construction checks the parameters,
 * sizes the buffers and loads the flat weight list; after that, process cuts a call into chunks
 * that fit the prepared capacity and those into pieces, which pass through the stages in order. A
 * layer reads its past from a history, adds its activation to a running head sum and writes its
 * residual into the next layer's history. The channelRows flag sets the memory layout that
 * histories and block matrices must share.
 */
#include "zezida_voradi/network/WaveNetModel.h"

#include "zezida_voradi/network/SmallGemm.h"
#include "zezida_voradi/network/TracerKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace Norvex
{
namespace
{
// Documents come from outside: a model must leave this much room for blocks in its histories and
// stay within this much memory.
constexpr int64_t minimumBlockRoom = 8192;
constexpr uint64_t memoryBudgetBytes = uint64_t (512) << 20;
constexpr float maximumSampleRate = 768000.0f;

[[noreturn]] void rejectField (const std::string& field, size_t stage, const std::string& reason)
{
    throw std::runtime_error ("Invalid \"" + field + "\" in layer " + std::to_string (stage) + ": " + reason);
}

// a · b and a + b, refusing to wrap.
uint64_t checkedMul (uint64_t a, uint64_t b, const char* what)
{
    uint64_t result;
    if (__builtin_mul_overflow (a, b, &result))
        throw std::runtime_error (std::string ("Model too large: ") + what);
    return result;
}

uint64_t checkedAdd (uint64_t a, uint64_t b, const char* what)
{
    uint64_t result;
    if (__builtin_add_overflow (a, b, &result))
        throw std::runtime_error (std::string ("Model too large: ") + what);
    return result;
}

// Everything the forward pass relies on, checked before anything is allocated.
void checkStageParams (const std::vector<WaveNetStageParams>& params)
{
    // This has to come first, because params.back() further down is undefined on an empty vector.
    if (params.empty())
        throw std::runtime_error ("Invalid \"layers\": the network needs at least one layer array");
    for (size_t i = 0; i < params.size(); ++i)
    {
        const WaveNetStageParams& p = params[i];
        const std::pair<const char*, int64_t> sizes[] = { { "input_size", p.input_size },
                                                          { "condition_size", p.condition_size },
                                                          { "head_size", p.head_size },
                                                          { "channels", p.channels },
                                                          { "kernel_size", p.kernel_size } };
        // Once every size is known to be at least 1, the later casts to uint64_t and the kernel -
        // 1 in measure cannot wrap.
        for (const auto& [name, value] : sizes)
            if (value < 1)
                rejectField (name, i, "must be at least 1");
        if (p.dilations.empty())
            rejectField ("dilations", i, "must not be empty");
        for (int64_t d : p.dilations)
            if (d < 1)
                rejectField ("dilations", i, "every dilation must be at least 1");
        // The condition handed to every layer is the mono network input itself, so there is one
        // value per frame to mix in.
        if (p.condition_size != 1)
            rejectField ("condition_size", i, "must be 1");
        if (i == 0 && p.input_size != 1)
            rejectField ("input_size", i, "must be 1 for the first layer array");
        // A later stage reads the previous stage's residual output, which has as many rows as that
        // stage has channels.
        if (i > 0 && p.input_size != params[i - 1].channels)
            rejectField ("input_size", i, "must equal the previous layer array's channels");
        // The head output of one stage is the very buffer in which the next stage's layers
        // accumulate, so the widths must agree. With 16 channels and a head_size of 8, the next
        // stage needs input_size 16 and channels 8.
        if (i > 0 && p.channels != params[i - 1].head_size)
            throw std::runtime_error ("layer channels mismatch");
    }
    // The last head output is read as a plain run of mono samples.
    if (params.back().head_size != 1)
        rejectField ("head_size", params.size() - 1, "must be 1 for the last layer array");
}

struct ModelSize
{
    uint64_t weights = 0;
    uint64_t floats = 0; // everything the model allocates, roughly
};

// Counts the weights in the same terms in which the constructor reads them, so the two must change
// together. One stage with input_size 1, 2 channels, kernel 3, dilations 1 and 2, head_size 1 and
// no head bias takes 22 per layer (12 + 4 + 6), 44 for both, 2 for the input and 2 for the head:
// 48, or 49 with the head scale.
ModelSize measure (const std::vector<WaveNetStageParams>& params, uint64_t preIr, uint64_t postIr)
{
    ModelSize size;
    size.weights = checkedAdd (preIr, postIr, "impulse responses");
    // The extra one is the head scale, stored after the stages.
    size.weights = checkedAdd (size.weights, 1, "weights");
    for (size_t i = 0; i < params.size(); ++i)
    {
        const WaveNetStageParams& p = params[i];
        const auto channels = uint64_t (p.channels), kernel = uint64_t (p.kernel_size);
        const auto head = uint64_t (p.head_size);
        uint64_t span = 0;
        // A layer looks back (kernel - 1) times its dilation; the sum over the layers is how far
        // the whole stage looks back.
        for (int64_t d : p.dilations)
            span = checkedAdd (span, checkedMul (uint64_t (d), kernel - 1, "dilations"), "dilations");
        if (span > uint64_t (WaveNetModel::historyFrames - minimumBlockRoom))
            rejectField ("dilations", i, "the receptive field is too long");

        const uint64_t square = checkedMul (channels, channels, "channels");
        uint64_t perLayer = checkedMul (square, kernel, "kernel_size");
        perLayer = checkedAdd (perLayer, square, "channels");
        // Three vectors of one value per channel: the convolution bias, the mix-in weights
        // (condition_size is 1) and the projection bias.
        perLayer = checkedAdd (perLayer, checkedMul (channels, 3, "channels"), "channels");
        uint64_t stage = checkedMul (perLayer, p.dilations.size(), "dilations");
        stage = checkedAdd (stage, checkedMul (channels, uint64_t (p.input_size), "input_size"), "input_size");
        stage = checkedAdd (stage, checkedMul (head, channels, "head_size"), "head_size");
        if (p.head_bias)
            stage = checkedAdd (stage, head, "head_size");
        size.weights = checkedAdd (size.weights, stage, "weights");

        const uint64_t historyColumns = uint64_t (WaveNetModel::historyFrames) + span;
        const uint64_t histories =
            checkedMul (checkedMul (channels, historyColumns, "channels"), p.dilations.size(), "dilations");
        size.floats = checkedAdd (size.floats, histories, "histories");
    }
    size.floats = checkedAdd (size.floats, checkedMul (size.weights, 2, "weights"), "weights");
    return size;
}

// Partition length for an impulse response of `taps` taps: half the smallest power of two above it,
// at most 256.
int32_t irBlockSize (int64_t taps)
{
    // For 100 taps p stops at 128 and the result is 64; for 128 taps it stops at 256, giving 128;
    // 1000 taps would give 512 and are held to 256. A single tap gives 1.
    int64_t p = 1;
    while (p < taps + 1)
        p *= 2;
    return int32_t (std::min<int64_t> (p / 2, 256));
}

// A cursor over the flat weight list. It does no bounds checks: the constructor compares the
// list's length with the count from measure before the first read. The order of calls is the file
// format, so swapping two reads loads wrong values without any error.
class WeightReader
{
public:
    explicit WeightReader (const std::vector<float>& w) : weights (w) {}

    float next() { return weights[position++]; }

    // A matrix stored column-major, read row by row.
    void readMatrix (FloatTensor& m)
    {
        // For a 2 by 2 matrix the values 1, 2, 3, 4 end up in memory as 1, 3, 2, 4.
        for (uint64_t r = 0; r < m.rows; ++r)
            for (uint64_t c = 0; c < m.cols; ++c)
                m.at (r, c) = next();
    }

    void readVector (FloatTensor& v)
    {
        for (uint64_t r = 0; r < v.rows; ++r)
            v.at (r, 0) = next();
    }

    // Returns a pointer into the caller's vector rather than a copy, so it is good only while that
    // vector lives and is not resized.
    const float* take (size_t count)
    {
        const float* start = weights.data() + position;
        position += count;
        return start;
    }

    size_t position = 0;

private:
    const std::vector<float>& weights;
};

// C (rows of frames, `ldc` apart) := weight · B (+ C where accumulating) (+ bias), over n frames.
void productOverRows (const TracerKernels& kernels, const PointwiseConv& conv, uint64_t n, const float* b, uint64_t ldb,
                      bool accumulate, float* c, uint64_t ldc)
{
    TracerRowsProduct product;
    product.rows = conv.outChannels;
    product.columns = n;
    product.depth = conv.inChannels;
    product.a = conv.weight.data;
    product.b = b;
    product.ldb = ldb;
    // The flag decides and not the tensor, because a convolution without bias still owns a
    // one-element bias tensor.
    product.bias = conv.hasBias ? conv.bias.data : nullptr;
    product.accumulate = accumulate;
    product.c = c;
    product.ldc = ldc;
    kernels.rowsProduct (product);
}

// Floats between the rows of a block's matrices: whole vectors of 16 and one more, so that rows a
// power of two of 4 KiB apart do not make the loads of one wait on the stores of another.
uint64_t paddedRowStride (uint64_t frames)
{
    // 256 frames give a stride of 272 and 257 give 288.
    return (frames + 15) / 16 * 16 + 16;
}

// Columns of a history kept as rows of frames, at least `columns`: an odd number of 64-byte lines
// that puts the rows 128 bytes or more from a multiple of 4 KiB apart. Row k then starts k lines on
// (modulo 64) from the first within every 4 KiB, so the rows a layer reads fall in different sets of
// the first-level cache and no two of fewer than 64 rows lie a multiple of 4 KiB apart. Rows a power
// of two of lines apart (a gap of 256 and room for 256 frames: 2 KiB) share sets every few rows, and
// rows near a multiple of 4 KiB apart (the standard network's span and room once put them 24 bytes
// short of one) alias each other's loads and stores: 18-channel layers played 1.3 times, 12-channel
// 1.2 times as slow.
uint64_t historyRowColumns (uint64_t columns)
{
    constexpr uint64_t line = 64 / sizeof (float), linesPerPage = 4096 / 64;
    // 512 columns are 32 lines, which is even, so 33 lines or 528 columns result. 1000 columns
    // round up to 63 lines, one short of a page; 64 is even, 65 is one past a page, 66 is even,
    // and 67 lines or 1072 columns remain.
    uint64_t lines = (columns + line - 1) / line;
    while (lines % 2 == 0 || lines % linesPerPage == 1 || lines % linesPerPage == linesPerPage - 1)
        ++lines;
    return lines * line;
}

void addBiasToColumns (const FloatTensor& bias, float* matrix, uint64_t rows, uint64_t n)
{
    for (uint64_t j = 0; j < n; ++j)
        for (uint64_t r = 0; r < rows; ++r)
            matrix[r + j * rows] += bias.data[r];
}

// Every value of `values` `copies` times in a row.
void repeatEach (const FloatStorage& values, uint64_t copies, FloatStorage& repeated)
{
    // The values 3, 5 with two copies become 3, 3, 5, 5.
    repeated.clear();
    repeated.reserve (values.size() * copies);
    for (float value : values)
        repeated.insert (repeated.end(), copies, value);
}

// Whether the frame-by-frame layer kernels measured faster for every stage's width.
bool framesSuit (const std::vector<WaveNetStageParams>& params, const TracerKernels& kernels)
{
    // The layout is one flag for the whole model, so a single stage whose width does not suit
    // sends all stages to rows of frames.
    for (const WaveNetStageParams& p : params)
        if (! kernels.playsFasterFrameByFrame (uint64_t (p.channels)))
            return false;
    return true;
}

// The approximate equality of gain targets: exact for infinities and NaN, else relative.
bool sameGain (float a, float b)
{
    // Infinities match only with the same sign, and NaN matches nothing, itself included.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float difference = std::fabs (a - b);
    // The absolute bound serves values close to 0, where the relative one shrinks to nothing: 0
    // and 1e-39 count as equal. Around 1 the relative bound allows a difference of about 1.2e-7.
    return difference <= 1.1754944e-38f || difference <= std::max (std::fabs (a), std::fabs (b)) * 1.1920929e-7f;
}
} // namespace

// The weight has one row per output and one column per input, so a product takes the output count
// as its leading dimension. Without a bias the tensor shrinks to a single element that hasBias
// keeps out of use.
PointwiseConv::PointwiseConv (uint64_t in, uint64_t out, bool withBias)
    : inChannels (in), outChannels (out), weight (out, in, 1), bias (withBias ? out : 1, 1, 1), hasBias (withBias)
{
}

// The convolution holds one channels by channels matrix per tap, stride2 floats apart. The mix-in
// has no bias, which the fused kernels require, while the projection always has one.
WaveNetLayer::WaveNetLayer (uint64_t conditionSize, uint64_t channels, uint64_t kernel, uint64_t dil)
    : convWeight (channels, channels, kernel), convBias (channels, 1, 1), inChannels (int64_t (channels)),
      outChannels (int64_t (channels)), kernelSize (int64_t (kernel)), dilation (int64_t (dil)),
      inputMixin (conditionSize, channels, false), projection (channels, channels, true)
{
}

int64_t WaveNetStage::span() const
{
    int64_t s = 0;
    for (const WaveNetLayer& layer : layers)
        s += layer.gap();
    return s;
}

bool GainRamp::isSettledAt (float value) const
{
    // A pending immediate jump counts as unsettled even when the value matches, since the next
    // target would still be taken without a ramp.
    return countdown < 1 && ! takeNextAtOnce && sameGain (value, target);
}

int64_t WaveNetModel::receptiveField() const
{
    // Either size at or below 0 stands for an absent impulse response and adds nothing.
    int64_t frames = std::max<int64_t> (0, preIrSize) + std::max<int64_t> (0, postIrSize);
    for (const WaveNetStage& stage : stages)
        frames += stage.span();
    return frames;
}

void GainRamp::setTarget (float value)
{
    // The flag is consumed here: one target is adopted without a ramp, and the following ones ramp
    // again.
    if (std::exchange (takeNextAtOnce, false))
    {
        current = target = value;
        countdown = 0;
        return;
    }
    // process sets the target on each call, so an unchanged value must leave a running ramp alone
    // instead of restarting its countdown.
    if (sameGain (value, target))
        return;
    // With no steps to spread the change over, the division below would be by 0. This happens at
    // sample rates below 20 Hz, where 0.05 s is less than one sample.
    if (stepsPerRamp < 1)
    {
        current = target = value;
        countdown = 0;
        return;
    }
    // A ramp to or from a gain of 0 runs between the smallest normal magnitude and the other end: the
    // logarithm of 0 would make the step 0 or infinite, and 0 × infinity a NaN that the high-pass
    // would keep for ever.
    const float smallest = std::numeric_limits<float>::min();
    // copysign keeps the phase of a negative gain while lifting its magnitude off 0.
    if (std::fabs (current) < smallest)
        current = std::copysign (smallest, current);
    target = value;
    countdown = stepsPerRamp;
    const float from = std::log (std::fabs (current));
    const float to = std::log (std::max (std::fabs (value), smallest));
    // A constant factor per sample makes the ramp even in decibels. From 0.001 to 1 in 2400 steps
    // the factor is exp(6.908 / 2400), about 1.00288, and halfway the gain is about 0.032.
    step = std::exp ((to - from) / float (stepsPerRamp));
}

void GainRamp::apply (float* samples, uint64_t n, const TracerKernels& kernels)
{
    // Outside a ramp the whole block has one gain, so a single kernel call does the work.
    // Countdown and current outlive the call, which lets a ramp run on across blocks.
    if (countdown < 1)
    {
        kernels.scale (samples, n, target);
        return;
    }
    for (uint64_t t = 0; t < n; ++t)
    {
        if (countdown >= 1)
        {
            --countdown;
            // The last step assigns the target itself, which removes the accumulated rounding and
            // lets a ramp towards 0 really end at 0. As the countdown drops before the
            // multiplication, the first sample has already moved one step.
            current = countdown == 0 ? target : current * step;
        }
        samples[t] *= current;
    }
}

// The order matters: all checks run before any large allocation, the layout is chosen before the
// histories are shaped, the weights are loaded before they are scaled and copied, and prepare
// comes last because it walks the finished stages.
WaveNetModel::WaveNetModel (const std::vector<WaveNetStageParams>& stageParams, int64_t postIr_,
                            const std::vector<float>& weights, int64_t preIr_, float headScale_, float sampleRate)
    : kernels (&TracerKernels::active())
{
    checkStageParams (stageParams);
    if (preIr_ < 0)
        throw std::runtime_error ("Invalid \"pre_ir_size\": must not be negative");
    if (postIr_ < 0)
        throw std::runtime_error ("Invalid \"post_ir_size\": must not be negative");
    // The condition is written as a negated requirement, so that NaN is refused too.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0f && sampleRate <= maximumSampleRate))
        throw std::runtime_error ("Invalid \"samplerate\": must be above 0 and at most 768000");
    // The convolvers take their lengths as int32_t, so a longer response would be cut by the casts
    // below.
    if (preIr_ > std::numeric_limits<int32_t>::max() || postIr_ > std::numeric_limits<int32_t>::max())
        throw std::runtime_error ("Model too large: impulse responses");
    const ModelSize size = measure (stageParams, uint64_t (preIr_), uint64_t (postIr_));
    // The lengths must match exactly. This is what keeps the unchecked reader inside the vector.
    if (weights.size() != size.weights)
        throw std::runtime_error ("Parameter weights mismatch");
    if (checkedMul (size.floats, sizeof (float), "memory") > memoryBudgetBytes)
        throw std::runtime_error ("Model too large: it would need more than 512 MiB");

    // 1 to 4: sizes, buffers, gate, ramps and the 15 Hz high-pass.
    postIrSize = postIr_;
    preIrSize = preIr_;
    blockSize = 0;
    input.resize (1, 1, 1);
    dryInput.resize (1, 1, 1);
    postIrOutput.resize (1, 1, 1);
    headScale = headScale_;

    // At 48 kHz a ramp lasts 2400 samples.
    const auto steps = int32_t (std::floor (0.05 * double (sampleRate)));
    for (GainRamp* ramp : { &inputGainRamp, &outputGainRamp })
        *ramp = GainRamp { 0.001f, 0.001f, 0, 0.0f, steps };

    const double k = std::tan (15.0 * M_PI / double (sampleRate));
    const double q = 0.7071067811865475;
    const double d = k * k * q + k + q;
    // The three feed-forward coefficients add up to 0, so a constant input fades to nothing. At 48
    // kHz b0 is about 0.9986, a1 about -1.9972 and a2 about 0.9972.
    b0 = q / d;
    b1 = -2.0 * b0;
    b2 = b0;
    a1 = (k * k - 1.0) * std::sqrt (2.0) / d;
    a2 = (k * k * q - k + q) / d;
    s1 = s2 = 0.0;

    // 6: stages, histories, stage outputs and head sums.
    channelRows = ! framesSuit (stageParams, *kernels);
    for (size_t i = 0; i < stageParams.size(); ++i)
    {
        const WaveNetStageParams& p = stageParams[i];
        const auto channels = uint64_t (p.channels);
        WaveNetStage stage { PointwiseConv (uint64_t (p.input_size), channels, false),
                             {},
                             {},
                             {},
                             PointwiseConv (channels, uint64_t (p.head_size), p.head_bias) };
        stage.layers.reserve (p.dilations.size());
        for (int64_t dilation : p.dilations)
            stage.layers.emplace_back (uint64_t (p.condition_size), channels, uint64_t (p.kernel_size),
                                       uint64_t (dilation));
        stage.histories.resize (stage.layers.size());
        for (size_t l = 0; l < stage.layers.size(); ++l)
        {
            const int64_t gap = stage.layers[l].gap();
            // shapeHistory reads channelRows, which therefore has to be settled before this loop.
            shapeHistory (stage.histories[l], channels, historyColumns (gap));
            // Writing starts gap columns in, so that the oldest tap of the first frame reads
            // column 0 and not memory before the buffer.
            stage.writePositions.push_back (gap);
        }
        stages.push_back (std::move (stage));
        stageOutputs.emplace_back (channels, defaultCapacity, 1);
        // There is one head sum more than there are stages: entry i is what stage i accumulates
        // into and entry i + 1 is its head output. Stages of 16 and 8 channels with head sizes 8
        // and 1 need rows of 16, 8 and 1.
        if (i == 0)
            headSums.emplace_back (channels, defaultCapacity, 1);
        headSums.emplace_back (uint64_t (p.head_size), defaultCapacity, 1);
    }
    postIrOutput.resize (defaultCapacity, 1, 1);

    // 8: the weights, in the trainer's order.
    WeightReader reader (weights);
    // The list holds the leading impulse response, the stages, the head scale and then the
    // trailing response. An absent response takes no values.
    if (preIrSize > 0)
    {
        const float* taps = reader.take (size_t (preIrSize));
        preIr = std::make_unique<TraceImpulseConvolver> (FFTRounding::SameOnEveryProcessor);
        preIr->init (taps, int32_t (preIrSize), irBlockSize (preIrSize), 0.0f);
    }
    for (WaveNetStage& stage : stages)
    {
        reader.readMatrix (stage.inputProjection.weight);
        for (WaveNetLayer& layer : stage.layers)
        {
            FloatTensor& w = layer.convWeight;
            // The tap index runs fastest in the list although each tap is a matrix of its own in
            // memory. Tap 0 belongs to the oldest frame and the last tap to the current one.
            for (uint64_t r = 0; r < w.rows; ++r)
                for (uint64_t c = 0; c < w.cols; ++c)
                    for (uint64_t tap = 0; tap < w.depth; ++tap)
                        w.at (r, c, tap) = reader.next();
            reader.readVector (layer.convBias);
            reader.readMatrix (layer.inputMixin.weight);
            reader.readMatrix (layer.projection.weight);
            reader.readVector (layer.projection.bias);
        }
        reader.readMatrix (stage.headProjection.weight);
        if (stage.headProjection.hasBias)
            reader.readVector (stage.headProjection.bias);
    }
    headScale = reader.next();
    PointwiseConv& head = stages.back().headProjection;
    // Scaling the last stage's head weights and bias once has the same effect as scaling its
    // output, and spares the forward pass a multiplication per sample.
    for (float& w : head.weight.storage)
        w *= headScale;
    if (head.hasBias)
        for (float& b : head.bias.storage)
            b *= headScale;
    if (postIrSize > 0)
    {
        const float* taps = reader.take (size_t (postIrSize));
        postIr = std::make_unique<TraceImpulseConvolver> (FFTRounding::SameOnEveryProcessor);
        postIr->init (taps, int32_t (postIrSize), irBlockSize (postIrSize), 0.0f);
    }
    assert (reader.position == weights.size());

    // The copies are taken from the loaded weights and not refreshed later, so any change to the
    // weights has to happen above. Where the kernels want no copies the vectors stay empty, and
    // processLayerFrames tests for that.
    if (kernels->layerWeightCopies > 1)
        for (WaveNetStage& stage : stages)
            for (WaveNetLayer& layer : stage.layers)
            {
                repeatEach (layer.convWeight.storage, kernels->layerWeightCopies, layer.tapWeightCopies);
                repeatEach (layer.projection.weight.storage, kernels->layerWeightCopies, layer.projectionWeightCopies);
            }

    // 9: gate coefficients for the rate.
    gateAttack = 1.0f - std::exp (-1000.0f / (4.0f * sampleRate));
    // The gate moves with time constants of 4 ms when opening and 9 ms when closing. At 48 kHz
    // those are 192 and 432 samples, and coefficients of about 0.0052 and 0.0023.
    gateRelease = 1.0f - std::exp (-1000.0f / (9.0f * sampleRate));
    // This value lasts until the first call to process, which computes the threshold from its own
    // argument.
    gateThreshold = 2.5118870e-05f;

    prepare (defaultCapacity);
}

WaveNetModel::~WaveNetModel() = default;

// Sizes the block buffers for chunks of up to maxBlock frames. The limits are tested before
// anything is resized, so a refused size leaves the buffers as they were. The histories, and with
// them the past, are not touched.
void WaveNetModel::prepare (uint64_t maxBlock)
{
    // The first comparison also protects the second, since a huge maxBlock would turn negative in
    // the cast to int64_t and pass.
    for (const WaveNetStage& stage : stages)
        if (maxBlock > uint64_t (historyFrames) || int64_t (historyFrames) - int64_t (maxBlock) < stage.span())
            throw std::runtime_error ("Asked to accept a buffer that is too large");
    // A capacity of 0 would make process take chunks of 0 frames and loop for ever.
    maxBlock = std::max<uint64_t> (maxBlock, 1);

    input.resize (1, maxBlock, 1);
    dryInput.resize (1, maxBlock, 1);
    // In the histories' layout: with rows of frames, rowStride apart.
    rowStride = paddedRowStride (maxBlock);
    for (auto* tensors : { &headSums, &stageOutputs })
        for (FloatTensor& t : *tensors)
        {
            if (channelRows)
                t.resizeRows (t.rows, rowStride);
            else
                t.resize (t.rows, maxBlock, 1);
        }
    postIrOutput.resize (maxBlock, 1, 1);
    for (FloatTensor* t : { &input, &dryInput, &postIrOutput })
        t->setZero();
    // One scratch matrix serves all layers in turn, because each layer has used up its activation
    // before the next one starts. It has to fit the widest stage, in either layout.
    uint64_t widest = 1;
    for (const WaveNetStage& stage : stages)
        widest = std::max (widest, stage.inputProjection.outChannels);
    activated.resizeRows (widest, rowStride);
    // The histories keep their shape: the stages play longer blocks in pieces.
    capacity = maxBlock;
    blockSize = maxBlock;
}

void WaveNetModel::shapeHistory (FloatTensor& history, uint64_t channels, uint64_t columns) const
{
    if (channelRows)
    {
        history.resizeRows (channels, historyRowColumns (columns));
        return;
    }
    // A first stride of 1 means each frame's channels already lie together, so only the number of
    // columns changes.
    if (history.stride0 == 1)
    {
        history.resize (channels, columns, 1); // keeps every column where it is
        return;
    }
    // Coming from rows of frames, every element changes place, so the values go through a new
    // tensor. Columns beyond the new width are dropped.
    FloatTensor shaped (channels, columns, 1);
    for (uint64_t c = 0; c < std::min (channels, history.rows); ++c)
        for (uint64_t t = 0; t < std::min (columns, history.cols); ++t)
            shaped.at (c, t) = history.at (c, t);
    history = std::move (shaped);
}

uint64_t WaveNetModel::historyColumns (int64_t gap) const
{
    // The free room is at least the gap itself, so a layer with a long look-back is not rewound
    // for every piece. With a room of 256, a gap of 4 gives 260 columns and a gap of 512 gives
    // 1024.
    return uint64_t (gap) + std::max (historyRoom, uint64_t (gap));
}

void WaveNetModel::setHistoryRoom (uint64_t columns)
{
    // The room must hold one whole piece, since after a rewind a piece is written from column gap
    // onwards.
    historyRoom = std::max (columns, pieceFrames);
    for (WaveNetStage& stage : stages)
        for (size_t i = 0; i < stage.layers.size(); ++i)
        {
            // Rewound first, the past lies in the columns every shape keeps.
            rewind (stage, i);
            const int64_t gap = stage.layers[i].gap();
            // Now only the first gap columns hold the past, so shrinking the history cannot cut
            // into it.
            shapeHistory (stage.histories[i], stage.histories[i].rows, historyColumns (gap));
        }
}

// Switches the layout without losing the past: the histories are converted with at least their old
// number of columns, so the write positions remain valid.
void WaveNetModel::setChannelRows (bool rows)
{
    if (rows == channelRows)
        return;
    // The flag must change first, as both shapeHistory and prepare take the target layout from it.
    channelRows = rows;
    for (WaveNetStage& stage : stages)
        for (FloatTensor& history : stage.histories)
            shapeHistory (history, history.rows, history.cols);
    prepare (capacity);
}

void WaveNetModel::clearState()
{
    // The write positions can stay where they are: with the whole storage at 0, any column is as
    // good as another to continue from.
    for (WaveNetStage& stage : stages)
        for (FloatTensor& history : stage.histories)
            std::fill (history.storage.begin(), history.storage.end(), 0.0f);
    for (auto* convolver : { postIr.get(), preIr.get() })
        if (convolver != nullptr)
            convolver->reset();
    // The gate starts open and closes at its release rate if the input stays quiet.
    gateGain = 1.0f;
    s1 = s2 = 0.0;
    inputGainRamp.startAgain();
    outputGainRamp.startAgain();
}

void WaveNetModel::process (const double* in, double* out, uint64_t n, bool gateOn, float inputGain, float outputGain,
                            float thresholdDb)
{
    // The targets are set once per call and not per chunk, so a ramp runs through all the chunks.
    inputGainRamp.setTarget (inputGain);
    outputGainRamp.setTarget (outputGain);
    // A threshold of -40 dB becomes an amplitude of 0.01.
    gateThreshold = std::pow (10.0f, thresholdDb / 20.0f);

    for (uint64_t done = 0; done < n;)
    {
        // A call of 1000 frames with a capacity of 256 runs as 256, 256, 256 and 232. Each chunk's
        // input is copied before its output is written, so in and out may be the same buffer. With
        // n at 0 only the targets and threshold change.
        const uint64_t chunk = std::min (n - done, capacity);
        processChunk (in + done, out + done, chunk, gateOn);
        done += chunk;
    }
}

void WaveNetModel::rewind (WaveNetStage& stage, size_t layer)
{
    // Moves the last gap columns, the only past the layer still reads, to the front and goes on
    // writing behind them. With a gap of 6 and a position of 250, columns 244 to 249 become 0 to 5
    // and the next frame goes to column 6.
    const int64_t gap = stage.layers[layer].gap();
    int64_t& position = stage.writePositions[layer];
    FloatTensor& history = stage.histories[layer];
    if (position == gap)
        return;
    // Source and destination overlap when the position is less than twice the gap, hence memmove.
    // Whole frames are contiguous here, so one move is enough; with rows of frames each channel
    // needs its own.
    if (! channelRows)
        std::memmove (history.data, history.data + (position - gap) * int64_t (history.rows),
                      size_t (gap) * history.rows * sizeof (float));
    else
        for (uint64_t channel = 0; channel < history.rows; ++channel)
        {
            float* row = history.data + channel * history.cols;
            std::memmove (row, row + position - gap, size_t (gap) * sizeof (float));
        }
    position = gap;
}

void WaveNetModel::rewindIfNeeded (WaveNetStage& stage, uint64_t n)
{
    // Each layer is tested by itself, because the histories differ in width and fill up at
    // different times. A piece that ends exactly at the last column still fits.
    for (size_t i = 0; i < stage.layers.size(); ++i)
        if (uint64_t (stage.writePositions[i]) + n > stage.histories[i].cols)
            rewind (stage, i);
}

void WaveNetModel::processChunk (const double* in, double* out, uint64_t n, bool gateOn)
{
    assert (n <= capacity);

    float* x = input.data;
    // The gate listens to the signal as it came in, so a copy is kept before the gain and the
    // impulse response change it.
    for (uint64_t t = 0; t < n; ++t)
        dryInput.data[t] = x[t] = float (in[t]);
    inputGainRamp.apply (x, n, *kernels);
    if (preIr)
        preIr->process (x, x, int32_t (n));

    const FloatTensor& firstHead = headSums.front();
    // Only the first head sum needs clearing, and only its n frames in use. The others are
    // overwritten by the head projection of the stage before.
    if (channelRows)
        for (uint64_t channel = 0; channel < firstHead.rows; ++channel)
            std::fill (firstHead.data + channel * firstHead.cols, firstHead.data + channel * firstHead.cols + n, 0.0f);
    else
        std::fill (firstHead.data, firstHead.data + firstHead.rows * n, 0.0f);
    // The pieces are what lets the histories stay short: their free room has to hold a piece, not
    // a whole block.
    for (uint64_t first = 0; first < n; first += pieceFrames)
        processPiece (first, std::min (pieceFrames, n - first));

    // The last head sum has a single row, so its frames are contiguous in both layouts.
    float* y = headSums.back().data;
    outputGainRamp.apply (y, n, *kernels);
    if (postIr)
    {
        postIr->process (y, postIrOutput.data, int32_t (n));
        y = postIrOutput.data;
    }
    for (uint64_t t = 0; t < n; ++t)
        out[t] = double (y[t]);

    // The gate's gain and the high-pass each wait on their previous sample: in one loop, and with their
    // states in locals that the stores to `out` cannot reach, the core runs the two chains side by side.
    double w1 = s1, w2 = s2;
    const auto highPass = [&w1, &w2, b0 = b0, b1 = b1, b2 = b2, a1 = a1, a2 = a2] (double x)
    {
        // w is the filter's one internal signal, and its last two values are the entire state.
        // They must run on from chunk to chunk, whether or not the gate is on.
        const double w = x - a1 * w1 - a2 * w2;
        const double y = b0 * w + b1 * w1 + b2 * w2;
        w2 = w1;
        w1 = w;
        return y;
    };
    if (gateOn)
    {
        float gain = gateGain;
        for (uint64_t t = 0; t < n; ++t)
        {
            const float key = std::fabs (dryInput.data[t]);
            // The key has to exceed the threshold; an equal level counts as closed.
            const float g = gateThreshold < key ? 1.0f : 0.0f;
            // The gain covers a fixed share of the remaining distance per sample. At 48 kHz an
            // open gate falls to about 0.9977 on the first quiet sample, so it never switches with
            // a step.
            gain += (g - gain) * (gain < g ? gateAttack : gateRelease);
            out[t] = highPass (out[t] * double (gain));
        }
        gateGain = gain;
    }
    else
    {
        for (uint64_t t = 0; t < n; ++t)
            out[t] = highPass (out[t]);
    }
    // The states go back only here, after the loops, as the lambda has been working on the locals.
    s1 = w1;
    s2 = w2;
}

void WaveNetModel::processPiece (uint64_t first, uint64_t n)
{
    // Frame `first` of a block's matrix: with rows of frames `first` along every row, else past
    // `first` frames of all its rows.
    const auto at = [first, rows = channelRows] (const FloatTensor& matrix)
    { return matrix.data + (rows ? first : first * matrix.rows); };
    // The mono input is both the first stage's input and the condition for every layer.
    const float* x = input.data + first;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        WaveNetStage& stage = stages[i];
        // This must precede processStage, which takes its pointers from the write positions.
        rewindIfNeeded (stage, n);
        const float* stageInput = i == 0 ? x : at (stageOutputs[i - 1]);
        // Nothing follows the last stage, so its residual output has no reader. The null pointer
        // travels down to its last layer, where the separate passes skip the projection.
        float* stageOutput = i + 1 < stages.size() ? at (stageOutputs[i]) : nullptr;
        processStage (stage, stageInput, x, at (headSums[i]), stageOutput, at (headSums[i + 1]), n);
        // The positions advance only after the whole stage has run, because a layer writes its
        // successor's input at the position from which that successor then reads.
        for (int64_t& position : stage.writePositions)
            position += int64_t (n);
    }
}

void WaveNetModel::processStage (WaveNetStage& stage, const float* stageInput, const float* condition, float* headInput,
                                 float* stageOutput, float* headOutput, uint64_t n)
{
    if (! channelRows)
    {
        processStageFrames (stage, stageInput, condition, headInput, stageOutput, headOutput, n);
        return;
    }
    // Every matrix of a block holds each channel's frames together, `rowStride` apart; each history
    // theirs its own columns apart, from its own write position.
    const FloatTensor& first = stage.histories.front();
    // The projected input goes directly into the first layer's history, at the column where that
    // layer looks for its current frames.
    productOverRows (*kernels, stage.inputProjection, n, stageInput, rowStride, false,
                     first.data + stage.writePositions.front(), first.cols);

    for (size_t i = 0; i < stage.layers.size(); ++i)
    {
        const bool last = i + 1 == stage.layers.size();
        // A layer's output is the next layer's newest history, so no copy is needed between them.
        // The stride changes with the destination: a history has its own, the stage output uses
        // the block's.
        float* output = last ? stageOutput : stage.histories[i + 1].data + stage.writePositions[i + 1];
        processLayer (stage.layers[i], stage.histories[i], stage.writePositions[i], condition, headInput, output,
                      last ? rowStride : stage.histories[i + 1].cols, n);
    }

    // The head projection has to wait until all layers have added to headInput.
    productOverRows (*kernels, stage.headProjection, n, headInput, rowStride, false, headOutput, rowStride);
}

void WaveNetModel::processLayer (WaveNetLayer& layer, const FloatTensor& history, int64_t inputColumn,
                                 const float* condition, float* headInput, float* output, uint64_t outputStride,
                                 uint64_t n)
{
    const auto channels = uint64_t (layer.outChannels);
    const float* current = history.data + inputColumn;
    const PointwiseConv& mixin = layer.inputMixin;
    // The fused kernel takes a single condition row and no mix-in bias. Clearing fusedLayers
    // forces the separate passes below.
    if (fusedLayers && mixin.inChannels == 1 && ! mixin.hasBias)
    {
        TracerRowsLayer step;
        step.channels = channels;
        step.columns = n;
        step.taps = uint64_t (layer.kernelSize);
        step.dilation = uint64_t (layer.dilation);
        step.current = current;
        step.currentStride = history.cols;
        step.tapWeights = layer.convWeight.data;
        step.convBias = layer.convBias.data;
        step.mixWeight = mixin.weight.data;
        step.condition = condition;
        step.activated = activated.data;
        step.headInput = headInput;
        step.blockStride = rowStride;
        step.projectionWeight = layer.projection.weight.data;
        step.projectionBias = layer.projection.bias.data;
        step.output = output;
        step.outputStride = outputStride;
        kernels->rowsLayer (step);
        return;
    }

    // The same steps one pass at a time: bias, the taps, the mix-in; activation and head input; the
    // projection onto the residual.
    float* z = activated.data;
    // This overwrites whatever the previous layer left in the scratch, so it has to come before
    // the accumulating products.
    for (uint64_t channel = 0; channel < channels; ++channel)
        std::fill (z + channel * rowStride, z + channel * rowStride + n, layer.convBias.data[channel]);
    for (int64_t tap = 0; tap < layer.kernelSize; ++tap)
    {
        TracerRowsProduct product;
        product.rows = product.depth = channels;
        product.columns = n;
        product.a = layer.convWeight.data + uint64_t (tap) * layer.convWeight.stride2;
        // With kernel 3 and dilation 4, tap 0 reads 8 frames back, tap 1 reads 4 back and tap 2
        // the current frames. The gap columns ahead of the write position exist for this reach.
        product.b = current - (layer.kernelSize - 1 - tap) * layer.dilation;
        product.ldb = history.cols;
        product.accumulate = true;
        product.c = z;
        product.ldc = rowStride;
        kernels->rowsProduct (product);
    }
    productOverRows (*kernels, mixin, n, condition, rowStride, true, z, rowStride);

    // The rows are padded apart, so activation and sum go row by row and leave the padding alone.
    for (uint64_t channel = 0; channel < channels; ++channel)
    {
        kernels->activate (z + channel * rowStride, n);
        kernels->add (headInput + channel * rowStride, z + channel * rowStride, n);
    }

    if (output != nullptr)
    {
        // The current input is copied first and the projection is then added on top, which forms
        // the residual connection.
        for (uint64_t channel = 0; channel < channels; ++channel)
            std::memcpy (output + channel * outputStride, current + channel * history.cols, n * sizeof (float));
        productOverRows (*kernels, layer.projection, n, z, rowStride, true, output, outputStride);
    }
}

// Each frame's channels together: the frame-by-frame products and layer kernels.
void WaveNetModel::processStageFrames (WaveNetStage& stage, const float* stageInput, const float* condition,
                                       float* headInput, float* stageOutput, float* headOutput, uint64_t n)
{
    const PointwiseConv& in = stage.inputProjection;
    const uint64_t channels = in.outChannels;
    // A frame takes up channels floats in this layout, so a column index is multiplied by that.
    float* first = stage.histories.front().data + uint64_t (stage.writePositions.front()) * channels;
    // The factor 0 makes the product overwrite its target; the calls that pass 1 add to what is
    // there.
    sgemmSmall (*kernels, channels, n, in.inChannels, in.weight.data, channels, stageInput, in.inChannels, 0.0f, first,
                channels);
    if (in.hasBias)
        addBiasToColumns (in.bias, first, channels, n);

    for (size_t i = 0; i < stage.layers.size(); ++i)
    {
        float* output = nullptr;
        if (i + 1 < stage.layers.size())
            output = stage.histories[i + 1].data + uint64_t (stage.writePositions[i + 1]) * channels;
        else
            output = stageOutput;
        processLayerFrames (stage.layers[i], stage.histories[i].data, stage.writePositions[i], condition, headInput,
                            output, n);
    }

    const PointwiseConv& head = stage.headProjection;
    sgemmSmall (*kernels, head.outChannels, n, channels, head.weight.data, head.outChannels, headInput, channels, 0.0f,
                headOutput, head.outChannels);
    if (head.hasBias)
        addBiasToColumns (head.bias, headOutput, head.outChannels, n);
}

void WaveNetModel::processLayerFrames (WaveNetLayer& layer, const float* history, int64_t inputColumn,
                                       const float* condition, float* headInput, float* output, uint64_t n)
{
    const auto channels = uint64_t (layer.outChannels);
    float* z = activated.data;
    const PointwiseConv& mixin = layer.inputMixin;
    // layerFor may have no kernel for this channel count; the null result selects the separate
    // passes.
    const TracerKernels::LayerKernel fused =
        ! fusedLayers || mixin.inChannels != 1 || mixin.hasBias ? nullptr : kernels->layerFor (channels);
    if (fused != nullptr)
    {
        TracerLayerStep step;
        step.columns = n;
        step.taps = uint64_t (layer.kernelSize);
        step.dilation = uint64_t (layer.dilation);
        step.current = history + uint64_t (inputColumn) * channels;
        step.tapWeights = layer.convWeight.data;
        step.convBias = layer.convBias.data;
        step.mixWeight = mixin.weight.data;
        step.condition = condition;
        step.activated = z;
        step.headInput = headInput;
        step.projectionWeight = layer.projection.weight.data;
        step.projectionBias = layer.projection.bias.data;
        // Both copies are filled together, so testing one covers both. Without copies the kernel
        // receives the plain weights in their place.
        const bool copied = ! layer.tapWeightCopies.empty();
        step.tapWeightCopies = copied ? layer.tapWeightCopies.data() : step.tapWeights;
        step.projectionWeightCopies = copied ? layer.projectionWeightCopies.data() : step.projectionWeight;
        step.output = output;
        fused (step);
        return;
    }

    // Other channel counts: the same steps one pass at a time.
    for (uint64_t j = 0; j < n; ++j)
        std::memcpy (z + j * channels, layer.convBias.data, channels * sizeof (float));

    for (int64_t tap = 0; tap < layer.kernelSize; ++tap)
    {
        // The frame shift is the same as in processLayer, but counted in columns of the history
        // and turned into floats in the product.
        const int64_t start = inputColumn - (layer.kernelSize - 1 - tap) * layer.dilation;
        const float* taps = layer.convWeight.data + uint64_t (tap) * layer.convWeight.stride2;
        sgemmSmall (*kernels, channels, n, channels, taps, channels, history + uint64_t (start) * channels, channels,
                    1.0f, z, channels);
    }
    sgemmSmall (*kernels, channels, n, mixin.inChannels, mixin.weight.data, channels, condition, mixin.inChannels, 1.0f,
                z, channels);
    if (mixin.hasBias)
        addBiasToColumns (mixin.bias, z, channels, n);

    // The frames lie without gaps, so one call covers all channels * n values, unlike in the
    // layout with padded rows.
    kernels->activate (z, channels * n);
    kernels->add (headInput, z, channels * n);

    if (output != nullptr)
    {
        std::memcpy (output, history + uint64_t (inputColumn) * channels, channels * n * sizeof (float));
        const PointwiseConv& projection = layer.projection;
        sgemmSmall (*kernels, channels, n, channels, projection.weight.data, channels, z, channels, 1.0f, output,
                    channels);
        // No test for a bias is needed, as WaveNetLayer always builds its projection with one.
        addBiasToColumns (projection.bias, output, channels, n);
    }
}
} // namespace Norvex
