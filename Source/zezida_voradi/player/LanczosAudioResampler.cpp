/*
 * Converts a stream from one sample rate to another by a windowed-sinc sum over a ring of past
 * input. push and pushSilence fill the ring and raise inputPosition; pull and skipPull raise
 * outputPosition while the input leads by more than guardSamples samples. Both positions are
 * integers in a unit common to the two rates, so no rounding error builds up between them. The
 * kernel tables are shared by all converters.
 */
#include "zezida_voradi/player/LanczosAudioResampler.h"

#include <algorithm>

#include <cmath>
#include <iostream>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

namespace Norvex
{

int64_t toIntegerSampleRate (double rate)
{
    const auto whole = static_cast<int64_t> (rate);
    if (static_cast<double> (whole) != rate)
        std::cerr << "Expected long-like sample rate; got " << rate << " instead! Truncating..." << std::endl;
    return whole;
}

namespace
{
// One row beyond the phases, at offset 1: the last phase's delta needs it as a neighbour, and
// interpolate reads it where the position is whole.
constexpr int tableRows = LanczosAudioResampler::phases + 1;

struct KernelTables
{
    std::vector<double> kernel;
    std::vector<double> delta;
};

const KernelTables& kernelTables()
{
    // Built once, whichever thread prepares a converter first.
    static KernelTables tables;
    static std::once_flag built;
    std::call_once (built,
                    []
                    {
                        constexpr double pi = 3.14159265358979323846;
                        constexpr int taps = LanczosAudioResampler::taps;
                        constexpr double halfWidth = taps / 2;
                        tables.kernel.assign (static_cast<size_t> (tableRows * taps), 0.0);
                        tables.delta.assign (static_cast<size_t> (tableRows * taps), 0.0);
                        for (int i = 0; i < tableRows; ++i)
                        {
                            const double f = static_cast<double> (i) / LanczosAudioResampler::phases;
                            for (int j = 0; j < taps; ++j)
                            {
                                const double h = j + f - halfWidth;
                                // The quotient is 0 / 0 at h = 0, where its limit is 1.
                                tables.kernel[static_cast<size_t> (i * taps + j)] =
                                    std::fabs (h) < 1e-7 ? 1.0
                                                         : halfWidth * std::sin (pi * h) * std::sin (pi * h / halfWidth)
                                                               / (pi * pi * h * h);
                            }
                        }
                        for (int i = 0; i < LanczosAudioResampler::phases; ++i)
                            for (int j = 0; j < taps; ++j)
                                tables.delta[static_cast<size_t> (i * taps + j)] =
                                    tables.kernel[static_cast<size_t> ((i + 1) * taps + j)]
                                    - tables.kernel[static_cast<size_t> (i * taps + j)];
                        // The last row is only ever blended with a weight of 0.
                        for (int j = 0; j < taps; ++j)
                            tables.delta[static_cast<size_t> (LanczosAudioResampler::phases * taps + j)] =
                                tables.delta[static_cast<size_t> (j)];
                    });
    return tables;
}
} // namespace

const double* LanczosAudioResampler::kernelTable()
{
    return kernelTables().kernel.data();
}

const double* LanczosAudioResampler::kernelDelta()
{
    return kernelTables().delta.data();
}

LanczosAudioResampler::LanczosAudioResampler (float inRate, float outRate)
    : ring (2 * ringLength), inputRate (inRate), outputRate (outRate)
{
    if (ring.empty())
        throw std::bad_alloc();
    const int64_t in = toIntegerSampleRate (inRate);
    const int64_t out = toIntegerSampleRate (outRate);
    const int64_t g = std::gcd (in, out);
    if (in > 0 && out > 0 && g > 0)
    {
        // For 44100 to 48000 Hz g is 300: an input sample counts 160 units and an output sample
        // 147, so 147 in and 160 out both make 23520.
        inputStep = out / g;
        outputStep = in / g;
        positionScale = out / g;
    }
    // Building the tables here keeps that work out of the first pull.
    kernelTables();
}

void LanczosAudioResampler::push (const double* samples, int n)
{
    ringWritten = ringWritten || n > 0;
    for (int i = 0; i < n; ++i)
    {
        // Each sample is written twice, ringLength apart, so that interpolate can read its taps as
        // one run without wrapping.
        ring[writeIndex] = samples[i];
        ring[writeIndex + ringLength] = samples[i];
        writeIndex = (writeIndex + 1) % ringLength;
    }
    inputPosition += static_cast<int64_t> (n) * inputStep;
}

void LanczosAudioResampler::pushSilence (int n)
{
    // ringWritten stays as it is: zeros leave an untouched ring reading as zeros, so clear may
    // still skip it.
    for (int i = 0; i < n; ++i)
    {
        ring[writeIndex] = 0.0;
        ring[writeIndex + ringLength] = 0.0;
        writeIndex = (writeIndex + 1) % ringLength;
    }
    inputPosition += static_cast<int64_t> (std::max (0, n)) * inputStep;
}

// The condition and step must match those of pull, so that skipping leaves the same outputPosition
// as playing would.
int LanczosAudioResampler::skipPull (int maxCount)
{
    int count = 0;
    while (count < maxCount && inputPosition - outputPosition > guardSamples * positionScale)
    {
        ++count;
        outputPosition += outputStep;
    }
    return count;
}

// Only the samples go; writeIndex and both positions stay, so the next pull gives the same count
// as without the call.
void LanczosAudioResampler::clear()
{
    if (ringWritten) // a ring nothing was pushed into still reads as zeros, untouched
        ring.clear();
    ringWritten = false;
}

int LanczosAudioResampler::pull (double* out, int maxCount)
{
    int count = 0;
    while (count < maxCount && inputPosition - outputPosition > guardSamples * positionScale)
    {
        out[count++] = interpolate (getLead());
        outputPosition += outputStep;
    }
    return count;
}

double LanczosAudioResampler::interpolate (double d) const
{
    const double* table = kernelTable();
    const double* delta = kernelDelta();
    const double pos = static_cast<double> (writeIndex) - d;
    const double a = std::floor (pos);
    // A pos of 10.25 gives a = 10 and phi = 0.75 × phases, which centres the kernel on index 9.25.
    // A whole pos gives row = phases and frac = 0.
    const double phi = (a - pos + 1.0) * phases;
    const int row = static_cast<int> (phi);
    const double frac = phi - row;
    int base = static_cast<int> (static_cast<int64_t> (a) % ringLength);
    if (base < 0)
        base += ringLength;
    // Moves to the second copy, so that the window's start, taps / 2 earlier, does not fall before
    // the ring; guardSamples must be at least taps / 2 for this.
    if (base < guardSamples)
        base += ringLength;

    const double* samples = ring.data() + base - taps / 2;
    const double* k = table + row * taps;
    const double* dk = delta + row * taps;
    double sum = 0.0;
    // Adding dk × frac blends the row linearly towards the next one.
    for (int j = 0; j < taps; ++j)
        sum += samples[j] * (k[j] + dk[j] * frac);
    return sum;
}

} // namespace Norvex
