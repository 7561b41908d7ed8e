/*
 * Checks the design and the processing of a Butterworth filter built as a cascade of second-order
 * sections. Tests write type, order and cutoff straight into the fields and then call
 * designSections(), which turns them into section coefficients. The response is computed from
 * those coefficients and compared with the analog prototype at the prewarped frequency. Processing
 * goes through member function pointers held by the filter, hence the (f.*f.processSample) calls.
 */
#include "framework/dsp/ButterworthFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{

using namespace Norvex;
using Complex = std::complex<double>;
using std::numbers::pi;

// Multiplies the sections' responses at one point of the unit circle. It stops at
// designedSections, since the cascade can hold spare sections that a lower order does not use, and
// takes the rate from the filter, so a rate change shifts the result.
double cascadeMagnitude (ButterworthFilter& f, double frequency)
{
    const Complex z1 = std::polar (1.0, -2.0 * pi * frequency / f.sampleRate);
    Complex h = 1.0;
    for (int i = 0; i < f.designedSections; ++i)
    {
        const auto& s = *f.sections[i];
        const double* b = s.digitalNumerator;
        const double* a = s.digitalDenominator;
        h *= (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
    }
    return std::abs (h);
}

// |H| of the analog Butterworth prototype at the frequency the prewarped transform maps there.
double prototypeMagnitude (int type, int order, double cutoff, double frequency, double rate)
{
    // Both frequencies go through the same tangent, so the ratio is exactly 1 at the cutoff and
    // the magnitude there is 1 / sqrt (2), or -3.0103 dB, whatever the order.
    const double ratio = std::tan (pi * frequency / rate) / std::tan (pi * cutoff / rate);
    // A high-pass mirrors the low-pass around the cutoff, which inverts the ratio.
    const double x = type == 0 ? ratio : 1.0 / ratio;
    return 1.0 / std::sqrt (1.0 + std::pow (x, 2.0 * order));
}

TEST (ButterworthFilter, ConstructionIsAnEighthOrderLowPassAt1kHz)
{
    ButterworthFilter f;
    EXPECT_EQ (f.order, 8);
    EXPECT_EQ (f.sectionCount, 4);
    EXPECT_EQ (f.designedSections, 4);
    EXPECT_EQ (f.cutoff, 1000.0f);
    EXPECT_NEAR (20.0 * std::log10 (cascadeMagnitude (f, 1000.0)), -3.0103, 1e-4);

    // Section angles 9, 11, 13, 15 pi/16 appear as a1 = -2 cos(theta) wc.
    const double wc = 88200.0 * std::tan (pi * 1000.0 / 44100.0);
    for (int i = 0; i < 4; ++i)
    {
        // For i = 0 the angle is 9 pi / 16, whose cosine is about -0.195, so the middle
        // coefficient is about 0.39 wc.
        const double theta = pi * (9.0 + 2.0 * i) / 16.0;
        EXPECT_NEAR (f.sections[i]->analogDenominator[1], -2.0 * std::cos (theta) * wc, 1e-9 * wc);
        EXPECT_EQ (f.sections[i]->analogDenominator[2], 1.0);
    }
}

TEST (ButterworthFilter, MagnitudeFollowsTheMaximallyFlatPrototype)
{
    struct Case
    {
        int type;
        int order;
        float cutoff;
        float rate;
    };
    for (const Case c : { Case { 0, 8, 12000.0f, 44100.0f }, Case { 0, 3, 500.0f, 48000.0f },
                          Case { 1, 4, 200.0f, 48000.0f }, Case { 1, 5, 3000.0f, 96000.0f } })
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " order " << c.order);
        ButterworthFilter f;
        f.setSampleRate (c.rate);
        f.type = c.type;
        f.order = c.order;
        f.cutoff = c.cutoff;
        f.designSections();
        EXPECT_NEAR (20.0 * std::log10 (cascadeMagnitude (f, c.cutoff)), -3.0103, 1e-4);
        // For the 12000 Hz case, twice the cutoff is 24000 Hz, above half the rate. The tangent is
        // negative there, but the even power in the prototype removes the sign, matching the
        // mirrored digital response.
        for (double probe : { 50.0, 0.5 * c.cutoff, 2.0 * c.cutoff, 0.45 * c.rate })
        {
            const double expected = prototypeMagnitude (c.type, c.order, c.cutoff, probe, c.rate);
            EXPECT_NEAR (cascadeMagnitude (f, probe), expected, 1e-9 + 1e-7 * expected) << probe;
        }
    }
}

