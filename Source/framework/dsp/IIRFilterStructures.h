#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace Norvex
{

/**
    The filter memory a per-sample call works on, behind a pointer the optimiser cannot see through.
    Each call loads and stores the memory; knowing it lies beside the coefficients, the optimiser
    pairs neighbouring values into vector loads that straddle the previous call's scalar stores,
    and the processor cannot forward those stores (a stall on every sample).
*/
inline double* opaqueMemory (double* memory)
{
#if defined(__GNUC__)
    asm("" : "+r"(memory));
#endif
    return memory;
}

/** The first Count coefficients as a value the optimiser can keep in registers. */
template <int Count>
std::array<double, Count> coefficientCopy (const double* coefficients)
{
    std::array<double, Count> copy;
    for (int k = 0; k < Count; ++k)
        copy[k] = coefficients[k];
    return copy;
}

/** How an analog transfer function becomes a digital one; only the bilinear transform exists. */
enum ZTransformMethod : int32_t
{
    ZTransformBilinear = 0
};

/**
    Direct form I memory of order N: the last inputs and outputs, held inside the object so that a
    sample costs no indirection. Coefficient arrays are ascending powers of z^-1; a0 is never read.
*/
template <typename T, int N>
class DFI
{
public:
    static_assert (N >= 0, "a filter order is not negative");
    static constexpr int order = N;

    void reset()
    {
        inputHistory.fill (0.0);
        outputHistory.fill (0.0);
    }

    T processSample (T x, const double* b, const double* a)
    {
        return static_cast<T> (step (static_cast<double> (x), b, a, opaqueMemory (inputHistory.data()),
                                     opaqueMemory (outputHistory.data())));
    }

    /** Samples in order; the memory and coefficients stay in registers for the whole block.
        Input and output may be the same buffer. */
    void processBlock (const T* input, T* output, int numSamples, const double* b, const double* a)
    {
        auto in = inputHistory;
        auto out = outputHistory;
        const auto bk = coefficientCopy<N + 1> (b);
        const auto ak = coefficientCopy<N + 1> (a);
        for (int i = 0; i < numSamples; ++i)
            output[i] =
                static_cast<T> (step (static_cast<double> (input[i]), bk.data(), ak.data(), in.data(), out.data()));
        inputHistory = in;
        outputHistory = out;
    }

    /** One sample of the recurrence on caller-provided histories of N + 1 values. */
    static double step (double x, const double* b, const double* a, double* in, double* out)
    {
        in[0] = x;
        double y = b[0] * x;
        for (int k = 1; k <= N; ++k)
            y = y + (b[k] * in[k] - a[k] * out[k]);
        out[0] = y;
        for (int k = N; k >= 1; --k)
        {
            in[k] = in[k - 1];
            out[k] = out[k - 1];
        }
        return y;
    }

    /** Response to a unit impulse from a zero memory of its own (no allocation). */
    static void impulseResponse (const double* b, const double* a, T* output, int length)
    {
        double in[N + 1] = {};
        double out[N + 1] = {};
        for (int n = 0; n < length; ++n)
            output[n] = static_cast<T> (step (n == 0 ? 1.0 : 0.0, b, a, in, out));
    }

    std::array<double, N + 1> inputHistory {};
    std::array<double, N + 1> outputHistory {};

public:
    /** The same memory, bit for bit. */
    bool hasMemoryOf (const DFI& other) const
    {
        return std::memcmp (inputHistory.data(), other.inputHistory.data(), sizeof (inputHistory)) == 0
               && std::memcmp (outputHistory.data(), other.outputHistory.data(), sizeof (outputHistory)) == 0;
    }
};

/**
    Transposed direct form II memory of order N, held inside the object; `reset` restores
    `initialState` (zero unless an owner sets it).
*/
template <typename T, int N>
class TDFII
{
public:
    static_assert (N >= 0, "a filter order is not negative");
    static constexpr int order = N;

    void reset() { state = initialState; }

    T processSample (T x, const double* b, const double* a)
    {
        return static_cast<T> (step (static_cast<double> (x), b, a, opaqueMemory (state.data())));
    }

    /** Samples in order; the state and coefficients stay in registers for the whole block.
        Input and output may be the same buffer. */
    void processBlock (const T* input, T* output, int numSamples, const double* b, const double* a)
    {
        auto s = state;
        const auto bk = coefficientCopy<N + 1> (b);
        const auto ak = coefficientCopy<N + 1> (a);
        for (int i = 0; i < numSamples; ++i)
            output[i] = static_cast<T> (step (static_cast<double> (input[i]), bk.data(), ak.data(), s.data()));
        state = s;
    }

    /** One sample of the recurrence on a caller-provided state of N values. */
    static double step (double x, const double* b, const double* a, double* s)
    {
        if constexpr (N == 0)
        {
            return b[0] * x;
        }
        else
        {
            const double y = b[0] * x + s[0];
            for (int k = 1; k <= N - 1; ++k)
                s[k - 1] = b[k] * x + s[k] - a[k] * y;
            s[N - 1] = b[N] * x - a[N] * y;
            return y;
        }
    }

    /** Response to a unit impulse from a zero state of its own (no allocation). */
    static void impulseResponse (const double* b, const double* a, T* output, int length)
    {
        double s[N > 0 ? N : 1] = {};
        for (int n = 0; n < length; ++n)
            output[n] = static_cast<T> (step (n == 0 ? 1.0 : 0.0, b, a, s));
    }

    std::array<double, N> state {};
    std::array<double, N> initialState {};

public:
    /** The same memory, bit for bit. */
    bool hasMemoryOf (const TDFII& other) const
    {
        return std::memcmp (state.data(), other.state.data(), sizeof (state)) == 0;
    }
};

} // namespace Norvex
