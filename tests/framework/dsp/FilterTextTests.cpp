/*
 * Checks the text printed for filter transfer functions, made from a filter object, from a bare
 * coefficient set and by the free formatting function. Each test writes coefficient arrays by
 * hand, with no sample rate or transform involved, then compares the whole string or one telling
 * line of it. The spacing, the rule length, the number format and the optional gain note are all
 * fixed this way.
 */
#include "framework/dsp/FilterCoefficients.h"
#include "framework/dsp/IIRFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using namespace Norvex;

TEST (FilterText, DigitalTransferFunctionLayout)
{
    IIRFilter<double, 1, TDFII> f;
    f.digitalNumerator[0] = 0.5;
    f.digitalNumerator[1] = 0.25;
    f.digitalDenominator[0] = 1.0;
    f.digitalDenominator[1] = -0.5;
    // The rule is as long as the longer polynomial; a negative term keeps its sign after " + ".
    const std::string expected = "\n"
                                 "                    0.500000 + 0.250000*z^-1\n"
                                 "Digital Filter TF = -------------------------\n"
                                 "                    1.000000 + -0.500000*z^-1\n";
    EXPECT_EQ (f.toString().toStdString(), expected);
}

TEST (FilterText, AnalogTransferFunctionWithAndWithoutGain)
{
    IIRFilter<double, 2, DFI> f;
    f.analogNumerator[0] = 1.0;
    f.analogDenominator[0] = 1.0;
    f.analogDenominator[1] = 2.0;
    f.analogDenominator[2] = 3.0;
    const std::string top = "\n                   1.000000 + 0.000000*s + 0.000000*s^2\n";
    // The rule has 36 dashes, the width of either polynomial here: 8 + 3 + 10 + 3 + 12 characters.
    const std::string rule = "Analog Filter TF = ------------------------------------";
    const std::string bottom = "\n                   1.000000 + 2.000000*s + 3.000000*s^2\n";
    EXPECT_EQ (f.toAnalogString (String ("6 dB")).toStdString(), top + rule + " Gain = 6 dB" + bottom);
    EXPECT_EQ (f.toAnalogString().toStdString(), top + rule + bottom);

    TFilterCoefficients<double> coefficients (2);
    coefficients.analogNumerator[0] = 1.0;
    coefficients.analogDenominator[0] = 1.0;
    coefficients.analogDenominator[1] = 2.0;
    coefficients.analogDenominator[2] = 3.0;
    EXPECT_EQ (coefficients.toAnalogString().toStdString(), top + rule + bottom);
    // Clearing must put zero in place of the 2.0 stored above.
    coefficients.clear();
    EXPECT_EQ (coefficients.analogDenominator[1], 0.0);
}

TEST (FilterText, LargeCoefficientsAndZeroRule)
{
    // "%f" of 1e200 has 201 digits before the point: the whole number is written.
    const double numerator[2] = { 1e200, 0.0 };
    const double denominator[2] = { 1.0, 0.0 };
    const std::string digital = formatTransferFunction (numerator, denominator, 1, false, String()).toStdString();
    // 201 digits, the point and 6 decimals make 208 characters, and the rest of the line adds 17,
    // so 400 leaves room.
    char expected[400];
    std::snprintf (expected, sizeof expected, "%f + 0.000000*z^-1\n", 1e200);
    EXPECT_NE (digital.find (expected), std::string::npos);

    const std::string plain =
        formatTransferFunction (numerator, denominator, 1, false, String(), ZeroCoefficientText::plainZero)
            .toStdString();
    // With plainZero a zero coefficient shrinks to "0", while the constant 1.0 keeps its six
    // decimals.
    EXPECT_NE (plain.find ("1.000000 + 0*z^-1\n"), std::string::npos);
}

} // namespace
