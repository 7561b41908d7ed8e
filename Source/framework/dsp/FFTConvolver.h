#pragma once

#include "framework/dsp/InstructionSet.h"
#include "framework/dsp/OouraFFTProcessor.h"
#include "framework/dsp/SplitComplexBuffer.h"

#include <cstdint>
#include <memory>

namespace Norvex
{
// Zero-latency uniformly partitioned FFT convolution with overlap-add. Every call returns output
// for every input sample it was given (one sample included); input and output may be the same
// buffer. Spectra and the transform run in double precision for both sample types.
// Set-up (init, setBlockSize, setImpulseResponse) allocates; process never does.
template <typename T, InstructionSet Set>
class FFTConvolver
{
public:
    FFTConvolver() = default;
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

    void prepareSegments();

    void process (const T* input, T* output, int32_t length);

    // Clears the overlap tail only (the previous block's ringing).
    void clearOverlap();
    // Clears every history: pending input, input spectra and overlap.
    void reset();

    int32_t getBlockSize() const { return blockSize; }
    int32_t getSegmentCount() const { return segmentCount; }
    int32_t getImpulseLength() const { return irLength; }
    const T* getImpulseResponse() const { return impulseResponse.get(); }

private:
    void allocateBlockBuffers (int32_t n);

    std::unique_ptr<T[]> impulseResponse;
    int32_t irLength = 0;
    int32_t blockSize = 0;
    int32_t fftSize = 0;
    int32_t segmentCount = 0;
    int32_t binCount = 0;
    int32_t currentSegment = 0;
    int32_t inputFill = 0;
    std::unique_ptr<SplitComplexBuffer[]> inputSpectra;
    std::unique_ptr<SplitComplexBuffer[]> irSpectra;
    std::unique_ptr<double[]> fftBuffer;
    OouraFFTProcessor fft;
    SplitComplexBuffer preMultiplied;
    SplitComplexBuffer conv;
    std::unique_ptr<double[]> overlap;
    std::unique_ptr<double[]> inputBuffer;
};

extern template class FFTConvolver<double, InstructionSet::TwoLaneVector>;
extern template class FFTConvolver<float, InstructionSet::TwoLaneVector>;
} // namespace Norvex
