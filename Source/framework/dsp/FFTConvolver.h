#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/FFTKernels.h"
#include "framework/dsp/InstructionSet.h"
#include "framework/dsp/RealFFT.h"
#include "framework/dsp/SplitComplexBuffer.h"

#include <cstdint>
#include <vector>

namespace Norvex
{
// Zero-latency uniformly partitioned FFT convolution with overlap-add. Every call returns output
// for every input sample it was given (one sample included); input and output may be the same
// buffer. Spectra and transforms run in the sample type: double for the double instance, float for
// the float one. The vector kernels are those of the instruction-set family active when the
// partitions are prepared. Set-up (init, setBlockSize, setImpulseResponse) allocates; process
// never does.
template <typename T, InstructionSet Set>
class FFTConvolver
{
public:
    FFTConvolver() = default;
    // SameOnEveryProcessor: transforms and spectrum products whose output is the same bits on every
    // processor and variant (FFTRounding), for what must not depend on the machine.
    explicit FFTConvolver (FFTRounding rounding) : rounding (rounding) {}
    virtual ~FFTConvolver() = default;

    FFTConvolver (const FFTConvolver&) = delete;
    FFTConvolver& operator= (const FFTConvolver&) = delete;

    // Partitions of 64 and a unit impulse: the output equals the input.
    void initDefaultImpulse();

    // Partition length becomes the smallest power of two >= n (n >= 1); history is cleared.
    void setBlockSize (int32_t n);

    // Replaces the impulse response (length >= 1) and rebuilds its partition spectra.
    bool setImpulseResponse (const T* impulse, int32_t length);

    // Block size and impulse response in one step; when length > 64, trailing samples below
    // |threshold| are dropped, never leaving fewer than 64. False (nothing changed) for
    // length < 1, blockSize < 1 or a null impulse.
    bool init (const T* impulse, int32_t length, int32_t blockSize, float threshold);

    // Rebuilds the partitions of the impulse response for the block size. When memory runs out
    // the convolver is left without partitions and outputs silence.
    void prepareSegments();

    // Partitions for responses of up to `maximumLength` samples at the block size, holding silence,
    // so that replaceImpulseResponse later takes any such response without allocating. Allocates.
    bool reserve (int32_t maximumLength, int32_t blockSize);
    // A new response in the partitions prepared, trimmed as init trims it; only the partitions it
    // fills are convolved, so it costs what init's trimmed response costs and keeps its length. False
    // (nothing changed) when it needs more samples or partitions than were prepared. Every history is
    // cleared. Allocates nothing, so the thread that runs the blocks may call it.
    bool replaceImpulseResponse (const T* impulse, int32_t length, float threshold) noexcept;

    void process (const T* input, T* output, int32_t length);

    // Clears the overlap tail only (the previous block's ringing).
    void clearOverlap();
    // Clears every history: pending input, input spectra and overlap.
    void reset();
    // Every history is zero (either sign), so silence in gives zeros out and keeps it zero; only the
    // place in the partitions moves. Reads the whole history: ask rarely.
    bool holdsOnlySilence() const;
    // What processing `length` samples of silence does to a convolver that holds only silence: the
    // place in the current partition and the partition it writes next move on.
    void skipSilence (int32_t length);

    int32_t getBlockSize() const { return blockSize; }
    int32_t getSegmentCount() const { return segmentCount; }
    int32_t getImpulseLength() const { return irLength; }
    const T* getImpulseResponse() const { return impulseResponse.data(); }

private:
    bool allocateBlockBuffers (int32_t n);
    bool buildSegments();
    // The spectrum of every partition of the impulse response (the partitions exist).
    void transformSegments() noexcept;
    // The samples of `impulse` kept when trailing ones below |threshold| go, never fewer than 64.
    static int32_t trimmedLength (const T* impulse, int32_t length, float threshold) noexcept;
    // Partitions of block size b that `length` samples fill.
    static int32_t partitionCount (int32_t length, int32_t b) noexcept;
    // Points the input ring (inputRe, inputIm) at the first segmentCount input spectra (the arrays
    // hold room for them).
    void linkInputRing() noexcept;

    FFTRounding rounding = FFTRounding::Fastest;
    AlignedBuffer<T> impulseResponse;
    int32_t irLength = 0;
    int32_t blockSize = 0;
    int32_t fftSize = 0;
    int32_t segmentCount = 0;
    int32_t binCount = 0;
    int32_t currentSegment = 0;
    int32_t inputFill = 0;
    std::vector<BasicSplitComplexBuffer<T>> inputSpectra;
    std::vector<BasicSplitComplexBuffer<T>> irSpectra;
    // The arrays of irSpectra in order, and those of the first segmentCount inputSpectra twice over,
    // so that the partitions older than the current one pair up as irSpectra[j] with
    // inputSpectra[current + j] for the spectrum kernels without modulo arithmetic. After a reserve,
    // the spectra may outnumber the partitions convolved.
    std::vector<const T*> irRe, irIm, inputRe, inputIm;
    // The inverse transform of the current block.
    AlignedBuffer<T> fftBuffer;
    RealFFT<T> fft;
    const SpectrumKernels<T>* spectrumKernels = nullptr;
    BasicSplitComplexBuffer<T> preMultiplied;
    BasicSplitComplexBuffer<T> conv;
    AlignedBuffer<T> overlap;
    // The current, partly filled input block followed by blockSize zeros: the forward transform's
    // input as it stands.
    AlignedBuffer<T> inputBuffer;
};

extern template class FFTConvolver<double, InstructionSet::TwoLaneVector>;
extern template class FFTConvolver<float, InstructionSet::TwoLaneVector>;
} // namespace Norvex
