#pragma once

#include "framework/dsp/BilinearTransform.h"

namespace NorvexLib
{
/**
    The framework's bilinear transform s = 2 fs (1 - z^-1) / (1 + z^-1), without prewarping, for an
    order chosen at run time: arrays of order + 1 coefficients in ascending powers, the digital
    denominator scaled by the reciprocal of its constant term. Orders 0 to 6; any other order
    leaves the outputs as they are.
*/
void bilinearTransform (const double* analogDenominator, const double* analogNumerator, double* digitalDenominator,
                        double* digitalNumerator, int order, float sampleRate);

/** The order-6 transform; always writes all 7 coefficients of each output. */
void bilinearTransformOrder6 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate);
} // namespace NorvexLib
