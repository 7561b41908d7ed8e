/*
 * Tests the behaviour of thirteen tone stacks modelled on particular amplifiers. A typed suite
 * runs the same checks on each class: defaults, ignored indices, deferred recomputation,
 * stability, pole positions, rate changes and gliding parameters. Individual tests then cover what
 * differs between models, such as pot tapers, switches, constant terms and fixed zeros. Most of
 * them build two filters through makeWith and compare their analog coefficients with sameAnalog,
 * so a knob or switch is judged by whether it changes the design. The pole and zero tests evaluate
 * the coefficient arrays as polynomials in s.
 */
#include "dsp/amps/tonestacks/DiezelDriftwoodTonestacks.h"
#include "dsp/amps/tonestacks/FenderHiwattTonestacks.h"
#include "dsp/amps/tonestacks/MarshallTonestacks.h"
#include "dsp/amps/tonestacks/MesaTonestacks.h"
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"
#include "dsp/circuit/KnobTapers.h"

#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

using namespace Norvex;

namespace
{
using Complex = std::complex<double>;

// The position in the list is the parameter index, and every call recomputes the coefficients. A
// list shorter than the parameter count leaves the remaining knobs at their default of 0.5.
template <typename F>
std::unique_ptr<F> makeWith (const std::vector<float>& knobs)
{
    auto filter = std::make_unique<F>();
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        filter->setParameter (i, knobs[static_cast<size_t> (i)], true);
    return filter;
}

// Compares without tolerance, which works because equal inputs pass through the same arithmetic. A
// NaN in either filter makes the result false, since NaN differs even from itself. The digital
// coefficients are not looked at.
template <typename F>
bool sameAnalog (const F& x, const F& y)
{
    for (int k = 0; k <= F::filterOrder; ++k)
        if (x.analogDenominator[k] != y.analogDenominator[k] || x.analogNumerator[k] != y.analogNumerator[k])
            return false;
    return true;
}

// Horner evaluation in ascending powers. The length comes from the array type, so this needs a
// real array and does not accept a pointer.
template <int N>
Complex evaluate (const double (&p)[N], Complex x)
{
    Complex sum = 0.0;
    for (int k = N; k-- > 0;)
        sum = sum * x + p[k];
    return sum;
}

/**
    Roots of a polynomial in ascending powers (Durand–Kerner on the polynomial rescaled to unit
    geometric-mean root size, which keeps coefficient spreads of 1e20 manageable).
*/
std::vector<Complex> rootsOf (const double* ascending, int degree)
{
    // The product of the roots has magnitude |a0 / an|, so its n-th root is their geometric mean
    // size. Both end coefficients must be non-zero. For s² + 5s + 4 the unit is 2 and the scaled
    // polynomial is x² + 2.5x + 1 with roots -0.5 and -2; multiplying by the unit at the end gives
    // -1 and -4.
    const double unit = std::pow (std::abs (ascending[0] / ascending[degree]), 1.0 / degree);
    std::vector<double> monic (static_cast<size_t> (degree + 1));
    for (int k = 0; k <= degree; ++k)
        monic[static_cast<size_t> (k)] =
            ascending[k] * std::pow (unit, k) / (ascending[degree] * std::pow (unit, degree));
    auto value = [&] (Complex x)
    {
        Complex sum = 0.0;
        for (int k = degree; k >= 0; --k)
            sum = sum * x + monic[static_cast<size_t> (k)];
        return sum;
    };
    std::vector<Complex> roots (static_cast<size_t> (degree));
    // The starting points are powers of one complex number that is neither real nor a root of
    // unity, so they are all distinct and not symmetric about the real axis. Two equal estimates
    // would make the product below zero.
    for (int i = 0; i < degree; ++i)
        roots[static_cast<size_t> (i)] = std::pow (Complex (0.4, 0.9), i);
    // Runs a fixed number of passes with no convergence test. Each root is updated in place, so
    // later roots in a pass already use the new values of earlier ones.
    for (int iteration = 0; iteration < 5000; ++iteration)
        for (int i = 0; i < degree; ++i)
        {
            Complex product = 1.0;
            for (int j = 0; j < degree; ++j)
                if (j != i)
                    product *= roots[static_cast<size_t> (i)] - roots[static_cast<size_t> (j)];
            roots[static_cast<size_t> (i)] -= value (roots[static_cast<size_t> (i)]) / product;
        }
    for (auto& r : roots)
        r *= unit;
    return roots;
}

// Carries no state; it exists to give the typed tests a class parameter. A tone stack added to the
// type list below gets all the common checks.
template <typename F>
class EveryNamedTonestack : public ::testing::Test
{
};

using NamedTonestackTypes =
    ::testing::Types<MarshallJTM45Tonestack, MarshallSL100Tonestack, DiezelHerbertCh2Tonestack,
                     DriftwoodPurpleNightmareCleanTonestack, DriftwoodPurpleNightmareLeadTonestack,
                     FenderHotRodDevilleTonestack, FenderTwinTonestack, HiwattCustom100DR103Tonestack,
                     MesaDualRectifier2ChOrangeTonestack, MesaDualRectifier2ChRedTonestack,
                     OrangeRockerverbCleanTonestack, OrangeRockerverbDirtyTonestack, SoldanoSLO100Tonestack>;
TYPED_TEST_SUITE (EveryNamedTonestack, NamedTonestackTypes);

} // namespace

