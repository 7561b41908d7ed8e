/*
 * Checks a second-order filter through its coefficients and through its sample-by-sample output.
 * Most tests call design(), which fills in the parameters and computes the coefficients, and then
 * compare the response with closed-form values or with a second design. Changing a parameter
 * afterwards needs another computeCoefficients() call, which leaves the signal memory alone. The
 * typed tests run for float and for double samples, and the last test compares the two directly.
 */
#include "framework/dsp/VicanekFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{

using namespace Norvex;
using std::numbers::pi;

// Evaluates the transfer function on the unit circle, with z1 standing for one sample of delay.
// The leading denominator coefficient is taken as 1. At 0 Hz z1 is 1, so the result is |(b0 + b1 +
// b2) / (1 + a1 + a2)|; at half the sample rate z1 is -1. The frequency is in Hz and is related to
// the filter's own sampleRate field.
template <typename T>
double magnitude (const VicanekFilter<T>& f, double frequency)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * frequency / f.sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2));
}

// A magnitude of zero gives minus infinity here, so tests that expect a true zero use magnitude()
// instead.
template <typename T>
double magnitudeDb (const VicanekFilter<T>& f, double frequency)
{
    return 20.0 * std::log10 (magnitude (f, frequency));
}

// Sets the parameters first and computes the coefficients last, since they are derived from the
// fields. Output gain, mix and the numerator choice keep their defaults; a test that changes them
// must compute again.
template <typename T>
VicanekFilter<T> design (int type, float frequency, float q, float gain, float rate)
{
    VicanekFilter<T> f;
    f.sampleRate = rate;
    f.frequency = frequency;
    f.q = q;
    f.gain = gain;
    f.type = type;
    f.computeCoefficients();
    return f;
}

// Holds no state; it exists so that the tests below are instantiated once for each sample type.
template <typename T>
class VicanekFilterTyped : public ::testing::Test
{
};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (VicanekFilterTyped, SampleTypes);

// One point on a response curve: the design parameters, the frequency in Hz at which to probe it,
// and the expected level. Tolerances are tight at the corner or centre frequency of the matched
// designs and wide where the table gives a rounded or approximate level.
struct MagnitudeCase
{
    const char* what;
    int type;
    float frequency;
    float q;
    float gain;
    float rate;
    double probe;
    // A gain of 4 is 20 log10 (4) = 12.04 dB. For low-pass and high-pass the level at the corner
    // is q itself, so 0.7071 gives -3.01 dB and 2 gives 6.02 dB.
    double expectedDb;
    double toleranceDb;
};

