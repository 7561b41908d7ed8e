/*
 * Checks the pedal library's transfer function filters and its matched biquad design against
 * answers worked out independently. Coefficients are written straight into a filter by small
 * helpers, then its texts, gain, magnitude or samples are compared with a polynomial evaluation, a
 * hand-written recursion or a known number. The matched sections go another way: a struct of
 * settings is filled, the design function turns it into coefficients in place, and the response is
 * evaluated at frequencies where its value is known. Coefficients must therefore be set before a
 * filter is queried, and settings before a section is designed.
 */
#include "dsp/pedals/lib/TransferFunctionFilters.h"
#include "dsp/pedals/lib/VicanekBiquad.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{
using namespace NorvexLib;
using Complex = std::complex<double>;

constexpr double twoPi = 6.283185307179586;

// The loop length comes from the numerator, so the denominator list must be at least as long, and
// the filter must have room for that many coefficients. Index k is the power of z^-1. The analog
// coefficients are left alone.
template <typename Filter>
void setDigital (Filter& f, std::vector<double> numerator, std::vector<double> denominator)
{
    for (size_t k = 0; k < numerator.size(); ++k)
    {
        f.digitalNumerator[k] = numerator[k];
        f.digitalDenominator[k] = denominator[k];
    }
}

template <typename Filter>
void setAnalog (Filter& f, std::vector<double> numerator, std::vector<double> denominator)
{
    for (size_t k = 0; k < numerator.size(); ++k)
    {
        f.analogNumerator[k] = numerator[k];
        f.analogDenominator[k] = denominator[k];
    }
}

// Digital response at omega radians per sample.
Complex response (const double* b, const double* a, int order, double omega)
{
    // On the unit circle z^-1 is exp(-j omega), so omega = 0 gives z^-1 = 1 and the result is the
    // sum of b over the sum of a.
    const Complex zInverse = std::polar (1.0, -omega);
    Complex num (0.0), den (0.0);
    // Horner's scheme from the highest power down: for order 2 it forms (b2 z^-1 + b1) z^-1 + b0,
    // with no separate powers to compute.
    for (int k = order; k >= 0; --k)
    {
        num = num * zInverse + b[k];
        den = den * zInverse + a[k];
    }
    return num / den;
}

TEST (PedalLibTransferText, DigitalAndAnalogTexts)
{
    TBiquadraticFilter<double> biquad;
    setDigital (biquad, { 0.5, 1, 0.5 }, { 1, -0.2, 0.1 });
    // The indent is as wide as the label "Digital Filter TF = ", 20 characters, so that both
    // polynomials start above and below the rule. The rule is as long as the longer polynomial: 41
    // characters for this denominator, whose minus sign makes it one longer than the numerator.
    const std::string indent (20, ' ');
    EXPECT_EQ (biquad.toDigitalString().toStdString(),
               "\n" + indent + "0.500000 + 1.000000*z^-1 + 0.500000*z^-2\nDigital Filter TF = " + std::string (41, '-')
                   + "\n" + indent + "1.000000 + -0.200000*z^-1 + 0.100000*z^-2\n");

    // Zero coefficients read "0" in the library's texts; the gain follows the rule.
    TBilinearFilterExtended<double> first;
    setAnalog (first, { 0, 2 }, { 1, 1 });
    const std::string analogIndent (19, ' ');
    const std::string top = "\n" + analogIndent + "0 + 2.000000*s\nAnalog Filter TF = " + std::string (21, '-');
    const std::string bottom = "\n" + analogIndent + "1.000000 + 1.000000*s\n";
    EXPECT_EQ (first.toAnalogString().toStdString(), top + " Gain = 2.000000" + bottom);
    EXPECT_EQ (first.toAnalogString (String()).toStdString(), top + bottom);

    TFilterCoefficients<double> third (3);
    setAnalog (third, { 1, 0, 0, 4 }, { 1, 1, 1, 1 });
    EXPECT_NE (third.toAnalogString().toStdString().find ("1.000000 + 0*s + 0*s^2 + 4.000000*s^3"), std::string::npos);
    // Only the analog side was given values, so finding z^-1 terms here shows that toString prints
    // the digital polynomials as well, with their untouched zeros.
    EXPECT_NE (third.toString().toStdString().find ("0 + 0*z^-1"), std::string::npos);

    // The framework's own filters keep "%f" for zeros.
    EXPECT_NE (
        Norvex::formatTransferFunction (third.analogNumerator.get(), third.analogDenominator.get(), 3, true, String())
            .toStdString()
            .find ("1.000000 + 0.000000*s"),
        std::string::npos);
}

