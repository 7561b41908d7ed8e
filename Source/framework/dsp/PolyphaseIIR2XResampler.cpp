/*
 * Designs half-band all-pass filters and runs them to double or halve a sample rate, with both
 * filter chains computed together as the two lanes of one vector. The design step yields one
 * coefficient list per chain; the resampler's constructor interleaves the lists and works out the
 * latency, and process or processStereo then sends blocks through the sections. Section states are
 * kept per channel between calls, so the blocks of a channel must arrive in order to join without
 * a seam. Section counts with a compile-time version go through SectionChain, which copies the
 * states out and back once per block; other counts use runSections, which works on them in memory.
 * Both routes leave the states in the same layout.
 */
#include "framework/dsp/PolyphaseIIR2XResampler.h"

#include "framework/dsp/Polynomial.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace Norvex
{
namespace
{
constexpr double pi = std::numbers::pi;

// Two doubles processed as one value: the two chains of a section side by side.
typedef double Lanes __attribute__ ((vector_size (16)));

// Multiplies in the squares of base picked out by the exponent's set bits. For exponent 6 (binary
// 110) it skips base, then takes base^2 and base^4. An exponent of 0 gives 1.
double powerBySquaring (double base, int64_t exponent)
{
    double result = 1.0;
    while (exponent > 0)
    {
        if (exponent & 1)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

// One all-pass section of both chains: y = c (u - yState) + xState.
inline Lanes runSections (Lanes u, const double* coefficients, double* xState, double* yState, int32_t pairs)
{
    // The output of section j is the input of section j + 1. One call advances each lane by one
    // low-rate step, so the one-step delays held here are the z^2 delays of the design.
    for (int32_t j = 0; j < pairs; ++j)
    {
        // A load through a Lanes pointer assumes 16-byte alignment, so coefficient and state
        // arrays must start on such a boundary; the step of two doubles then keeps it.
        const Lanes c = *reinterpret_cast<const Lanes*> (coefficients + 2 * j);
        Lanes* x = reinterpret_cast<Lanes*> (xState + 2 * j);
        Lanes* y = reinterpret_cast<Lanes*> (yState + 2 * j);
        // Needs the section's input and output from the previous step, so both states may be
        // overwritten only after this line.
        const Lanes v = c * (u - *y) + *x;
        *x = u;
        *y = v;
        u = v;
    }
    return u;
}

// The same sections with a count known at compile time: states stay in registers for the block
// instead of going through memory every sample. Same arithmetic, same results.
template <int Pairs>
struct SectionChain
{
    // Working copies for one block. Between construction and save() the arrays they came from are
    // out of date.
    Lanes c[Pairs], x[Pairs], y[Pairs];

    SectionChain (const double* coefficients, const double* xState, const double* yState)
    {
        for (int j = 0; j < Pairs; ++j)
        {
            c[j] = *reinterpret_cast<const Lanes*> (coefficients + 2 * j);
            x[j] = *reinterpret_cast<const Lanes*> (xState + 2 * j);
            y[j] = *reinterpret_cast<const Lanes*> (yState + 2 * j);
        }
    }

    // Must follow the last run() of a block; without it the next block would start from the states
    // this block started with, which is heard as a jump.
    void save (double* xState, double* yState) const
    {
        for (int j = 0; j < Pairs; ++j)
        {
            *reinterpret_cast<Lanes*> (xState + 2 * j) = x[j];
            *reinterpret_cast<Lanes*> (yState + 2 * j) = y[j];
        }
    }

    inline Lanes run (Lanes u)
    {
        for (int j = 0; j < Pairs; ++j)
        {
            const Lanes v = c[j] * (u - y[j]) + x[j];
            x[j] = u;
            y[j] = v;
            u = v;
        }
        return u;
    }
};

// Writes two outputs per input in ascending order, so output must not overlap input: the first
// pass already writes output[1], where input[1] would still be waiting.
template <int Pairs, typename T>
void upsampleFixed (const T* input, T* output, int32_t n, const double* coefficients, double* xState, double* yState)
{
    SectionChain<Pairs> chain (coefficients, xState, yState);
    for (int32_t i = 0; i < n; ++i)
    {
        const double v = double (input[i]);
        const Lanes u = chain.run (Lanes { v, v });
        output[2 * i] = T (u[0]);
        output[2 * i + 1] = T (u[1]);
    }
    chain.save (xState, yState);
}

// Both channels in one loop: the two independent recurrences overlap in the processor.
template <int Pairs, typename T>
void upsampleStereoFixed (const T* inLeft, const T* inRight, T* outLeft, T* outRight, int32_t n,
                          const double* coefficients, double* xLeft, double* yLeft, double* xRight, double* yRight)
{
    // Coefficients are the same for both sides, but each side has its own states, so neither
    // channel leaks into the other.
    SectionChain<Pairs> left (coefficients, xLeft, yLeft), right (coefficients, xRight, yRight);
    for (int32_t i = 0; i < n; ++i)
    {
        const double l = double (inLeft[i]), r = double (inRight[i]);
        const Lanes ul = left.run (Lanes { l, l });
        const Lanes ur = right.run (Lanes { r, r });
        outLeft[2 * i] = T (ul[0]);
        outLeft[2 * i + 1] = T (ul[1]);
        outRight[2 * i] = T (ur[0]);
        outRight[2 * i + 1] = T (ur[1]);
    }
    left.save (xLeft, yLeft);
    right.save (xRight, yRight);
}

template <int Pairs, typename T>
void downsampleStereoFixed (const T* inLeft, const T* inRight, T* outLeft, T* outRight, int32_t n,
                            const double* coefficients, double* xLeft, double* yLeft, double* xRight, double* yRight)
{
    SectionChain<Pairs> left (coefficients, xLeft, yLeft), right (coefficients, xRight, yRight);
    // Chain 1's output from the last step of the previous block. It equals the last section's
    // stored y in lane 1 (index 3 for two sections), so the averaging carries across blocks
    // without a state of its own. It has to be read before save() replaces it.
    double previousLeft = yLeft[2 * (Pairs - 1) + 1];
    double previousRight = yRight[2 * (Pairs - 1) + 1];
    for (int32_t k = 0; k < n; ++k)
    {
        const Lanes ul = left.run (Lanes { double (inLeft[2 * k]), double (inLeft[2 * k + 1]) });
        const Lanes ur = right.run (Lanes { double (inRight[2 * k]), double (inRight[2 * k + 1]) });
        // Chain 1 is used one step late, which supplies the z^-1 between the two chains. The
        // halves keep a constant signal at its own level, since an all-pass section passes DC with
        // gain 1.
        outLeft[k] = T (0.5 * ul[0] + 0.5 * previousLeft);
        outRight[k] = T (0.5 * ur[0] + 0.5 * previousRight);
        previousLeft = ul[1];
        previousRight = ur[1];
    }
    left.save (xLeft, yLeft);
    right.save (xRight, yRight);
}

// Works in place: step k reads inputs 2k and 2k + 1 before it writes output k, and later steps
// read only higher positions.
template <int Pairs, typename T>
void downsampleFixed (const T* input, T* output, int32_t n, const double* coefficients, double* xState, double* yState)
{
    SectionChain<Pairs> chain (coefficients, xState, yState);
    double previousChain1 = yState[2 * (Pairs - 1) + 1];
    for (int32_t k = 0; k < n; ++k)
    {
        const Lanes u = chain.run (Lanes { double (input[2 * k]), double (input[2 * k + 1]) });
        output[k] = T (0.5 * u[0] + 0.5 * previousChain1);
        previousChain1 = u[1];
    }
    chain.save (xState, yState);
}
} // namespace

void designPolyphaseCoefficients (double transition, double attenuation, int32_t coefficientsPerPath,
                                  std::vector<double>& chain0, std::vector<double>& chain1)
{
    // Turns the transition width into the elliptic modulus k; a narrower transition brings k
    // closer to 1 and calls for more sections for the same attenuation.
    const double r = std::tan ((1.0 - 2.0 * transition) * pi / 4.0);
    const double k = r * r;
    const double kk = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - kk) / (1.0 + kk);
    const double e4 = e * e * e * e;
    // Truncated power series for the elliptic nome, e + 2e^5 + 15e^9 + 150e^13, nested to save
    // multiplications.
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    int32_t n = coefficientsPerPath;
    if (n <= 0)
    {
        // Count from the attenuation; only meaningful above 0 dB, so at least one section is kept.
        n = 1;
        if (attenuation > 0.0)
        {
            const double p = std::pow (10.0, -attenuation / 10.0);
            const double a = p / (1.0 - p);
            // Estimated filter order. With 60 dB and a q of 0.1, a is about 1e-6 and the quotient
            // 13.2, so m is 13. Very small attenuations make m negative or infinite, and the test
            // below then keeps one section.
            const double m = std::trunc (std::log (a * a / 16.0) / std::log (q));
            if (std::isfinite (m) && m > 1.0)
            {
                // Splits the order over two chains and rounds up to an even count: an m of 13
                // gives h = 6, then n = 3, raised to 4.
                const int64_t h = int64_t (m) / 2;
                n = int32_t ((h + 1) / 2);
                if (n % 2 != 0)
                    ++n;
            }
        }
        if (n < 1)
            n = 1;
    }

    chain0.assign (size_t (n), 0.0);
    chain1.assign (size_t (n), 0.0);
    // Each of the 2n coefficients belongs to a second-order section, and the delay between the
    // chains adds one more: eight per chain make order 33.
    const double order = double (4 * n + 1);
    const double qQuarter = std::pow (q, 0.25);
    for (int32_t c = 1; c <= 2 * n; ++c)
    {
        double numerator = 0.0;
        // Alternating theta series whose powers of q shrink quickly. The negated comparison also
        // ends the loop on a NaN term, which a plain "less than" test would never do.
        for (int64_t i = 0;; ++i)
        {
            const double term = ((i % 2 == 0) ? 1.0 : -1.0) * powerBySquaring (q, i * (i + 1))
                                * std::sin (double (2 * i + 1) * double (c) * pi / order);
            numerator += term;
            if (! (std::fabs (term) > 1e-100))
                break;
        }
        double denominator = 0.0;
        for (int64_t i = 1;; ++i)
        {
            const double term = ((i % 2 == 0) ? 1.0 : -1.0) * powerBySquaring (q, i * i)
                                * std::cos (double (2 * i) * double (c) * pi / order);
            denominator += term;
            if (! (std::fabs (term) > 1e-100))
                break;
        }
        // Both series are half of their theta functions, hence 0.5 in place of 1 in the
        // denominator; the factor of two cancels in the quotient.
        const double w = numerator * qQuarter / (denominator + 0.5);
        const double s = w * w;
        const double x = std::sqrt ((1.0 - s * k) * (1.0 - s / k)) / (1.0 + s);
        // An x between 0 and 1 gives a coefficient between 0 and 1, which keeps the section
        // stable; x = 0.5 gives 1/3.
        const double coefficient = (1.0 - x) / (1.0 + x);
        // Deals the coefficients out in turn. For n = 2, chain 0 gets numbers 1 and 3 and chain 1
        // gets 2 and 4.
        if (c % 2 == 1)
            chain0[size_t ((c - 1) / 2)] = coefficient;
        else
            chain1[size_t (c / 2 - 1)] = coefficient;
    }
}

// Builds the two-chain transfer function as one fraction in x = z^-1 and reads the delay from its
// phase at a very low frequency. With one section per chain and both coefficients 0, the chains
// are x^2 and x^3, and the result is 2.5 samples.
template <typename T, InstructionSet Set>
float PolyphaseIIR2XResampler<T, Set>::computeLatency (const double* chain0, const double* chain1, int32_t n)
{
    Polynomial<double> aNum = Polynomial<double>::one(), aDen = Polynomial<double>::one();
    // The numerator of chain 1 starts as x rather than 1: this is the one-sample delay of that
    // chain.
    Polynomial<double> bNum ({ 0.0, 1.0 }), bDen ({ 1.0, 0.0 });
    for (int32_t j = 0; j < n; ++j)
    {
        // One section is (c + x^2) / (1 + c x^2); the numerator holds the denominator's
        // coefficients in reverse, which makes it all-pass.
        aNum.multiplyBy ({ chain0[j], 0.0, 1.0 });
        aDen.multiplyBy ({ 1.0, 0.0, chain0[j] });
        bNum.multiplyBy ({ chain1[j], 0.0, 1.0 });
        bDen.multiplyBy ({ 1.0, 0.0, chain1[j] });
    }
    // Adds the two chains over their common denominator.
    Polynomial<double> numerator = aNum * bDen + bNum * aDen;
    Polynomial<double> denominator = aDen * bDen;
    const double constant = denominator[0];
    numerator.divideBy (constant);
    denominator.divideBy (constant);

    constexpr double omega = 2.0 * pi * 1.0e-4;
    const std::complex<double> x = std::polar (1.0, -omega);
    const std::complex<double> h = numerator.evaluate (x) / denominator.evaluate (x);
    // Phase divided by minus omega, the literal being omega's value. atan2 covers half a turn
    // either way, so the result holds for delays below 5000 samples.
    return float (std::atan2 (h.imag(), h.real()) / -0.0006283185307179586);
}

template <typename T, InstructionSet Set>
PolyphaseIIR2XResampler<T, Set>::PolyphaseIIR2XResampler (const double* chain0, const double* chain1, int32_t n)
{
    // With n below 1 the chain pointers are not read; latency is 0 and process repeats or drops
    // samples instead of filtering.
    latency = n >= 1 ? computeLatency (chain0, chain1, n) : 0.0f;
    pairCount = n >= 1 ? n : 0;
    if (pairCount >= 1)
    {
        bool allocated = true;
        // resize stands before the && so that it is called for each buffer even after one has
        // failed.
        for (auto* buffer : { &coefficients, &xStateLeft, &yStateLeft, &xStateRight, &yStateRight })
            allocated = buffer->resize (2 * pairCount) && allocated;
        // Without its memory the stage runs no sections rather than writing through a missing buffer.
        if (! allocated)
            pairCount = 0;
        for (int32_t j = 0; j < pairCount; ++j)
        {
            // For two sections the layout is chain0[0], chain1[0], chain0[1], chain1[1], so one
            // vector load fetches a section's coefficients for both chains.
            coefficients[2 * j] = chain0[j];
            coefficients[2 * j + 1] = chain1[j];
        }
    }
    // A virtual call inside a constructor resolves to this class's version, whatever class is
    // being built.
    reset();
}

// Clears the states of both channels but keeps the coefficients. The downsampler's delayed chain 1
// value goes too, as it is read from the y states.
template <typename T, InstructionSet Set>
void PolyphaseIIR2XResampler<T, Set>::reset()
{
    xStateLeft.clear();
    yStateLeft.clear();
    xStateRight.clear();
    yStateRight.clear();
}

// pairCount and latency stay as they were, so process still goes through the sections afterwards.
template <typename T, InstructionSet Set>
void PolyphaseIIR2XResampler<T, Set>::clearCoefficients()
{
    coefficients.clear();
}

template <typename T, InstructionSet Set>
void PolyphaseIIR2XUpsampler<T, Set>::process (const T* input, T* output, int32_t n, int32_t channel)
{
    const int32_t pairs = this->pairCount;
    if (pairs < 1)
    {
        // Runs from the end so that it also works in place: for n = 3 it fills positions 4 and 5,
        // then 2 and 3, then 0 and 1, reading each input before it is overwritten.
        for (int32_t i = n - 1; i >= 0; --i)
            output[2 * i] = output[2 * i + 1] = input[i];
        return;
    }
    double* xState = channel == 0 ? this->xStateLeft.data() : this->xStateRight.data();
    double* yState = channel == 0 ? this->yStateLeft.data() : this->yStateRight.data();
    // The counts with a fixed-size loop; others fall through to the general loop below, which
    // gives the same arithmetic.
    switch (pairs)
    {
        case 1: return upsampleFixed<1> (input, output, n, this->coefficients.data(), xState, yState);
        case 2: return upsampleFixed<2> (input, output, n, this->coefficients.data(), xState, yState);
        case 4: return upsampleFixed<4> (input, output, n, this->coefficients.data(), xState, yState);
        case 8: return upsampleFixed<8> (input, output, n, this->coefficients.data(), xState, yState);
        default: break;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        const double v = double (input[i]);
        const Lanes u = runSections (Lanes { v, v }, this->coefficients.data(), xState, yState, pairs);
        output[2 * i] = T (u[0]);
        output[2 * i + 1] = T (u[1]);
    }
}

template <typename T, InstructionSet Set>
void PolyphaseIIR2XDownsampler<T, Set>::process (const T* input, T* output, int32_t n, int32_t channel)
{
    const int32_t pairs = this->pairCount;
    if (pairs < 1)
    {
        // Keeps the even samples, so after an upsampler that also has no sections the original
        // signal comes back unchanged.
        for (int32_t k = 0; k < n; ++k)
            output[k] = input[2 * k];
        return;
    }
    double* xState = channel == 0 ? this->xStateLeft.data() : this->xStateRight.data();
    double* yState = channel == 0 ? this->yStateLeft.data() : this->yStateRight.data();
    switch (pairs)
    {
        case 1: return downsampleFixed<1> (input, output, n, this->coefficients.data(), xState, yState);
        case 2: return downsampleFixed<2> (input, output, n, this->coefficients.data(), xState, yState);
        case 4: return downsampleFixed<4> (input, output, n, this->coefficients.data(), xState, yState);
        case 8: return downsampleFixed<8> (input, output, n, this->coefficients.data(), xState, yState);
        default: break;
    }
    // Must be read before the loop, because runSections updates yState in place on its first step.
    double previousChain1 = yState[2 * (pairs - 1) + 1];
    for (int32_t k = 0; k < n; ++k)
    {
        const Lanes u = runSections (Lanes { double (input[2 * k]), double (input[2 * k + 1]) },
                                     this->coefficients.data(), xState, yState, pairs);
        output[k] = T (0.5 * u[0] + 0.5 * previousChain1);
        previousChain1 = u[1];
    }
}

template <typename T, InstructionSet Set>
void PolyphaseIIR2XUpsampler<T, Set>::processStereo (const T* inLeft, const T* inRight, T* outLeft, T* outRight,
                                                     int32_t n)
{
    const double* c = this->coefficients.data();
    switch (this->pairCount)
    {
        case 2:
            return upsampleStereoFixed<2> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                           this->yStateLeft.data(), this->xStateRight.data(), this->yStateRight.data());
        case 4:
            return upsampleStereoFixed<4> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                           this->yStateLeft.data(), this->xStateRight.data(), this->yStateRight.data());
        case 8:
            return upsampleStereoFixed<8> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                           this->yStateLeft.data(), this->xStateRight.data(), this->yStateRight.data());
        // Counts of 0, 1 or without a fixed stereo loop are handled channel by channel; process
        // does its own check for zero sections.
        default: process (inLeft, outLeft, n, 0); process (inRight, outRight, n, 1);
    }
}