// Response magnitudes the design promises (matching points) and the cabinets' documented values.
const std::vector<MagnitudeCase> magnitudeCases {
    { "low-pass DC", 0, 1000.0f, 0.707f, 1.0f, 48000.0f, 0.0, 0.0, 1e-9 },
    { "low-pass at corner equals q", 0, 1000.0f, 0.707f, 1.0f, 48000.0f, 1000.0, 20.0 * std::log10 (0.707f), 1e-6 },
    { "high-pass at corner equals q", 1, 1000.0f, 0.707f, 1.0f, 48000.0f, 1000.0, 20.0 * std::log10 (0.707f), 1e-6 },
    { "band-pass q 0.3 at centre", 2, 1000.0f, 0.3f, 1.0f, 48000.0f, 1000.0, 0.0, 1e-6 },
    { "band-pass q 0.707 at centre", 2, 1000.0f, 0.707f, 1.0f, 48000.0f, 1000.0, 0.0, 1e-6 },
    { "band-pass q 10 at centre", 2, 3000.0f, 10.0f, 1.0f, 48000.0f, 3000.0, 0.0, 1e-6 },
    { "peak gain 2 at centre", 3, 1000.0f, 0.707f, 2.0f, 48000.0f, 1000.0, 20.0 * std::log10 (2.0), 1e-6 },
    { "symmetric peak gain 2 at centre", 4, 1000.0f, 0.707f, 2.0f, 48000.0f, 1000.0, 20.0 * std::log10 (2.0), 1e-6 },
    { "cabinet low-pass -3 dB", 0, 1000.0f, 0.7071f, 1.0f, 44100.0f, 1000.0, -3.01, 0.01 },
    { "cabinet low-pass flat below", 0, 1000.0f, 0.7071f, 1.0f, 44100.0f, 20.0, 0.0, 0.01 },
    { "cabinet low-pass at 20 kHz", 0, 1000.0f, 0.7071f, 1.0f, 44100.0f, 20000.0, -50.0, 3.0 },
    { "cabinet high-pass -3 dB at 10 Hz", 1, 10.0f, 0.7071f, 1.0f, 44100.0f, 10.0, -3.01, 0.01 },
    { "cabinet high-pass flat at 100 Hz", 1, 10.0f, 0.7071f, 1.0f, 44100.0f, 100.0, 0.0, 0.01 },
    { "cabinet high-pass flat at 10 kHz", 1, 10.0f, 0.7071f, 1.0f, 44100.0f, 10000.0, 0.0, 0.01 },
    { "high-pass q 2 resonance", 1, 1000.0f, 2.0f, 1.0f, 44100.0f, 1000.0, 6.02, 0.01 },
    { "band-pass q 2 centre", 2, 1000.0f, 2.0f, 1.0f, 44100.0f, 1000.0, 0.0, 0.01 },
    { "peak gain 4", 3, 1000.0f, 1.0f, 4.0f, 44100.0f, 1000.0, 12.04, 0.01 },
    { "peak gain 1/4", 3, 1000.0f, 1.0f, 0.25f, 44100.0f, 1000.0, -12.04, 0.01 },
    { "symmetric peak gain 4", 4, 1000.0f, 1.0f, 4.0f, 44100.0f, 1000.0, 12.04, 0.01 },
    { "symmetric peak gain 1/4", 4, 1000.0f, 1.0f, 0.25f, 44100.0f, 1000.0, -12.04, 0.01 },
    { "high shelf corner", 7, 1000.0f, 0.7071f, 4.0f, 44100.0f, 1000.0, 6.02, 0.01 },
    { "high shelf shelved side", 7, 1000.0f, 0.7071f, 4.0f, 44100.0f, 20000.0, 12.04, 0.05 },
    { "high shelf other side", 7, 1000.0f, 0.7071f, 4.0f, 44100.0f, 20.0, 0.0, 0.01 },
    { "low shelf corner", 8, 1000.0f, 0.7071f, 4.0f, 44100.0f, 1000.0, 6.02, 0.01 },
    { "low shelf shelved side", 8, 1000.0f, 0.7071f, 4.0f, 44100.0f, 20.0, 12.04, 0.01 },
    { "low shelf other side", 8, 1000.0f, 0.7071f, 4.0f, 44100.0f, 20000.0, 0.0, 0.05 },
    { "cabinet default low-pass at 5 kHz", 0, 22000.0f, 0.7071f, 1.0f, 44100.0f, 5000.0, -0.1, 0.1 },
    { "cabinet default low-pass at 20 kHz", 0, 22000.0f, 0.7071f, 1.0f, 44100.0f, 20000.0, -2.8, 0.2 },
    { "first-order high shelf DC", 5, 1000.0f, 0.7071f, 3.0f, 48000.0f, 0.0, 0.0, 1e-9 },
    { "first-order low shelf DC", 6, 1000.0f, 0.7071f, 3.0f, 48000.0f, 0.0, 20.0 * std::log10 (3.0), 1e-6 },
    { "first-order high shelf top", 5, 1000.0f, 0.7071f, 3.0f, 48000.0f, 24000.0, 20.0 * std::log10 (3.0), 0.25 },
    { "first-order low shelf top", 6, 1000.0f, 0.7071f, 3.0f, 48000.0f, 24000.0, 0.0, 0.25 },
};

TYPED_TEST (VicanekFilterTyped, MagnitudesAtChosenFrequencies)
{
    for (const auto& c : magnitudeCases)
    {
        SCOPED_TRACE (c.what);
        const auto f = design<TypeParam> (c.type, c.frequency, c.q, c.gain, c.rate);
        EXPECT_NEAR (magnitudeDb (f, c.probe), c.expectedDb, c.toleranceDb);
    }
}

