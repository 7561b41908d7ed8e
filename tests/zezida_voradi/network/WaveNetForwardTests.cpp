#include "zezida_voradi/network/TraceModelLoader.h"
#include "zezida_voradi/network/TracerKernels.h"

#include "TracerKernelSets.h"

#include "support/AllocationCounter.h"
#include "support/TraceArchitectures.h"
#include "support/TraceDocumentWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Norvex
{
namespace
{
using corvane::test::AllocationCounter;
using corvane::test::standardTraceStages;
using corvane::test::TraceArchitecture;
using corvane::test::traceArchitectures;
using corvane::test::TraceDocumentOptions;
using corvane::test::TraceStage;
using corvane::test::writeTraceDocument;

// The network in double precision, frame by frame, read from the document on its own: the yardstick
// for the block-wise single-precision forward pass.
class ReferenceNetwork
{
public:
    ReferenceNetwork (const std::vector<TraceStage>& specs, const std::vector<float>& weights)
    {
        size_t at = 0;
        auto next = [&] { return double (weights.at (at++)); };
        auto matrix = [&] (int64_t rows, int64_t cols)
        {
            Matrix m { rows, cols, std::vector<double> (size_t (rows * cols)) };
            for (int64_t r = 0; r < rows; ++r)
                for (int64_t c = 0; c < cols; ++c)
                    m.values[size_t (r * cols + c)] = next();
            return m;
        };
        auto vector = [&] (int64_t size)
        {
            std::vector<double> v (static_cast<size_t> (size));
            for (double& x : v)
                x = next();
            return v;
        };
        for (const TraceStage& spec : specs)
        {
            Stage stage;
            stage.input = matrix (spec.channels, spec.inputSize);
            for (int64_t dilation : spec.dilations)
            {
                Layer layer;
                layer.dilation = dilation;
                layer.taps.assign (size_t (spec.kernelSize), Matrix { spec.channels, spec.channels, {} });
                for (auto& tap : layer.taps)
                    tap.values.resize (size_t (spec.channels * spec.channels));
                for (int64_t r = 0; r < spec.channels; ++r)
                    for (int64_t c = 0; c < spec.channels; ++c)
                        for (int64_t k = 0; k < spec.kernelSize; ++k)
                            layer.taps[size_t (k)].values[size_t (r * spec.channels + c)] = next();
                layer.convBias = vector (spec.channels);
                layer.mixin = matrix (spec.channels, 1);
                layer.projection = matrix (spec.channels, spec.channels);
                layer.projectionBias = vector (spec.channels);
                layer.past.assign (size_t (dilation * (spec.kernelSize - 1) + 1),
                                   std::vector<double> (size_t (spec.channels)));
                stage.layers.push_back (std::move (layer));
            }
            stage.head = matrix (spec.headSize, spec.channels);
            stage.headBias = spec.headBias ? vector (spec.headSize) : std::vector<double> (size_t (spec.headSize));
            stages.push_back (std::move (stage));
        }
        const double scale = next();
        for (double& w : stages.back().head.values)
            w *= scale;
        for (double& b : stages.back().headBias)
            b *= scale;
        EXPECT_EQ (at, weights.size());
    }

    double frame (double x)
    {
        std::vector<double> stageInput { x };
        std::vector<double> headSum (size_t (stages.front().input.rows), 0.0);
        for (Stage& stage : stages)
        {
            std::vector<double> h = apply (stage.input, stageInput);
            for (Layer& layer : stage.layers)
            {
                layer.past.pop_front();
                layer.past.push_back (h);
                const auto kernel = int64_t (layer.taps.size());
                std::vector<double> z = layer.convBias;
                for (int64_t k = 0; k < kernel; ++k)
                {
                    const auto& seen = layer.past[layer.past.size() - 1 - size_t ((kernel - 1 - k) * layer.dilation)];
                    add (z, apply (layer.taps[size_t (k)], seen));
                }
                add (z, apply (layer.mixin, { x }));
                for (double& v : z)
                    v = std::tanh (v);
                add (headSum, z);
                std::vector<double> out = h;
                add (out, apply (layer.projection, z));
                add (out, layer.projectionBias);
                h = out;
            }
            stageInput = h;
            std::vector<double> head = apply (stage.head, headSum);
            add (head, stage.headBias);
            headSum = head;
        }
        return headSum[0];
    }

private:
    struct Matrix
    {
        int64_t rows, cols;
        std::vector<double> values; // row-major
    };
    struct Layer
    {
        int64_t dilation;
        std::vector<Matrix> taps;
        std::vector<double> convBias;
        Matrix mixin, projection;
        std::vector<double> projectionBias;
        std::deque<std::vector<double>> past; // this layer's inputs, newest last
    };
    struct Stage
    {
        Matrix input;
        std::vector<Layer> layers;
        Matrix head;
        std::vector<double> headBias;
    };

    static std::vector<double> apply (const Matrix& m, const std::vector<double>& v)
    {
        std::vector<double> out (size_t (m.rows), 0.0);
        for (int64_t r = 0; r < m.rows; ++r)
            for (int64_t c = 0; c < m.cols; ++c)
                out[size_t (r)] += m.values[size_t (r * m.cols + c)] * v[size_t (c)];
        return out;
    }

    static void add (std::vector<double>& a, const std::vector<double>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
    }

    std::vector<Stage> stages;
};

// The whole model around the reference network: gain ramps by their rule, then the 15 Hz high-pass.
class ReferenceModel
{
public:
    ReferenceModel (const std::vector<TraceStage>& specs, const nlohmann::json& document, const WaveNetModel& model)
        : network (specs, document["weights"].get<std::vector<float>>()), inputRamp (model.inputGainRamp),
          outputRamp (model.outputGainRamp), b0 (model.b0), b1 (model.b1), b2 (model.b2), a1 (model.a1), a2 (model.a2)
    {
    }

    void process (const double* in, double* out, size_t n, float inputGain, float outputGain)
    {
        inputRamp.setTarget (inputGain);
        outputRamp.setTarget (outputGain);
        for (size_t t = 0; t < n; ++t)
        {
            const double x = double (float (in[t])) * gainFor (inputRamp);
            const double y = network.frame (x) * gainFor (outputRamp);
            const double w = y - a1 * s1 - a2 * s2;
            out[t] = b0 * w + b1 * s1 + b2 * s2;
            s2 = s1;
            s1 = w;
        }
    }

private:
    static double gainFor (GainRamp& ramp)
    {
        float one = 1.0f;
        ramp.apply (&one, 1, TracerKernels::active());
        return double (one);
    }

    ReferenceNetwork network;
    GainRamp inputRamp, outputRamp;
    double b0, b1, b2, a1, a2, s1 = 0, s2 = 0;
};

std::vector<double> testSignal (size_t length)
{
    std::mt19937 random (7);
    std::normal_distribution<double> noise (0.0, 0.1);
    std::vector<double> signal (length);
    for (size_t t = 0; t < length; ++t)
        signal[t] = 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t) / 48000.0) + noise (random);
    return signal;
}

