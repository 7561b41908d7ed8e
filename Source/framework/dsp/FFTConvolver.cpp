/*
 * Convolves a signal with an impulse response by partitioned FFTs and overlap-add, without adding
 * delay. The response is cut into partitions of blockSize samples; process keeps the spectra of
 * past input blocks in a ring, multiplies each with the partition of matching age and adds the
 * tail saved from the block before. Loading a response or changing the block size rebuilds
 * everything through prepareSegments, while replaceImpulseResponse reuses the partitions already
 * there. If a build fails, segmentCount is 0 and process gives silence.
 */
#include "framework/dsp/FFTConvolver.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{
namespace
{
// 100 gives 128, 64 stays 64, and anything up to 1 gives 1.
int32_t nextPowerOfTwo (int32_t n)
{
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

// blockSize changes even when an allocation fails; buildSegments compares the buffer sizes with it
// and then refuses. The upper half of inputBuffer stays zero as padding for the FFT.
template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::allocateBlockBuffers (int32_t n)
{
    blockSize = nextPowerOfTwo (n);
    return overlap.resizeAndClear (blockSize) && inputBuffer.resizeAndClear (2 * blockSize);
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::initDefaultImpulse()
{
    allocateBlockBuffers (64);
    impulseResponse.resizeAndClear (64);
    if (impulseResponse.size() == 64)
        impulseResponse[0] = T (1);
    irLength = impulseResponse.size();
    prepareSegments();
}

// The response is also kept in the time domain, so it can be cut anew for another block size; 480
// is rounded up to 512. The input history is lost.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::setBlockSize (int32_t n)
{
    if (n < 1)
        return;
    allocateBlockBuffers (n);
    prepareSegments();
}

template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::setImpulseResponse (const T* impulse, int32_t length)
{
    if (impulse == nullptr || length < 1 || ! impulseResponse.resizeAndClear (length))
        return false;
    std::copy (impulse, impulse + length, impulseResponse.data());
    irLength = length;
    if (blockSize < 1)
        allocateBlockBuffers (64);
    prepareSegments();
    return true;
}

template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::init (const T* impulse, int32_t length, int32_t newBlockSize, float threshold)
{
    if (impulse == nullptr || length < 1 || newBlockSize < 1)
        return false;
    const int32_t kept = trimmedLength (impulse, length, threshold);
    if (! impulseResponse.resizeAndClear (kept))
        return false;
    allocateBlockBuffers (newBlockSize);
    std::copy (impulse, impulse + kept, impulseResponse.data());
    irLength = kept;
    prepareSegments();
    return true;
}

// Cuts only the tail, so quiet samples further in stay, and keeps at least 64: of 100 samples with
// the last 50 under the limit, 64 remain. The strict comparison makes a threshold of 0 cut
// nothing.
template <typename T, InstructionSet Set>
int32_t FFTConvolver<T, Set>::trimmedLength (const T* impulse, int32_t length, float threshold) noexcept
{
    int32_t kept = length;
    if (length > 64)
    {
        const double limit = std::fabs (double (threshold));
        while (kept > 64 && std::fabs (double (impulse[kept - 1])) < limit)
            --kept;
    }
    return kept;
}

// Prepares zeroed partitions for the longest response expected, so that replaceImpulseResponse can
// later fill them without allocating.
template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::reserve (int32_t maximumLength, int32_t newBlockSize)
{
    if (maximumLength < 1 || newBlockSize < 1 || ! impulseResponse.resizeAndClear (maximumLength))
        return false;
    allocateBlockBuffers (newBlockSize);
    irLength = maximumLength;
    prepareSegments();
    return segmentCount > 0;
}

// All checks come before the first write, so a refused response leaves the old one running. With
// 1000 samples reserved at block size 128 there are 8 partitions, of which a response of 300 uses
// 3.
template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::replaceImpulseResponse (const T* impulse, int32_t length, float threshold) noexcept
{
    if (impulse == nullptr || length < 1 || segmentCount < 1)
        return false;
    const int32_t kept = trimmedLength (impulse, length, threshold);
    const int32_t live = partitionCount (kept, blockSize);
    if (kept > impulseResponse.size() || live > int32_t (irSpectra.size()))
        return false;
    std::copy (impulse, impulse + kept, impulseResponse.data());
    std::fill (impulseResponse.data() + kept, impulseResponse.data() + impulseResponse.size(), T (0));
    // Only the partitions the kept samples fill are convolved; the others stay for longer responses.
    irLength = kept;
    segmentCount = live;
    // The ring's length may have changed, so its table is linked anew, and reset drops the history
    // stored in the old order.
    linkInputRing();
    transformSegments();
    reset();
    return true;
}

template <typename T, InstructionSet Set>
int32_t FFTConvolver<T, Set>::partitionCount (int32_t length, int32_t b) noexcept
{
    // In the sample type: the float instance rounds the partition count in float.
    return b > 0 ? int32_t (std::ceil (T (length) / T (b))) : 0;
}

// Lists the ring twice in a row, so that process can read segmentCount pointers from any
// currentSegment without wrapping: 3 partitions give 0 1 2 0 1 2, and from 2 it reads 2, 0, 1.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::linkInputRing() noexcept
{
    for (size_t i = 0; i < 2 * size_t (segmentCount); ++i)
    {
        const size_t segment = i % size_t (segmentCount);
        inputRe[i] = inputSpectra[segment].re.data();
        inputIm[i] = inputSpectra[segment].im.data();
    }
}

// 300 samples at block size 128 are taken as 128, 128 and 44. fftBuffer is cleared each time
// because everything after the copied samples must be zero.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::transformSegments() noexcept
{
    const int32_t b = blockSize;
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        BasicSplitComplexBuffer<T>& spectrum = irSpectra[size_t (i)];
        const int32_t start = i * b;
        const int32_t count = std::min (b, irLength - start);
        fftBuffer.clear();
        std::copy (impulseResponse.data() + start, impulseResponse.data() + start + count, fftBuffer.data());
        fft.forward (fftBuffer.data(), spectrum.re.data(), spectrum.im.data());
    }
}

template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::buildSegments()
{
    const int32_t b = blockSize;
    if (b < 1 || overlap.size() != b || inputBuffer.size() != 2 * b || segmentCount < 1)
        return false;

    inputSpectra = std::vector<BasicSplitComplexBuffer<T>> (size_t (segmentCount));
    irSpectra = std::vector<BasicSplitComplexBuffer<T>> (size_t (segmentCount));
    for (int32_t i = 0; i < segmentCount; ++i)
        if (! resizeSplitComplexBuffer (inputSpectra[size_t (i)], binCount)
            || ! resizeSplitComplexBuffer (irSpectra[size_t (i)], binCount))
            return false;
    if (! fft.setSize (size_t (fftSize), rounding) || ! fftBuffer.resizeAndClear (fftSize)
        || ! resizeSplitComplexBuffer (conv, binCount) || ! resizeSplitComplexBuffer (preMultiplied, binCount))
        return false;
    transformSegments();

    // The pointers are taken only after the resizes above, since a resize may move the memory.
    irRe.resize (size_t (segmentCount));
    irIm.resize (size_t (segmentCount));
    for (size_t i = 0; i < irRe.size(); ++i)
    {
        irRe[i] = irSpectra[i].re.data();
        irIm[i] = irSpectra[i].im.data();
    }
    inputRe.resize (2 * size_t (segmentCount));
    inputIm.resize (2 * size_t (segmentCount));
    linkInputRing();
    spectrumKernels = rounding == FFTRounding::SameOnEveryProcessor
                          ? &getSameBitsSpectrumKernels<T> (SimdDispatch::active())
                          : &getSpectrumKernels<T> (SimdDispatch::active());
    return true;
}

// A block and a partition of b samples convolve to 2 * b - 1 samples, which fit an FFT of 2 * b
// without wrapping; real input of that size has b + 1 distinct bins.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::prepareSegments()
{
    const int32_t b = blockSize;
    fftSize = 2 * b;
    segmentCount = partitionCount (irLength, b);
    binCount = b + 1;
    if (! buildSegments())
        segmentCount = 0;
    currentSegment = 0;
    inputFill = 0;
}

// Gives each sample's output in the same call: a partly filled block is transformed again with
// zeros in the places still to come. Later samples cannot change earlier outputs, so what was
// written stays valid.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::process (const T* input, T* output, int32_t length)
{
    if (segmentCount < 1)
    {
        // No impulse response loaded: silence rather than a read of missing partitions.
        std::fill (output, output + std::max (0, length), T (0));
        return;
    }
    const int32_t b = blockSize;
    const T scale = T (float (2.0 / double (fftSize)));
    T* block = inputBuffer.data();
    T* result = fftBuffer.data();
    int32_t processed = 0;
    while (processed < length)
    {
        const int32_t fillBefore = inputFill;
        // A chunk ends where the block is full: with b = 128, inputFill = 100 and length = 200,
        // the chunks are 28, 128 and 44.
        const int32_t chunk = std::min (length - processed, b - inputFill);
        // The chunk is taken in before any output is written, so input may alias output.
        std::copy (input + processed, input + processed + chunk, block + fillBefore);

        BasicSplitComplexBuffer<T>& newest = inputSpectra[size_t (currentSegment)];
        fft.forward (block, newest.re.data(), newest.im.data());

        if (fillBefore == 0)
        {
            // The older partitions do not change while this block fills: sum them once.
            const size_t older = size_t (currentSegment) + 1;
            spectrumKernels->multiplyAccumulate (preMultiplied.re.data(), preMultiplied.im.data(), irRe.data() + 1,
                                                 irIm.data() + 1, inputRe.data() + older, inputIm.data() + older,
                                                 segmentCount - 1, binCount, false);
        }

        // preMultiplied must last until the block is full, so the newest partition is added to a
        // copy.
        std::copy (preMultiplied.re.begin(), preMultiplied.re.end(), conv.re.begin());
        std::copy (preMultiplied.im.begin(), preMultiplied.im.end(), conv.im.begin());
        spectrumKernels->multiplyAccumulate (conv.re.data(), conv.im.data(), irRe.data(), irIm.data(),
                                             inputRe.data() + currentSegment, inputIm.data() + currentSegment, 1,
                                             binCount, true);

        fft.inverse (conv.re.data(), conv.im.data(), result, scale);

        // Reads the previous block's tail, so it has to come before the copy below replaces it.
        for (int32_t k = 0; k < chunk; ++k)
            output[processed + k] = result[fillBefore + k] + overlap[fillBefore + k];

        inputFill += chunk;
        if (inputFill == b)
        {
            std::fill (block, block + b, T (0));
            inputFill = 0;
            std::copy (result + b, result + fftSize, overlap.data());
            // Stepping back puts older blocks at rising indices: with 3 partitions the writes go
            // to 0, 2, 1, 0, and each overwrites the oldest block.
            currentSegment = (currentSegment == 0 ? segmentCount : currentSegment) - 1;
        }
        processed += chunk;
    }
}

// Drops only the saved tail; the input spectra stay, so earlier input can still sound until reset.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::clearOverlap()
{
    overlap.clear();
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::reset()
{
    clearOverlap();
    inputBuffer.clear();
    for (auto& spectrum : inputSpectra)
        spectrum.clear();
    preMultiplied.clear();
    inputFill = 0;
    currentSegment = 0;
}

// Compares exactly, so even a tiny remainder or a NaN counts as sound. fftBuffer and conv are left
// out because process writes them before reading them.
template <typename T, InstructionSet Set>
bool FFTConvolver<T, Set>::holdsOnlySilence() const
{
    const auto zero = [] (const AlignedBuffer<T>& values)
    { return std::all_of (values.begin(), values.end(), [] (T x) { return x == T (0); }); };
    return zero (overlap) && zero (inputBuffer) && zero (preMultiplied.re) && zero (preMultiplied.im)
           && std::all_of (inputSpectra.begin(), inputSpectra.end(),
                           [&] (const BasicSplitComplexBuffer<T>& spectrum)
                           { return zero (spectrum.re) && zero (spectrum.im); });
}

// Moves only the position and touches no history, so it matches process only while
// holdsOnlySilence is true. With blockSize 128, inputFill 100 and length 300, 3 blocks fill and 16
// samples remain; with 4 partitions currentSegment goes 1, 0, 3, 2.
template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::skipSilence (int32_t length)
{
    if (segmentCount < 1 || blockSize < 1 || length < 1)
        return;
    // Each filled partition steps the current segment back by one, as process does.
    const int64_t filled = (int64_t (inputFill) + int64_t (length)) / blockSize;
    inputFill = int32_t ((int64_t (inputFill) + int64_t (length)) % blockSize);
    // Whole turns of the ring fall away, so adding segmentCount once below is enough to avoid a
    // negative index.
    const int32_t steps = int32_t (filled % segmentCount);
    currentSegment = (currentSegment - steps + segmentCount) % segmentCount;
}

template class FFTConvolver<double, InstructionSet::TwoLaneVector>;
template class FFTConvolver<float, InstructionSet::TwoLaneVector>;
} // namespace Norvex
