/*
 * Tests the sixth-order tone and volume filter by itself, mostly on its analog coefficients. Four
 * knobs determine numerator and denominator, from which the digital coefficients are derived for
 * the current sample rate. The checks compare coefficients with reference numbers, look at pole
 * positions, and evaluate the response in decibels at chosen frequencies, so a change in the
 * circuit equations shows up as a wrong number or a shifted curve.
 */
#include "dsp/pedals/lib/PolynomialRoots.h"
#include "dsp/pedals/lib/WayHugeSwollenPickleMKIIToneVolumeFilter.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

namespace
{
using corvane::test::analogResponseDb;
using NorvexLib::WayHugeSwollenPickleMKIIToneVolumeFilter;

// Field order matches parameter indices 0 to 3, which set relies on.
struct Knobs
{
    float voice, filter, scoop, loudness;
};

class ToneVolumeFilterTest : public ::testing::Test
{
protected:
    void set (Knobs knobs)
    {
        filter.setParameter (0, knobs.voice, true);
        filter.setParameter (1, knobs.filter, true);
        filter.setParameter (2, knobs.scoop, true);
        filter.setParameter (3, knobs.loudness, true);
    }

    // The denominator goes in first and the numerator second, and the result describes the analog
    // filter, independent of the sample rate.
    double responseDb (double hz) const
    {
        return analogResponseDb (filter.analogDenominator, filter.analogNumerator, 6, hz);
    }

    // Returned by value, so a snapshot taken before a knob moves stays as it was for the
    // comparison.
    std::array<double, 7> denominator() const
    {
        std::array<double, 7> a {};
        for (int i = 0; i < 7; ++i)
            a[size_t (i)] = filter.analogDenominator[i];
        return a;
    }

    WayHugeSwollenPickleMKIIToneVolumeFilter filter;
};

constexpr Knobs fuzzDefaults { 0.0f, 0.5f, 0.5f, 0.5f };

TEST_F (ToneVolumeFilterTest, CoefficientsAtTheFuzzDefaultsMatchTheCircuit)
{
    set (fuzzDefaults);
    const double a[] = { 91175297.95,   501193299.842, 152923230.768,  9905149.39951,
                         145452.011342, 326.44566041,  0.0265545478776 };
    const double b[] = { 0.0, 0.0, 0.0, -4224856.95758, -76775.9997785, -19.3646041111, -0.0131487102177 };
    // The tolerance scales with the expected value, as the coefficients span ten decades. For b0
    // to b2 it becomes 0: these must be exactly zero, so the numerator starts at s^3.
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (filter.analogDenominator[i], a[i], std::abs (a[i]) * 1e-9) << "a" << i;
        EXPECT_NEAR (filter.analogNumerator[i], b[i], std::abs (b[i]) * 1e-9) << "b" << i;
    }
}