// Plays the signal through the model in blocks of the given lengths (repeated until the end) and
// through the reference; returns the largest per-frame difference relative to the reference's peak.
double largestRelativeError (const std::vector<TraceStage>& specs, const std::vector<size_t>& blocks, size_t length,
                             float inputGain = 1.0f, float outputGain = 1.0f)
{
    const nlohmann::json document = writeTraceDocument (specs);
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, document);
    ReferenceModel reference (specs, document, *model);

    const std::vector<double> signal = testSignal (length);
    std::vector<double> output (length), expected (length);
    size_t done = 0;
    for (size_t b = 0; done < length; ++b)
    {
        const size_t n = std::min (blocks[b % blocks.size()], length - done);
        model->process (signal.data() + done, output.data() + done, n, false, inputGain, outputGain, -92.0f);
        reference.process (signal.data() + done, expected.data() + done, n, inputGain, outputGain);
        done += n;
    }
    double peak = 0.0, error = 0.0;
    for (size_t t = 0; t < length; ++t)
    {
        peak = std::max (peak, std::fabs (expected[t]));
        error = std::max (error, std::fabs (output[t] - expected[t]));
    }
    EXPECT_GT (peak, 1e-3) << "the network must pass a signal";
    return error / peak;
}

TEST (WaveNetForward, StandardNetworkMatchesTheDoublePrecisionReference)
{
    // Blocks of 64, then 128 (memory kept across the change), one longer than the prepared 512
    // (played in pieces), an empty call and an odd length.
    EXPECT_LE (largestRelativeError (standardTraceStages(), { 64, 64, 64, 128, 128, 1500, 0, 7 }, 9000, 1.0f, 0.8f),
               1e-5);
}

