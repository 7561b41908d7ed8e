#pragma once

#include "framework/dsp/InstructionSet.h"

#include <cstddef>
#include <cstdint>

namespace Norvex
{
// The stages of a column transform of `rows` points: `stages` stages with twiddles, of radix
// radices[0], radices[1], ... (4 or 8) from the full length down, then one last stage of radix `last`
// (1 .. 8, every twiddle 1), which the lane stage takes over when lastWithLanes is set. Where
// lastWithLaneTwiddles is set, the inverse's last stage applies the lane stage's twiddles itself.
struct RealFFTStagePlan
{
    unsigned char radices[30] = {};
    unsigned char stages = 0;
    unsigned char last = 1;
    bool lastWithLanes = false;
    bool lastWithLaneTwiddles = false;
};

// Everything a real-FFT kernel reads besides its data; built by RealFFT::setSize. The complex
// transform of the n/2 even/odd pairs is done as an (n/2 / lanes)-point autosorting mixed-radix
// transform whose elements are whole vectors (one column per lane), then a twiddle per row and
// lane, then a lanes-point transform across the lanes that also transposes into natural order.
// The column transform runs the stages of its plan, one for each direction.
template <typename T>
struct RealFFTTables
{
    std::size_t size = 0;         // n real samples
    std::size_t lanes = 1;        // vector lanes of the kernel
    RealFFTStagePlan forwardPlan; // the forward column transform's stages
    RealFFTStagePlan inversePlan; // the inverse's
    const T* forwardStageTwiddles =
        0; // per stage of sub-length L and radix R: W_L^(rp), r = 1 .. R - 1, as re, im pairs
    const T* inverseStageTwiddles = 0; // the same for the inverse plan's stages (shared when the plans are the same)
    const T* laneCos = 0;              // rows x lanes: cos (2 pi lane row / (n/2))
    const T* laneSin = 0;              // rows x lanes: -sin (2 pi lane row / (n/2))
    const T* forwardLaneCos = 0;       // laneCos with the lanes in the forward kernel's forwardLaneOrder
    const T* forwardLaneSin = 0;       // laneSin likewise
    const T* rotationCos = 0;          // k = 0 .. n/2 - 1: cos (2 pi k / n)
    const T* rotationSin = 0;          // k = 0 .. n/2 - 1: sin (2 pi k / n)
    const T* halfRotationCos = 0;      // k = 0 .. n/4: cos (2 pi k / n) / 2
    const T* halfRotationSin = 0;      // k = 0 .. n/4: sin (2 pi k / n) / 2
    const T* scaledRotationCos = 0;    // k = 0 .. n/4 - 1: cos (2 pi k / n) times inverseRotationScale
    const T* scaledRotationSin = 0;    // k = 0 .. n/4 - 1: sin (2 pi k / n) times inverseRotationScale
    T inverseRotationScale = 0;        // (2/n) / 2: the inverse split's factor at the scale 2/n
    T* work[4] = {};                   // two complex scratch arrays (re, im, re, im) of n/2 values each
};

template <typename T>
struct RealFFTKernels
{
    std::size_t lanes;
    // The column transform's stages for a given number of rows (n/2 / lanes), forward or inverse.
    RealFFTStagePlan (*stagePlan) (std::size_t rows, bool inverse);
    // Which column each lane holds in the forward transform, lanes entries (null: lane j holds
    // column j): reading interleaved input with in-lane shuffles may leave the columns reordered.
    const unsigned char* forwardLaneOrder;
    // n samples to the usual DFT, bins 0 .. n/2 (imag[0] and imag[n/2] written as 0).
    void (*forward) (const RealFFTTables<T>& tables, const T* input, T* real, T* imag);
    // Bins 0 .. n/2 of the usual DFT to n samples of n/2 times the signal, times `scale`;
    // imag[0] and imag[n/2] are not read.
    void (*inverse) (const RealFFTTables<T>& tables, const T* real, const T* imag, T* output, T scale);
};

template <typename T>
struct SpectrumKernels
{
    // sum = (accumulate ? sum : 0) + sum over j of a[j] x b[j], complex per bin, for `bins` bins
    // rounded up to whole vectors of 16 values (the arrays are padded that far).
    void (*multiplyAccumulate) (T* sumRe, T* sumIm, const T* const* aRe, const T* const* aIm, const T* const* bRe,
                                const T* const* bIm, int pairs, int bins, bool accumulate);
};

// The real-FFT kernels of a variant for n/2 = complexCount points: the widest vectors that fit (or
// those of the family a ScopedRealFFTFamily puts in place of every variant's).
template <typename T>
const RealFFTKernels<T>& getRealFFTKernels (SimdVariant variant, std::size_t complexCount);

// How a transform rounds. Fastest: the kernels of the family that runs fastest, whose output is
// within the tests' bounds of the exact transform but differs from other families' in the last bits.
// SameOnEveryProcessor: one output, bit for bit, whatever the processor and the variant, for what
// must not depend on the machine (a trace's impulse responses): the 256-bit family's bodies and plans
// without fused multiply-adds, on 256-bit registers where the variant has them and on the vectors
// of plain C++ elsewhere.
enum class FFTRounding : int32_t
{
    Fastest = 0,
    SameOnEveryProcessor = 1
};

// The family whose build runs the SameOnEveryProcessor kernels for `variant`: Avx2 for the variants
// with 256-bit registers (where the processor has them), else Portable (plain C++).
SimdVariant sameBitsFamily (SimdVariant variant);

// The SameOnEveryProcessor kernels for n/2 = complexCount points; a ScopedRealFFTFamily does not
// replace them.
template <typename T>
const RealFFTKernels<T>& getSameBitsRealFFTKernels (SimdVariant variant, std::size_t complexCount);

// A family's choice of real-FFT kernels by size, in both precisions.
struct RealFFTFamily
{
    const RealFFTKernels<double>& (*realDouble) (std::size_t complexCount);
    const RealFFTKernels<float>& (*realFloat) (std::size_t complexCount);
};

// Tests only: while one lives, getRealFFTKernels gives `family`'s kernels for every variant, a family
// built outside the product (the 512-bit bodies compiled for 256-bit registers, say), so that the
// transforms sized meanwhile run it; then the choice before. Made and ended on the thread that sizes
// those transforms.
class ScopedRealFFTFamily
{
public:
    explicit ScopedRealFFTFamily (const RealFFTFamily& family);
    ~ScopedRealFFTFamily();
    ScopedRealFFTFamily (const ScopedRealFFTFamily&) = delete;
    ScopedRealFFTFamily& operator= (const ScopedRealFFTFamily&) = delete;

private:
    const RealFFTFamily* previous;
};

template <typename T>
const SpectrumKernels<T>& getSpectrumKernels (SimdVariant variant);
// The spectrum products without fused multiply-adds: each bin's sum sees the same operations in the
// same order on every family, so they give the same bits.
template <typename T>
const SpectrumKernels<T>& getSameBitsSpectrumKernels (SimdVariant variant);

// A size at which the processor's own choice of family hands the real transform to another family:
// `to` gives the same output as `from`, bit for bit (a test compares them at each such size), and
// ran faster on processors that have both.
struct RealFFTHandOver
{
    SimdVariant from;
    SimdVariant to;
    std::size_t size; // n real samples
};

template <typename T>
struct RealFFTHandOvers
{
    const RealFFTHandOver* begin;
    const RealFFTHandOver* end;
};

template <typename T>
RealFFTHandOvers<T> getRealFFTHandOvers();

// The family that runs an n-point real transform for `variant` when no variant is forced: the
// variant's own, or the one a hand-over names for that size.
template <typename T>
SimdVariant fasterRealFFTFamily (SimdVariant variant, std::size_t n);

// Every spectrum array handed to the spectrum kernels is padded to a multiple of this many values.
inline constexpr int spectrumPadding = 16;
inline constexpr int paddedBinCount (int bins)
{
    return (bins + spectrumPadding - 1) / spectrumPadding * spectrumPadding;
}
} // namespace Norvex
