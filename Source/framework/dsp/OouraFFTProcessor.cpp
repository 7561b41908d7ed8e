#include "framework/dsp/OouraFFTProcessor.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Norvex
{
namespace
{
int log2Of (uint64_t n)
{
    int bits = 0;
    while ((uint64_t (1) << bits) < n)
        ++bits;
    return bits;
}
} // namespace

void OouraFFTProcessor::setSize (uint64_t n)
{
    // Lengths other than powers of two from 2 up (and beyond the 32-bit index tables) are refused.
    const bool powerOfTwo = n >= 2 && (n & (n - 1)) == 0 && n <= (uint64_t (1) << 31);
    if (n == size || ! powerOfTwo)
        return;

    size = n;
    const uint64_t complexCount = n / 2;
    const int bits = log2Of (complexCount);

    // Bit-reversal swap pairs of the n/2-point complex transform.
    int32_t pairs = 0;
    for (uint64_t i = 0; i < complexCount; ++i)
    {
        uint64_t reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (uint64_t (1) << b))
                reversed |= uint64_t (1) << (bits - 1 - b);
        if (i < reversed)
            ++pairs;
    }
    bitReversalWork = std::make_unique<int32_t[]> (size_t (2 * pairs) + 2);
    swapCount = 0;
    for (uint64_t i = 0; i < complexCount; ++i)
    {
        uint64_t reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (uint64_t (1) << b))
                reversed |= uint64_t (1) << (bits - 1 - b);
        if (i < reversed)
        {
            bitReversalWork[size_t (2 * swapCount)] = int32_t (i);
            bitReversalWork[size_t (2 * swapCount + 1)] = int32_t (reversed);
            ++swapCount;
        }
    }

    // Twiddles of the radix-4 stages: stage quarter-lengths L = 1 or 2, then times 4 up to n/8.
    uint64_t twiddleDoubles = 0;
    const uint64_t firstQuarter = (bits % 2 == 0) ? 1 : 2;
    for (uint64_t quarter = firstQuarter; quarter * 4 <= complexCount; quarter *= 4)
        twiddleDoubles += 6 * quarter;
    realTableOffset = twiddleDoubles;
    const uint64_t realEntries = complexCount / 2 + 1;
    cosSinTable = std::make_unique<double[]> (size_t (twiddleDoubles + 2 * realEntries));

    double* table = cosSinTable.get();
    constexpr double twoPi = 2.0 * std::numbers::pi;
    for (uint64_t quarter = firstQuarter; quarter * 4 <= complexCount; quarter *= 4)
    {
        const double step = -twoPi / double (4 * quarter);
        for (uint64_t k = 0; k < quarter; ++k)
        {
            for (uint64_t m = 1; m <= 3; ++m)
            {
                const double angle = step * double (m * k);
                *table++ = std::cos (angle);
                *table++ = std::sin (angle);
            }
        }
    }
    for (uint64_t k = 0; k < realEntries; ++k)
    {
        const double angle = -twoPi * double (k) / double (n);
        *table++ = std::cos (angle);
        *table++ = std::sin (angle);
    }

    workBuffer = std::make_unique<double[]> (size_t (n));
    scale = float (2.0 / double (n));
}