TEST (WaveNetForward, EveryArchitectureMatchesTheDoublePrecisionReferenceWithinAHundredDecibels)
{
    // The layer arrays of the trainer's networks and of the other widths, with the model's own choice of
    // layer kernels: within 1e-5 of the reference's peak (−100 dB) in blocks of 128 and odd lengths. The
    // networks with impulse responses are skipped: their layer arrays are the Standard's.
    for (const TraceArchitecture& architecture : traceArchitectures())
    {
        if (architecture.preIrSize != 0 || architecture.postIrSize != 0)
            continue;
        SCOPED_TRACE (architecture.name);
        EXPECT_LE (largestRelativeError (architecture.stages, { 128, 128, 77 }, 2500, 1.0f, 0.8f), 1e-5);
    }
}

// The output of a network played in blocks of 101 and 27 in turn, which leave frames over after
// every group size the layer kernels use (groups of 16, 8, 4 and 2 frames, and single frames).
std::vector<double> playInOddBlocks (const nlohmann::json& document, bool fused, bool channelRows,
                                     const std::vector<double>& signal)
{
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, document);
    model->fusedLayers = fused;
    model->setChannelRows (channelRows);
    std::vector<double> output (signal.size());
    for (size_t done = 0, block = 0; done < signal.size(); ++block)
    {
        const size_t n = std::min<size_t> (block % 2 == 0 ? 101 : 27, signal.size() - done);
        model->process (signal.data() + done, output.data() + done, n, true, 1.0f, 1.0f, -92.0f);
        done += n;
    }
    return output;
}

TEST (WaveNetForward,
      EveryArchitecturePlaysTheSameBitsOnEveryInstructionSetWithFusedLayersOrSeparatePassesInEitherLayout)
{
    // Every architecture, those with impulse responses before or after the layers included (their
    // convolvers round alike on every processor), then layers of one and two taps (the fused kernels
    // keep the last tap's frames for the residual), odd channel counts and other even ones. Each frame's
    // channels together (the frame-by-frame kernels, as every network played before rows of frames) or
    // each channel's frames together: the same bits.
    std::vector<std::pair<std::string, nlohmann::json>> documents;
    for (const TraceArchitecture& architecture : traceArchitectures())
        documents.emplace_back (architecture.name,
                                writeTraceDocument (architecture.stages, architecture.documentOptions()));
    documents.emplace_back ("one and two taps", writeTraceDocument ({ TraceStage { 1, 1, 8, 16, 2, { 1, 3, 9 }, false },
                                                                      TraceStage { 16, 1, 1, 8, 1, { 1, 1 }, true } }));
    documents.emplace_back ("odd widths", writeTraceDocument ({ TraceStage { 1, 1, 3, 5, 3, { 1, 2, 4 }, false },
                                                                TraceStage { 5, 1, 1, 3, 2, { 1, 2 }, true } }));
    for (const auto& [channels, head] : { std::pair<int64_t, int64_t> { 14, 10 }, { 22, 30 }, { 26, 28 } })
        documents.emplace_back ("widths " + std::to_string (channels) + " and " + std::to_string (head),
                                writeTraceDocument ({ TraceStage { 1, 1, head, channels, 3, { 1, 2, 4 }, false },
                                                      TraceStage { channels, 1, 1, head, 3, { 1, 2 }, true } }));
    // Then the 16-lane kernels on 256-bit registers, where the processor has them: the models take
    // that set in place of their variant's, and with it its own choice of layout.
    const std::vector<double> signal = testSignal (3030);
    const TracerKernels* sixteenLanes = sixteenLanesOnAvx2();
    for (const auto& [name, document] : documents)
    {
        std::vector<double> first;
        const auto playEveryWay = [&, &name = name, &document = document] (const std::string& kernels)
        {
            for (const bool channelRows : { false, true })
                for (const bool fused : { true, false })
                {
                    const std::vector<double> output = playInOddBlocks (document, fused, channelRows, signal);
                    if (first.empty())
                        first = output;
                    else
                        EXPECT_EQ (std::memcmp (first.data(), output.data(), output.size() * sizeof (double)), 0)
                            << name << ", " << kernels << (fused ? " fused" : " separate")
                            << (channelRows ? ", rows of frames" : ", frame by frame");
                }
        };
        for (SimdVariant variant : allSimdVariants)
        {
            ScopedSimdVariant scope (variant);
            if (scope.isActive())
                playEveryWay (SimdDispatch::getName (variant));
        }
        if (sixteenLanes != nullptr)
        {
            ScopedTracerKernels scope (*sixteenLanes);
            playEveryWay ("16 lanes on Avx2");
        }
    }
}

