/*
 * Shifts pitch by splitting the signal into bands and moving each band by its own number of hertz.
 * Two all-pass chains turn the input into a real and an imaginary part, two identically designed
 * filter banks split both, and one shifter per group of four bands moves them before the groups
 * are summed. setRatio derives the shifts from the band centres, which the bank's constructor lays
 * out. Filter memory and oscillator phase carry over between chunks; reset restarts both, while
 * skipSilence clears the filters and keeps the oscillators turning.
 */
#include "dsp/effects/pitch/RollersPitchShifter.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
constexpr double pi = 3.141592653589793;
}

// Recomputes the coefficients and leaves the filter memory as it is. Bandwidths between 0 and rate
// / 2 give a positive k and so keep a2 between -1 and 1. At a bandwidth of rate / 4, k is 1, b0 is
// 0.5 and a2 is 0.
void RollersBandPassQuad::design (float rate)
{
    sampleRate = rate;
    for (size_t lane = 0; lane < 4; ++lane)
    {
        const double k = 1.0 / std::tan (pi * bandwidth[lane] / rate);
        const double w0 = 2.0 * pi * centre[lane] / rate;
        b0[lane] = (float) (1.0 / (1.0 + k));
        a1[lane] = (float) (-2.0 * k * std::cos (w0) / (1.0 + k));
        a2[lane] = (float) ((k - 1.0) / (1.0 + k));
    }
}

void RollersBandPassQuad::reset()
{
    w1 = RollersLanes {};
    w2 = RollersLanes {};
}

RollersFilterBank::RollersFilterBank()
{
    constexpr double top = 9.372204;
    double r = 1.7917595;
    for (int i = 0; i < bandCount; ++i)
    {
        const double a = std::exp (r);
        // Splits what is left of the logarithmic range evenly over the bands still to come, so the
        // room taken by a widened band is made up by the later ones.
        double next = r + (top - r) / (bandCount - i);
        double c = std::exp (next);
        // No band is narrower than 37 Hz. A first band starting at 6 Hz and widened here ends at
        // 43 Hz, and its centre, the geometric mean of the edges, is about 16 Hz.
        if (c - a < 37.0)
        {
            c = a + 37.0;
            next = std::log (c);
        }
        centres[(size_t) i] = (float) std::exp ((r + next) / 2.0);
        lowerEdges[(size_t) i] = (float) a;
        upperEdges[(size_t) i] = (float) c;
        r = next;
    }
    // Four neighbouring bands share a group, one per lane, and every section of the group gets the
    // same four. setRatio relies on this numbering, 4 * g + lane, to match shifts to bands.
    for (int g = 0; g < groupCount; ++g)
        for (auto& section : sections[(size_t) g])
        {
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const size_t band = (size_t) (4 * g) + lane;
                section.centre[lane] = centres[band];
                section.bandwidth[lane] = upperEdges[band] - lowerEdges[band];
            }
            section.design (44100.0f);
        }
}

void RollersFilterBank::setSampleRate (float rate)
{
    for (auto& group : sections)
        for (auto& section : group)
            section.design (rate);
}

void RollersFilterBank::reset()
{
    for (auto& group : sections)
        for (auto& section : group)
            section.reset();
}

void RollersFrequencyShifter::setShifts (const std::array<float, 4>& hz)
{
    shift = hz;
    update();
}

void RollersFrequencyShifter::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    update();
}

void RollersFrequencyShifter::update()
{
    for (int lane = 0; lane < 4; ++lane)
    {
        // A shift of zero counts as upwards. The old direction has to be read before the flags
        // below are overwritten.
        const bool down = shift[(size_t) lane] < 0.0f;
        const bool wasDown = negative[lane] != 0.0f;
        // Swapping the roles of sine and cosine keeps the output continuous across the turn.
        if (down != wasDown && (sinPhi[lane] != 0.0f || cosPhi[lane] != 0.0f))
            phi[lane] = std::atan2 (cosPhi[lane], sinPhi[lane]);
        negative[lane] = down ? 1.0f : 0.0f;
        positive[lane] = 1.0f - negative[lane];
        // Only the size of the shift goes into the speed; its sign lives in the two flags. phi is
        // kept unless the direction turns, so a new ratio changes the speed without a jump in
        // phase.
        omega[lane] = (float) (2.0 * pi * std::abs (shift[(size_t) lane]) / sampleRate);
        sinPhi[lane] = std::sin (phi[lane]);
        cosPhi[lane] = std::cos (phi[lane]);
        sinOmega[lane] = std::sin (omega[lane]);
        cosOmega[lane] = std::cos (omega[lane]);
    }
}

void RollersFrequencyShifter::restart()
{
    const RollersLanes zero {}, one { 1, 1, 1, 1 };
    phi = zero;
    sinPhi = zero;
    cosPhi = one;
    negative = zero;
    positive = one;
    restartCountdown();
    // Comes last because it brings the direction back from the stored shifts. A downward lane is
    // seen as turning from the upward state just set, so it starts at phi = pi / 2 and an upward
    // one at 0.
    update();
}

// Wrapping phi to between -pi and pi keeps its float resolution fine however long the oscillator
// runs; a phi of 7 becomes about 0.717. Sine and cosine are then taken afresh from it.
void RollersFrequencyShifter::resynchronise()
{
    for (int lane = 0; lane < 4; ++lane)
    {
        phi[lane] = (float) std::remainder ((double) phi[lane], 2.0 * pi);
        sinPhi[lane] = std::sin (phi[lane]);
        cosPhi[lane] = std::cos (phi[lane]);
    }
    restartCountdown();
}

