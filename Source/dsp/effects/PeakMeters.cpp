#include "dsp/effects/PeakMeters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Norvex
{

template <typename T>
PeakDetector<T>::PeakDetector()
{
    this->timeMs = T (1);
    this->coefficient = (T) EnvelopeDetector<T>::coefficientFor (this->sampleRate, 1.0);
}

template <typename T>
void PeakDetector<T>::setSampleRate (float rate)
{
    this->sampleRate = rate;
    this->coefficient = (T) EnvelopeDetector<T>::coefficientFor (rate, (double) this->timeMs);
}

template <typename T>
T PeakDetector<T>::process (T* statePtr, T x) const
{
    // Instant attack; an equal input takes the release branch and leaves the state as it is. A level
    // that silence no longer releases is none: below the smallest normal number, or where its step
    // is too small to move it (with subnormals flushed to zero, as the processor runs, the release
    // stalls near the smallest normal number over the coefficient), it would never reach zero.
    const T current = *statePtr;
    const T released = x > current ? x : current + (x - current) * this->coefficient;
    const bool stalled = x == T (0) && released == current;
    const T next = released < std::numeric_limits<T>::min() || stalled ? T (0) : released;
    *statePtr = next;
    return next;
}

template <typename T>
T PeakDetector<T>::process (T x)
{
    std::atomic_ref<T> level (this->state);
    T current = level.load (std::memory_order_relaxed);
    const T next = process (&current, x);
    level.store (next, std::memory_order_relaxed);
    return next;
}

namespace
{
// Every sample +0 or -0, looked at as bits so that the whole block is read in wide steps.
bool isAllZeros (const float* samples, int n)
{
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= std::bit_cast<uint32_t> (samples[i]);
    return (bits & 0x7fffffffu) == 0;
}
} // namespace

template <typename T>
void PeakDetector<T>::followBlockAbs (const T* in, int n)
{
    T current = getLevel();
    int i = 0;
    // Zeros at a zero level leave it there.
    if (current == T (0))
    {
        if (isAllZeros (in, n))
            return;
        while (i < n && in[i] == T (0))
            ++i;
    }
    for (; i < n; ++i)
        PeakDetector<T>::process (&current, std::abs (in[i]));
    setState (current);
}

template <typename T>
void PeakDetector<T>::setState (T value)
{
    std::atomic_ref<T> (this->state).store (value, std::memory_order_relaxed);
}

template <typename T>
T PeakDetector<T>::getLevel() const
{
    return std::atomic_ref<T> (const_cast<T&> (this->state)).load (std::memory_order_relaxed);
}

template <typename T>
void PeakHolder<T>::raise (T value)
{
    T held = heldValue.load (std::memory_order_relaxed);
    while (value > held && ! heldValue.compare_exchange_weak (held, value, std::memory_order_relaxed))
    {
    }
}

template <typename T>
void PeakHolder<T>::raiseToBlockPeak (const T* samples, int n)
{
    // Silence raises nothing.
    if (isAllZeros (samples, n))
        return;
    T peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    raise (peak);
}

template class PeakDetector<float>;
template class PeakHolder<float>;

} // namespace Norvex
