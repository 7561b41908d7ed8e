#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvex;

namespace
{
struct Facts
{
    int peakIndex;
    double peak, sum, energy;
    int energy99;
};

Facts factsOf (int number)
{
    const float* x = builtInCabinetImpulseResponses() + number * BuiltInCabinet::responseLength;
    Facts facts {};
    double total = 0.0;
    for (int n = 0; n < BuiltInCabinet::responseLength; ++n)
    {
        if (std::abs (x[n]) > std::abs (x[facts.peakIndex]))
            facts.peakIndex = n;
        facts.sum += x[n];
        total += static_cast<double> (x[n]) * x[n];
    }
    facts.peak = std::abs (x[facts.peakIndex]);
    facts.energy = total;
    double running = 0.0;
    for (int n = 0; n < BuiltInCabinet::responseLength; ++n)
    {
        running += static_cast<double> (x[n]) * x[n];
        if (running >= 0.99 * total)
        {
            facts.energy99 = n;
            break;
        }
    }
    return facts;
}
} // namespace

TEST (BuiltInCabinetImpulseResponses, MeetTheSetsTellingValues)
{
    struct Ring
    {
        int layer, radius;
        double peakLow, peakHigh, energy;
    };
    // Peaks as the recorded set shows them; the back layer's inner rings only need to be weaker.
    const Ring rings[] = {
        { 0, 0, 0.505, 0.507, 1.40 }, { 0, 1, 0.37, 0.47, 0.75 },   { 0, 2, 0.26, 0.34, 0.43 },
        { 0, 3, 0.20, 0.25, 0.28 },   { 1, 0, 0.458, 0.460, 1.19 }, { 1, 1, 0.30, 0.47, 0.64 },
        { 1, 2, 0.20, 0.34, 0.37 },   { 1, 3, 0.17, 0.22, 0.24 },
    };
    for (const Ring& ring : rings)
        for (int angle = 0; angle < BuiltInCabinet::angleSteps; ++angle)
        {
            SCOPED_TRACE (testing::Message()
                          << "layer " << ring.layer << " radius " << ring.radius << " angle " << angle);
            const Facts facts = factsOf (BuiltInCabinet::responseNumber (ring.layer, ring.radius, angle));
            EXPECT_TRUE (facts.peakIndex == 3 || facts.peakIndex == 4) << facts.peakIndex;
            EXPECT_NEAR (facts.sum, 0.0, 1.0e-3);
            EXPECT_GE (facts.peak, ring.peakLow);
            EXPECT_LE (facts.peak, ring.peakHigh);
            EXPECT_NEAR (facts.energy, ring.energy, 0.12 * ring.energy);
            EXPECT_LT (facts.energy99, 1300); // the ringing has died down well before the end
        }
    // The ringing lasts longer towards the rim.
    EXPECT_LT (factsOf (0).energy99, factsOf (BuiltInCabinet::responseNumber (0, 3, 0)).energy99);
}

TEST (BuiltInCabinetImpulseResponses, AreBuiltOnceAndTheHandlerPointsIntoThem)
{
    const float* set = builtInCabinetImpulseResponses();
    EXPECT_EQ (set, builtInCabinetImpulseResponses());

    const auto handler = makeBuiltInCabinetHandler();
    ASSERT_TRUE (handler->isUsable());
    EXPECT_EQ (handler->irLength, 2048);
    EXPECT_EQ (handler->sampleRate, 44100.0f);
    for (int z = 0; z < 2; ++z)
        for (int a = 0; a < 8; ++a)
        {
            EXPECT_EQ (handler->irs[a * 2 + z], set + 25 * z * 2048); // radius 0: the layer's centre
            EXPECT_EQ (handler->irs[(3 * 8 + a) * 2 + z], set + (25 * z + 1 + 3 * a + 2) * 2048);
        }
}
