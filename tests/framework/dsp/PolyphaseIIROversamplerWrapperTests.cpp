#include "framework/dsp/OversamplerStages.h"
#include "framework/dsp/PolyphaseIIROversamplerWrapper.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include "OversamplerTestProcessors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using namespace Norvex;
using namespace OversamplerTesting;
using IirOversampler = PolyphaseIIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
using std::numbers::pi;

IirOversampler makeTracerOversampler()
{
    return IirOversampler (tracerOversamplerStageSpecs, 3);
}

std::vector<double> runMono (IirOversampler& o, const std::vector<double>& x, int block)
{
    std::vector<double> y (x.size());
    for (size_t pos = 0; pos < x.size(); pos += size_t (block))
    {
        const int n = int (std::min<size_t> (size_t (block), x.size() - pos));
        o.processDoubleLayout0 (x.data() + pos, y.data() + pos, n);
    }
    return y;
}

// The owner's rule for the factor: about 176.4 kHz inside.
int32_t ownerFactor (float rate)
{
    return std::min (8, int32_t (std::ceil (4.0 * 44100.0 / double (rate))));
}

TEST (IIROversampler, ConstructionBuildsThreeStagesAtFactorEight)
{
    auto o = IirOversampler (tracerOversamplerStageSpecs, 3);
    EXPECT_EQ (o.getStageCount(), 3);
    EXPECT_EQ (o.getFactor(), 8);
    EXPECT_EQ (o.getUpsampler (0).getPairCount(), 8);
    EXPECT_EQ (o.getUpsampler (1).getPairCount(), 4);
    EXPECT_EQ (o.getUpsampler (2).getPairCount(), 2);
    EXPECT_EQ (o.getDownsampler (2).getPairCount(), 2);
}

struct RateCase
{
    float rate;
    int32_t factor;
};

class IIROversamplerRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (IIROversamplerRates, FactorIsARealisablePowerOfTwoAndTheProcessorIsTuned)
{
    IirOversampler o (tracerOversamplerStageSpecs, 3);
    auto* inner = new IdentityProcessor();
    o.addProcessor (inner);
    o.setSampleRate (GetParam().rate);
    o.setFactor (ownerFactor (GetParam().rate));
    EXPECT_EQ (o.getFactor(), GetParam().factor);
    EXPECT_EQ (inner->getSampleRate(), GetParam().rate * float (GetParam().factor));
}

INSTANTIATE_TEST_SUITE_P (Rates, IIROversamplerRates,
                          ::testing::Values (RateCase { 22050.0f, 8 }, RateCase { 32000.0f, 8 },
                                             RateCase { 44100.0f, 4 }, RateCase { 48000.0f, 4 },
                                             RateCase { 64000.0f, 4 }, RateCase { 88200.0f, 2 },
                                             RateCase { 96000.0f, 2 }, RateCase { 176400.0f, 1 },
                                             RateCase { 192000.0f, 1 }));

TEST (IIROversampler, RealisableFactors)
{
    auto o = makeTracerOversampler();
    const int32_t requested[] = { -3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 64 };
    const int32_t realised[] = { 1, 1, 1, 2, 4, 4, 8, 8, 8, 8, 8, 8 };
    for (size_t i = 0; i < std::size (requested); ++i)
        EXPECT_EQ (o.getRealisableFactor (requested[i]), realised[i]) << requested[i];
    IirOversampler twoStages (tracerOversamplerStageSpecs, 2);
    EXPECT_EQ (twoStages.getFactor(), 4);
    EXPECT_EQ (twoStages.getRealisableFactor (8), 4);
}

TEST (IIROversampler, FactorOneGoesStraightToTheProcessor)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor (2, 2, 1.0, 1.0, 5.0f));
    o.setFactor (1);
    o.setBlockSize (16);
    EXPECT_EQ (o.getActiveLatency(), 5.0f);
    std::vector<double> x (64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double (i) * 0.1 - 1.0;
    EXPECT_EQ (runMono (o, x, 16), x);
}