TYPED_TEST (VicanekFilterTyped, HighPassHasNoDcAndLowPassHasNoSecondZero)
{
    const auto hp = design<TypeParam> (1, 1000.0f, 0.707f, 1.0f, 48000.0f);
    // Compared as a plain magnitude, because the logarithm of zero has no finite value.
    EXPECT_NEAR (magnitude (hp, 0.0), 0.0, 1e-12);
    const auto lp = design<TypeParam> (0, 1000.0f, 0.707f, 1.0f, 48000.0f);
    EXPECT_EQ (lp.b2, 0.0);
}

TYPED_TEST (VicanekFilterTyped, UnityPeakIsTransparent)
{
    for (int type : { 3, 4 })
    {
        const auto f = design<TypeParam> (type, 1000.0f, 0.707f, 1.0f, 48000.0f);
        for (double probe : { 0.0, 100.0, 1000.0, 5000.0, 20000.0, 24000.0 })
            EXPECT_NEAR (magnitude (f, probe), 1.0, 1e-9) << type << " " << probe;
    }
}

TYPED_TEST (VicanekFilterTyped, PeakCutMirrorsBoost)
{
    for (int type : { 3, 4 })
    {
        // The gains 2 and 0.5 are reciprocal, so their levels in dB should differ in sign alone.
        const auto boost = design<TypeParam> (type, 1000.0f, 1.0f, 2.0f, 48000.0f);
        const auto cut = design<TypeParam> (type, 1000.0f, 1.0f, 0.5f, 48000.0f);
        for (double probe : { 0.0, 300.0, 1000.0, 3000.0 })
            EXPECT_NEAR (magnitudeDb (boost, probe), -magnitudeDb (cut, probe), 0.05) << type << " " << probe;
    }
}

TYPED_TEST (VicanekFilterTyped, PeakPoleQualityFactors)
{
    struct Case
    {
        int type;
        float gain;
        // The q that a low-pass needs to have the same poles as the peak. With the peak's q at 1,
        // type 3 follows the square root of the gain: 4 gives 2 and 0.25 gives 0.5. Type 4 gives 1
        // for the boost and 0.25 for the cut.
        float poleQ;
    };
    for (const Case c :
         { Case { 3, 4.0f, 2.0f }, Case { 4, 4.0f, 1.0f }, Case { 3, 0.25f, 0.5f }, Case { 4, 0.25f, 0.25f } })
    {
        SCOPED_TRACE (c.type);
        const auto peak = design<TypeParam> (c.type, 1000.0f, 1.0f, c.gain, 44100.0f);
        // A low-pass serves as the reference because its q goes straight into its poles, so equal
        // a1 and a2 mean equal pole frequency and quality factor.
        const auto poles = design<TypeParam> (0, 1000.0f, c.poleQ, 1.0f, 44100.0f);
        EXPECT_NEAR (peak.a1, poles.a1, 1e-12);
        EXPECT_NEAR (peak.a2, poles.a2, 1e-12);
    }
    // The gain-dependent bandwidth is the wider one, for boost and cut.
    for (float gain : { 4.0f, 0.25f })
    {
        const auto narrow = design<TypeParam> (3, 1000.0f, 1.0f, gain, 44100.0f);
        const auto wide = design<TypeParam> (4, 1000.0f, 1.0f, gain, 44100.0f);
        EXPECT_GT (std::abs (magnitudeDb (wide, 2500.0)), std::abs (magnitudeDb (narrow, 2500.0))) << gain;
    }
}

TYPED_TEST (VicanekFilterTyped, LowQualityFactorGivesRealPoles)
{
    const auto f = design<TypeParam> (0, 1000.0f, 0.3f, 1.0f, 48000.0f);
    // The discriminant of z * z + a1 * z + a2: zero or above means that both poles are real. An
    // analog second-order section reaches that state when q is 0.5 or less, and 0.3 lies clearly
    // below it.
    EXPECT_GE (f.a1 * f.a1 - 4.0 * f.a2, 0.0);
    EXPECT_NEAR (magnitude (f, 0.0), 1.0, 1e-9);
    EXPECT_NEAR (magnitude (f, 1000.0), 0.3, 1e-6);
}

