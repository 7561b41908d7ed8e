#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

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

// Power gain in dB of a response over the third of an octave around a frequency (60 points,
// evenly spaced in log frequency), so the tail's fine ripples average out as a listener hears them.
double thirdOctaveGainDb (const float* x, double hz)
{
    constexpr double pi = 3.14159265358979323846;
    double power = 0.0;
    int points = 0;
    for (int k = -30; k < 30; ++k, ++points)
    {
        const double f = hz * std::pow (2.0, (k + 0.5) / 180.0);
        std::complex<double> sum;
        for (int n = 0; n < BuiltInCabinet::responseLength; ++n)
            sum += static_cast<double> (x[n]) * std::polar (1.0, -2.0 * pi * f * n / BuiltInCabinet::sampleRate);
        power += std::norm (sum);
    }
    return 10.0 * std::log10 (power / points);
}

// The same, averaged over the eight angles of a ring of layer 0.
double ringGainDb (int radius, double hz)
{
    double sum = 0.0;
    for (int angle = 0; angle < BuiltInCabinet::angleSteps; ++angle)
        sum +=
            thirdOctaveGainDb (builtInCabinetImpulseResponses()
                                   + BuiltInCabinet::responseNumber (0, radius, angle) * BuiltInCabinet::responseLength,
                               hz);
    return sum / BuiltInCabinet::angleSteps;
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

// A guitar cabinet's shape: the box closes off the deep bass, a gentle bump of a few dB near 100 Hz,
// a presence region around 2 to 4 kHz and a steep fall above 6 kHz; the energy is spread over the
// band, so no band is lifted far above the rest (a strong narrow bass band would make the rig
// boom and clip).
TEST (BuiltInCabinetImpulseResponses, SoundLikeAGuitarCabinet)
{
    for (int radius = 0; radius < BuiltInCabinet::radiusSteps; ++radius)
    {
        SCOPED_TRACE (testing::Message() << "radius " << radius);
        const double mids = 0.5 * (ringGainDb (radius, 500.0) + ringGainDb (radius, 1000.0));
        const double bump = ringGainDb (radius, 100.0);
        const double presence = std::max (ringGainDb (radius, 2500.0), ringGainDb (radius, 3500.0));
        EXPECT_GT (bump - mids, 1.0);
        EXPECT_LT (bump - mids, 8.0);
        EXPECT_LT (ringGainDb (radius, 40.0), bump - 6.0);
        EXPECT_GT (presence - mids, 2.0);
        EXPECT_LT (ringGainDb (radius, 10000.0), presence - 15.0);
        EXPECT_LT (ringGainDb (radius, 15000.0), presence - 25.0);
        for (double hz : { 60.0, 82.0, 100.0, 150.0, 250.0, 500.0, 1000.0, 2000.0, 3000.0, 4000.0, 6000.0 })
            EXPECT_LT (ringGainDb (radius, hz), 11.0) << hz << " Hz";
    }
    // Off axis the highs fall earlier.
    EXPECT_LT (ringGainDb (3, 6000.0), ringGainDb (0, 6000.0) - 6.0);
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
