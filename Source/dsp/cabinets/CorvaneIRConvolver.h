#pragma once

#include "dsp/cabinets/DoubleBufferedConvolver.h"
#include "framework/core/HeapBlock.h"
#include "framework/dsp/SampleTypeProcessors.h"
#include "framework/dsp/TemporaryBufferHolder.h"

#include <array>
#include <atomic>
#include <mutex>
#include <type_traits>

namespace Norvex
{

/** 64 samples: 1 followed by 63 zeros, the identity response of the tracer's convolvers. */
inline constexpr std::array<float, 64> unitImpulse64 = []
{
    std::array<float, 64> impulse {};
    impulse[0] = 1.0f;
    return impulse;
}();

/**
    Convolves one channel (layout 0) with an impulse response that arrives at run time at its own
    sample rate. A response at the processing rate is used as given; at any other rate it becomes a
    minimum-phase response at the processing rate, level-corrected either to the source's 440 Hz
    magnitude (matchGainAt440Hz) or to a sum of absolute values of 4. The source response is kept,
    so every rate change starts again from it.

    Loads run on the configuring thread while the audio thread may process: a new convolver is
    prepared there and taken over by the audio thread at its next block (no crossfade). Processing
    is allocation-free, with no latency.

    Threads. A load (the message thread or a worker) and a preparation (setSampleRate, setBlockSize,
    on whichever thread the host prepares on) each hold the configuration lock for the whole
    change, so the stored response and the convolver being prepared have one owner at a time; the
    audio thread never takes it. Lock order: this lock, then the convolver's preparation lock.
*/
template <typename T>
class CorvaneIRConvolver : public SpecializedAudioProcessor<T>
{
public:
    static_assert (std::is_same_v<T, float>, "the convolution runs in single precision");

    // Longest response accepted, before and after a rate change.
    static constexpr int maximumLength = 1 << 20;

    explicit CorvaneIRConvolver (bool matchGainAt440Hz);

    /** Copies and loads a response. Refused (the current one stays) for no samples, a length below
        1 or above maximumLength, a rate that is not finite and above zero, or a tap that is not
        finite. Allocates. */
    bool setImpulseResponse (const float* samples, int length, float sampleRate);

    /** A unit impulse of 64 samples at the current rate, and at every rate after it: no response
        stays the identity. Allocates. */
    void resetImpulseResponse();

    // The preparing thread, under the configuration lock.
    void setSampleRate (float rate) override;
    void setBlockSize (int size) override;

    // Before any audio, once: the owner takes a new response over at its own block start
    // (takeLatestResponse, on the thread that runs the blocks), so that it arrives with the rest of the
    // owner's change; processing no longer takes it.
    void ownerTakesResponses() noexcept { responsesTakenByOwner = true; }
    void takeLatestResponse() noexcept { convolver.takeLatest(); }
    bool hasPendingResponse() const noexcept { return convolver.hasPending(); }

    void setGain (float newGain) noexcept { gain.store (newGain, std::memory_order_relaxed); }
    float getGain() const noexcept { return gain.load (std::memory_order_relaxed); }

    // The response as last given and its rate (configuring side).
    const float* getStoredImpulseResponse() const noexcept { return impulseResponse.getChannel (0); }
    int getStoredImpulseResponseLength() const noexcept { return impulseResponse.getLength(); }
    float getStoredImpulseResponseSampleRate() const noexcept { return impulseResponseSampleRate; }

    // Audio thread. At rest when the playing convolver holds only silence (it reads the whole
    // history) and no new one waits to be taken over at a block start (only processing takes it:
    // a bypassed block is not woken by it); nothing else changes that while skipped.
    bool isAtRest() const override { return ! convolver.hasPending() && convolver.getActive().holdsOnlySilence(); }
    bool isStillAtRest() const override { return ! convolver.hasPending(); }

protected:
    void onSilenceSkipped (int numSamples) override { convolver.getActive().skipSilence (numSamples); }
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;

private:
    // Loads the stored response converted to `rate` (minimum phase, level-corrected).
    bool loadConverted (const float* samples, int length, float sourceRate, float rate);

    DoubleBufferedConvolver convolver;
    std::atomic<float> gain { 1.0f };
    TemporaryBufferHolder<float, 1, StandardAllocator> impulseResponse;
    float impulseResponseSampleRate = 44100.0f;
    // No response given (construction, resetImpulseResponse): a rate change loads the unit impulse
    // again instead of converting it, so that it never becomes a louder, resampled one.
    bool identity = true;
    const bool matchGainAt440Hz;
    bool responsesTakenByOwner = false;
    // See the thread paragraph above; recursive because a rate change loads the response again.
    std::recursive_mutex configurationLock;
};

extern template class CorvaneIRConvolver<float>;

} // namespace Norvex
