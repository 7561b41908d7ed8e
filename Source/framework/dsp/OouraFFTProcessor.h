#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/BaseFFTProcessor.h"
#include "framework/dsp/RealFFT.h"

#include <cstdint>

namespace Norvex
{
// Real FFT: a complex transform of n/2 points over the even/odd sample pairs, followed by the
// real-spectrum split, computed in double for both sample types with the vector kernels of the
// active instruction-set family (RealFFT<double>). All tables are built by setSize; transforms
// never allocate. Every inverse is scaled by 2/n against a raw inverse of n/2 times the signal,
// so forward then inverse returns the input.
class OouraFFTProcessor : public BaseFFTProcessor
{
public:
    OouraFFTProcessor() = default;
    ~OouraFFTProcessor() override = default;

    OouraFFTProcessor (const OouraFFTProcessor&) = delete;
    OouraFFTProcessor& operator= (const OouraFFTProcessor&) = delete;

    // n: a power of two from 2 to 2^30; other lengths are refused. Re-sizing to the current size
    // keeps every table.
    void setSize (uint64_t n) override;
    uint64_t getSize() const { return size; }
    float getScale() const { return scale; }

    void forwardInPlaceFloat (float* data) override;
    void forwardFloat (const float* input, float* output) override;
    void forwardToRealImagFloat (const float* input, float* real, float* imag) override;
    void inverseFromRealImagFloat (float* output, const float* real, const float* imag) override;

    void forwardInPlaceDouble (double* data) override;
    void forwardDouble (const double* input, double* output) override;
    void forwardToRealImagDouble (const double* input, double* real, double* imag) override;
    void inverseFromRealImagDouble (double* output, const double* real, const double* imag) override;

    // Packed spectrum (n + 2 values) back to n samples; elements 1 and n + 1 are not read.
    void inverseFloat (float* output, const float* packed);
    void inverseInPlaceDouble (double* data);

private:
    // Bins 0 .. n/2 of the usual DFT (imaginary parts as the DFT has them) to and from the packed
    // form, whose imaginary parts carry the opposite sign.
    template <typename T>
    void storePacked (T* packed) const;
    template <typename T>
    void loadPacked (const T* packed);

    uint64_t size = 0;
    RealFFT<double> transform;
    // The spectrum between the packed or float forms and the transform.
    AlignedBuffer<double> spectrumReal;
    AlignedBuffer<double> spectrumImag;
    // The samples of the float forms, widened to double.
    AlignedBuffer<double> workBuffer;
    float scale = 0.0f;
};
} // namespace Norvex