TEST (PedalLibSections, FirstOrderGainIsTheLargerEndRatio)
{
    struct Case
    {
        std::vector<double> numerator;
        std::vector<double> denominator;
        double gain;
    };
    // Each case compares the ratio of the constant terms with that of the s terms. { 1, 4 } over {
    // 2, 1 } gives 0.5 and 4, so 4 wins; { -6, 1 } gives -3 and 1, and -3 wins because size
    // decides while the sign is kept. In the last case the constant ratio would be 0/0, and the s
    // ratio 5/2 must be used.
    for (const auto& c : { Case { { 1, 4 }, { 2, 1 }, 4.0 }, Case { { -6, 1 }, { 2, 1 }, -3.0 },
                           Case { { 3, 0 }, { 2, 1 }, 1.5 }, Case { { 0, 5 }, { 0, 2 }, 2.5 } })
    {
        TBilinearFilterExtended<double> f;
        setAnalog (f, c.numerator, c.denominator);
        EXPECT_EQ (f.getGain(), c.gain) << c.numerator[0] << ", " << c.numerator[1];
    }
}

TEST (PedalLibSections, SecondOrderGainFromZerosAndPoles)
{
    struct Case
    {
        const char* name;
        std::vector<double> numerator;
        std::vector<double> denominator;
        double gain;
    };
    // Poles of s^2 + 2.5 s + 1 in output order: -0.5, then -2.
    const Case cases[] = {
        { "constant numerator", { 3, 0, 0 }, { 2, 2.5, 1 }, 1.5 },
        { "zero pair on the unit circle", { 1, 0, 1 }, { 1, 2.5, 1 }, 2.0 },
        { "zero pair scaled by the s^2 term", { 3, 0, 3 }, { 1, 2.5, 1 }, 6.0 },
        { "one zero", { 2, 1, 0 }, { 1, 2.5, 1 }, 4.0 },
        { "zeros inside the poles", { 0.01, 0.2, 1 }, { 1, 2.5, 1 }, 1.0 },
    };
    // The first case is the ratio of the constant terms, 3 / 2; its denominator has 2 as constant
    // term, so its poles are a complex pair, unlike those of the other cases. Tripling the
    // numerator { 1, 0, 1 } must triple the gain from 2 to 6, which fails if the s^2 coefficient
    // is dropped when the zeros are found.
    for (const auto& c : cases)
    {
        TBiquadraticFilter<double> f;
        setAnalog (f, c.numerator, c.denominator);
        EXPECT_NEAR (f.getGain(), c.gain, 1e-12) << c.name;
        EXPECT_EQ (f.analogNumerator[1], c.numerator[1]) << c.name; // coefficients left as they were
    }

    TBiquadraticFilter<double> f;
    setAnalog (f, { 1, 0, 1 }, { 1, 2.5, 1 });
    // The filter is built and filled before counting starts, so the count covers getGain alone:
    // finding zeros and poles must not touch the heap.
    EXPECT_EQ (corvane::test::AllocationCounter::countOnThisThread ([&] { (void) f.getGain(); }), 0);
}

