/*
 * Turns cutoff, type and order into analog coefficients for each section, then runs samples
 * through the designed sections in series. designSections also sets designedSections, the loop
 * bound of both processing routes, so a changed cutoff, type or order has no effect until it is
 * called again.
 */
#include "framework/dsp/ButterworthFilter.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

ButterworthFilter::ButterworthFilter()
{
    for (int i = 0; i < sectionCount; ++i)
        sections.add (new Section());
    designSections();
}

void ButterworthFilter::designSections()
{
    constexpr double pi = 3.14159265358979323846;

    // Rounds up, so order 5 needs three sections: two of second order and one of first.
    designedSections = order > 0 ? (order + 1) / 2 : 0;
    // A higher order than the sections held grows the cascade (design time, never processing).
    while (sections.size() < designedSections)
    {
        auto* section = new Section();
        section->setSampleRate (sampleRate);
        sections.add (section);
    }
    sectionCount = sections.size();

    const float twoFs = sampleRate + sampleRate;
    // Prewarping cancels the frequency warping of the bilinear transform: 1000 Hz at 44100 Hz
    // gives about 6294 rad/s instead of 6283. The cutoff must lie above 0 and below half the rate,
    // where the tangent has its pole.
    const double wc = static_cast<double> (twoFs) * std::tan (2.0 * pi * static_cast<double> (cutoff) / twoFs);
    const int n = order;

    for (int i = 1; i <= designedSections; ++i)
    {
        Section& section = *sections[i - 1];
        const bool firstOrder = (n % 2 == 1) && i == n / 2 + 1;
        // Damping of one pole pair: order 4 gives about 0.765 for i = 1 and 1.848 for i = 2.
        const double p1 = firstOrder ? 1.0 : -2.0 * std::cos (pi * (2.0 * i + n - 1.0) / (2.0 * n));
        const double p2 = firstOrder ? 0.0 : 1.0;

        double* a = section.analogDenominator;
        double* b = section.analogNumerator;
        // The cases below write only their non-zero terms, so values left from an earlier type or
        // order must go first.
        for (int k = 0; k < 3; ++k)
            a[k] = b[k] = 0.0;

        switch (type)
        {
            case LowPass:
                if (firstOrder)
                {
                    b[0] = wc;
                    a[0] = wc;
                    a[1] = 1.0;
                }
                else
                {
                    b[0] = wc * wc;
                    a[0] = wc * wc;
                    a[1] = p1 * wc;
                    a[2] = 1.0;
                }
                break;
            case HighPass:
                if (firstOrder)
                {
                    b[1] = 1.0;
                    a[0] = wc;
                    a[1] = 1.0;
                }
                else
                {
                    b[2] = 1.0;
                    a[0] = wc * wc;
                    a[1] = p1 * wc;
                    a[2] = 1.0;
                }
                break;
            // In a second-order section the constant and squared terms cancel at wc, leaving p1
            // over p1, a gain of 1.
            case BandPass:
                a[0] = 1.0;
                a[1] = p1 / wc;
                a[2] = p2 / (wc * wc);
                b[1] = p1 / wc;
                break;
            // Here the same cancellation empties the numerator, which puts the notch at wc.
            case BandStop:
                a[0] = 1.0;
                a[1] = p1 / wc;
                a[2] = p2 / (wc * wc);
                b[0] = 1.0;
                b[2] = p2 / (wc * wc);
                break;
            default:
                // An unknown type designs silence: a zero numerator over a unit denominator, so the
                // transform stays defined instead of dividing by zero.
                a[0] = 1.0;
                break;
        }
        section.updateDigitalCoefficients();
    }

    // Sections dropped by a lower order would otherwise bring old state back when the order rises
    // again.
    for (int i = std::max (designedSections, 0); i < sectionCount; ++i)
        sections[i]->reset();
}

void ButterworthFilter::setSampleRate (float rate)
{
    sampleRate = rate;
    // Includes spare sections, since designSections passes the rate only to sections it creates.
    for (int i = 0; i < sections.size(); ++i)
        sections[i]->setSampleRate (rate);
}

void ButterworthFilter::processBlockCascade (const double* input, double* output, int numSamples)
{
    if (designedSections < 1)
    {
        if (input != output)
            std::copy (input, input + numSamples, output);
        return;
    }
    sections[0]->processBlock (input, output, numSamples);
    // Later sections work in place on the output of the one before.
    for (int i = 1; i < designedSections; ++i)
        sections[i]->processBlock (output, output, numSamples);
}

double ButterworthFilter::processSampleCascade (double x)
{
    for (int i = 0; i < designedSections; ++i)
        x = sections[i]->processSample (x);
    return x;
}

void ButterworthFilter::reset()
{
    for (int i = 0; i < sections.size(); ++i)
        sections[i]->reset();
}

} // namespace Norvex