TYPED_TEST (EveryNamedTonestack, ConstructionAtMidScaleAnd44100)
{
    TypeParam filter;
    EXPECT_EQ (filter.getSampleRate(), 44100.0f);
    EXPECT_EQ (filter.sourceResistance, 0.0);
    for (int i = 0; i < TypeParam::parameterCount; ++i)
        EXPECT_EQ (filter.getParameter (i), 0.5f);
    // No direct current reaches the output in any of these circuits. The positive constant term of
    // the denominator keeps the response at s = 0 defined, and rootsOf divides by a scale derived
    // from it.
    EXPECT_EQ (filter.analogNumerator[0], 0.0);
    EXPECT_GT (filter.analogDenominator[0], 0.0);
    EXPECT_DOUBLE_EQ (filter.digitalDenominator[0], 1.0);
}

TYPED_TEST (EveryNamedTonestack, OutOfRangeParameterIndicesAreIgnored)
{
    TypeParam filter;
    TypeParam reference;
    // Covers both sides of the valid range, with the first index past the end as the closest miss.
    // The source resistance is checked below as well, because a stray index must not reach fields
    // other than the knobs.
    filter.setParameter (-1, 0.9f, true);
    filter.setParameter (TypeParam::parameterCount, 0.9f, true);
    filter.setParameter (1000, 0.9f, false);
    for (int i = 0; i < TypeParam::parameterCount; ++i)
        EXPECT_EQ (filter.getParameter (i), 0.5f);
    EXPECT_TRUE (sameAnalog (filter, reference));
    EXPECT_EQ (filter.sourceResistance, 0.0);
}

TYPED_TEST (EveryNamedTonestack, StoringWithoutRecomputeWaitsForUpdateCoefficients)
{
    TypeParam filter;
    TypeParam reference;
    filter.setParameter (0, 0.9f, false);
    EXPECT_EQ (filter.getParameter (0), 0.9f);
    // The knob already reads back as 0.9 while the coefficients still belong to 0.5. This gap lets
    // several knobs be stored before one recomputation.
    EXPECT_TRUE (sameAnalog (filter, reference));
    filter.updateCoefficients();
    reference.setParameter (0, 0.9f, true);
    EXPECT_TRUE (sameAnalog (filter, reference));
}

TYPED_TEST (EveryNamedTonestack, ExtremeKnobsStayFiniteAndStable)
{
    for (float v : { 0.0f, 1.0f })
    {
        auto filter = makeWith<TypeParam> (std::vector<float> (TypeParam::parameterCount, v));
        for (int k = 0; k <= TypeParam::filterOrder; ++k)
        {
            EXPECT_TRUE (std::isfinite (filter->analogDenominator[k]));
            EXPECT_TRUE (std::isfinite (filter->digitalNumerator[k]));
        }
        // A passive network: the impulse response dies away.
        std::vector<double> impulse (44100);
        filter->getImpulseResponse (impulse.data(), static_cast<int> (impulse.size()), 44100.0f);
        EXPECT_LT (std::abs (impulse.back()), 1e-6) << "knobs at " << v;
        // Uses an assertion that ends the test at the first bad sample rather than reporting up to
        // 44100 of them.
        for (double x : impulse)
            ASSERT_TRUE (std::isfinite (x));
    }
}

