#pragma once

#include <cstdint>
#include <memory>

namespace Norvex
{

/** How an analog transfer function becomes a digital one; only the bilinear transform exists. */
enum ZTransformMethod : int32_t
{
    ZTransformBilinear = 0
};

/**
    Direct form I memory: the last inputs and outputs. Coefficient arrays are ascending powers of
    z^-1; a0 is never read.
*/
template <typename T>
class DFI
{
public:
    explicit DFI (int orderToUse)
        : order (orderToUse), inputHistory (new double[static_cast<size_t> (orderToUse + 1)]()),
          outputHistory (new double[static_cast<size_t> (orderToUse + 1)]())
    {
    }

    virtual ~DFI() = default;

    void reset()
    {
        for (int k = 0; k <= order; ++k)
            inputHistory[k] = outputHistory[k] = 0.0;
    }

    template <int N>
    T processSample (T x, const double* b, const double* a)
    {
        return static_cast<T> (step<N> (static_cast<double> (x), b, a, inputHistory.get(), outputHistory.get()));
    }

    /** One sample of the recurrence on caller-provided histories of N + 1 values. */
    template <int N>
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
    template <int N>
    static void impulseResponse (const double* b, const double* a, T* output, int length)
    {
        double in[N + 1] = {};
        double out[N + 1] = {};
        for (int n = 0; n < length; ++n)
            output[n] = static_cast<T> (step<N> (n == 0 ? 1.0 : 0.0, b, a, in, out));
    }

    int order;
    std::unique_ptr<double[]> inputHistory;
    std::unique_ptr<double[]> outputHistory;
};

/** Transposed direct form II memory; `reset` restores `initialState` (zero unless an owner sets it). */
template <typename T>
class TDFII
{
public:
    explicit TDFII (int orderToUse)
        : order (orderToUse), state (new double[static_cast<size_t> (orderToUse > 0 ? orderToUse : 0)]()),
          initialState (new double[static_cast<size_t> (orderToUse > 0 ? orderToUse : 0)]())
    {
    }

    virtual ~TDFII() = default;

    void reset()
    {
        for (int k = 0; k < order; ++k)
            state[k] = initialState[k];
    }

    template <int N>
    T processSample (T x, const double* b, const double* a)
    {
        return static_cast<T> (step<N> (static_cast<double> (x), b, a, state.get()));
    }

    /** One sample of the recurrence on a caller-provided state of N values. */
    template <int N>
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
    template <int N>
    static void impulseResponse (const double* b, const double* a, T* output, int length)
    {
        double s[N > 0 ? N : 1] = {};
        for (int n = 0; n < length; ++n)
            output[n] = static_cast<T> (step<N> (n == 0 ? 1.0 : 0.0, b, a, s));
    }

    int order;
    std::unique_ptr<double[]> state;
    std::unique_ptr<double[]> initialState;
};

} // namespace Norvex