TEST (IIROversampler, LatencySumsTheStagesUsedAndTheProcessorShare)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor (2, 2, 1.0, 1.0, 8.0f));
    float expected = 0.0f;
    for (int i = 0, m = 2; i < 3; ++i, m *= 2)
        expected += o.getUpsampler (i).getLatency() / float (m) + o.getDownsampler (i).getLatency() / float (m);
    EXPECT_FLOAT_EQ (o.getActiveLatency(), expected + 1.0f);
    o.setFactor (4);
    expected = o.getUpsampler (0).getLatency() / 2.0f + o.getDownsampler (0).getLatency() / 2.0f
               + o.getUpsampler (1).getLatency() / 4.0f + o.getDownsampler (1).getLatency() / 4.0f;
    EXPECT_FLOAT_EQ (o.getActiveLatency(), expected + 2.0f);
}

class IIROversamplerFactors : public ::testing::TestWithParam<int>
{
};

TEST_P (IIROversamplerFactors, ReportedLatencyMatchesTheMeasuredDelay)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor());
    o.setSampleRate (44100.0f);
    o.setFactor (GetParam());
    o.setBlockSize (256);
    const double f = 50.0 / 44100.0; // low frequency: group delay = phase delay
    std::vector<double> x (44100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (2 * pi * f * double (i));
    const auto y = runMono (o, x, 256);
    // Phase of the output relative to the input over the settled part.
    double re = 0.0, im = 0.0;
    for (size_t i = 22050; i < x.size(); ++i)
    {
        re += y[i] * std::cos (2 * pi * f * double (i));
        im += y[i] * std::sin (2 * pi * f * double (i));
    }
    // y = A sin(w(i - D)) -> correlation with sin gives cos(wD), with cos gives -sin(wD).
    const double delay = std::atan2 (-re, im) / (2 * pi * f);
    EXPECT_NEAR (delay, o.getActiveLatency(), 0.01) << delay;
    std::printf ("IIR x%d: latency %.4f reported, %.4f measured\n", GetParam(), o.getActiveLatency(), delay);
}

TEST_P (IIROversamplerFactors, ConstantSettlesToTheSameConstant)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor());
    o.setFactor (GetParam());
    o.setBlockSize (512);
    std::vector<double> x (16384, -0.3);
    const auto y = runMono (o, x, 512);
    EXPECT_NEAR (y.back(), -0.3, 1e-9);
}

TEST_P (IIROversamplerFactors, PassbandIsFlatToTwentyKilohertz)
{
    for (double nominal : { 100.0, 5000.0, 15000.0, 20000.0 })
    {
        const double hz = std::round (nominal * 8192.0 / 44100.0) * 44100.0 / 8192.0; // whole cycles
        auto o = makeTracerOversampler();
        o.addProcessor (new IdentityProcessor());
        o.setSampleRate (44100.0f);
        o.setFactor (GetParam());
        o.setBlockSize (256);
        std::vector<double> x (16384);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin (2 * pi * hz * double (i) / 44100.0);
        const auto y = runMono (o, x, 256);
        const double gainDb = 20.0 * std::log10 (amplitudeAt (y.data(), 8192, 16384, hz / 44100.0));
        EXPECT_NEAR (gainDb, 0.0, 0.01) << hz;
        std::printf ("IIR x%d: %.0f Hz at %.5f dB\n", GetParam(), hz, gainDb);
    }
}

TEST_P (IIROversamplerFactors, ContentAboveHostNyquistIsRemoved)
{
    // 30 kHz made inside folds to 14.1 kHz at 44.1 kHz without the decimation filters.
    const double aliasHz = std::round (14100.0 * 8192.0 / 44100.0) * 44100.0 / 8192.0;
    auto o = makeTracerOversampler();
    o.addProcessor (new ToneProcessor (44100.0 - aliasHz));
    o.setSampleRate (44100.0f);
    o.setFactor (GetParam());
    o.setBlockSize (256);
    std::vector<double> x (16384, 0.0);
    const auto y = runMono (o, x, 256);
    const double alias = amplitudeAt (y.data(), 8192, 16384, aliasHz / 44100.0);
    EXPECT_GT (alias, 0.0);
    std::printf ("IIR x%d: %.0f Hz folds at %.1f dB\n", GetParam(), 44100.0 - aliasHz, 20.0 * std::log10 (alias));
    EXPECT_LT (20.0 * std::log10 (alias), -100.0) << alias;
}