template <bool Inverse>
void OouraFFTProcessor::complexTransform (double* d) const
{
    const uint64_t count = size / 2;

    for (int32_t s = 0; s < swapCount; ++s)
    {
        const size_t i = size_t (bitReversalWork[size_t (2 * s)]) * 2;
        const size_t j = size_t (bitReversalWork[size_t (2 * s + 1)]) * 2;
        std::swap (d[i], d[j]);
        std::swap (d[i + 1], d[j + 1]);
    }

    uint64_t quarter = 1;
    if (log2Of (count) % 2 != 0)
    {
        for (uint64_t m = 0; m < count; m += 2)
        {
            double* p = d + 2 * m;
            const double ar = p[0], ai = p[1], br = p[2], bi = p[3];
            p[0] = ar + br;
            p[1] = ai + bi;
            p[2] = ar - br;
            p[3] = ai - bi;
        }
        quarter = 2;
    }

    const double* twiddles = cosSinTable.get();
    if (quarter == 1 && count >= 4)
    {
        // First radix-4 stage: every twiddle is 1.
        for (uint64_t base = 0; base < count; base += 4)
        {
            double* p = d + 2 * base;
            const double c0r = p[0] + p[2], c0i = p[1] + p[3];
            const double c1r = p[0] - p[2], c1i = p[1] - p[3];
            const double d2r = p[4] + p[6], d2i = p[5] + p[7];
            const double d3r = p[4] - p[6], d3i = p[5] - p[7];
            p[0] = c0r + d2r;
            p[1] = c0i + d2i;
            p[4] = c0r - d2r;
            p[5] = c0i - d2i;
            if constexpr (Inverse)
            {
                p[2] = c1r - d3i;
                p[3] = c1i + d3r;
                p[6] = c1r + d3i;
                p[7] = c1i - d3r;
            }
            else
            {
                p[2] = c1r + d3i;
                p[3] = c1i - d3r;
                p[6] = c1r - d3i;
                p[7] = c1i + d3r;
            }
        }
        twiddles += 6;
        quarter = 4;
    }
    for (; quarter * 4 <= count; quarter *= 4)
    {
        const uint64_t span = 4 * quarter;
        for (uint64_t base = 0; base < count; base += span)
        {
            double* p0 = d + 2 * base;
            double* p1 = p0 + 2 * quarter;
            double* p2 = p1 + 2 * quarter;
            double* p3 = p2 + 2 * quarter;
            const double* w = twiddles;
            for (uint64_t k = 0; k < quarter; ++k, w += 6)
            {
                const double b0r = p0[2 * k], b0i = p0[2 * k + 1];
                const double x1r = p1[2 * k], x1i = p1[2 * k + 1];
                const double x2r = p2[2 * k], x2i = p2[2 * k + 1];
                const double x3r = p3[2 * k], x3i = p3[2 * k + 1];
                // Inverse transforms use the conjugate twiddles.
                const double w1r = w[0], w1i = Inverse ? -w[1] : w[1];
                const double w2r = w[2], w2i = Inverse ? -w[3] : w[3];
                const double w3r = w[4], w3i = Inverse ? -w[5] : w[5];

                const double t1r = w2r * x1r - w2i * x1i, t1i = w2r * x1i + w2i * x1r;
                const double u2r = w1r * x2r - w1i * x2i, u2i = w1r * x2i + w1i * x2r;
                const double u3r = w3r * x3r - w3i * x3i, u3i = w3r * x3i + w3i * x3r;

                const double c0r = b0r + t1r, c0i = b0i + t1i;
                const double c1r = b0r - t1r, c1i = b0i - t1i;
                const double d2r = u2r + u3r, d2i = u2i + u3i;
                const double d3r = u2r - u3r, d3i = u2i - u3i;

                p0[2 * k] = c0r + d2r;
                p0[2 * k + 1] = c0i + d2i;
                p2[2 * k] = c0r - d2r;
                p2[2 * k + 1] = c0i - d2i;
                if constexpr (Inverse)
                {
                    p1[2 * k] = c1r - d3i;
                    p1[2 * k + 1] = c1i + d3r;
                    p3[2 * k] = c1r + d3i;
                    p3[2 * k + 1] = c1i - d3r;
                }
                else
                {
                    p1[2 * k] = c1r + d3i;
                    p1[2 * k + 1] = c1i - d3r;
                    p3[2 * k] = c1r - d3i;
                    p3[2 * k + 1] = c1i + d3r;
                }
            }
        }
        twiddles += 6 * quarter;
    }
}

void OouraFFTProcessor::forwardInWorkBuffer()
{
    if (size == 0)
        return;
    double* a = workBuffer.get();
    const uint64_t count = size / 2;
    if (count >= 2)
        complexTransform<false> (a);

    const double z0r = a[0], z0i = a[1];
    a[0] = z0r + z0i;
    a[1] = z0r - z0i;

    // Split the spectrum of the even/odd pairs into the real signal's bins k and n/2 - k.
    const double* rotation = cosSinTable.get() + realTableOffset;
    for (uint64_t k = 1; k <= count / 2; ++k)
    {
        const uint64_t j = count - k;
        const double ar = a[2 * k], ai = a[2 * k + 1];
        const double br = a[2 * j], bi = -a[2 * j + 1];
        const double er = 0.5 * (ar + br), ei = 0.5 * (ai + bi);
        const double orr = 0.5 * (ai - bi), oi = 0.5 * (br - ar);
        const double wr = rotation[2 * k], wi = rotation[2 * k + 1];
        const double tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
        // Stored with the sine-sum sign: the conjugate of the usual DFT.
        a[2 * j] = er - tr;
        a[2 * j + 1] = ei - ti;
        a[2 * k] = er + tr;
        a[2 * k + 1] = -(ei + ti);
    }
}