TYPED_TEST (EveryNamedTonestack, PolesLieOnTheNegativeRealAxisLikeEveryRCNetwork)
{
    // Natural frequencies of a network of resistors and capacitors are real and negative; a
    // mistyped table coefficient or a wrong product would almost surely move some off the axis.
    const float settings[][6] = { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                                  { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
                                  { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
                                  { 0.2f, 0.8f, 0.35f, 0.9f, 0.6f, 0.1f },
                                  { 0.9f, 0.05f, 0.7f, 0.3f, 0.4f, 0.75f } };
    for (const auto& knobs : settings)
    {
        auto filter = makeWith<TypeParam> (std::vector<float> (knobs, knobs + TypeParam::parameterCount));
        const auto poles = rootsOf (filter->analogDenominator, TypeParam::filterOrder);
        for (const Complex& p : poles)
        {
            EXPECT_LT (p.real(), 0.0) << p;
            // The limit scales with the pole because the poles can lie decades apart: a pole at
            // -1e6 may have an imaginary part of 10, one at -10 only 1e-4.
            EXPECT_LE (std::abs (p.imag()), 1e-5 * std::abs (p)) << p;
        }
    }
}

TYPED_TEST (EveryNamedTonestack, AnalogCoefficientsDoNotDependOnTheRate)
{
    TypeParam filter;
    TypeParam reference;
    filter.setSampleRate (96000.0f);
    EXPECT_TRUE (sameAnalog (filter, reference));
    double expectedDenominator[TypeParam::filterOrder + 1];
    double expectedNumerator[TypeParam::filterOrder + 1];
    // The expected values start from a filter that stayed at 44.1 kHz. An exact match shows that
    // the new rate enters through the bilinear transform alone.
    bilinearTransform<TypeParam::filterOrder> (reference.analogDenominator, reference.analogNumerator,
                                               expectedDenominator, expectedNumerator, 96000.0f);
    for (int k = 0; k <= TypeParam::filterOrder; ++k)
    {
        EXPECT_EQ (filter.digitalDenominator[k], expectedDenominator[k]);
        EXPECT_EQ (filter.digitalNumerator[k], expectedNumerator[k]);
    }
}

TYPED_TEST (EveryNamedTonestack, SmootherGlidesToTheTargetsAndSettles)
{
    FilterParameterChangeSmoother<double, TypeParam> smoother (std::make_unique<TypeParam>());
    EXPECT_EQ (smoother.stepInterval, 1);
    for (int i = 0; i < TypeParam::parameterCount; ++i)
        smoother.setTarget (i, 0.9f);
    int steps = 0;
    // The step limit only ends the loop if the glide never settles; the exact count is checked
    // afterwards.
    while (smoother.gliding && steps < 10000)
    {
        smoother.processSample (0.0);
        ++steps;
    }
    // 1 % of the remaining 0.4 per step, one step per sample at 44.1 kHz: the first step within
    // 0.001 is the ceil(ln(0.001 / 0.4) / ln(0.99)) = 597th.
    EXPECT_EQ (steps, static_cast<int> (std::ceil (std::log (0.001 / 0.4) / std::log (0.99))));
    auto* filter = smoother.getFilter();
    TypeParam reference;
    for (int i = 0; i < TypeParam::parameterCount; ++i)
    {
        EXPECT_NEAR (filter->getParameter (i), 0.9f, 0.001f);
        // The glide may stop up to 0.001 short of the target, so the reference takes the values
        // actually reached instead of 0.9. Equality then shows that the last step left the
        // coefficients in line with the stored knobs.
        reference.setParameter (i, filter->getParameter (i), false);
    }
    reference.updateCoefficients();
    EXPECT_TRUE (sameAnalog (*filter, reference));
}

// The law is two straight lines meeting at (0.5, mid). With mid 0.15, a knob at 0.25 gives 0.25 ·
// 0.3 = 0.075, and one at 0.75 gives 0.25 · 1.7 + 0.15 = 0.575.
TEST (NamedTonestackTapers, TwoSegmentLawPutsMidValueAtHalfTravel)
{
    struct Case
    {
        float knob;
        float mid;
        float expected;
    };
    const Case cases[] = {
        { 0.5f, 0.15f, 0.15f }, { 0.25f, 0.15f, 0.075f }, { 0.0f, 0.15f, 0.0f }, { 1.0f, 0.15f, 1.0f },
        { 0.5f, 0.3f, 0.3f },   { 0.25f, 0.3f, 0.15f },   { 1.0f, 0.3f, 1.0f },  { 0.5f, 0.1f, 0.1f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (twoSegmentTaper (c.knob, c.mid), c.expected) << c.knob << " mid " << c.mid;
    EXPECT_NEAR (twoSegmentTaper (0.75f, 0.15f), 0.575f, 1e-7f);
    EXPECT_NEAR (twoSegmentTaper (0.75f, 0.3f), 0.65f, 1e-7f);
    // The single-precision slopes 1.8, 1.7 and 1.4 above half travel.
    EXPECT_EQ (twoSegmentTaper (0.75f, 0.1f), (0.75f + -0.5f) * 1.8f + 0.1f);
    EXPECT_EQ (twoSegmentTaper (0.75f, 0.15f), (0.75f + -0.5f) * 1.7f + 0.15f);
    EXPECT_EQ (twoSegmentTaper (0.75f, 0.3f), (0.75f + -0.5f) * 1.4f + 0.3f);
    // Mid value 0.1 is the shared ten-percent law.
    for (int i = 0; i <= 100; ++i)
    {
        const float k = static_cast<float> (i) / 100.0f;
        // Exact equality at 101 positions means either function can stand in for the other at
        // these knob values without changing a coefficient.
        EXPECT_EQ (twoSegmentTaper (k, 0.1f), applyKnobTaper (KnobTaperTenPercentAtMid, k)) << k;
    }
}

// The two ends of parameter 4 must give identical designs in both models, with the other knobs off
// centre.
TEST (FenderHiwattTonestacks, ParameterFourShapesNothing)
{
    EXPECT_TRUE (sameAnalog (*makeWith<FenderTwinTonestack> ({ 0.3f, 0.6f, 0.7f, 0.2f, 0.0f }),
                             *makeWith<FenderTwinTonestack> ({ 0.3f, 0.6f, 0.7f, 0.2f, 1.0f })));
    EXPECT_TRUE (sameAnalog (*makeWith<HiwattCustom100DR103Tonestack> ({ 0.3f, 0.6f, 0.7f, 0.2f, 0.0f }),
                             *makeWith<HiwattCustom100DR103Tonestack> ({ 0.3f, 0.6f, 0.7f, 0.2f, 1.0f })));
}

TEST (FenderHiwattTonestacks, ConstantTermsFollowTheResistivePaths)
{
    struct Case
    {
        std::vector<float> knobs;
        // Expected wiper fractions for bass, middle and treble. The float literals are deliberate
        // where a taper works in single precision: 0.15f exceeds 0.15 by about 6e-9, which times
        // 250 kΩ is 0.0015 and already more than the tolerance of 0.001.
        double x0, x1, x2;
    };
    // Twin: bass two-segment 0.15, middle linear, treble two-segment 0.3, all clamped.
    const Case twin[] = { { { 0.5f, 0.5f, 0.5f, 0.1f }, 0.15f, 0.5f, 0.3f },
                          { { 0.5f, 0.5f, 0.5f, 0.9f }, 0.15f, 0.5f, 0.3f },
                          { { 0.0f, 1.0f, 0.0f, 0.5f }, 0.005f, 0.995f, 0.005f },
                          { { 0.25f, 0.2f, 0.75f, 0.0f }, 0.075f, 0.2f, 0.65f } };
    for (const auto& c : twin)
    {
        const auto f = makeWith<FenderTwinTonestack> (c.knobs);
        // The constant term is a sum of resistances. In the first row it is 1000000 + 37500 + 5000
        // + 75000 = 1117500. The second row differs only in volume and expects the same sum, so
        // volume must not enter.
        EXPECT_NEAR (f->analogDenominator[0], 1000000.0 + 250000.0 * c.x0 + 10000.0 * c.x1 + 250000.0 * c.x2, 1e-3);
        const auto h = makeWith<FenderHotRodDevilleTonestack> (c.knobs);
        // Here only the bass pot contributes: 245000.01 + 37500 = 282500.01 at half travel.
        EXPECT_NEAR (h->analogDenominator[0], 245000.01 + 250000.0 * c.x0, 1e-3);
    }
    // Custom 100 DR103: knobs used unclamped, exactly 0 and 1 included.
    const Case hiwatt[] = { { { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0, 0.0, 0.0 },
                            { { 1.0f, 1.0f, 1.0f, 1.0f }, 1.0, 1.0, 1.0 },
                            { { 0.5f, 0.5f, 0.5f, 0.5f }, 0.1f, 0.5, 0.5 } };
    for (const auto& c : hiwatt)
    {
        const auto f = makeWith<HiwattCustom100DR103Tonestack> (c.knobs);
        EXPECT_NEAR (f->analogDenominator[0], 294004.01 + 500000.0 * c.x0 + 100000.0 * c.x1 + 250000.0 * c.x2, 1e-3);
        // The fixed 294004.01 keeps the term positive even with all pots at zero, which is what
        // allows this model to go without the 0.005 limit.
        EXPECT_GT (f->analogDenominator[0], 0.0);
    }
}

TEST (FenderHiwattTonestacks, StrayKnobValuesStayInsideTheTravel)
{
    using Hiwatt = HiwattCustom100DR103Tonestack;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values below the travel and NaN end at 0, values above it at 1. Without the NaN case, one
    // bad knob would spread through all the coefficients.
    EXPECT_TRUE (
        sameAnalog (*makeWith<Hiwatt> ({ -0.5f, nan, 1.5f, 7.0f }), *makeWith<Hiwatt> ({ 0.0f, 0.0f, 1.0f, 1.0f })));
    // Clamped models map a NaN knob to the bottom of the pot, like a knob at 0.
    EXPECT_TRUE (sameAnalog (*makeWith<FenderTwinTonestack> ({ nan, nan, nan, nan }),
                             *makeWith<FenderTwinTonestack> ({ 0.0f, 0.0f, 0.0f, 0.0f })));
}

TEST (DiezelDriftwoodTonestacks, HerbertNumeratorScalesWithTheVolumeFraction)
{
    const auto quiet = makeWith<DiezelHerbertCh2Tonestack> ({ 0.3f, 0.6f, 0.8f, 0.0f });
    const auto loud = makeWith<DiezelHerbertCh2Tonestack> ({ 0.3f, 0.6f, 0.8f, 0.5f });
    EXPECT_EQ (quiet->analogNumerator[0], 0.0);
    EXPECT_EQ (quiet->analogNumerator[1], 0.0);
    // Starts at 2 because the two lower terms are zero and have no ratio.
    for (int k = 2; k <= 4; ++k)
    {
        EXPECT_NE (quiet->analogNumerator[k], 0.0);
        // A volume of 0 is held at 0.005, so the ratio is about 100. The divisor is the float
        // value because 0.005f lies slightly below 0.005, which moves the ratio by about 2e-6 and
        // far beyond the tolerance.
        EXPECT_NEAR (loud->analogNumerator[k] / quiet->analogNumerator[k], 0.5 / static_cast<double> (0.005f), 1e-9);
    }
}

// The constant terms are already zero in every model. Where the linear term is zero too, the
// numerator starts at s² and the low end falls at 12 dB per octave instead of 6.
TEST (DiezelDriftwoodTonestacks, ZerosAtDirectCurrent)
{
    const DiezelHerbertCh2Tonestack herbert;
    const DriftwoodPurpleNightmareCleanTonestack clean;
    const DriftwoodPurpleNightmareLeadTonestack lead;
    EXPECT_EQ (herbert.analogNumerator[1], 0.0);
    EXPECT_EQ (lead.analogNumerator[1], 0.0);
    EXPECT_GT (clean.analogNumerator[1], 0.0);
}

TEST (MesaTonestacks, BypassSwitchShortsTheUpperVolumeLegAndOverridesTheShunt)
{
    using Orange = MesaDualRectifier2ChOrangeTonestack;
    // Closed at exactly 0.5: the shunt switch changes nothing.
    EXPECT_TRUE (sameAnalog (*makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f }),
                             *makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f })));
    // Open: the shunt switch adds its 100 kΩ at exactly 0.5.
    EXPECT_FALSE (sameAnalog (*makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.49f, 0.49f }),
                              *makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.49f })));
    // Only the side of the threshold matters: 0.5 and 1.0 are the same closed switch, 0.0 and 0.49
    // the same open one.
    EXPECT_TRUE (sameAnalog (*makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f }),
                             *makeWith<Orange> ({ 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.49f })));
}