INSTANTIATE_TEST_SUITE_P (Factors, IIROversamplerFactors, ::testing::Values (2, 4, 8));

TEST (IIROversampler, StereoUsesOneProcessorPerChannel)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor (2, 2, 1.0, 1.0));
    auto* right = new IdentityProcessor (2, 2, 1.0, 1.0);
    o.addProcessor (right);
    o.setBlockSize (128);
    std::vector<double> l (8192, 1.0), r (8192, -0.5), outL (8192), outR (8192);
    for (int pos = 0; pos < 8192; pos += 128)
        o.processDoubleLayout3 (l.data() + pos, r.data() + pos, outL.data() + pos, outR.data() + pos, 128);
    EXPECT_NEAR (outL.back(), 1.0, 1e-9);
    EXPECT_NEAR (outR.back(), -0.5, 1e-9);
    EXPECT_EQ (right->samplesProcessed, 8192 * 8);
}

TEST (IIROversampler, SingleStereoProcessorRunsItsStereoLayout)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor (2, 2, 2.0, 3.0));
    o.setFactor (2);
    o.setBlockSize (128);
    std::vector<double> l (8192, 1.0), r (8192, 1.0), outL (8192), outR (8192);
    for (int pos = 0; pos < 8192; pos += 128)
        o.processDoubleLayout3 (l.data() + pos, r.data() + pos, outL.data() + pos, outR.data() + pos, 128);
    EXPECT_NEAR (outL.back(), 2.0, 1e-9);
    EXPECT_NEAR (outR.back(), 3.0, 1e-9);
}

TEST (IIROversampler, SampleRateAndBlockSizeReachTheProcessors)
{
    auto o = makeTracerOversampler();
    auto* inner = new IdentityProcessor();
    o.addProcessor (inner);
    o.setSampleRate (44100.0f);
    o.setFactor (4);
    o.setBlockSize (100);
    EXPECT_EQ (inner->getSampleRate(), 176400.0f);
    EXPECT_EQ (inner->getBlockSize(), 400);
    o.setSampleRate (96000.0f);
    o.setFactor (ownerFactor (96000.0f));
    EXPECT_EQ (inner->getSampleRate(), 192000.0f);
    EXPECT_EQ (inner->getBlockSize(), 200);
}

TEST (IIROversampler, SetFactorResetsTheStagesOnlyWhenItChanges)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor());
    o.setFactor (4);
    o.setBlockSize (64);
    std::vector<double> x (64, 1.0), y (64), zeros (64, 0.0);
    o.processDoubleLayout0 (x.data(), y.data(), 64);
    o.setFactor (4); // unchanged: the ringing continues
    o.processDoubleLayout0 (zeros.data(), y.data(), 64);
    EXPECT_NE (y[0], 0.0);
    o.setFactor (2);
    o.setFactor (4); // changed twice: every stage cleared
    o.processDoubleLayout0 (zeros.data(), y.data(), 64);
    for (double v : y)
        EXPECT_EQ (v, 0.0);
}

TEST (IIROversampler, ResetClearsStagesAndProcessors)
{
    auto o = makeTracerOversampler();
    auto* inner = new IdentityProcessor();
    o.addProcessor (inner);
    o.setBlockSize (32);
    std::vector<double> x (32, 1.0), y (32);
    o.processDoubleLayout0 (x.data(), y.data(), 32);
    o.reset();
    EXPECT_EQ (inner->resets, 1);
    std::vector<double> zeros (32, 0.0);
    o.processDoubleLayout0 (zeros.data(), y.data(), 32);
    for (double v : y)
        EXPECT_EQ (v, 0.0);
}