TEST (WaveNetForward, RewindingTheHistoriesChangesNothing)
{
    const std::vector<TraceStage> small { TraceStage { 1, 1, 8, 16, 3, { 1, 2, 4, 8 }, false },
                                          TraceStage { 16, 1, 1, 8, 3, { 1, 2, 4, 8 }, true } };
    EXPECT_LE (largestRelativeError (small, { 64 }, 65536 + 64 * 40), 1e-5);
}

TEST (WaveNetForward, HistoriesKeepAFewReceptiveFieldsAndRewindWithoutChangingABit)
{
    // Each layer's history holds that layer's gap and room for a few pieces of a block, whatever the
    // block: they rewind every few blocks, each on its own. A model given so much room that its
    // histories never rewind over the signal plays the same bits in the same blocks of 64, in either
    // layout.
    const nlohmann::json document = writeTraceDocument (standardTraceStages());
    for (const bool channelRows : { false, true })
    {
        SCOPED_TRACE (channelRows ? "rows of frames" : "frame by frame");
        std::unique_ptr<WaveNetModel> rewinding, spacious;
        loadTraceModel (rewinding, document);
        loadTraceModel (spacious, document);
        rewinding->setChannelRows (channelRows);
        spacious->setChannelRows (channelRows);
        rewinding->prepare (4096);
        for (const WaveNetStage& stage : rewinding->stages)
            for (size_t i = 0; i < stage.layers.size(); ++i)
            {
                const FloatTensor& history = stage.histories[i];
                // Room for two pieces or the gap, whichever is longer; as rows of frames, at most six
                // 64-byte lines more per row.
                const auto gap = uint64_t (stage.layers[i].gap());
                EXPECT_LE (history.cols, gap + std::max (gap, WaveNetModel::defaultHistoryRoom)
                                             + (channelRows ? 6 * 64 / sizeof (float) : 0));
                // Rows of frames lie 128 bytes or more from a multiple of 4 KiB apart (nearer, the
                // loads of one row wait on the stores of another), an odd number of 64-byte lines
                // apart (so that the rows fall in different sets of the first-level cache).
                const uint64_t past = history.cols * sizeof (float) % 4096;
                if (channelRows)
                {
                    EXPECT_TRUE (past >= 128 && past <= 4096 - 128) << history.cols << " columns";
                    EXPECT_EQ (history.cols * sizeof (float) % 128, 64u) << history.cols << " columns";
                }
            }
        const std::vector<double> signal = testSignal (20000);
        spacious->setHistoryRoom (signal.size());
        for (const WaveNetStage& stage : spacious->stages)
            for (size_t i = 0; i < stage.layers.size(); ++i)
                ASSERT_GE (stage.histories[i].cols, stage.layers[i].gap() + signal.size());

        std::vector<double> rewound (signal.size()), straight (signal.size());
        for (size_t done = 0; done < signal.size(); done += 64)
        {
            const size_t n = std::min<size_t> (64, signal.size() - done);
            rewinding->process (signal.data() + done, rewound.data() + done, n, true, 1.0f, 0.8f, -92.0f);
            spacious->process (signal.data() + done, straight.data() + done, n, true, 1.0f, 0.8f, -92.0f);
        }
        EXPECT_EQ (std::memcmp (rewound.data(), straight.data(), signal.size() * sizeof (double)), 0);
    }
}

