/*
 * Feeds the equaliser normalised parameter values from 0 to 1 and checks the outcome in one of two
 * ways. Some tests read a band's coefficients, frequency, Q or history through getBand; others
 * measure the level of a processed impulse at one frequency. Parameters are set before the
 * measurement, which resets the equaliser first, so the settings have to survive a reset while the
 * filter history does not. The later tests cover bypass, empty blocks and the resting state that
 * lets silence be skipped.
 */
#include "dsp/amps/core/CorvaneEq.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

using namespace Norvex;

namespace
{
using std::numbers::pi;

/** Magnitude in dB at hz of the equaliser's processed impulse response (from zero state). */
double processedMagnitudeDb (CorvaneEq& eq, double hz, double rate, int length = 1 << 16)
{
    // Clears the history left by earlier audio, which would otherwise be added to the impulse
    // response.
    eq.reset();
    std::vector<double> buffer (length, 0.0);
    buffer[0] = 1.0;
    corvane::test::processInBlocks (buffer, 512,
                                    [&] (double* data, int n) { eq.processDoubleLayout0 (data, data, n); });
    std::complex<double> sum (0.0);
    const double w = 2.0 * pi * hz / rate;
    // Sums one Fourier term directly at hz instead of using an FFT, so the frequency need not fall
    // on a bin: 1000 Hz at 88200 Hz would lie at bin 743.04 of 65536. The response must have died
    // away within length samples, or the cut-off tail skews the result.
    for (int n = 0; n < length; ++n)
        sum += buffer[n] * std::polar (1.0, -w * n);
    return 20.0 * std::log10 (std::abs (sum));
}

std::unique_ptr<CorvaneEq> makeEq (float rate)
{
    auto eq = std::make_unique<CorvaneEq>();
    eq->setSampleRate (rate);
    eq->setBlockSize (512);
    return eq;
}

// Inverts a linear parameter range: 100 Hz in 10 to 400 gives 90 / 390, about 0.231. Nothing is
// clamped, so plain must lie inside the range, and the two limits must differ.
float normalised (float plain, float minimum, float maximum)
{
    return (plain - minimum) / (maximum - minimum);
}
} // namespace

TEST (CorvaneEq, ConstructionDeclaresAndAppliesTheDefaults)
{
    CorvaneEq eq;
    struct Case
    {
        int index;
        const char* name;
        float value;
    };
    const Case cases[] = { { 0, "Status", 1.0f },    { 1, "HPF Freq", 0.0f },    { 2, "LSF Freq", 0.0f },
                           { 3, "LSF Gain", 0.5f },  { 4, "Peak 1 Freq", 0.5f }, { 5, "Peak 1 Gain", 0.5f },
                           { 6, "Peak 1 Q", 0.5f },  { 7, "Peak 2 Freq", 0.5f }, { 8, "Peak 2 Gain", 0.5f },
                           { 9, "Peak 2 Q", 0.5f },  { 10, "HSF Freq", 1.0f },   { 11, "HSF Gain", 0.5f },
                           { 12, "LPF Freq", 1.0f }, { 13, "Level", 0.5f } };
    for (const Case& c : cases)
    {
        EXPECT_EQ (eq.getParameterValue (c.index), c.value) << c.name;
        EXPECT_TRUE (eq.getParameter (c.index)->name == String (c.name)) << c.name;
    }
    // The plain values follow from the defaults above through linear ranges: Peak 2 at 0.5 of 1000
    // to 22000 Hz is 11500 Hz, and Q at 0.5 of 0.1 to 5 is 2.55.
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::HighPassBand).frequency, 10.0f);
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::Peak1Band).frequency, 2020.0f);
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::Peak1Band).q, 2.55f);
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::Peak2Band).frequency, 11500.0f);
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::HighShelfBand).frequency, 22000.0f);
    EXPECT_FLOAT_EQ (eq.getBand (CorvaneEq::LowPassBand).frequency, 22000.0f);
    EXPECT_EQ (eq.getBand (CorvaneEq::LowPassBand).q, 0.70710677f);
    EXPECT_EQ (eq.getLevel(), 1.0);
}

