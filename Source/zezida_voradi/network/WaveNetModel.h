#pragma once

#include "framework/dsp/FFTConvolver.h"
#include "zezida_voradi/network/FloatTensor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Norvex
{
struct TracerKernels;

// One stage of a trace network as the document describes it.
struct WaveNetStageParams
{
    int64_t input_size = 1;
    int64_t condition_size = 1;
    int64_t head_size = 1;
    int64_t channels = 1;
    int64_t kernel_size = 1;
    std::vector<int64_t> dilations;
    bool head_bias = false;
};

// A channel-mixing matrix applied to every frame: weight · X (+ bias in every column).
struct PointwiseConv
{
    PointwiseConv (uint64_t inChannels, uint64_t outChannels, bool hasBias);

    uint64_t inChannels;
    uint64_t outChannels;
    FloatTensor weight; // (outChannels, inChannels, 1)
    FloatTensor bias;   // (outChannels, 1, 1), or (1, 1, 1) and unused
    bool hasBias;
};

// One dilated convolution layer with its condition mix-in and 1 × 1 output projection.
struct WaveNetLayer
{
    WaveNetLayer (uint64_t conditionSize, uint64_t channels, uint64_t kernelSize, uint64_t dilation);

    FloatTensor convWeight; // (channels, channels, kernelSize); slice k is tap k
    FloatTensor convBias;   // (channels, 1, 1)
    int64_t inChannels, outChannels, kernelSize, dilation;
    PointwiseConv inputMixin;
    PointwiseConv projection;
    // convWeight and projection.weight as the frame-by-frame layer kernels read them (each weight
    // repeated TracerKernels::layerWeightCopies times); empty where the kernels read the weights themselves.
    FloatStorage tapWeightCopies, projectionWeightCopies;

    // Frames of the past this layer reads: dilation × (kernelSize − 1).
    int64_t gap() const { return dilation * (kernelSize - 1); }
};

struct WaveNetStage
{
    PointwiseConv inputProjection;
    // Per layer, its input: (channels, gap + room) in the model's layout (WaveNetModel::channelRows),
    // the layer's gap of past frames and room for the pieces played after them; as rows of frames, a
    // few columns more for an odd number of 64-byte lines clear of the 4 KiB aliases.
    std::vector<FloatTensor> histories;
    // Per layer, the column of its history where the current piece starts (each rewinds on its own).
    std::vector<int64_t> writePositions;
    std::vector<WaveNetLayer> layers;
    PointwiseConv headProjection;

    int64_t span() const;
};

// A per-sample geometric fade to a new gain over a fixed number of samples.
struct GainRamp
{
    float current = 0.001f;
    float target = 0.001f;
    int32_t countdown = 0;
    float step = 0.0f;
    int32_t stepsPerRamp = 0;
    // After a reset the next target is taken at once: there is nothing to fade from.
    bool takeNextAtOnce = false;

    void setTarget (float value);
    // No fade running, and setTarget (value) would start none.
    bool isSettledAt (float value) const;
    void startAgain()
    {
        countdown = 0;
        takeNextAtOnce = true;
    }
    void apply (float* samples, uint64_t n, const TracerKernels& kernels);
};

// A WaveNet trace network with its gain ramps, impulse responses, gate and 15 Hz high-pass, playing
// mono blocks at the rate it was trained at. Construction and prepare() allocate; process() does not.
class WaveNetModel
{
public:
    // The longest block plus span a stage accepts (documents are checked against it).
    static constexpr int64_t historyFrames = 65536;
    // The stages play a block in pieces of at most this many frames (the gains, impulse responses,
    // gate and high-pass take it whole), so a layer's history needs room for one piece whatever the
    // host's block, and a network's histories stay small enough for the second-level cache.
    static constexpr uint64_t pieceFrames = 128;
    // Columns a layer's history keeps beyond its gap unless told otherwise: two pieces, or its gap
    // where that is longer, so that it rewinds (copies its gap back to the start) at most every
    // other piece and copies no more than it plays. Room for one piece copied too often, room for
    // two pieces after the longest gaps too (the Long network copied 7 % of its time), and pieces of
    // 64 kept nothing more in the caches: all played slower on a Zen 3 core.
    static constexpr uint64_t defaultHistoryRoom = 2 * pieceFrames;
    // Buffers are shaped for blocks of this many frames when the model is built.
    static constexpr uint64_t defaultCapacity = 512;

    WaveNetModel (const std::vector<WaveNetStageParams>& stageParams, int64_t postIrSize,
                  const std::vector<float>& weights, int64_t preIrSize, float headScale, float sampleRate);
    ~WaveNetModel();

    WaveNetModel (const WaveNetModel&) = delete;
    WaveNetModel& operator= (const WaveNetModel&) = delete;

    // Shapes the buffers for blocks of up to maxBlock frames (off the audio thread); the histories keep
    // their shape and contents. Throws "Asked to accept a buffer that is too large" when
    // maxBlock plus a stage's span exceeds historyFrames.
    void prepare (uint64_t maxBlock);
    uint64_t getCapacity() const { return capacity; }
    // Gives every layer's history room for `columns` frames after its gap (at least pieceFrames, and
    // at least the gap), keeping the past (off the audio thread; allocates). Any room plays the same
    // bits: it only sets how often the histories rewind.
    void setHistoryRoom (uint64_t columns);
    uint64_t getHistoryRoom() const { return historyRoom; }

    // The layout of the histories and of a block's matrices. Each channel's frames together (rows of
    // frames): the layer kernels put consecutive frames across the vector lanes, so every channel
    // count fills the registers. Else each frame's channels together, for which some widths' layer
    // kernels measured faster (TracerKernels::playsFasterFrameByFrame). Both give the same bits. A
    // model takes rows of frames unless each of its stages has one of those widths.
    bool hasChannelRows() const { return channelRows; }
    // Lays the histories out again with their contents kept, and the block's matrices (off the audio
    // thread; allocates).
    void setChannelRows (bool rows);

    // n samples in, n out (input may equal output). Longer blocks than the capacity run in pieces.
    // Never throws or allocates. n = 0 writes nothing but takes the gains and threshold.
    void process (const double* in, double* out, uint64_t n, bool gateOn, float inputGain, float outputGain,
                  float thresholdDb);

    // Input frames whose effect can still reach the output: the stages' spans and both impulse
    // responses. After that many frames of silence the network gives the same value every frame.
    int64_t receptiveField() const;
    // Both gain fades ended on these targets: silence in leaves the fades as they are.
    bool gainsSettledAt (float inputGain, float outputGain) const
    {
        return inputGainRamp.isSettledAt (inputGain) && outputGainRamp.isSettledAt (outputGain);
    }

    // Forgets what was played (histories, impulse-response tails, gate and high-pass memories), as after
    // non-finite samples went through or at a reset; weights and gains stay, and the next gains are
    // taken at once rather than faded to. Allocates nothing.
    void clearState();

    uint64_t blockSize = 0;
    int64_t postIrSize = 0, preIrSize = 0;
    std::vector<WaveNetStage> stages;
    // The impulse responses round alike on every processor, so that a trace plays the same bits on
    // every variant, as its layers do.
    using TraceImpulseConvolver = FFTConvolver<float, InstructionSet::TwoLaneVector>;
    std::unique_ptr<TraceImpulseConvolver> postIr, preIr;
    // Per stage (channels, block) and per head (its rows, block), in the model's layout.
    std::vector<FloatTensor> stageOutputs;
    FloatTensor input;
    FloatTensor dryInput;
    std::vector<FloatTensor> headSums;
    float headScale = 1.0f;
    FloatTensor postIrOutput;
    // Layers run in one pass per group of frames; off, one pass per step. Both give the same bits;
    // the switch lets the two be compared.
    bool fusedLayers = true;
    float gateAttack = 0.0051947832f, gateRelease = 0.0023121238f, gateGain = 1.0f, gateThreshold = 2.5118870e-05f;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
    GainRamp inputGainRamp, outputGainRamp;

private:
    void processChunk (const double* in, double* out, uint64_t n, bool gateOn);
    // Frames [first, first + n) of the chunk's matrices through every stage; n <= pieceFrames.
    void processPiece (uint64_t first, uint64_t n);
    void processStage (WaveNetStage& stage, const float* stageInput, const float* condition, float* headInput,
                       float* stageOutput, float* headOutput, uint64_t n);
    void processLayer (WaveNetLayer& layer, const FloatTensor& history, int64_t inputColumn, const float* condition,
                       float* headInput, float* output, uint64_t outputStride, uint64_t n);
    void processStageFrames (WaveNetStage& stage, const float* stageInput, const float* condition, float* headInput,
                             float* stageOutput, float* headOutput, uint64_t n);
    void processLayerFrames (WaveNetLayer& layer, const float* history, int64_t inputColumn, const float* condition,
                             float* headInput, float* output, uint64_t n);
    // history shaped (channels, columns) in the model's layout, keeping every element within both shapes.
    void shapeHistory (FloatTensor& history, uint64_t channels, uint64_t columns) const;
    // Columns of a layer's history with a gap of `gap` frames: the gap, then the room or the gap again
    // if that is longer.
    uint64_t historyColumns (int64_t gap) const;
    // Copies the layer's gap of past frames back to the start of its history.
    void rewind (WaveNetStage& stage, size_t layer);
    // Copies each layer's gap back to the start of its history where n more frames would pass its end.
    void rewindIfNeeded (WaveNetStage& stage, uint64_t n);

    const TracerKernels* kernels;
    uint64_t capacity = 0;
    uint64_t historyRoom = defaultHistoryRoom;
    bool channelRows = true;
    // With rows of frames, floats between the rows of stageOutputs, headSums and activated.
    uint64_t rowStride = 0;
    // (widest stage's channels, block): a layer's activated values, which only that layer reads.
    FloatTensor activated;
};
} // namespace Norvex
