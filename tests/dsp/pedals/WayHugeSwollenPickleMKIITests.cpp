#include "dsp/pedals/WayHugeSwollenPickleMKII.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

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
} // namespace