TEST (IIROversampler, LongCallsAndInPlaceMatchBlockCalls)
{
    auto a = makeTracerOversampler(), b = makeTracerOversampler();
    a.addProcessor (new IdentityProcessor());
    b.addProcessor (new IdentityProcessor());
    a.setBlockSize (64);
    b.setBlockSize (64);
    std::vector<double> x (640);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.05 * double (i)) + 0.1 * std::cos (1.3 * double (i));
    const auto expected = runMono (a, x, 64);
    std::vector<double> y (x);
    b.processDoubleLayout0 (y.data(), y.data(), 640);
    EXPECT_EQ (y, expected);
}

TEST (IIROversampler, NoBlockSizeYetGivesSilence)
{
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor());
    double x[4] = { 1, 1, 1, 1 }, y[4] = { 9, 9, 9, 9 };
    o.processDoubleLayout0 (x, y, 4);
    for (double v : y)
        EXPECT_EQ (v, 0.0);
}

// Like the amplifier's cores: a sample that is not finite is taken as silence, so a NaN kept in the
// half-band filters would go unnoticed behind it.
class NonFiniteAsSilence : public Norvex::SpecializedAudioProcessor<double>
{
public:
    NonFiniteAsSilence() : Norvex::SpecializedAudioProcessor<double> (2, 2) {}
    int resets = 0;

protected:
    void processActiveDouble0 (const double* input, double* output, int n) override
    {
        for (int i = 0; i < n; ++i)
            output[i] = std::isfinite (input[i]) ? input[i] : 0.0;
    }
    void onReset() override { ++resets; }
};

// A block that brings a NaN, an infinity or a sample beyond +60 dBFS plays as silence and clears the
// stages and the wrapped processor: ten blocks later the output is the one of a wrapper that never
// had it, where a NaN kept in the filters used to silence it for good.
TEST (IIROversampler, AbsurdInputIsSilencedAndClearsEveryStage)
{
    constexpr int block = 64;
    constexpr int bad = 8;
    constexpr int total = 30;
    std::vector<double> x (size_t (total * block));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5 * std::sin (2.0 * pi * 440.0 * double (i) / 48000.0);
    const auto makeWrapper = []
    {
        auto o = std::make_unique<IirOversampler> (tracerOversamplerStageSpecs, 3);
        o->addProcessor (new NonFiniteAsSilence());
        o->setSampleRate (48000.0f);
        o->setFactor (4);
        o->setBlockSize (block);
        return o;
    };
    auto fresh = makeWrapper();
    std::vector<double> clean = x;
    std::fill (clean.begin() + bad * block, clean.begin() + (bad + 1) * block, 0.0);
    const auto reference = runMono (*fresh, clean, block);

    const struct
    {
        const char* name;
        double value;
        bool wholeBlock;
    } kinds[] = {
        { "one NaN sample", std::nan (""), false }, { "a block of infinity", INFINITY, true },
        { "a block of 1e30", 1.0e30, true },        { "a block of 1e38", 1.0e38, true },
        { "one sample of 1001", 1001.0, false },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        auto o = makeWrapper();
        auto* inner = static_cast<NonFiniteAsSilence*> (o->getProcessor (0));
        const int resetsBefore = inner->resets;
        std::vector<double> poisoned = x;
        for (int i = kind.wholeBlock ? 0 : 20; i < (kind.wholeBlock ? block : 21); ++i)
            poisoned[size_t (bad * block + i)] = kind.value;
        const auto y = runMono (*o, poisoned, block);
        EXPECT_GT (inner->resets, resetsBefore);
        for (int i = 0; i < block; ++i)
            EXPECT_EQ (y[size_t (bad * block + i)], 0.0);
        double worst = 0.0;
        for (size_t i = size_t ((bad + 10) * block); i < y.size(); ++i)
            worst = std::max (worst, std::abs (y[i] - reference[i]));
        EXPECT_LT (worst, 1.0e-3); // -54 dB below the tone: only the filters' memory of it differs
    }
}
} // namespace