TEST (MesaTonestacks, OrangeInputBranchCancelsAtItsPole)
{
    // About -148721 rad/s. Numerator and denominator both vanish there, so they share a factor
    // that cancels in the response.
    const Complex s (-1.0 / 6.7240082e-6, 0.0);
    // The three rows cover the bypass closed, the shunt closed with the bypass open, and both
    // switches open.
    for (const auto& knobs : std::vector<std::vector<float>> { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                                                               { 0.0f, 1.0f, 0.2f, 0.9f, 1.0f, 0.0f },
                                                               { 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f } })
    {
        const auto f = makeWith<MesaDualRectifier2ChOrangeTonestack> (knobs);
        const Complex den = evaluate (f->analogDenominator, s);
        const Complex num = evaluate (f->analogNumerator, s);
        // The coefficients have no natural scale, so the value 1 % away from the root serves as
        // the yardstick for what counts as zero.
        const Complex nearby = evaluate (f->analogDenominator, s * 1.01);
        EXPECT_LT (std::abs (den), 1e-9 * std::abs (nearby));
        EXPECT_LT (std::abs (num), 1e-9 * std::abs (evaluate (f->analogNumerator, s * 1.01)));
    }
}

TEST (OrangeSoldanoTonestacks, SloVolumeSelectPicksTheKnob)
{
    using Slo = SoldanoSLO100Tonestack;
    // Below 0.5, parameter 5 selects the volume at index 3, and from 0.5 upwards the one at index
    // 4. The unselected knob must have no effect.
    EXPECT_TRUE (sameAnalog (*makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.7f, 0.1f, 0.49f }),
                             *makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.7f, 0.9f, 0.0f })));
    EXPECT_TRUE (sameAnalog (*makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.1f, 0.7f, 0.5f }),
                             *makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.9f, 0.7f, 1.0f })));
    // The same 0.7 reached through either knob gives the same design, so both volumes share one
    // taper and one place in the circuit.
    EXPECT_TRUE (sameAnalog (*makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.7f, 0.1f, 0.0f }),
                             *makeWith<Slo> ({ 0.5f, 0.5f, 0.5f, 0.1f, 0.7f, 0.5f })));
}

