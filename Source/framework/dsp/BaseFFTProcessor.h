#pragma once

#include <cstdint>

namespace Norvex
{
// Forward and inverse real discrete Fourier transforms of a power-of-two length.
// Packed spectra hold n + 2 values as (re, im) pairs for bins 0 .. n/2 with the imaginary part
// taken as the sine sum (the conjugate of the usual DFT); the real/imag form holds the usual DFT.
class BaseFFTProcessor
{
public:
    virtual ~BaseFFTProcessor() = default;

    virtual void setSize (uint64_t n) = 0;

    virtual void forwardInPlaceFloat (float* data) = 0;
    virtual void forwardFloat (const float* input, float* output) = 0;
    virtual void forwardToRealImagFloat (const float* input, float* real, float* imag) = 0;
    virtual void inverseFromRealImagFloat (float* output, const float* real, const float* imag) = 0;

    virtual void forwardInPlaceDouble (double* data) = 0;
    virtual void forwardDouble (const double* input, double* output) = 0;
    virtual void forwardToRealImagDouble (const double* input, double* real, double* imag) = 0;
    virtual void inverseFromRealImagDouble (double* output, const double* real, const double* imag) = 0;
};
} // namespace Norvex