TEST (PedalLibSections, MagnitudeResponsesMatchTheTransferFunction)
{
    TBilinearFilterExtended<double> first;
    setDigital (first, { 0.3, 0.2 }, { 1, -0.5 });
    TBiquadraticFilter<double> second;
    setDigital (second, { 0.2, 0.1, 0.05 }, { 1, -0.6, 0.2 });
    // The points run from DC to just below pi, the highest frequency a sampled signal has.
    for (double omega : { 0.0, 0.1, 1.0, 2.0, 3.1 })
    {
        const double m1 = std::abs (response (first.digitalNumerator.get(), first.digitalDenominator.get(), 1, omega));
        EXPECT_NEAR (first.getMagnitudeResponse (false, omega), m1, 1e-12) << omega;
        EXPECT_NEAR (first.getMagnitudeResponse (true, omega), 20.0 * std::log10 (m1), 1e-9) << omega;
        const double m2 =
            std::abs (response (second.digitalNumerator.get(), second.digitalDenominator.get(), 2, omega));
        EXPECT_NEAR (second.getMagnitudeResponse (false, omega), m2, 1e-12) << omega;
        EXPECT_NEAR (second.getMagnitudeResponse (true, omega), 20.0 * std::log10 (m2), 1e-9) << omega;
    }
    // At DC the polynomials are plain sums: 0.2 + 0.1 + 0.05 = 0.35 over 1 - 0.6 + 0.2 = 0.6,
    // about -4.68 dB.
    EXPECT_NEAR (second.getMagnitudeResponse (true, 0.0), 20.0 * std::log10 (0.35 / 0.6), 1e-12);
    TZeroOrderFilter<double> gain;
    // A zero-order filter that nobody has configured must pass the signal at unity, hence 0 dB.
    EXPECT_EQ (gain.getMagnitudeResponse (true, 1.0), 0.0);
}

TEST (PedalLibSections, RecursionsAndMemory)
{
    TBiquadraticFilter<double> second;
    setDigital (second, { 0.2, 0.1, 0.05 }, { 1, -0.6, 0.2 });
    TBilinearFilterExtended<double> first;
    setDigital (first, { 0.3, 0.2 }, { 1, -0.5 });
    TZeroOrderFilter<double> gain;
    gain.digitalNumerator[0] = -2.0;

    const std::vector<double> input { 1.0, 0.5, -0.25, 0.0, 2.0, -1.0 };
    std::vector<double> y2, y1;
    for (size_t n = 0; n < input.size(); ++n)
    {
        // Input k samples ago, with zeros before the start, as a filter with cleared memory sees
        // it.
        const auto x = [&] (size_t k) { return n >= k ? input[n - k] : 0.0; };
        // When this is called, y holds the outputs before sample n, so y[size - k] is y[n-k]. It
        // has to be read before the new output is pushed.
        const auto past = [] (const std::vector<double>& y, size_t k) { return y.size() >= k ? y[y.size() - k] : 0.0; };
        // Feedback terms enter with the opposite sign of the denominator: a1 = -0.6 adds 0.6
        // y[n-1], a2 = 0.2 subtracts 0.2 y[n-2]. The first two outputs are 0.2 and 0.1 + 0.1 +
        // 0.12 = 0.32.
        y2.push_back (0.2 * x (0) + 0.1 * x (1) + 0.05 * x (2) + 0.6 * past (y2, 1) - 0.2 * past (y2, 2));
        y1.push_back (0.3 * x (0) + 0.2 * x (1) + 0.5 * past (y1, 1));
    }
    std::vector<double> out (input.size());
    // The return value of processBlock is the last output sample of the block.
    EXPECT_NEAR (second.processBlock (input.data(), out.data(), 6), y2.back(), 1e-15);
    for (size_t n = 0; n < input.size(); ++n)
        EXPECT_NEAR (out[n], y2[n], 1e-15) << n;
    // With one buffer for input and output, each input is overwritten by its result, so the
    // recursion has to take past inputs from its own history and not from the buffer.
    auto inPlace = input;
    EXPECT_NEAR (first.processBlock (inPlace.data(), inPlace.data(), 6), y1.back(), 1e-15);
    for (size_t n = 0; n < input.size(); ++n)
        EXPECT_NEAR (inPlace[n], y1[n], 1e-15) << n;
    EXPECT_EQ (gain.processSample (1.5), -3.0);
    EXPECT_EQ (gain.getGain(), -2.0);
    // An empty block has no last sample; the result is then 0.
    EXPECT_EQ (gain.processBlock (input.data(), out.data(), 0), 0.0);

    // Both keep x[n-1], x[n-2], y[n-1], y[n-2], so memory moves between orders.
    EXPECT_EQ (first.inputHistory[2], input[4]);
    // Index 1 is the newest entry and index 2 the one before: after six samples inputHistory[2] is
    // input[4] and outputHistory[1] is the sixth output.
    EXPECT_EQ (first.outputHistory[1], y1.back());
    // The first-order filter also fills slot 2, though its recursion has no use for it, so a
    // second-order filter can take over with a full memory.
    second.copyStateFrom (first);
    for (int k = 1; k <= 2; ++k)
    {
        EXPECT_EQ (second.inputHistory[k], first.inputHistory[k]);
        EXPECT_EQ (second.outputHistory[k], first.outputHistory[k]);
    }
    gain.copyStateFrom (second); // a shorter memory takes only what it has room for
    EXPECT_EQ (gain.stateOrder, 0);
    second.resetState();
    EXPECT_EQ (second.inputHistory[1], 0.0);
    EXPECT_EQ (second.outputHistory[2], 0.0);

    // Clearing goes further than resetState above and wipes coefficients too: b0 falls from 0.2 to
    // 0, so the filter needs new ones before it can be used again.
    second.clear();
    EXPECT_EQ (second.digitalNumerator[0], 0.0);
    EXPECT_EQ (second.analogDenominator[2], 0.0);
}