TEST (WaveNetForward, AnySplitIntoHostBlocksPlaysTheSameBitsInEitherLayoutWithEveryKernelSet)
{
    // A host may hand the network blocks of any length, also longer than the model was prepared for
    // and changing from call to call: the same signal gives the same bits whatever the split, over
    // long enough for the histories to rewind many times, in either layout and with every kernel set.
    const std::vector<std::vector<size_t>> splits {
        { 64 }, { 1 }, { 37 }, { 128 }, { 512 }, { 4096 }, { 1, 37, 512, 64, 4096, 128, 5, 300 }
    };
    const std::vector<double> signal = testSignal (12000);
    for (const TraceArchitecture& architecture : traceArchitectures())
    {
        if (architecture.name != "Standard" && architecture.name != "18/9")
            continue;
        const nlohmann::json document = writeTraceDocument (architecture.stages);
        for (const auto& [kernelsName, kernels] : tracerKernelSetsUnderTest())
        {
            ScopedTracerKernels scope (*kernels);
            for (const bool channelRows : { false, true })
            {
                std::vector<double> first;
                for (const std::vector<size_t>& split : splits)
                {
                    std::unique_ptr<WaveNetModel> model;
                    loadTraceModel (model, document);
                    model->setChannelRows (channelRows);
                    model->prepare (512);
                    std::vector<double> output (signal.size());
                    for (size_t done = 0, block = 0; done < signal.size(); ++block)
                    {
                        const size_t n = std::min (split[block % split.size()], signal.size() - done);
                        model->process (signal.data() + done, output.data() + done, n, true, 1.0f, 0.8f, -92.0f);
                        done += n;
                    }
                    if (first.empty())
                        first = output;
                    else
                        EXPECT_EQ (std::memcmp (first.data(), output.data(), output.size() * sizeof (double)), 0)
                            << architecture.name << ", " << kernelsName << ", blocks of " << split.front()
                            << (split.size() > 1 ? " and others" : "")
                            << (channelRows ? ", rows of frames" : ", frame by frame");
                }
            }
        }
    }
}

TEST (WaveNetForward, PreparingALongerBlockOrChangingTheLayoutKeepsThePastBitForBit)
{
    // Preparing for longer blocks, laying the histories out again and giving them more or less room
    // keep every value of the past: the same blocks of 64 played with a prepare (2048), a change of
    // layout or of room in the middle give the bits of a model that was left alone, in either layout.
    const nlohmann::json document = writeTraceDocument (standardTraceStages());
    enum class Change
    {
        prepared,
        relaid,
        widened,
        narrowed
    };
    for (const bool channelRows : { false, true })
        for (const Change change : { Change::prepared, Change::relaid, Change::widened, Change::narrowed })
        {
            const char* const names[] = { ", prepared again", ", laid out again", ", given more room",
                                          ", given less room" };
            SCOPED_TRACE (std::string (channelRows ? "rows of frames" : "frame by frame") + names[int (change)]);
            std::unique_ptr<WaveNetModel> changed, kept;
            loadTraceModel (changed, document);
            loadTraceModel (kept, document);
            changed->setChannelRows (channelRows);
            kept->setChannelRows (channelRows);
            const std::vector<double> signal = testSignal (8192);
            std::vector<double> a (signal.size()), b (signal.size());
            for (size_t done = 0; done < signal.size(); done += 64)
            {
                if (done == 3008)
                {
                    if (change == Change::relaid)
                        changed->setChannelRows (! channelRows);
                    else if (change == Change::prepared)
                        changed->prepare (2048);
                    else
                        changed->setHistoryRoom (change == Change::widened ? 3000 : WaveNetModel::pieceFrames);
                }
                changed->process (signal.data() + done, a.data() + done, 64, false, 1.0f, 1.0f, -92.0f);
                kept->process (signal.data() + done, b.data() + done, 64, false, 1.0f, 1.0f, -92.0f);
            }
            EXPECT_EQ (std::memcmp (a.data(), b.data(), signal.size() * sizeof (double)), 0);
        }
}

