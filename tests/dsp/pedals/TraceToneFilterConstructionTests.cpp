// The tone circuits a neural stomp trace plays behind: each is built at 44.1 kHz with every knob at
// the middle, and each glides behind its own parameter smoother.
#include "PedalTestSupport.h"

#include "dsp/pedals/BossHM2Filters.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MaxonOD808Filters.h"
#include "dsp/pedals/NeuralStompToneFilters.h"
#include "dsp/pedals/XoticBBPreampFilters.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Norvex;

namespace
{
// The fixture holds nothing; it only carries the type, so each typed test below runs once for each
// listed filter and builds its own objects.
template <typename Filter>
class TraceToneFilter : public testing::Test
{
};

using TraceToneFilterTypes =
    testing::Types<BossHM2EqFilterNeuralTracer, HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer,
                   MaxonOD808ToneLevelOutputBufferNeuralTracer, XoticBBPreampEqualizationStageNeuralTracer,
                   EarthQuakerDevicesPlumerToneLevelFilter, KlonCentaurToneFilter,
                   TCIntegratedPreampCompleteCircuitFilter, Tech21BassDriverDIEqFilter>;
} // namespace

TYPED_TEST_SUITE (TraceToneFilter, TraceToneFilterTypes);

TYPED_TEST (TraceToneFilter, AFreshFilterHoldsItsOwnDesignAtTheMiddle)
{
    constexpr int order = TypeParam::filterOrder;
    TypeParam fresh;
    // This twin is redesigned explicitly while the other stays as constructed. Exact equality then
    // shows that the constructor leaves the coefficients updateCoefficients would compute.
    TypeParam redesigned;
    EXPECT_EQ (fresh.getSampleRate(), 44100.0f);
    for (int i = 0; i < fresh.getParameterCount(); ++i)
        EXPECT_EQ (fresh.getParameter (i), 0.5f) << i;
    redesigned.updateCoefficients();
    // A filter of order N has N + 1 coefficients, hence the inclusive bound.
    for (int i = 0; i <= order; ++i)
    {
        EXPECT_EQ (fresh.analogDenominator[i], redesigned.analogDenominator[i]) << i;
        EXPECT_EQ (fresh.analogNumerator[i], redesigned.analogNumerator[i]) << i;
        EXPECT_EQ (fresh.digitalDenominator[i], redesigned.digitalDenominator[i]) << i;
        EXPECT_EQ (fresh.digitalNumerator[i], redesigned.digitalNumerator[i]) << i;
    }
    EXPECT_NEAR (fresh.digitalDenominator[0], 1.0, 1e-12);

    // It filters before any rate is set: an impulse gives its own impulse response.
    std::vector<double> expected (32);
    // The reference is taken from the same object that then filters the impulse, so the match also
    // needs this call to leave the running state at rest.
    fresh.getImpulseResponse (expected.data(), 32, 44100.0f);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (fresh.processSample (i == 0 ? 1.0 : 0.0), expected[(size_t) i]) << i;
}

TYPED_TEST (TraceToneFilter, ItsSmootherStartsAtRestAndStepsByRate)
{
    FilterParameterChangeSmoother<double, TypeParam> smoother { std::make_unique<TypeParam>() };
    EXPECT_FALSE (smoother.gliding);
    EXPECT_EQ (smoother.sampleCounter, 0u);
    EXPECT_EQ (smoother.threshold, 0.001f);
    EXPECT_EQ (smoother.smoothingCoefficient, 0.01f);
    for (int i = 0; i < TypeParam::parameterCount; ++i)
        EXPECT_EQ (smoother.targets[(size_t) i], 0.5f) << i;

    struct Row
    {
        float rate;
        int interval;
    };
    // The intervals fit the rate divided by 44100 with the fraction dropped: 96000 gives 2.18 and
    // so 2, 192000 gives 4.35 and so 4. The time between steps thus stays near 21 to 23
    // microseconds. One smoother serves the four rows, so each call must replace the previous
    // interval.
    for (const Row& row : { Row { 44100.0f, 1 }, Row { 48000.0f, 1 }, Row { 96000.0f, 2 }, Row { 192000.0f, 4 } })
    {
        smoother.setSampleRate (row.rate);
        EXPECT_EQ (smoother.stepInterval, row.interval) << row.rate;
    }
}

TEST (TraceToneFilter, TheCentaurStartsFromItsWrittenInvertingSection)
{
    KlonCentaurToneFilter klon;
    // Index 0 is the constant term, so the gain at DC is -1650000165 / 1650000165 = -1. These
    // whole numbers fit a double exactly and are compared exactly; the s terms have fractions, and
    // 1e-9 allows them about 17 steps of double precision.
    EXPECT_EQ (klon.analogDenominator[0], 1650000165.0);
    EXPECT_NEAR (klon.analogDenominator[1], 290924.4556124427, 1e-9);
    EXPECT_EQ (klon.analogNumerator[0], -1650000165.0);
    EXPECT_NEAR (klon.analogNumerator[1], -404024.47823244386, 1e-9);
}
