#include "framework/dsp/FilterText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Norvex
{
namespace
{

std::string formatPolynomial (const double* coefficients, int order, bool analog)
{
    std::string text;
    char term[96];
    for (int k = 0; k <= order; ++k)
    {
        if (k == 0)
            std::snprintf (term, sizeof term, "%f", coefficients[k]);
        else if (! analog)
            std::snprintf (term, sizeof term, "%f*z^-%d", coefficients[k], k);
        else if (k == 1)
            std::snprintf (term, sizeof term, "%f*s", coefficients[k]);
        else
            std::snprintf (term, sizeof term, "%f*s^%d", coefficients[k], k);
        if (k > 0)
            text += " + ";
        text += term;
    }
    return text;
}

} // namespace

String formatTransferFunction (const double* numerator, const double* denominator, int order, bool analog,
                               const String& gainText)
{
    const std::string header = analog ? "Analog Filter TF = " : "Digital Filter TF = ";
    const std::string indent (header.size(), ' ');
    const std::string top = formatPolynomial (numerator, order, analog);
    const std::string bottom = formatPolynomial (denominator, order, analog);

    std::string text = "\n" + indent + top + "\n" + header + std::string (std::max (top.size(), bottom.size()), '-');
    if (! gainText.isEmpty())
        text += " Gain = " + gainText.toStdString();
    text += "\n" + indent + bottom + "\n";
    return String (text);
}

} // namespace Norvex