void OouraFFTProcessor::inverseInWorkBuffer()
{
    if (size == 0)
        return;
    double* a = workBuffer.get();
    const uint64_t count = size / 2;

    const double x0 = a[0], xHalf = a[1];
    a[0] = 0.5 * (x0 + xHalf);
    a[1] = 0.5 * (x0 - xHalf);

    const double* rotation = cosSinTable.get() + realTableOffset;
    for (uint64_t k = 1; k <= count / 2; ++k)
    {
        const uint64_t j = count - k;
        const double kr = a[2 * k], ki = -a[2 * k + 1];
        const double jr = a[2 * j], ji = a[2 * j + 1]; // conjugate of bin j
        const double er = 0.5 * (kr + jr), ei = 0.5 * (ki + ji);
        const double dr = 0.5 * (kr - jr), di = 0.5 * (ki - ji);
        const double wr = rotation[2 * k], wi = rotation[2 * k + 1];
        const double orr = wr * dr + wi * di, oi = wr * di - wi * dr;
        a[2 * j] = er + oi;
        a[2 * j + 1] = orr - ei;
        a[2 * k] = er - oi;
        a[2 * k + 1] = ei + orr;
    }

    if (count >= 2)
        complexTransform<true> (a);
}

template <typename T>
void OouraFFTProcessor::loadPacked (const T* packed)
{
    if (size == 0)
        return;
    double* a = workBuffer.get();
    for (uint64_t i = 0; i < size; ++i)
        a[i] = double (packed[i]);
    a[1] = double (packed[size]);
}

template <typename T>
void OouraFFTProcessor::loadRealImag (const T* real, const T* imag)
{
    if (size == 0)
        return;
    double* a = workBuffer.get();
    const uint64_t half = size / 2;
    for (uint64_t k = 0; k < half; ++k)
    {
        a[2 * k] = double (real[k]);
        a[2 * k + 1] = -double (imag[k]);
    }
    a[1] = double (real[half]);
}

template <typename T>
void OouraFFTProcessor::storePacked (T* output) const
{
    if (size == 0)
        return;
    const double* a = workBuffer.get();
    output[0] = T (a[0]);
    for (uint64_t i = 2; i < size; ++i)
        output[i] = T (a[i]);
    output[size] = T (a[1]);
    output[1] = T (0);
    output[size + 1] = T (0);
}

template <typename T>
void OouraFFTProcessor::storeRealImag (T* real, T* imag) const
{
    if (size == 0)
        return;
    const double* a = workBuffer.get();
    const uint64_t half = size / 2;
    for (uint64_t k = 1; k < half; ++k)
    {
        real[k] = T (a[2 * k]);
        imag[k] = T (-a[2 * k + 1]);
    }
    real[0] = T (a[0]);
    real[half] = T (a[1]);
    imag[0] = T (0);
    imag[half] = T (0);
}

template <typename T>
void OouraFFTProcessor::storeScaled (T* output) const
{
    const double* a = workBuffer.get();
    const double s = double (scale);
    for (uint64_t i = 0; i < size; ++i)
        output[i] = T (a[i] * s);
}

void OouraFFTProcessor::forwardInPlaceFloat (float* data)
{
    forwardFloat (data, data);
}

void OouraFFTProcessor::forwardFloat (const float* input, float* output)
{
    double* a = workBuffer.get();
    for (uint64_t i = 0; i < size; ++i)
        a[i] = double (input[i]);
    forwardInWorkBuffer();
    storePacked (output);
}

void OouraFFTProcessor::forwardToRealImagFloat (const float* input, float* real, float* imag)
{
    double* a = workBuffer.get();
    for (uint64_t i = 0; i < size; ++i)
        a[i] = double (input[i]);
    forwardInWorkBuffer();
    storeRealImag (real, imag);
}

void OouraFFTProcessor::inverseFromRealImagFloat (float* output, const float* real, const float* imag)
{
    loadRealImag (real, imag);
    inverseInWorkBuffer();
    storeScaled (output);
}

void OouraFFTProcessor::forwardInPlaceDouble (double* data)
{
    forwardDouble (data, data);
}

void OouraFFTProcessor::forwardDouble (const double* input, double* output)
{
    double* a = workBuffer.get();
    for (uint64_t i = 0; i < size; ++i)
        a[i] = input[i];
    forwardInWorkBuffer();
    storePacked (output);
}

void OouraFFTProcessor::forwardToRealImagDouble (const double* input, double* real, double* imag)
{
    double* a = workBuffer.get();
    for (uint64_t i = 0; i < size; ++i)
        a[i] = input[i];
    forwardInWorkBuffer();
    storeRealImag (real, imag);
}

void OouraFFTProcessor::inverseFromRealImagDouble (double* output, const double* real, const double* imag)
{
    loadRealImag (real, imag);
    inverseInWorkBuffer();
    storeScaled (output);
}

void OouraFFTProcessor::inverseFloat (float* output, const float* packed)
{
    loadPacked (packed);
    inverseInWorkBuffer();
    storeScaled (output);
}

void OouraFFTProcessor::inverseInPlaceDouble (double* data)
{
    loadPacked (data);
    inverseInWorkBuffer();
    storeScaled (data);
}
} // namespace Norvex