TEST_F (ToneVolumeFilterTest, ConstructionStartsAtMidTravelAndTransformsAt44100)
{
    EXPECT_FLOAT_EQ (filter.getSampleRate(), 44100.0f);
    EXPECT_DOUBLE_EQ (filter.loadOhms, 10000.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (filter.getParameter (i), 0.5f);
    EXPECT_DOUBLE_EQ (filter.digitalDenominator[0], 1.0);
    // The numerator's first nonzero analog term is the third, and a nonzero digital one shows that
    // the transform has already run in the constructor.
    EXPECT_GT (std::abs (filter.digitalNumerator[3]), 0.0);
}

TEST_F (ToneVolumeFilterTest, ConstantTermAndPolesStayInTheLeftHalfPlaneAtEveryCorner)
{
    const float ends[] = { 0.0f, 0.5f, 1.0f };
    for (float v : ends)
        for (float f : ends)
            for (float k : ends)
            {
                // Loudness stays at 0.5 over the 27 combinations because it does not enter the
                // denominator, as the next test confirms.
                set ({ v, f, k, 0.5f });
                SCOPED_TRACE (testing::Message() << "voice " << v << " filter " << f << " scoop " << k);
                EXPECT_DOUBLE_EQ (filter.analogDenominator[0], 91175297.9500103);
                auto a = denominator();
                // Poles with negative real parts mean that the analog filter's response dies away
                // at each of these settings.
                for (const auto& pole : NorvexLib::getPolynomialRoots (a.data(), 6))
                    EXPECT_LT (pole.real(), 0.0);
                for (int i = 0; i < 7; ++i)
                {
                    EXPECT_TRUE (std::isfinite (filter.digitalDenominator[i]));
                    EXPECT_TRUE (std::isfinite (filter.digitalNumerator[i]));
                }
            }
}

TEST_F (ToneVolumeFilterTest, LoudnessScalesOnlyTheNumerator)
{
    set ({ 0.3f, 0.7f, 0.2f, 0.5f });
    const auto before = denominator();
    const double atHalf = responseDb (1000.0);

    filter.setParameter (3, 1.0f, true);
    EXPECT_EQ (denominator(), before);
    const double atFull = responseDb (1000.0);
    // Going from half to full Loudness roughly doubles the level, about 6 dB.
    EXPECT_NEAR (atFull - atHalf, 6.0, 0.3);

    filter.setParameter (3, 0.0f, true);
    EXPECT_EQ (denominator(), before);
    const double atZero = responseDb (1000.0);
    EXPECT_TRUE (std::isfinite (atZero));
    // At zero the output is some 100 dB down, a factor of 1e-5, but not gone: the numerator must
    // not vanish, or the level in decibels would be minus infinity.
    EXPECT_NEAR (atZero - atFull, -100.0, 6.0);
}

TEST_F (ToneVolumeFilterTest, ResponseShapeFollowsTheKnobs)
{
    struct Point
    {
        Knobs knobs;
        double hz, db, tolerance;
    };
    // With the other knobs at their defaults, Filter tilts the balance: at 0 it gives 0 dB at 50
    // Hz and -40 dB at 10 kHz, at 1 it gives -13 dB and 3 dB. Scoop moves the dip, deep at 1270 Hz
    // for 0 and near 324 Hz for 1, and Voice at 1 lifts the region around 300 Hz to -8 dB.
    const Point points[] = {
        { fuzzDefaults, 50.0, -6.0, 1.5 },
        { fuzzDefaults, 10000.0, -6.0, 1.5 },
        { fuzzDefaults, 385.0, -25.0, 2.0 },
        { { 0.0f, 0.0f, 0.5f, 0.5f }, 50.0, 0.0, 1.5 },
        { { 0.0f, 0.0f, 0.5f, 0.5f }, 10000.0, -40.0, 2.0 },
        { { 0.0f, 1.0f, 0.5f, 0.5f }, 50.0, -13.0, 1.5 },
        { { 0.0f, 1.0f, 0.5f, 0.5f }, 10000.0, 3.0, 1.5 },
        { { 0.0f, 0.5f, 0.0f, 0.5f }, 1270.0, -47.0, 3.0 },
        { { 0.0f, 0.5f, 1.0f, 0.5f }, 324.0, -21.0, 2.0 },
        { { 1.0f, 0.5f, 0.5f, 0.5f }, 300.0, -8.0, 2.0 },
    };
    for (const auto& point : points)
    {
        set (point.knobs);
        EXPECT_NEAR (responseDb (point.hz), point.db, point.tolerance)
            << "voice " << point.knobs.voice << " filter " << point.knobs.filter << " scoop " << point.knobs.scoop
            << " at " << point.hz << " Hz";
    }
}

TEST_F (ToneVolumeFilterTest, NotchSitsNear385HzAtTheDefaults)
{
    set (fuzzDefaults);
    double deepestHz = 0.0, deepestDb = 1e9;
    // Steps of 1 percent are about 4 Hz wide near 385 Hz, well inside the 25 Hz tolerance. The
    // starting level of 1e9 lets the first point win.
    for (double hz = 100.0; hz < 3000.0; hz *= 1.01)
        if (const double db = responseDb (hz); db < deepestDb)
        {
            deepestDb = db;
            deepestHz = hz;
        }
    EXPECT_NEAR (deepestHz, 385.0, 25.0);
}

TEST_F (ToneVolumeFilterTest, RateChangeKeepsTheAnalogCoefficientsAndRederivesTheDigitalOnes)
{
    set (fuzzDefaults);
    const auto analog = denominator();
    const double b3Before = filter.digitalNumerator[3];
    filter.setSampleRate (96000.0f);
    EXPECT_EQ (denominator(), analog);
    EXPECT_NE (filter.digitalNumerator[3], b3Before);
    // At 1 kHz, far below half of 96 kHz, the digital filter should follow the analog one closely,
    // hence the narrow 0.1 dB.
    EXPECT_NEAR (
        corvane::test::digitalResponseDb (filter.digitalDenominator, filter.digitalNumerator, 6, 1000.0, 96000.0),
        responseDb (1000.0), 0.1);
}
} // namespace
