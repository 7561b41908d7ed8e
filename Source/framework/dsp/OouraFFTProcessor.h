#pragma once

#include "framework/dsp/BaseFFTProcessor.h"

#include <cstdint>
#include <memory>

namespace Norvex
{
// Real FFT: a complex radix-4 transform of n/2 points over the even/odd sample pairs, followed by
// the real-spectrum split. All tables are built by setSize; transforms never allocate.
// Every inverse is scaled by 2/n against a raw inverse of n/2 times the signal, so forward then
// inverse returns the input.
class OouraFFTProcessor : public BaseFFTProcessor
{
public:
    OouraFFTProcessor() = default;
    ~OouraFFTProcessor() override = default;

    OouraFFTProcessor (const OouraFFTProcessor&) = delete;
    OouraFFTProcessor& operator= (const OouraFFTProcessor&) = delete;

    // n: a power of two, at least 2. Re-sizing to the current size keeps every table.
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
    template <typename T>
    void loadPacked (const T* packed);
    template <typename T>
    void loadRealImag (const T* real, const T* imag);
    template <typename T>
    void storePacked (T* output) const;
    template <typename T>
    void storeRealImag (T* real, T* imag) const;
    template <typename T>
    void storeScaled (T* output) const;

    void forwardInWorkBuffer();
    void inverseInWorkBuffer();
    template <bool Inverse>
    void complexTransform (double* data) const;

    uint64_t size = 0;
    // Pairs of complex indexes (i < j) swapped by the bit-reversal permutation.
    std::unique_ptr<int32_t[]> bitReversalWork;
    int32_t swapCount = 0;
    // Radix-4 twiddles (W^k, W^2k, W^3k per stage), then the real-split rotations e^(-2 pi i k / n).
    std::unique_ptr<double[]> cosSinTable;
    uint64_t realTableOffset = 0;
    std::unique_ptr<double[]> workBuffer;
    float scale = 0.0f;
};
} // namespace Norvex
