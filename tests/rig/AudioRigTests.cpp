#include "rig/AudioRig.h"
#include "rig/ProcessorParameterRouting.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using corvane::test::AllocationCounter;
using Norvex::AudioRig;

namespace
{
// The host side of the rig's dispatch: parameter values from a table, and a record of what was asked.
class RecordingHost : public AudioRig::ParameterHost
{
public:
    std::vector<float> values = std::vector<float> (256, 0.0f);
    int modelRequests = 0;
    int effectsSectionRequests = 0;
    bool packAmplifierTraced = false;

    float hostParameterValue (int index) override { return values[static_cast<size_t> (index)]; }
    void requestModelApplication (EffectModel) override { ++modelRequests; }
    void ensureEffectsSectionOn (float) override { ++effectsSectionRequests; }
    void ensureStompsSectionOn (float) override {}
    bool isPackAmplifierTraced() const override { return packAmplifierTraced; }
};

class AudioRigTest : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;
    RecordingHost host;
    AudioRig rig { host };

    AudioRigTest()
    {
        std::vector<int32_t> sections;
        ProcessorParameterRouting::build (rig.getBinders(), sections);
        rig.setSampleRate (48000.0f);
        rig.setBlockSize (blockSize);
        rig.reset();
    }
};
} // namespace

// The output level spans -24 dB to +24 dB over the parameter's range.
TEST_F (AudioRigTest, OutputLevelSetsTheOutputGainInDecibels)
{
    const struct
    {
        float value;
        double decibels;
    } cases[] = { { 0.0f, -24.0 }, { 0.25f, -12.0 }, { 0.5f, 0.0 }, { 1.0f, 24.0 } };
    for (const auto& c : cases)
    {
        rig.dispatch (AudioRig::outputLevelIndex, c.value);
        EXPECT_NEAR (20.0 * std::log10 (rig.outputGain), c.decibels, 1e-4) << c.value;
    }
}

// A delay switched on asks for its model and for the effects section; "Effects Status" bypasses or
// restores the whole rack after the guitar chain.
TEST_F (AudioRigTest, DispatchAsksTheHostAndSwitchesTheEffectsRack)
{
    rig.dispatch (AudioRig::delayStatusIndex, 1.0f);
    EXPECT_EQ (host.modelRequests, 1);
    EXPECT_EQ (host.effectsSectionRequests, 1);

    rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
    EXPECT_EQ (rig.doubler.getProcessingState(), Norvex::AudioProcessor::Bypassed);
    EXPECT_EQ (rig.tracer.getProcessingState(), Norvex::AudioProcessor::Active);
    rig.dispatch (AudioRig::effectsStatusIndex, 1.0f);
    EXPECT_EQ (rig.doubler.getProcessingState(), Norvex::AudioProcessor::Active);
}

// Every routing plays a block in place without allocating, a non-finite input leaves a finite
// output, and a mono end is copied to the second output.
TEST_F (AudioRigTest, EveryRoutingPlaysFiniteOutputWithoutAllocating)
{
    for (int routing = 0; routing < 3; ++routing)
    {
        rig.routing = routing;
        std::vector<float> left (blockSize, 0.1f);
        std::vector<float> right (blockSize, -0.1f);
        left[7] = std::numeric_limits<float>::quiet_NaN();
        float* channels[] = { left.data(), right.data() };
        const int allocations = AllocationCounter::countOnThisThread (
            [&]
            {
                rig.startBlock();
                rig.process (channels, 2, 2, 2, blockSize);
            });
        EXPECT_EQ (allocations, 0) << routing;
        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (left[static_cast<size_t> (i)])) << routing << " " << i;
            ASSERT_TRUE (std::isfinite (right[static_cast<size_t> (i)])) << routing << " " << i;
        }
        if (routing == 0)
        {
            EXPECT_EQ (left, right);
        }
        rig.reset();
    }
    EXPECT_GE (rig.getLatencySamples(), 0);
}

// The latency measured with each block is that of the blocks that play: with the effects rack off
// only the guitar chain's oversampler delays, in every routing, and with the chain bypassed nothing.
TEST_F (AudioRigTest, LatencyIsThatOfTheBlocksThatPlay)
{
    rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
    const float chain = rig.tracer.getLatency();
    ASSERT_GT (chain, 0.0f);

    std::vector<float> left (blockSize, 0.0f);
    std::vector<float> right (blockSize, 0.0f);
    float* channels[] = { left.data(), right.data() };
    for (int routing = 0; routing < 3; ++routing)
    {
        rig.routing = routing;
        rig.process (channels, 2, 2, 2, blockSize);
        EXPECT_EQ (rig.getLatencySamples(), static_cast<int> (std::lround (chain))) << routing;
    }

    rig.tracer.setProcessingState (Norvex::AudioProcessor::Bypassed, true);
    rig.process (channels, 2, 2, 2, blockSize);
    EXPECT_EQ (rig.getLatencySamples(), 0);
}
