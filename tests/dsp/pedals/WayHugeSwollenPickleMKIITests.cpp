#include "dsp/pedals/WayHugeSwollenPickleMKII.h"
#include "framework/dsp/QuietCount.h"
#include "support/CircuitTestSignals.h"
#include "support/RestThroughSilence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Norvex::WayHugeSwollenPickleMKII_PSAP;
using NorvexLib::SwollenPickleCircuit;

class FuzzHostTest : public ::testing::Test
{
protected:
    NorvexLib::WayHugeSwollenPickleMKII& model() { return host.adapter.getModel(); }

    std::vector<double> render (const std::vector<double>& input)
    {
        std::vector<double> output (input.size());
        host.processDoubleLayout0 (input.data(), output.data(), (int) input.size());
        return output;
    }

    WayHugeSwollenPickleMKII_PSAP host;
    std::vector<double> pluck = corvane::test::pluck (44100.0, 1024, 0.3);
};

TEST_F (FuzzHostTest, ComponentShowsGenericKnobsWhileTheModelKeepsItsOwnDefaults)
{
    EXPECT_TRUE (host.getName() == Norvex::String ("Swollen Pickle"));
    ASSERT_EQ (host.getNumParameters(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (host.getParameter (i)->value, 0.5f) << i;
    EXPECT_EQ (model().getActiveProcessingState(), NorvexLib::WayHugeSwollenPickleMKII::Active);
    EXPECT_NEAR (model().impedanceSimulator.section.outputScale, 0.28, 1e-6);
    EXPECT_NEAR (1.0 / model().circuit.componentValues[SwollenPickleCircuit::clipLegA], 500001.0, 0.1);
    EXPECT_FLOAT_EQ (model().toneVolumeStage.getWrappedFilter().getParameter (0), 0.0f);
    EXPECT_EQ (model().toneVolumeStage.getCrossfadeLength(), 441);
}

TEST_F (FuzzHostTest, ParametersReachTheModelEntriesAndOutOfRangeIndexesDoNothing)
{
    host.applyParameter (4, 1.0f);
    EXPECT_FLOAT_EQ (model().getParameterEntry (4).value, 1.0f);
    EXPECT_NEAR (1.0 / model().circuit.componentValues[SwollenPickleCircuit::crunchResistor], 470100.0, 1.0);

    const auto before = model().circuit.componentValues;
    for (int index : { 9, 12, -1 })
        host.applyParameter (index, 0.9f);
    EXPECT_EQ (model().circuit.componentValues, before);
    for (int i = 0; i < 9; ++i)
        EXPECT_NE (model().getParameterEntry (i).value, 0.9f) << i;
}

TEST_F (FuzzHostTest, StatusBypassesInsideTheModelWhileTheHostStaysActive)
{
    host.applyParameter (0, 0.3f);
    EXPECT_EQ (host.getProcessingState(), Norvex::AudioProcessor::Active);
    EXPECT_EQ (render (pluck), pluck);
    host.applyParameter (0, 1.0f);
    EXPECT_NE (render (pluck), pluck);
}

TEST_F (FuzzHostTest, RateReachesTheModelAndBlockSizeOnlyTheAdapter)
{
    host.setSampleRate (48000.0f);
    EXPECT_FLOAT_EQ (model().getSampleRate(), 48000.0f);
    EXPECT_EQ (model().toneVolumeStage.getCrossfadeLength(), 480);
    host.setBlockSize (300);
    EXPECT_EQ (host.adapter.getBlockSize(), 300);
    EXPECT_EQ (model().getBlockSize(), 0);
}

// Through a silence long enough to rest and the signal again, woken at several times after it
// rested: every sample as continuous play gives it, and within the inaudible level of the circuit
// run on without the rule (whose solution wanders around its operating point in the silence).
TEST (FuzzRest, WakesAsContinuousPlayWhenEverTheSignalReturns)
{
    constexpr int size = 256;
    constexpr int signalBlocks = 375;
    for (const double silentSeconds : { 3.7, 5.0, 7.0, 11.0 })
    {
        SCOPED_TRACE (silentSeconds);
        const int silentBlocks = int (silentSeconds * 48000.0) / size;
        const auto prepared = []
        {
            auto host = std::make_unique<WayHugeSwollenPickleMKII_PSAP>();
            host->setSampleRate (48000.0f);
            host->setBlockSize (size);
            return host;
        };
        auto continuousHost = prepared();
        auto restingHost = prepared();
        const auto continuous =
            corvane::test::runThroughSilence (*continuousHost, 0, size, false, signalBlocks, silentBlocks);
        const auto rested = corvane::test::runThroughSilence (*restingHost, 0, size, true, signalBlocks, silentBlocks);
        ASSERT_GT (rested.blocksToRest, 0);
        EXPECT_LT (rested.blocksToRest + 40, silentBlocks) << "woken too soon after resting";
        EXPECT_EQ (corvane::test::largestDifference (rested, continuous), 0.0);

        // The same signal through the model alone, run on whatever its input.
        auto free = prepared();
        std::vector<double> block (size);
        int64_t t = 0;
        double largest = 0.0;
        size_t at = 0;
        for (int b = 0; b < 2 * signalBlocks + silentBlocks; ++b)
        {
            const bool sounds = b < signalBlocks || b >= signalBlocks + silentBlocks;
            for (int i = 0; i < size; ++i, ++t)
            {
                const double phase = 0.031 * (double) t + 0.4 * std::sin (0.0007 * (double) t);
                block[size_t (i)] = sounds ? 0.3 * std::sin (phase) + 0.05 * std::sin (3.0 * phase) : 0.0;
            }
            free->adapter.processMono (block.data(), block.data(), size);
            for (double v : block)
                largest = std::max (largest, std::abs (v - continuous.output[at++]));
        }
        EXPECT_LE (largest, Norvex::QuietCount::inaudibleLevel);
    }
}
} // namespace

namespace
{
// A faint input that never falls to digital silence, far below the inaudible level: white noise, a
// constant, a sign that flips every sample.
double faintSample (int kind, uint32_t& noise, int64_t t)
{
    if (kind == 0)
    {
        noise = noise * 1664525u + 1013904223u;
        const double u = double (noise >> 8) / double (1u << 24); // in [0, 1)
        return (u < 0.5 ? -1.0e-10 : 1.0e-10) * (0.5 + u);
    }
    if (kind == 1)
        return 1.0e-12;
    return (t % 2 == 0 ? 1.0e-20 : -1.0e-20);
}
} // namespace

// A tone, four seconds of faint input that never falls silent (long enough for the pedal to count
// itself at rest: its tail falls within the inaudible level some three seconds after the tone) and
// the tone again: every sample is the model's own output, run alone on the same input.
TEST (FuzzRest, AnInputThatNeverFallsSilentPlaysTheModelBitForBit)
{
    constexpr int size = 256;
    constexpr int toneBlocks = 375;
    constexpr int faintBlocks = 4 * 48000 / size;
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (kind);
        const auto prepared = []
        {
            auto host = std::make_unique<WayHugeSwollenPickleMKII_PSAP>();
            host->setSampleRate (48000.0f);
            host->setBlockSize (size);
            return host;
        };
        auto host = prepared();
        auto alone = prepared();
        std::vector<double> in (size), out (size), reference (size);
        uint32_t noise = 12345u;
        int64_t t = 0;
        bool restedInTheFaintInput = false;
        for (int b = 0; b < 2 * toneBlocks + faintBlocks; ++b)
        {
            const bool sounds = b < toneBlocks || b >= toneBlocks + faintBlocks;
            for (int i = 0; i < size; ++i, ++t)
            {
                const double phase = 0.031 * (double) t + 0.4 * std::sin (0.0007 * (double) t);
                in[size_t (i)] =
                    sounds ? 0.3 * std::sin (phase) + 0.05 * std::sin (3.0 * phase) : faintSample (kind, noise, t);
            }
            host->processDoubleLayout0 (in.data(), out.data(), size);
            alone->adapter.processMono (in.data(), reference.data(), size);
            ASSERT_EQ (out, reference) << "block " << b;
            restedInTheFaintInput = restedInTheFaintInput || (! sounds && host->restsOnSilence());
        }
        EXPECT_TRUE (restedInTheFaintInput) << "the faint input never counted as quiet";
    }
}