namespace
{
// What a float chain carries on from the wrapper after a silence at rest, and when it came to rest.
struct RestRun
{
    std::vector<float> heard;
    double secondsToRest = -1.0;
    bool restlessAfterOneSample = false;
    bool restlessAfterReset = false;
};

RestRun runThroughRest (bool stereo, bool skipTheSilence)
{
    // As the plug-in's audio entry runs: the filters' tails end in exact zeros.
    const ScopedFlushDenormals flushing;
    constexpr int block = 128;
    constexpr float rate = 48000.0f;
    auto o = makeTracerOversampler();
    o.addProcessor (new IdentityProcessor());
    if (stereo)
        o.addProcessor (new IdentityProcessor());
    o.setSampleRate (rate);
    o.setFactor (4);
    o.setBlockSize (block);
    std::vector<double> left (block), right (block), outLeft (block), outRight (block);
    long t = 0;
    const auto play = [&] (double level, int sampleFrom = 0)
    {
        for (int i = 0; i < block; ++i, ++t)
        {
            left[i] = i >= sampleFrom ? level * std::sin (0.05 * double (t)) : 0.0;
            right[i] = -0.5 * left[i];
        }
        if (stereo)
            o.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), block);
        else
            o.processDoubleLayout0 (left.data(), outLeft.data(), block);
    };
    RestRun run;
    for (int b = 0; b < 200; ++b)
        play (0.5);
    for (int b = 1; b <= 375 * 60 && run.secondsToRest < 0.0; ++b)
    {
        play (0.0);
        if (o.isAtRest())
            run.secondsToRest = b * block / double (rate);
    }
    // One sample of signal wakes it; so does a reset.
    play (1.0e-3, block - 1);
    run.restlessAfterOneSample = ! o.isAtRest();
    for (int b = 0; b < 375 * 60 && ! o.isAtRest(); ++b)
        play (0.0);
    for (int b = 0; b < 1000; ++b)
        if (! skipTheSilence || ! o.isAtRest())
            play (0.0);
    t = 0; // the returning tone starts the same way after either silence
    for (int b = 0; b < 100; ++b)
    {
        play (0.5, b == 0 ? 77 : 0);
        for (int i = 0; i < block; ++i)
        {
            run.heard.push_back (float (outLeft[i]));
            if (stereo)
                run.heard.push_back (float (outRight[i]));
        }
    }
    o.reset();
    run.restlessAfterReset = ! o.isAtRest();
    return run;
}
} // namespace

// At rest only after two seconds of exact zeros in and out; a sample of signal or a reset starts
// the count again. Silence skipped at rest (the state frozen) is heard as processed silence when
// the signal returns.
TEST (IIROversampler, RestsAfterTwoSecondsOfExactZerosAndSkippedSilenceIsHeardAsProcessed)
{
    for (bool stereo : { false, true })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        const RestRun processed = runThroughRest (stereo, false);
        const RestRun skipped = runThroughRest (stereo, true);
        EXPECT_GE (processed.secondsToRest, 2.0);
        EXPECT_TRUE (processed.restlessAfterOneSample);
        EXPECT_TRUE (processed.restlessAfterReset);
        ASSERT_EQ (processed.heard.size(), skipped.heard.size());
        EXPECT_EQ (0,
                   std::memcmp (processed.heard.data(), skipped.heard.data(), processed.heard.size() * sizeof (float)));
    }
}