TEST (CorvaneEq, DefaultMagnitudes)
{
    struct Case
    {
        float rate;
        double hz, db, tolerance;
    };
    // The default corners are already audible at the edges. A second-order high-pass at 10 Hz with
    // Q 0.707 has a gain of 1 / sqrt(1 + (10/20)^4) at 20 Hz, which is -0.26 dB. The 22 kHz
    // low-pass loses more at the 44100 Hz rate than at 88200 Hz, hence separate rows per rate.
    const Case cases[] = {
        { 88200.0f, 50.0, 0.0, 0.02 },       { 88200.0f, 500.0, 0.0, 0.02 },      { 88200.0f, 5000.0, 0.0, 0.02 },
        { 88200.0f, 20.0, -0.26, 0.011 },    { 88200.0f, 20000.0, -2.27, 0.011 }, { 44100.0f, 10000.0, -0.53, 0.011 },
        { 44100.0f, 20000.0, -2.84, 0.011 },
    };
    for (const Case& c : cases)
    {
        auto eq = makeEq (c.rate);
        EXPECT_NEAR (processedMagnitudeDb (*eq, c.hz, c.rate), c.db, c.tolerance)
            << c.rate << " Hz rate, " << c.hz << " Hz";
    }
}

TEST (CorvaneEq, PeakingBandAtOneKilohertz)
{
    struct Case
    {
        float gainDb;
        double hz, db;
    };
    // Cuts must mirror boosts, and 500 and 2000 Hz sit one octave either side of the centre. With
    // A = 10^(12/40), about 1.995, and Q 1, the squared analog gain at half the centre is (0.5625
    // + 0.995) / (0.5625 + 0.0628), about 2.49 or 3.96 dB.
    const Case cases[] = { { 12.0f, 1000.0, 12.0 },   { 12.0f, 500.0, 3.96 },   { 12.0f, 2000.0, 3.96 },
                           { -12.0f, 1000.0, -12.0 }, { -12.0f, 500.0, -3.96 }, { -12.0f, 2000.0, -3.96 } };
    for (const Case& c : cases)
    {
        auto eq = makeEq (88200.0f);
        // 1000 Hz is the bottom of this range, so the value passed is 0; a gain of +12 dB becomes
        // 30 / 36, about 0.833.
        eq->setParameter (7, normalised (1000.0f, 1000.0f, 22000.0f));
        eq->setParameter (9, normalised (1.0f, 0.1f, 5.0f));
        eq->setParameter (8, normalised (c.gainDb, -18.0f, 18.0f));
        EXPECT_NEAR (processedMagnitudeDb (*eq, c.hz, 88200.0), c.db, 0.02) << c.gainDb << " dB at " << c.hz;
    }
}

TEST (CorvaneEq, ShelvesAndCornerBands)
{
    auto eq = makeEq (88200.0f);
    eq->setParameter (2, normalised (200.0f, 40.0f, 1000.0f));
    eq->setParameter (3, normalised (6.0f, -18.0f, 18.0f));
    eq->setParameter (10, normalised (2000.0f, 800.0f, 22000.0f));
    eq->setParameter (11, normalised (6.0f, -18.0f, 18.0f));
    // 6 dB as a linear factor: 10^(6/20), about 1.995.
    const double g = std::pow (10.0, 0.3);
    const VicanekFilter<double>& low = eq->getBand (CorvaneEq::LowShelfBand);
    const VicanekFilter<double>& high = eq->getBand (CorvaneEq::HighShelfBand);
    // Setting z to 1 gives the gain at DC and setting it to -1 gives the gain at half the sample
    // rate. The short form without b2 and a2 fits a first-order shelf only.
    EXPECT_NEAR ((low.b0 + low.b1) / (1.0 + low.a1), g, 1e-5) << "low shelf at DC";
    EXPECT_NEAR ((high.b0 + high.b1) / (1.0 + high.a1), 1.0, 1e-9) << "high shelf at DC";
    EXPECT_NEAR (std::abs ((high.b0 - high.b1) / (1.0 - high.a1)), g, 0.1) << "high shelf near the top";

    // Each corner gets a fresh equaliser, so the boosted shelves above cannot shift the reading.
    // At its own frequency a filter with Q 0.707 passes half the power, which is -3.01 dB.
    auto corners = makeEq (88200.0f);
    corners->setParameter (1, normalised (100.0f, 10.0f, 400.0f));
    EXPECT_NEAR (processedMagnitudeDb (*corners, 100.0, 88200.0), -3.01, 0.02);
    auto lowPass = makeEq (88200.0f);
    lowPass->setParameter (12, normalised (4000.0f, 2000.0f, 22000.0f));
    EXPECT_NEAR (processedMagnitudeDb (*lowPass, 4000.0, 88200.0), -3.01, 0.02);
}