TYPED_TEST (VicanekFilterTyped, FrequencyLimits)
{
    // For these types the frequency stops at 0.7 times the sample rate: 0.7 * 48000 = 33600, so a
    // request for 40000 must give the very same coefficients. The limit lies above half the sample
    // rate.
    for (int type = 0; type <= 6; ++type)
    {
        const auto high = design<TypeParam> (type, 40000.0f, 0.707f, 2.0f, 48000.0f);
        const auto limit = design<TypeParam> (type, 33600.0f, 0.707f, 2.0f, 48000.0f);
        EXPECT_EQ (high.a1, limit.a1) << type;
        EXPECT_EQ (high.b0, limit.b0) << type;
        EXPECT_EQ (high.b1, limit.b1) << type;
    }
    // The shelves have a lower limit. At a rate of 96000 a request for 30000 already behaves like
    // 22000, although 0.7 * 96000 would be 67200.
    for (int type : { 7, 8 })
    {
        const auto high = design<TypeParam> (type, 30000.0f, 0.707f, 2.0f, 96000.0f);
        const auto limit = design<TypeParam> (type, 22000.0f, 0.707f, 2.0f, 96000.0f);
        EXPECT_EQ (high.a1, limit.a1) << type;
        EXPECT_EQ (high.b0, limit.b0) << type;
        EXPECT_EQ (high.b2, limit.b2) << type;
    }
}

TYPED_TEST (VicanekFilterTyped, ProcessingIsTheDirectFormOneRecurrence)
{
    auto f = design<TypeParam> (3, 2000.0f, 1.5f, 3.0f, 48000.0f);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int n = 0; n < 64; ++n)
    {
        // A sine with an extra 1 on the first sample, so that the filter receives a sudden step as
        // well as a steady tone.
        const TypeParam x = static_cast<TypeParam> (std::sin (0.37 * n) + (n == 0 ? 1.0 : 0.0));
        // The reference runs in double for both sample types, and the unrounded y is what feeds
        // back. The comparison is exact, so regrouping these terms could change the last bit and
        // fail the test.
        const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
        // The older value has to be moved before the newer one is overwritten, otherwise both
        // delays would hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        EXPECT_EQ (f.processSample (x), static_cast<TypeParam> (y)) << n;
    }
}

TYPED_TEST (VicanekFilterTyped, RedesignKeepsTheMemory)
{
    auto f = design<TypeParam> (0, 1000.0f, 0.707f, 1.0f, 48000.0f);
    for (int n = 0; n < 10; ++n)
        f.processSample (TypeParam (1));
    // Ten samples of 1 have left a nonzero output in the memory, so a redesign that cleared it
    // would be noticed. Keeping it lets a parameter change during playback without restarting the
    // filter from silence.
    const double y1 = f.y1;
    f.frequency = 3000.0f;
    f.computeCoefficients();
    EXPECT_EQ (f.y1, y1);
    f.reset();
    EXPECT_EQ (f.x1, 0.0);
    EXPECT_EQ (f.y2, 0.0);
}

TYPED_TEST (VicanekFilterTyped, OutputGainScalesOnlyTheFilteredShare)
{
    auto f = design<TypeParam> (0, 1000.0f, 0.707f, 1.0f, 48000.0f);
    f.outputGain = 0.5f;
    f.mix = 0.5f;
    // Needed after setting the output gain, which is multiplied into the numerator when
    // coefficients are computed; FreeNumeratorIsKeptAndScaled shows this.
    f.computeCoefficients();
    TypeParam out = 0;
    for (int n = 0; n < 48000; ++n)
        out = f.processSample (TypeParam (1));
    // After 48000 samples of 1 the low-pass has settled at its DC gain of 1. The filtered share
    // gives 0.5 * 0.5 = 0.25 and the unfiltered share 0.5 * 1 = 0.5, together 0.75. Had the gain
    // applied to both shares, the sum would be 0.5.
    EXPECT_NEAR (static_cast<double> (out), 0.75, 1e-6);

    // `level` is the same field as `outputGain`, `responseType` the same as `type`.
    f.level = 0.25f;
    EXPECT_EQ (f.outputGain, 0.25f);
    f.responseType = VicanekFilter<TypeParam>::HighPass;
    EXPECT_EQ (f.type, 1);
}