TEST (PedalLibSections, PolynomialDegree)
{
    // The template argument is the highest power, so valid indices are 0 to 6. The degree is the
    // highest index with a nonzero coefficient, whatever its sign; an all-zero polynomial reports
    // 0, the same as a constant.
    FixedOrderPolynomial<double, 6> p;
    EXPECT_EQ (p.getDegree(), 0);
    p.coefficients[3] = 1.0;
    EXPECT_EQ (p.getDegree(), 3);
    p.coefficients[6] = -1.0;
    EXPECT_EQ (p.getDegree(), 6);
}

//==============================================================================
VicanekBiquad designed (uint32_t type, float frequency, float gain = 2.0f, float scale = 1.0f, float rate = 44100.0f)
{
    // Starting from a new struct each time keeps one design from influencing the next. q is fixed
    // at 0.9, a value the low-pass check further down relies on.
    VicanekBiquad s;
    s.sampleRate = rate;
    s.frequency = frequency;
    s.q = 0.9f;
    s.gain = gain;
    s.outputScale = scale;
    s.type = type;
    designVicanekBiquad (s);
    return s;
}

// The design leaves the denominator normalised, so 1.0 stands in for a0. The b coefficients
// already contain outputScale.
Complex sectionResponse (const VicanekBiquad& s, double omega)
{
    const double b[3] = { s.b0, s.b1, s.b2 };
    const double a[3] = { 1.0, s.a1, s.a2 };
    return response (b, a, 2, omega);
}

// Exact equality is intended: two frequencies beyond the limit must run through identical
// arithmetic.
bool sameCoefficients (const VicanekBiquad& x, const VicanekBiquad& y)
{
    return x.a1 == y.a1 && x.a2 == y.a2 && x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2;
}