TEST (CorvaneEq, ZeroDecibelBandsAreFlat)
{
    auto eq = makeEq (44100.0f);
    eq->setParameter (1, 0.0f);
    for (int index : { 4, 7 })
        eq->setParameter (index, 0.3f);
    eq->setParameter (6, 1.0f);
    eq->setParameter (9, 0.0f);
    // The gain parameters 3 and 5 are left at 0.5, the middle of -18 to 18 dB, so these two bands
    // have 0 dB whatever their frequency or Q.
    const VicanekFilter<double>& peak = eq->getBand (CorvaneEq::Peak1Band);
    const VicanekFilter<double>& shelf = eq->getBand (CorvaneEq::LowShelfBand);
    for (double w : { 0.01, 0.3, 1.0, 2.5 })
    {
        // Here z holds the one-sample delay, z to the power -1, so the polynomials below run in
        // rising powers of it.
        const std::complex<double> z = std::polar (1.0, -w);
        for (const VicanekFilter<double>* band : { &peak, &shelf })
        {
            const auto h = (band->b0 + band->b1 * z + band->b2 * z * z) / (1.0 + band->a1 * z + band->a2 * z * z);
            EXPECT_NEAR (std::abs (h), 1.0, 1e-9) << w;
        }
    }
}

TEST (CorvaneEq, LevelParameter)
{
    struct Case
    {
        float value;
        double gain;
    };
    const Case cases[] = { { 1.0f, std::pow (10.0, 18.0 / 20.0) },
                           { 0.0f, std::pow (10.0, -18.0 / 20.0) },
                           { 0.5f, 1.0 } };
    for (const Case& c : cases)
    {
        CorvaneEq eq;
        eq.setParameter (13, c.value);
        EXPECT_NEAR (eq.getLevel(), c.gain, 1e-6) << c.value;
        // The gain is held as a double but must carry a single-precision value, so a round trip
        // through float changes nothing. Near 7.94 floats lie about 4.8e-7 apart, which the 1e-6
        // tolerance above allows for.
        EXPECT_EQ (eq.getLevel(), static_cast<double> (static_cast<float> (eq.getLevel())));
    }
}

TEST (CorvaneEq, FrequencyRatioIsClampedAtSevenTenths)
{
    CorvaneEq clamped;
    // The default low-pass at 22000 Hz would be 0.733 of this rate, above the limit, so it must
    // end up with the coefficients of 21000 Hz.
    clamped.setSampleRate (30000.0f);
    CorvaneEq reference;
    reference.setSampleRate (30000.0f);
    reference.setParameter (12, normalised (21000.0f, 2000.0f, 22000.0f)); // exactly 0.7 of the rate
    EXPECT_NEAR (clamped.getBand (CorvaneEq::LowPassBand).a1, reference.getBand (CorvaneEq::LowPassBand).a1, 1e-6);
    CorvaneEq unclamped;
    const float ratio = 22000.0f / 44100.0f;
    EXPECT_LT (ratio, 0.7f);
    EXPECT_NE (unclamped.getBand (CorvaneEq::LowPassBand).a1, reference.getBand (CorvaneEq::LowPassBand).a1);
}

