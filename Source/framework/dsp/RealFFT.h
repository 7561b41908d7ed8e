#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/FFTKernels.h"
#include "framework/dsp/InstructionSet.h"

#include <cstddef>

namespace Norvex
{
// Real FFT of a power-of-two length computed in T (float or double) with the vector kernels of the
// active instruction-set family. The spectrum is the usual DFT, X[k] = sum x[j] e^(-2 pi i jk/n),
// as separate real and imaginary arrays of n/2 + 1 bins. Sizing allocates and builds every table;
// transforms never allocate.
template <typename T>
class RealFFT
{
public:
    RealFFT() = default;
    RealFFT (const RealFFT&) = delete;
    RealFFT& operator= (const RealFFT&) = delete;

    // n: a power of two from 2 to 2^30; other lengths are refused (false, nothing changes). Sizing
    // to the current size keeps every table unless another kernel family has been forced since or
    // the rounding differs. A forced family runs its own kernels at every size; SameOnEveryProcessor
    // runs the kernels whose output no processor or variant changes (FFTRounding).
    bool setSize (std::size_t n, FFTRounding rounding = FFTRounding::Fastest);
    std::size_t getSize() const { return tables.size; }
    SimdVariant getVariant() const { return variant; }
    // The family whose kernels run: the variant's own, or a faster one with the same output
    // (fasterRealFFTFamily) when no variant is forced; sameBitsFamily for SameOnEveryProcessor.
    SimdVariant getFamily() const { return family; }
    std::size_t getLanes() const { return kernels != nullptr ? kernels->lanes : 0; }

    // n samples to bins 0 .. n/2; imag[0] and imag[n/2] are written as 0.
    void forward (const T* input, T* real, T* imag);
    // Bins 0 .. n/2 to n samples of n/2 times the signal, times `scale` (2/n gives the signal back);
    // imag[0] and imag[n/2] are not read. Both directions read all of their input before writing,
    // so input and output may share memory.
    void inverse (const T* real, const T* imag, T* output, T scale);

private:
    AlignedBuffer<T> tableStorage;
    AlignedBuffer<T> workStorage;
    RealFFTTables<T> tables;
    const RealFFTKernels<T>* kernels = nullptr;
    SimdVariant variant = SimdVariant::Portable;
    SimdVariant family = SimdVariant::Portable;
    FFTRounding rounding = FFTRounding::Fastest;
};

extern template class RealFFT<float>;
extern template class RealFFT<double>;
} // namespace Norvex