TYPED_TEST (VicanekFilterTyped, FreeNumeratorIsKeptAndScaled)
{
    VicanekFilter<TypeParam> f;
    f.type = 9;
    f.b0 = 1.0;
    f.b1 = 0.5;
    f.b2 = 0.25;
    f.outputGain = 2.0f;
    // The static overload, which takes the filter as its argument. Type 9 takes the numerator from
    // the caller and multiplies it by the output gain of 2, while the poles still come from
    // frequency and q.
    VicanekFilter<TypeParam>::computeCoefficients (f);
    EXPECT_EQ (f.b0, 2.0);
    EXPECT_EQ (f.b1, 1.0);
    EXPECT_EQ (f.b2, 0.5);
    const auto poles = design<TypeParam> (0, f.frequency, f.q, 1.0f, f.sampleRate);
    EXPECT_EQ (f.a1, poles.a1);
}

TYPED_TEST (VicanekFilterTyped, AlternativeNumeratorsMatchThePrototypeAtNyquist)
{
    // Analog prototypes evaluated at the Nyquist frequency, with u = fs / 2 / f.
    const double rate = 44100.0;
    const double frequency = 1000.0;
    const double u = rate / 2.0 / frequency;
    // The size of s * s + s / q + 1 at s = j * u, where u is the frequency relative to the corner.
    // Here u is 22050 / 1000 = 22.05.
    auto denominator = [u] (double q) { return std::sqrt ((1.0 - u * u) * (1.0 - u * u) + u * u / (q * q)); };

    struct Case
    {
        int type;
        float q;
        double atDc;
        double atNyquist;
    };
    // The numerators of the prototypes at s = j * u are 1 for the low-pass, u * u for the
    // high-pass and u / q for the band-pass, whose q of 2 appears as u / 2.
    for (const Case c : { Case { 0, 0.7071f, 1.0, 1.0 / denominator (0.7071f) },
                          Case { 1, 0.7071f, 0.0, u * u / denominator (0.7071f) },
                          Case { 2, 2.0f, 0.0, (u / 2.0) / denominator (2.0f) } })
    {
        SCOPED_TRACE (c.type);
        auto f = design<TypeParam> (c.type, static_cast<float> (frequency), c.q, 1.0f, static_cast<float> (rate));
        // The flag is read when coefficients are computed, so the design has to run a second time.
        f.altNumerator = true;
        f.computeCoefficients();
        EXPECT_NEAR (magnitude (f, 0.0), c.atDc, 1e-12);
        EXPECT_NEAR (magnitude (f, rate / 2.0), c.atNyquist, 1e-9 * std::max (1.0, c.atNyquist));
        // The alternative numerators are exact at DC and at half the sample rate; at the corner
        // they come merely within half a decibel of the nominal level.
        EXPECT_NEAR (magnitudeDb (f, frequency), 20.0 * std::log10 (c.type == 2 ? 1.0 : c.q), 0.5);
    }
}

TEST (VicanekFilter, FloatAndDoubleAgreeOnTheMatchedTypes)
{
    for (int type = 0; type <= 6; ++type)
    {
        const auto d = design<double> (type, 1500.0f, 0.9f, 2.5f, 44100.0f);
        const auto f = design<float> (type, 1500.0f, 0.9f, 2.5f, 44100.0f);
        // Exact equality holds because the float filter also computes and stores these
        // coefficients in double.
        EXPECT_EQ (d.a1, f.a1) << type;
        EXPECT_EQ (d.b0, f.b0) << type;
        EXPECT_EQ (d.b2, f.b2) << type;
    }
    // The cookbook shelves are designed in the sample type: equal to single-precision rounding.
    for (int type : { 7, 8 })
    {
        const auto d = design<double> (type, 1500.0f, 0.9f, 2.5f, 44100.0f);
        const auto f = design<float> (type, 1500.0f, 0.9f, 2.5f, 44100.0f);
        EXPECT_NEAR (d.b0, f.b0, 1e-5) << type;
        EXPECT_NEAR (d.a1, f.a1, 1e-5) << type;
        // Coefficients are stored in double even in the float filter. The round trip through float
        // leaves b0 unchanged because the value was already rounded to single precision during the
        // design.
        EXPECT_EQ (static_cast<double> (static_cast<float> (f.b0)), f.b0) << type;
    }
}

} // namespace