TEST (OrangeSoldanoTonestacks, SloNumeratorKeepsTheFollowingStageZeros)
{
    for (const auto& knobs : std::vector<std::vector<float>> { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                                                               { 0.0f, 1.0f, 0.3f, 0.0f, 1.0f, 1.0f } })
    {
        const auto f = makeWith<SoldanoSLO100Tonestack> (knobs);
        // Roots of z0 + z1·s + z2·s².
        const double z0 = 2255572.3488267637, z1 = 6.941097764020047, z2 = 5.016331843645548e-7;
        // The discriminant is about 43.7 and therefore positive, so both zeros are real and can be
        // tested with a zero imaginary part.
        const double root = std::sqrt (z1 * z1 - 4.0 * z0 * z2);
        for (double zero : { (-z1 + root) / (2.0 * z2), (-z1 - root) / (2.0 * z2) })
        {
            const Complex s (zero, 0.0);
            EXPECT_LT (std::abs (evaluate (f->analogNumerator, s)),
                       1e-9 * std::abs (evaluate (f->analogNumerator, s * 1.01)));
        }
        // Pins the two zeros in rad/s, so a change to the three constants above shows up here even
        // if the numerator were changed along with them.
        EXPECT_NEAR ((-z1 + root) / (2.0 * z2), -332972.0, 1.0);
        EXPECT_NEAR ((-z1 - root) / (2.0 * z2), -1.35040e7, 100.0);
    }
}
