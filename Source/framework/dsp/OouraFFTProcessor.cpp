/*
 * Runs a double-precision real transform behind float and double entry points. Samples become bins
 * 0 to n/2, either as separate real and imaginary arrays or packed into n + 2 values with the
 * imaginary sign flipped; the inverses go the other way and scale. Apart from the double forms
 * with separate arrays, calls pass through buffers held by the object, so it can serve one call at
 * a time. Until setSize has succeeded, transforms return and leave the output as it was.
 */
#include "framework/dsp/OouraFFTProcessor.h"

#include <algorithm>

namespace Norvex
{
void OouraFFTProcessor::setSize (uint64_t n)
{
    if (n == size)
        return;
    // The transform refuses lengths other than powers of two from 2 up to 2^30.
    if (! transform.setSize (size_t (n)))
        return;
    const int bins = int (n / 2 + 1);
    if (! spectrumReal.resizeAndClear (bins) || ! spectrumImag.resizeAndClear (bins)
        || ! workBuffer.resizeAndClear (int (n)))
        return;
    size = n;
    // n = 8 gives 0.25, against the raw inverse's gain of 4. As n is a power of two, float holds
    // the value exactly.
    scale = float (2.0 / double (n));
}

// With n = 8, bins 1 to 3 fill elements 2 to 7, and the purely real bins 0 and 4 go to elements 0
// and 8 with a zero after each.
template <typename T>
void OouraFFTProcessor::storePacked (T* packed) const
{
    const uint64_t half = size / 2;
    const double* re = spectrumReal.data();
    const double* im = spectrumImag.data();
    for (uint64_t k = 1; k < half; ++k)
    {
        packed[2 * k] = T (re[k]);
        packed[2 * k + 1] = T (-im[k]);
    }
    packed[0] = T (re[0]);
    packed[1] = T (0);
    packed[size] = T (re[half]);
    packed[size + 1] = T (0);
}

template <typename T>
void OouraFFTProcessor::loadPacked (const T* packed)
{
    const uint64_t half = size / 2;
    double* re = spectrumReal.data();
    double* im = spectrumImag.data();
    for (uint64_t k = 1; k < half; ++k)
    {
        re[k] = double (packed[2 * k]);
        im[k] = -double (packed[2 * k + 1]);
    }
    re[0] = double (packed[0]);
    re[half] = double (packed[size]);
}

void OouraFFTProcessor::forwardInPlaceFloat (float* data)
{
    // Works in place because forwardFloat copies the samples before it writes; data needs room for
    // size + 2 floats.
    forwardFloat (data, data);
}

void OouraFFTProcessor::forwardFloat (const float* input, float* output)
{
    if (size == 0)
        return;
    std::copy (input, input + size, workBuffer.data());
    transform.forward (workBuffer.data(), spectrumReal.data(), spectrumImag.data());
    storePacked (output);
}

void OouraFFTProcessor::forwardToRealImagFloat (const float* input, float* real, float* imag)
{
    if (size == 0)
        return;
    std::copy (input, input + size, workBuffer.data());
    transform.forward (workBuffer.data(), spectrumReal.data(), spectrumImag.data());
    const int bins = int (size / 2 + 1);
    std::copy (spectrumReal.data(), spectrumReal.data() + bins, real);
    std::copy (spectrumImag.data(), spectrumImag.data() + bins, imag);
}

void OouraFFTProcessor::inverseFromRealImagFloat (float* output, const float* real, const float* imag)
{
    if (size == 0)
        return;
    const int bins = int (size / 2 + 1);
    std::copy (real, real + bins, spectrumReal.data());
    std::copy (imag, imag + bins, spectrumImag.data());
    transform.inverse (spectrumReal.data(), spectrumImag.data(), workBuffer.data(), double (scale));
    std::copy (workBuffer.data(), workBuffer.data() + size, output);
}

void OouraFFTProcessor::forwardInPlaceDouble (double* data)
{
    // The spectrum lands in the member buffers before it is packed, so the input has been read
    // when data is overwritten.
    forwardDouble (data, data);
}

void OouraFFTProcessor::forwardDouble (const double* input, double* output)
{
    if (size == 0)
        return;
    transform.forward (input, spectrumReal.data(), spectrumImag.data());
    storePacked (output);
}

void OouraFFTProcessor::forwardToRealImagDouble (const double* input, double* real, double* imag)
{
    if (size == 0)
        return;
    // real and imag each need room for size / 2 + 1 values, with no copy in between.
    transform.forward (input, real, imag);
}

void OouraFFTProcessor::inverseFromRealImagDouble (double* output, const double* real, const double* imag)
{
    if (size == 0)
        return;
    transform.inverse (real, imag, output, double (scale));
}

void OouraFFTProcessor::inverseFloat (float* output, const float* packed)
{
    if (size == 0)
        return;
    loadPacked (packed);
    transform.inverse (spectrumReal.data(), spectrumImag.data(), workBuffer.data(), double (scale));
    std::copy (workBuffer.data(), workBuffer.data() + size, output);
}

void OouraFFTProcessor::inverseInPlaceDouble (double* data)
{
    if (size == 0)
        return;
    // The spectrum is moved out first, because the samples are written over it.
    loadPacked (data);
    transform.inverse (spectrumReal.data(), spectrumImag.data(), data, double (scale));
}
} // namespace Norvex