TEST (WaveNetForward, NetworksTakeRowsOfFramesUnlessEveryStageHasAWidthTheFrameKernelsPlayFaster)
{
    // With registers of 4 floats every even width up to 32 plays faster frame by frame; with wider
    // ones 8, 16 and 32 channels do, and with registers of 8 floats 12 and 24 channels too.
    const struct
    {
        int64_t channels, head;
        bool rowsNarrow, rows256, rows512;
    } cases[] = { { 16, 8, false, false, false }, { 32, 16, false, false, false }, { 12, 6, false, true, true },
                  { 24, 12, false, false, true }, { 4, 2, false, true, true },     { 16, 6, false, true, true },
                  { 18, 9, true, true, true },    { 5, 3, true, true, true } };
    for (SimdVariant variant : allSimdVariants)
    {
        ScopedSimdVariant scope (variant);
        if (! scope.isActive())
            continue;
        const bool narrow = variant == SimdVariant::Portable || variant == SimdVariant::Vector128;
        for (const auto& c : cases)
        {
            std::unique_ptr<WaveNetModel> model;
            loadTraceModel (model, writeTraceDocument ({ TraceStage { 1, 1, c.head, c.channels, 3, { 1, 2 }, false },
                                                         TraceStage { c.channels, 1, 1, c.head, 3, { 1, 2 }, true } }));
            const bool rows = narrow ? c.rowsNarrow : variant == SimdVariant::Avx2 ? c.rows256 : c.rows512;
            EXPECT_EQ (model->hasChannelRows(), rows)
                << c.channels << "/" << c.head << ", " << SimdDispatch::getName (variant);
        }
    }
    // The 16-lane kernels on 256-bit registers choose as the 512-bit ones do.
    if (const TracerKernels* sixteenLanes = sixteenLanesOnAvx2())
    {
        ScopedTracerKernels scope (*sixteenLanes);
        for (const auto& c : cases)
        {
            std::unique_ptr<WaveNetModel> model;
            loadTraceModel (model, writeTraceDocument ({ TraceStage { 1, 1, c.head, c.channels, 3, { 1, 2 }, false },
                                                         TraceStage { c.channels, 1, 1, c.head, 3, { 1, 2 }, true } }));
            EXPECT_EQ (model->hasChannelRows(), c.rows512) << c.channels << "/" << c.head << ", 16 lanes on Avx2";
        }
    }
}

std::unique_ptr<WaveNetModel> smallModel (const TraceDocumentOptions& options = {})
{
    std::unique_ptr<WaveNetModel> model;
    loadTraceModel (model, writeTraceDocument ({ TraceStage { 1, 1, 1, 8, 3, { 1, 2 }, true } }, options));
    return model;
}

TEST (WaveNetForward, GainRampIsGeometricOverFiftyMilliseconds)
{
    auto model = smallModel();
    GainRamp ramp = model->inputGainRamp;
    EXPECT_EQ (ramp.stepsPerRamp, 2400);
    ramp.setTarget (1.0f);
    std::vector<float> gains (3000, 1.0f);
    ramp.apply (gains.data(), gains.size(), TracerKernels::active());
    const double ratio = double (gains[1]) / double (gains[0]);
    EXPECT_NEAR (double (gains[0]), 0.001 * ratio, 1e-9);
    for (size_t t = 1; t < 2399; ++t)
        ASSERT_NEAR (double (gains[t]) / double (gains[t - 1]), ratio, 1e-5) << t;
    EXPECT_LT (gains[2398], 1.0f);
    for (size_t t = 2399; t < gains.size(); ++t)
        ASSERT_EQ (gains[t], 1.0f) << t;

    // A target within the relative tolerance starts no new ramp.
    ramp.setTarget (1.0f + 1e-7f);
    EXPECT_EQ (ramp.countdown, 0);
    EXPECT_EQ (ramp.target, 1.0f);
}