// Order 3 gives one pair at 2 pi / 3, where -2 cos (theta) is 1, and one real pole. The real pole
// comes last, stored as s + wc with a zero square term.
TEST (ButterworthFilter, OddOrderHasOneFirstOrderSection)
{
    ButterworthFilter f;
    f.order = 3;
    f.designSections();
    EXPECT_EQ (f.designedSections, 2);
    const double wc = 88200.0 * std::tan (pi * 1000.0 / 44100.0);
    EXPECT_NEAR (f.sections[0]->analogDenominator[1], -2.0 * std::cos (2.0 * pi / 3.0) * wc, 1e-9 * wc);
    EXPECT_EQ (f.sections[1]->analogDenominator[2], 0.0);
    EXPECT_EQ (f.sections[1]->analogDenominator[1], 1.0);
    EXPECT_NEAR (f.sections[1]->analogDenominator[0], wc, 1e-9 * wc);
    EXPECT_EQ (f.sections[1]->digitalDenominator[2], 0.0);
}

// Here the cutoff field is the centre of the band: 1000 Hz passes at full gain for type 2 and is
// removed for type 3.
TEST (ButterworthFilter, BandPassPassesAndBandStopRejectsTheCentre)
{
    ButterworthFilter f;
    f.type = 2;
    f.order = 4;
    f.designSections();
    EXPECT_NEAR (cascadeMagnitude (f, 1000.0), 1.0, 1e-9);
    EXPECT_LT (cascadeMagnitude (f, 100.0), 0.1);

    f.type = 3;
    f.designSections();
    EXPECT_NEAR (cascadeMagnitude (f, 1000.0), 0.0, 1e-9);
    EXPECT_NEAR (cascadeMagnitude (f, 20.0), 1.0, 1e-3);
}

// A type outside the known ones must give exact zeros, also after several samples.
TEST (ButterworthFilter, UnknownTypeIsSilentNotUndefined)
{
    ButterworthFilter f;
    f.type = 7;
    f.designSections();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ ((f.*f.processSample) (1.0), 0.0);
}

TEST (ButterworthFilter, SampleAndBlockProcessingAgree)
{
    // Two filters are needed because processing advances the history; running both ways on one
    // filter would start the second from a different state.
    ButterworthFilter bySample;
    ButterworthFilter byBlock;
    std::vector<double> x (300);
    // The added 1 in the first sample is an impulse, which excites the filter at all frequencies
    // beside the sine.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.2 * i) + (i == 0 ? 1.0 : 0.0);
    std::vector<double> out (x.size());
    (byBlock.*byBlock.processBlock) (x.data(), out.data(), static_cast<int> (x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ ((bySample.*bySample.processSample) (x[i]), out[i]);
}

TEST (ButterworthFilter, RateChangeKeepsTheOldPrewarpUntilRedesigned)
{
    ButterworthFilter f;
    f.setSampleRate (48000.0f);
    // The coefficients still carry the prewarp for 44100 Hz, so at the new rate the -3 dB point is
    // slightly off 1000 Hz until the sections are designed again.
    EXPECT_GT (std::fabs (20.0 * std::log10 (cascadeMagnitude (f, 1000.0)) + 3.0103), 1e-3);
    f.designSections();
    EXPECT_NEAR (20.0 * std::log10 (cascadeMagnitude (f, 1000.0)), -3.0103, 1e-4);
}

// Order 12 needs six sections, two more than a new filter has, so the cascade must grow before the
// design.
TEST (ButterworthFilter, HigherOrderGrowsTheCascadeAndLowerOrderResetsSpareSections)
{
    ButterworthFilter f;
    f.order = 12;
    f.designSections();
    EXPECT_EQ (f.designedSections, 6);
    EXPECT_EQ (f.sectionCount, 6);
    EXPECT_NEAR (20.0 * std::log10 (cascadeMagnitude (f, 1000.0)), -3.0103, 1e-4);

    // Fills the sections' histories, so that the zero found later in a spare section comes from a
    // reset and not from never having run.
    for (int i = 0; i < 10; ++i)
        (f.*f.processSample) (1.0);
    f.order = 2;
    f.designSections();
    EXPECT_EQ (f.designedSections, 1);
    EXPECT_EQ (f.sections[3]->structure.outputHistory[1], 0.0);

    // With order 0 no section is left to run, and samples pass through unchanged.
    f.order = 0;
    f.designSections();
    EXPECT_EQ ((f.*f.processSample) (0.25), 0.25);
}

} // namespace
