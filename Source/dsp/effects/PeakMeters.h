#pragma once

#include "framework/dsp/DynamicsCores.h"

#include <atomic>

namespace Norvex
{

// Level follower of the input meter: jumps up to a louder input at once and falls back with the
// release coefficient. The audio thread writes the level and the editor reads it, both through
// relaxed atomic access, so a reader sees either the old or the new value. The block and magnitude
// forms of the base run through this step.
template <typename T>
class PeakDetector : public EnvelopeDetector<T>
{
public:
    PeakDetector();
    ~PeakDetector() override = default;

    void setSampleRate (float rate) override;
    T process (T x) override;
    T process (T* statePtr, T x) const override;
    // The same steps on a local copy of the level, written once at the end of the block (a reader
    // sees the level before or after it); a level of zero stays zero over zeros.
    void followBlockAbs (const T* in, int n) override;
    void reset() override { setState (0); }
    void setState (T value) override;

    // The level the meter shows; safe from any thread.
    T getLevel() const;
};

// Largest value seen since the last clear: raised on the audio thread, read and cleared by the
// editor. A clear is never lost to a raise running at the same time.
template <typename T>
class PeakHolder
{
public:
    virtual ~PeakHolder() = default;

    void raise (T value);
    // Raises to the largest magnitude of a block of samples.
    void raiseToBlockPeak (const T* samples, int n);
    T get() const { return heldValue.load (std::memory_order_relaxed); }
    void clear() { heldValue.store (0, std::memory_order_relaxed); }

    std::atomic<T> heldValue { 0 };
};

extern template class PeakDetector<float>;
extern template class PeakHolder<float>;

} // namespace Norvex