float RollersPitchShifter::AllPassChain::run (float x)
{
    // Each section: y[n] = x[n-2] + a (y[n-2] - x[n]), an all-pass in z^-2.
    for (size_t s = 0; s < sections; ++s)
    {
        // Reads the values from two samples back, so it has to come before the shifts below. The
        // output then feeds the next section.
        const float y = x2[s] + a[s] * (y2[s] - x);
        x2[s] = x1[s];
        x1[s] = x;
        y2[s] = y1[s];
        y1[s] = y;
        x = y;
    }
    return x;
}

void RollersPitchShifter::AllPassChain::reset()
{
    x1.fill (0.0f);
    x2.fill (0.0f);
    y1.fill (0.0f);
    y2.fill (0.0f);
}

RollersPitchShifter::RollersPitchShifter()
{
    chainA.a = { 0.9995336f, 0.9970231f, 0.99118406f, 0.9755971f, 0.93388945f, 0.82755935f, 0.59095794f, 0.21985206f };
    chainB.a = { 0.9984784f, 0.9947861f, 0.9852872f, 0.9597163f, 0.8924666f, 0.72967243f, 0.41320083f, 0.06199008f };
    // Set to zero first so that setBlockSize does not return early and the work buffers get their
    // size.
    blockSize = 0;
    setBlockSize (256);
    setRatio (0.5f);
}

// Sets the largest chunk, not a limit on process. The buffers only grow, so going back to a
// smaller size allocates nothing.
void RollersPitchShifter::setBlockSize (int numSamples)
{
    if (numSamples <= 0 || numSamples == blockSize)
        return;
    const size_t needed = (size_t) numSamples;
    if (real.size() < needed)
    {
        real.resize (needed);
        imaginary.resize (needed);
        accumulator.resize (needed);
    }
    blockSize = numSamples;
}

void RollersPitchShifter::setRatio (float newRatio)
{
    ratio = newRatio;
    for (int g = 0; g < RollersFilterBank::groupCount; ++g)
    {
        std::array<float, 4> hz {};
        for (int lane = 0; lane < 4; ++lane)
        {
            const float centre = realBank.getCentre (4 * g + lane);
            // Moves the band's centre exactly to ratio times itself, and the rest of the band by
            // the same number of hertz. At a ratio of 0.5, a centre of 1000 Hz gives -500; at 1
            // the shift is 0.
            hz[(size_t) lane] = ratio * centre - centre;
        }
        shifters[(size_t) g].setShifts (hz);
    }
}

void RollersPitchShifter::reset()
{
    chainA.reset();
    chainB.reset();
    delayA = 0.0f;
    realBank.reset();
    imaginaryBank.reset();
    for (auto& shifter : shifters)
        shifter.restart();
}

void RollersPitchShifter::setSampleRate (float rate)
{
    realBank.setSampleRate (rate);
    imaginaryBank.setSampleRate (rate);
    for (auto& shifter : shifters)
        shifter.setSampleRate (rate);
}

void RollersPitchShifter::analytic (float x, float& re, float& im)
{
    // Hands out the previous output of chain A, so the real path runs one sample later than the
    // imaginary one. Swapping these two lines would lose that delay and the phase relation between
    // the parts.
    re = delayA;
    delayA = chainA.run (x);
    im = chainB.run (x);
}

// Cuts the input into chunks the work buffers can hold: 600 samples at a block size of 256 run as
// 256, 256 and 88.
void RollersPitchShifter::process (const float* input, float* output, int numSamples)
{
    flushedForSilence = false;
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, blockSize);
        processChunk (input, output, n);
        input += n;
        output += n;
        numSamples -= n;
    }
}

void RollersPitchShifter::skipSilence (int numSamples)
{
    // What the bands still hold can no longer be heard, but it would ring on against the turned
    // oscillators when the signal comes back: it goes, as continuous play would have let it die.
    if (! flushedForSilence)
    {
        chainA.reset();
        chainB.reset();
        delayA = 0.0f;
        realBank.reset();
        imaginaryBank.reset();
        flushedForSilence = true;
    }
    // Sample by sample across the bands, so that their independent rotations overlap.
    for (int i = 0; i < numSamples; ++i)
        for (auto& shifter : shifters)
            shifter.advance();
}

void RollersPitchShifter::processChunk (const float* input, float* output, int n)
{
    // The whole chunk is read here before output is written at the end, so input and output may be
    // the same buffer.
    for (int i = 0; i < n; ++i)
        analytic (input[i], real[(size_t) i], imaginary[(size_t) i]);
    std::fill (accumulator.begin(), accumulator.begin() + n, 0.0f);
    // Each group keeps its own filter and oscillator state, so it can run through the whole chunk
    // before the next one starts. The sum builds up in the accumulator, which therefore has to be
    // zeroed first.
    for (int g = 0; g < RollersFilterBank::groupCount; ++g)
    {
        auto& shifter = shifters[(size_t) g];
        for (int i = 0; i < n; ++i)
        {
            const float re = real[(size_t) i];
            const float im = imaginary[(size_t) i];
            const RollersLanes t = realBank.step (g, RollersLanes { re, re, re, re });
            const RollersLanes u = imaginaryBank.step (g, RollersLanes { im, im, im, im });
            accumulator[(size_t) i] += 1.4f * shifter.step (t, u);
        }
    }
    std::copy (accumulator.begin(), accumulator.begin() + n, output);
}

} // namespace Norvex