TEST (PedalLibMatchedSection, DesignFrequencyLimits)
{
    // Types 0 to 6 stop at 0.7 of the rate; the cookbook shelves at 22 kHz.
    for (uint32_t type = 0; type <= 6; ++type)
        EXPECT_TRUE (sameCoefficients (designed (type, 40000.0f), designed (type, 0.7f * 44100.0f))) << type;
    for (uint32_t type : { 7u, 8u })
    {
        EXPECT_TRUE (sameCoefficients (designed (type, 40000.0f), designed (type, 22000.0f))) << type;
        // A limit at or below 21 kHz would make these two equal as well, so this pins it above 21
        // kHz.
        EXPECT_FALSE (sameCoefficients (designed (type, 40000.0f), designed (type, 21000.0f))) << type;
        EXPECT_EQ (designed (type, 1000.0f).a0, 1.0);
    }
}

TEST (PedalLibMatchedSection, ResponsesAtTheirDefiningPoints)
{
    const double centre = twoPi * 3200.0 / 44100.0;
    for (uint32_t type : { 3u, 4u })
    {
        // The smallest gain is 0.28^4, the cut that the fuzz model asks for at its default
        // Impedance together with a scale of 0.28.
        for (float gain : { 0.00614656f, 0.5f, 4.0f })
        {
            const auto s = designed (type, 3200.0f, gain, 0.28f);
            // Going through float keeps the rounding the section itself saw; 0.28 as a double
            // would differ by more than the 1e-12 allowed at DC.
            const double scale = 0.28f;
            EXPECT_NEAR (std::abs (sectionResponse (s, 0.0)), scale, 1e-12) << type << " " << gain;
            // Dividing by the target makes the tolerance relative, which matters when the target
            // is as small as 0.28 * 0.0061.
            EXPECT_NEAR (std::abs (sectionResponse (s, centre)) / (scale * gain), 1.0, 1e-6) << type << " " << gain;
        }
    }
    for (float gain : { 0.25f, 3.0f })
    {
        const auto unity = designed (5, 1000.0f, gain);
        const auto shelf = designed (6, 1000.0f, gain);
        for (const auto* s : { &unity, &shelf })
        {
            // Types 5 and 6 are first-order sections in a biquad struct, so their second-order
            // terms must be exactly zero. At DC type 5 stays at unity while type 6 reaches the
            // gain.
            EXPECT_EQ (s->a2, 0.0);
            EXPECT_EQ (s->b2, 0.0);
        }
        EXPECT_NEAR ((unity.b0 + unity.b1) / (1.0 + unity.a1), 1.0, 1e-12);
        EXPECT_NEAR ((shelf.b0 + shelf.b1) / (1.0 + shelf.a1), gain, 1e-6);
    }
    // Low-pass: unity at DC, the analog level 1/sqrt(...) = q at the design frequency.
    const auto lowPass = designed (0, 1000.0f);
    EXPECT_NEAR (std::abs (sectionResponse (lowPass, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (sectionResponse (lowPass, twoPi * 1000.0 / 44100.0)), 0.9, 1e-3);
}

TEST (PedalLibMatchedSection, ScaleAndKeptNumerator)
{
    const auto plain = designed (3, 3200.0f, 0.5f, 1.0f);
    const auto scaled = designed (3, 3200.0f, 0.5f, 2.0f);
    // Doubling is exact in binary floating point, so exact comparison holds. The scale reaches the
    // numerator only; the poles stay put.
    EXPECT_EQ (scaled.b0, 2.0 * plain.b0);
    EXPECT_EQ (scaled.b2, 2.0 * plain.b2);
    EXPECT_EQ (scaled.a1, plain.a1);

    VicanekBiquad kept;
    // For this type the design computes the denominator but takes the numerator the caller stored,
    // and scales it in place: b0 goes from 1 to 2 and b2 from 0.25 to 0.5.
    kept.type = 9;
    kept.b0 = 1.0;
    kept.b1 = 0.5;
    kept.b2 = 0.25;
    kept.outputScale = 2.0f;
    kept.x1 = 3.0;
    designVicanekBiquad (kept);
    EXPECT_EQ (kept.b0, 2.0);
    EXPECT_EQ (kept.b2, 0.5);
    EXPECT_NE (kept.a1, 0.0);
    EXPECT_EQ (kept.x1, 3.0); // the memory is the owner's
}
} // namespace