// A wrapped processor that still takes in a change (a knob's glide) moves on whatever the input: the
// wrapper does not rest while one it ran in the last block has one, however long the silence.
TEST (IIROversampler, DoesNotRestWhileAProcessorItRanHasAChangeWaiting)
{
    constexpr int block = 128;
    auto o = makeTracerOversampler();
    auto* left = new IdentityProcessor();
    auto* right = new IdentityProcessor();
    o.addProcessor (left);
    o.addProcessor (right);
    o.setSampleRate (48000.0f);
    o.setFactor (4);
    o.setBlockSize (block);
    std::vector<double> zeros (block), outLeft (block), outRight (block);
    for (int b = 0; b < 1000; ++b)
        o.processDoubleLayout0 (zeros.data(), outLeft.data(), block);
    ASSERT_TRUE (o.isAtRest());

    right->changeWaiting = true; // the mono block never runs the right side's processor
    EXPECT_TRUE (o.isAtRest());
    left->changeWaiting = true;
    EXPECT_FALSE (o.isAtRest());
    left->changeWaiting = false;
    EXPECT_TRUE (o.isAtRest());

    o.processDoubleLayout3 (zeros.data(), zeros.data(), outLeft.data(), outRight.data(), block);
    EXPECT_FALSE (o.isAtRest());
    right->changeWaiting = false;
    EXPECT_TRUE (o.isAtRest());
}

namespace
{
// A circuit whose silence never ends: it adds a constant far below hearing to its input.
class OffsetProcessor : public Norvex::SpecializedAudioProcessor<double>
{
public:
    OffsetProcessor() : Norvex::SpecializedAudioProcessor<double> (1, 1) {}
    static constexpr double offset = 3.0e-9;

protected:
    void processActiveDouble0 (const double* input, double* output, int n) override
    {
        for (int i = 0; i < n; ++i)
            output[i] = input[i] + offset;
    }
};

// Every block's output, mono, for the inputs given block by block.
std::vector<std::vector<double>> playBlocks (const std::vector<std::vector<double>>& inputs)
{
    const ScopedFlushDenormals flushing;
    auto o = makeTracerOversampler();
    o.addProcessor (new OffsetProcessor());
    o.setSampleRate (48000.0f);
    o.setFactor (4);
    o.setBlockSize (128);
    std::vector<std::vector<double>> outputs;
    for (const auto& input : inputs)
    {
        outputs.emplace_back (input.size());
        o.processDoubleLayout0 (input.data(), outputs.back().data(), int (input.size()));
    }
    return outputs;
}
} // namespace

// Two seconds after its output fell within the inaudible level, blocks of exact zeros in give exact
// zeros out, so what follows it can rest; a block with a sample of signal in, or input that is not
// digital silence, is given in full.
TEST (IIROversampler, GivesExactZerosForSilenceOnceItsOutputStayedInaudible)
{
    constexpr int block = 128;
    const std::vector<double> zeros (block, 0.0);
    std::vector<double> tone (block), tiny (block, 1.0e-12), oneSample (block, 0.0);
    for (int i = 0; i < block; ++i)
        tone[size_t (i)] = 0.5 * std::sin (0.05 * i);
    oneSample.back() = 0.25;
    const int quietBlocks = 2 * 48000 / block; // two seconds
    for (const auto* wake : { &oneSample, &tiny })
    {
        std::vector<std::vector<double>> inputs (50, tone);
        inputs.insert (inputs.end(), size_t (quietBlocks + 200), zeros);
        inputs.push_back (*wake);
        inputs.push_back (zeros);
        const auto outputs = playBlocks (inputs);
        // Before the two seconds the offset comes through; long after them, nothing does.
        const auto& early = outputs[50 + quietBlocks / 2];
        EXPECT_NEAR (early.back(), OffsetProcessor::offset, 1.0e-12);
        const auto& late = outputs[50 + quietBlocks + 100];
        EXPECT_TRUE (std::all_of (late.begin(), late.end(), [] (double y) { return y == 0.0; }));
        // The waking block plays as the circuit gives it; after a sample of signal, so does the
        // silence that follows, until the output has again stayed inaudible.
        const auto& woken = outputs[outputs.size() - 2];
        EXPECT_NE (woken.back(), 0.0);
        if (wake == &oneSample)
        {
            EXPECT_NE (outputs.back().front(), 0.0);
        }
    }
}