TEST (WaveNetForward, RampsThroughSilenceStayFinite)
{
    auto model = smallModel();
    std::vector<double> block (3000, 0.25);
    for (float gain : { 1.0f, 0.0f, 1.0f })
    {
        std::fill (block.begin(), block.end(), 0.25);
        model->process (block.data(), block.data(), block.size(), false, gain, gain, -92.0f);
        for (double v : block)
            ASSERT_TRUE (std::isfinite (v)) << "after a ramp to " << gain;
        EXPECT_EQ (model->inputGainRamp.current, gain);
        EXPECT_EQ (model->outputGainRamp.current, gain);
    }
    EXPECT_GT (std::fabs (block.back()), 1e-6) << "the model plays again after being muted";
}

TEST (WaveNetForward, GateAndHighPassCoefficientsAtFortyEightKilohertz)
{
    auto model = smallModel();
    // 1 − e^(−1000 / (4 · rate)) and the 9 ms twin, in single precision (the rounding of e^x near 1
    // shows in the fifth digit: exact arithmetic gives 0.0051947935 and 0.0023121377).
    EXPECT_EQ (model->gateAttack, 0.0051947832f);
    EXPECT_EQ (model->gateRelease, 0.0023121238f);
    EXPECT_NEAR (model->gateAttack, 0.0051947935, 2e-8);
    EXPECT_NEAR (model->gateRelease, 0.0023121377, 2e-8);
    EXPECT_NEAR (model->b0, 0.9986125625, 1e-10);
    EXPECT_NEAR (model->a1, -1.9972232, 1e-7);
    EXPECT_NEAR (model->a2, 0.9972270499, 1e-10);
    EXPECT_EQ (model->b1, -2.0 * model->b0);
    EXPECT_EQ (model->b2, model->b0);
}

TEST (WaveNetForward, GateFallsOnSilenceAndOpensOnSignal)
{
    auto model = smallModel();
    std::vector<double> block (64, 0.0);
    model->process (block.data(), block.data(), 64, true, 1.0f, 1.0f, -92.0f);
    EXPECT_NEAR (model->gateGain, std::pow (1.0f - model->gateRelease, 64.0f), 1e-5f);
    const float closed = model->gateGain;
    std::fill (block.begin(), block.end(), 0.1);
    model->process (block.data(), block.data(), 1, true, 1.0f, 1.0f, -92.0f);
    EXPECT_NEAR (model->gateGain, closed + (1.0f - closed) * model->gateAttack, 1e-6f);
}

TEST (WaveNetForward, ConstantInputDecaysThroughTheHighPass)
{
    auto model = smallModel();
    std::vector<double> block (480, 0.3);
    double last = 0.0, early = 0.0;
    for (int b = 0; b < 300; ++b) // three seconds
    {
        std::fill (block.begin(), block.end(), 0.3);
        model->process (block.data(), block.data(), block.size(), false, 1.0f, 1.0f, -92.0f);
        if (b == 10)
            early = std::fabs (block.back());
        last = std::fabs (block.back());
    }
    EXPECT_GT (early, 1e-4);
    EXPECT_LT (last, early * 1e-3);
}

TEST (WaveNetForward, BlocksAllocateNothingOncePrepared)
{
    TraceDocumentOptions options;
    options.preIrSize = 100;
    options.postIrSize = 300;
    auto model = smallModel (options);
    model->prepare (1024);
    std::vector<double> block (3000, 0.25);
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (size_t n : { 64, 128, 1024, 1, 0, 3000, 500 })
                model->process (block.data(), block.data(), n, true, 0.5f, 2.0f, -60.0f);
        });
    EXPECT_EQ (allocations, 0);
    for (double v : block)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (WaveNetForward, PreparingForTooLongABlockIsRefusedAndChangesNothing)
{
    auto model = smallModel(); // span 6
    EXPECT_THROW (
        {
            try
            {
                model->prepare (65536 - 6 + 1);
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ (e.what(), "Asked to accept a buffer that is too large");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ (model->getCapacity(), WaveNetModel::defaultCapacity);
    model->prepare (65536 - 6);
    EXPECT_EQ (model->getCapacity(), uint64_t (65530));
}
} // namespace
} // namespace Norvex
