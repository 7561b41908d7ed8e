#include "framework/dsp/FFTConvolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvex
{
namespace
{
int32_t nextPowerOfTwo (int32_t n)
{
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// sum += a * b per bin (complex).
void multiplyAccumulate (SplitComplexBuffer& sum, const SplitComplexBuffer& a, const SplitComplexBuffer& b,
                         int32_t bins)
{
    double* __restrict sr = sum.re;
    double* __restrict si = sum.im;
    const double* __restrict ar = a.re;
    const double* __restrict ai = a.im;
    const double* __restrict br = b.re;
    const double* __restrict bi = b.im;
    for (int32_t k = 0; k < bins; ++k)
    {
        sr[k] += ar[k] * br[k] - ai[k] * bi[k];
        si[k] += ar[k] * bi[k] + ai[k] * br[k];
    }
}

// sum += a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3 per bin: one pass over the sum for four partitions.
void multiplyAccumulateFour (SplitComplexBuffer& sum, const SplitComplexBuffer* const* a,
                             const SplitComplexBuffer* const* b, int32_t bins)
{
    double* __restrict sr = sum.re;
    double* __restrict si = sum.im;
    const double* __restrict a0r = a[0]->re;
    const double* __restrict a0i = a[0]->im;
    const double* __restrict a1r = a[1]->re;
    const double* __restrict a1i = a[1]->im;
    const double* __restrict a2r = a[2]->re;
    const double* __restrict a2i = a[2]->im;
    const double* __restrict a3r = a[3]->re;
    const double* __restrict a3i = a[3]->im;
    const double* __restrict b0r = b[0]->re;
    const double* __restrict b0i = b[0]->im;
    const double* __restrict b1r = b[1]->re;
    const double* __restrict b1i = b[1]->im;
    const double* __restrict b2r = b[2]->re;
    const double* __restrict b2i = b[2]->im;
    const double* __restrict b3r = b[3]->re;
    const double* __restrict b3i = b[3]->im;
    for (int32_t k = 0; k < bins; ++k)
    {
        double re = sr[k], im = si[k];
        re += a0r[k] * b0r[k] - a0i[k] * b0i[k];
        im += a0r[k] * b0i[k] + a0i[k] * b0r[k];
        re += a1r[k] * b1r[k] - a1i[k] * b1i[k];
        im += a1r[k] * b1i[k] + a1i[k] * b1r[k];
        re += a2r[k] * b2r[k] - a2i[k] * b2i[k];
        im += a2r[k] * b2i[k] + a2i[k] * b2r[k];
        re += a3r[k] * b3r[k] - a3i[k] * b3i[k];
        im += a3r[k] * b3i[k] + a3i[k] * b3r[k];
        sr[k] = re;
        si[k] = im;
    }
}
} // namespace

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::allocateBlockBuffers (int32_t n)
{
    blockSize = nextPowerOfTwo (n);
    overlap = std::make_unique<double[]> (size_t (blockSize));
    inputBuffer = std::make_unique<double[]> (size_t (blockSize));
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::initDefaultImpulse()
{
    allocateBlockBuffers (64);
    impulseResponse = std::make_unique<T[]> (64);
    impulseResponse[0] = T (1);
    irLength = 64;
    prepareSegments();
}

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
    if (impulse == nullptr || length < 1)
        return false;
    impulseResponse = std::make_unique<T[]> (size_t (length));
    std::copy (impulse, impulse + length, impulseResponse.get());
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
    allocateBlockBuffers (newBlockSize);
    int32_t kept = length;
    if (length > 64)
    {
        const double limit = std::fabs (double (threshold));
        while (kept > 64 && std::fabs (double (impulse[kept - 1])) < limit)
            --kept;
    }
    impulseResponse = std::make_unique<T[]> (size_t (kept));
    std::copy (impulse, impulse + kept, impulseResponse.get());
    irLength = kept;
    prepareSegments();
    return true;
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::prepareSegments()
{
    const int32_t b = blockSize;
    fftSize = 2 * b;
    segmentCount = int32_t (std::ceil (double (irLength) / double (b)));
    binCount = b + 1;

    inputSpectra = std::make_unique<SplitComplexBuffer[]> (size_t (segmentCount));
    for (int32_t i = 0; i < segmentCount; ++i)
        resizeAlignedDoubleBuffer (inputSpectra[size_t (i)], binCount);

    fft.setSize (uint64_t (fftSize));
    fftBuffer = std::make_unique<double[]> (size_t (fftSize));

    irSpectra = std::make_unique<SplitComplexBuffer[]> (size_t (segmentCount));
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        SplitComplexBuffer& spectrum = irSpectra[size_t (i)];
        resizeAlignedDoubleBuffer (spectrum, binCount);
        const int32_t start = i * b;
        const int32_t count = std::min (b, irLength - start);
        std::fill (fftBuffer.get(), fftBuffer.get() + fftSize, 0.0);
        for (int32_t k = 0; k < count; ++k)
            fftBuffer[size_t (k)] = double (impulseResponse[size_t (start + k)]);
        fft.forwardToRealImagDouble (fftBuffer.get(), spectrum.re, spectrum.im);
    }

    resizeAlignedDoubleBuffer (conv, binCount);
    resizeAlignedDoubleBuffer (preMultiplied, binCount);
    currentSegment = 0;
    inputFill = 0;
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::process (const T* input, T* output, int32_t length)
{
    if (segmentCount < 1)
    {
        // No impulse response loaded yet: silence rather than a read of missing partitions.
        std::fill (output, output + std::max (0, length), T (0));
        return;
    }
    const int32_t b = blockSize;
    double* buffer = fftBuffer.get();
    int32_t processed = 0;
    while (processed < length)
    {
        const int32_t fillBefore = inputFill;
        const int32_t chunk = std::min (length - processed, b - inputFill);
        // The chunk is taken in before any output is written, so input may alias output.
        for (int32_t k = 0; k < chunk; ++k)
            inputBuffer[size_t (fillBefore + k)] = double (input[processed + k]);

        std::copy (inputBuffer.get(), inputBuffer.get() + b, buffer);
        std::fill (buffer + b, buffer + fftSize, 0.0);
        SplitComplexBuffer& newest = inputSpectra[size_t (currentSegment)];
        fft.forwardToRealImagDouble (buffer, newest.re, newest.im);

        if (fillBefore == 0)
        {
            // The older partitions do not change while this block fills: sum them once.
            preMultiplied.clear();
            int32_t j = 1;
            for (; j + 3 < segmentCount; j += 4)
            {
                const SplitComplexBuffer* ir[4];
                const SplitComplexBuffer* in[4];
                for (int32_t m = 0; m < 4; ++m)
                {
                    ir[m] = &irSpectra[size_t (j + m)];
                    in[m] = &inputSpectra[size_t ((currentSegment + j + m) % segmentCount)];
                }
                multiplyAccumulateFour (preMultiplied, ir, in, binCount);
            }
            for (; j < segmentCount; ++j)
                multiplyAccumulate (preMultiplied, irSpectra[size_t (j)],
                                    inputSpectra[size_t ((currentSegment + j) % segmentCount)], binCount);
        }

        std::copy (preMultiplied.re, preMultiplied.re + binCount, conv.re);
        std::copy (preMultiplied.im, preMultiplied.im + binCount, conv.im);
        multiplyAccumulate (conv, irSpectra[0], newest, binCount);

        fft.inverseFromRealImagDouble (buffer, conv.re, conv.im);

        for (int32_t k = 0; k < chunk; ++k)
            output[processed + k] = T (buffer[fillBefore + k] + overlap[size_t (fillBefore + k)]);

        inputFill += chunk;
        if (inputFill == b)
        {
            std::fill (inputBuffer.get(), inputBuffer.get() + b, 0.0);
            inputFill = 0;
            std::copy (buffer + b, buffer + fftSize, overlap.get());
            currentSegment = (currentSegment == 0 ? segmentCount : currentSegment) - 1;
        }
        processed += chunk;
    }
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::clearOverlap()
{
    if (overlap)
        std::fill (overlap.get(), overlap.get() + blockSize, 0.0);
}

template <typename T, InstructionSet Set>
void FFTConvolver<T, Set>::reset()
{
    clearOverlap();
    if (inputBuffer)
        std::fill (inputBuffer.get(), inputBuffer.get() + blockSize, 0.0);
    for (int32_t i = 0; i < segmentCount; ++i)
        inputSpectra[size_t (i)].clear();
    preMultiplied.clear();
    inputFill = 0;
    currentSegment = 0;
}

template class FFTConvolver<double, InstructionSet::TwoLaneVector>;
template class FFTConvolver<float, InstructionSet::TwoLaneVector>;
} // namespace Norvex