template <typename T, InstructionSet Set>
void PolyphaseIIR2XDownsampler<T, Set>::processStereo (const T* inLeft, const T* inRight, T* outLeft, T* outRight,
                                                       int32_t n)
{
    const double* c = this->coefficients.data();
    switch (this->pairCount)
    {
        case 2:
            return downsampleStereoFixed<2> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                             this->yStateLeft.data(), this->xStateRight.data(),
                                             this->yStateRight.data());
        case 4:
            return downsampleStereoFixed<4> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                             this->yStateLeft.data(), this->xStateRight.data(),
                                             this->yStateRight.data());
        case 8:
            return downsampleStereoFixed<8> (inLeft, inRight, outLeft, outRight, n, c, this->xStateLeft.data(),
                                             this->yStateLeft.data(), this->xStateRight.data(),
                                             this->yStateRight.data());
        default: process (inLeft, outLeft, n, 0); process (inRight, outRight, n, 1);
    }
}

// The member bodies are visible only in this source, so another sample type or instruction set
// needs its own three lines here, with matching extern declarations in the header.
template class PolyphaseIIR2XResampler<double, InstructionSet::TwoLaneVector>;
template class PolyphaseIIR2XUpsampler<double, InstructionSet::TwoLaneVector>;
template class PolyphaseIIR2XDownsampler<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
