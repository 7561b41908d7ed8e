/*
 * Gives the bilinear transform template ordinary functions for orders 1 to 5 and 7. Each forwards
 * its arguments unchanged, denominator before numerator, so the arithmetic and its edge cases stay
 * in the template. Every array must hold order + 1 doubles, and an output may be its own input
 * array because results are stored only after the last coefficient is read.
 */
#include "framework/dsp/BilinearTransform.h"

namespace Norvex
{

// With denominator {1, 1}, numerator {1, 0} and a rate of 1, K is 2: the sums {3, -1} and {1, 1}
// scale to {1, -1/3} and {1/3, 1/3}.
void bilinearTransformOrder1 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<1> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

void bilinearTransformOrder2 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<2> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

void bilinearTransformOrder3 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<3> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

void bilinearTransformOrder4 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<4> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

void bilinearTransformOrder5 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<5> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

// Takes a sixth-order design too, if index 7 is zero in both inputs.
void bilinearTransformOrder7 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    bilinearTransform<7> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

} // namespace Norvex
