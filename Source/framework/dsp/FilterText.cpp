/*
 * Turns a transfer function into text: both polynomials are formatted first, because the bar
 * between them needs the longer one's length, and then joined around the header line.
 */
#include "framework/dsp/FilterText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Norvex
{
namespace
{

// Reads order + 1 coefficients, lowest power first. Digital 1, 0, 0.5 with plainZero gives
// "1.000000 + 0*z^-1 + 0.500000*z^-2".
std::string formatPolynomial (const double* coefficients, int order, bool analog, ZeroCoefficientText zeros)
{
    std::string text;
    char number[352]; // "%f" of the largest double has 317 characters
    char power[32];
    for (int k = 0; k <= order; ++k)
    {
        // The comparison is exact: -0.0 also becomes "0", while 1e-9 still prints as "0.000000".
        if (zeros == ZeroCoefficientText::plainZero && coefficients[k] == 0.0)
            std::snprintf (number, sizeof number, "0");
        else
            std::snprintf (number, sizeof number, "%f", coefficients[k]);
        if (k == 0)
            power[0] = 0;
        else if (! analog)
            std::snprintf (power, sizeof power, "*z^-%d", k);
        else if (k == 1)
            std::snprintf (power, sizeof power, "*s");
        else
            std::snprintf (power, sizeof power, "*s^%d", k);
        // The sign stays with the number, so a negative term reads " + -0.500000".
        if (k > 0)
            text += " + ";
        text += number;
        text += power;
    }
    return text;
}

} // namespace

String formatTransferFunction (const double* numerator, const double* denominator, int order, bool analog,
                               const String& gainText, ZeroCoefficientText zeros)
{
    const std::string header = analog ? "Analog Filter TF = " : "Digital Filter TF = ";
    // As wide as the header, so both polynomials start in the column where the bar starts.
    const std::string indent (header.size(), ' ');
    const std::string top = formatPolynomial (numerator, order, analog, zeros);
    const std::string bottom = formatPolynomial (denominator, order, analog, zeros);

    std::string text = "\n" + indent + top + "\n" + header + std::string (std::max (top.size(), bottom.size()), '-');
    if (! gainText.isEmpty())
        text += " Gain = " + gainText.toStdString();
    text += "\n" + indent + bottom + "\n";
    return String (text);
}

} // namespace Norvex