TEST (CorvaneEq, StatusBypassesAndResumes)
{
    auto eq = makeEq (44100.0f);
    // Full level, +18 dB, makes processing unmistakable: 0.25 times 7.94 is about 1.99, while a
    // bypassed block stays at 0.25.
    eq->setParameter (13, 1.0f);
    std::vector<double> block (64, 0.25);
    eq->setParameter (0, 0.0f);
    std::vector<double> out (64, 0.0);
    eq->processDoubleLayout0 (block.data(), out.data(), 64);
    EXPECT_EQ (out, block);
    // NaN counts as off, just like 0, whereas 0.5 below already switches the equaliser on.
    eq->setParameter (0, std::nanf (""));
    eq->processDoubleLayout0 (block.data(), out.data(), 64);
    EXPECT_EQ (out, block);
    eq->setParameter (0, 0.5f);
    eq->processDoubleLayout0 (block.data(), out.data(), 64);
    EXPECT_GT (out[0], 1.0);
}

TEST (CorvaneEq, EmptyBlockTouchesNothing)
{
    auto eq = makeEq (44100.0f);
    double sample = 3.0;
    eq->processDoubleLayout0 (&sample, &sample, 0);
    EXPECT_EQ (sample, 3.0);
    EXPECT_EQ (eq->getBand (CorvaneEq::HighPassBand).x1, 0.0);
}

// Once its output on silence stays zero in single precision, the equaliser rests; skipped silence
// in blocks of any size then lets go of a history that can no longer be heard (rather than running
// it on for minutes through the double range), so the signal that returns plays within -140 dBFS of
// what processing the same silence leaves.
TEST (CorvaneEq, RestsWhenSilenceStaysZeroInSinglePrecisionAndSkippedSilenceLetsGoOfWhatCannotBeHeard)
{
    auto processed = makeEq (48000.0f);
    auto skipped = makeEq (48000.0f);
    for (CorvaneEq* eq : { processed.get(), skipped.get() })
    {
        EXPECT_TRUE (eq->isAtRest());
        // A low high-pass and boosted bands: the slowest tails the controls give.
        eq->setParameter (3, 1.0f);
        eq->setParameter (5, 1.0f);
        std::vector<double> tone (4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5 * std::sin (0.02 * double (i));
        eq->processDoubleLayout0 (tone.data(), tone.data(), int (tone.size()));
        EXPECT_FALSE (eq->isAtRest());
    }
    std::vector<double> silence (512, 0.0);
    int blocks = 0;
    // Both instances process the same silence here, so their histories match when the paths part
    // below. The cap of 4000 blocks, about 43 seconds at 48 kHz, keeps a tail that never settles
    // from hanging the test.
    for (; blocks < 4000 && ! processed->isAtRest(); ++blocks)
    {
        std::vector<double> out (silence.size());
        processed->processDoubleLayout0 (silence.data(), out.data(), int (out.size()));
        skipped->processDoubleLayout0 (silence.data(), out.data(), int (out.size()));
    }
    ASSERT_TRUE (processed->isAtRest()) << "after " << blocks << " blocks";
    // Rest does not mean an empty history: the double values are still nonzero, though too small
    // to survive conversion to float.
    EXPECT_NE (processed->getBand (CorvaneEq::HighPassBand).y1, 0.0);
    // The block sizes run 1, 11, 81, 59 and so on. The remainder plus one stays within 1 to 512,
    // never empty and never above the prepared block size.
    int n = 1;
    for (int call = 0; call < 200; ++call, n = (n * 7 + 3) % 512 + 1)
    {
        // Filled with ones, so a sample the equaliser failed to write would be caught.
        std::vector<double> out (size_t (n), 1.0);
        processed->processDoubleLayout0 (silence.data(), out.data(), n);
        for (double y : out)
            ASSERT_EQ (static_cast<float> (y), 0.0f);
        skipped->skipSilence (n);
    }
    std::vector<double> a (300), b (300);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = 1.0e-3 * std::sin (0.1 * double (i));
    for (int band = 0; band < CorvaneEq::NumBands; ++band)
    {
        const auto& history = skipped->getBand (band);
        EXPECT_TRUE (history.x1 == 0.0 && history.x2 == 0.0 && history.y1 == 0.0 && history.y2 == 0.0) << band;
    }
    processed->processDoubleLayout0 (a.data(), a.data(), int (a.size()));
    skipped->processDoubleLayout0 (b.data(), b.data(), int (b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1.0e-7) << i;
}
