#pragma once

#include "dsp/cabinets/DoubleBufferedConvolver.h"
#include "dsp/cabinets/ProcessorCrossfader.h"
#include "dsp/cabinets/SpeakerResonanceFilter.h"
#include "framework/core/ConcurrentObject.h"
#include "framework/dsp/SampleTypeProcessors.h"
#include "framework/dsp/TemporaryBufferHolder.h"
#include "framework/dsp/VicanekFilter.h"

#include <atomic>

namespace Norvex
{

/**
    The mono cabinet stage: a speaker-resonance filter blended with the dry signal, a
    speaker-to-microphone delay (crossfaded over 10 ms when it changes), an input gain carrying the
    polarity, a zero-latency partitioned convolution with the impulse response, a 10 Hz high-pass
    and a 22 kHz low-pass section, and an output gain.

    Owners set the gains, the resonance share, the delay and the sections from their own thread;
    each reaches the audio thread whole (atomics, a mailbox, a published coefficient record).
    loadImpulseResponse may run on another thread while blocks are processed: the new response is a
    hard switch at the next block boundary.
*/
template <typename T>
class IRCabinetProcessor : public SpecializedAudioProcessor<T>
{
    static_assert (std::is_same_v<T, float>, "the cabinet stage runs in single precision");

public:
    using DelayCrossfader = ProcessorCrossfader<DelayMixer<float>, float>;

    IRCabinetProcessor();

    /** Prepares the response (samples at the processor's rate; the caller keeps them) and hands it
        to the audio thread. A length below 1 loads the unit impulse. Allocates: never on the
        audio thread while it processes. */
    void loadImpulseResponse (const float* samples, int length);

    /** Delay in milliseconds before the convolution; 0 makes the delay stage transparent at once.
        A non-zero delay is heard at once at the previous length, then crossfaded to the new one. */
    void setDelay (float milliseconds);

    void setInputLevel (float level) { inputLevel.store (level, std::memory_order_relaxed); }
    void setPhaseInverted (bool inverted) { phaseInverted.store (inverted, std::memory_order_relaxed); }
    void setOutputGain (float gain) { outputGain.store (gain, std::memory_order_relaxed); }
    void setResonanceAmount (float amount) { resonanceAmount.store (amount, std::memory_order_relaxed); }

    /** The level with the polarity's sign, as applied before the convolution. */
    float getInputGain() const
    {
        const float level = inputLevel.load (std::memory_order_relaxed);
        return phaseInverted.load (std::memory_order_relaxed) ? -level : level;
    }
    bool isPhaseInverted() const { return phaseInverted.load (std::memory_order_relaxed); }
    float getOutputGain() const { return outputGain.load (std::memory_order_relaxed); }

    /** Owner's thread: new corner frequency and mix of a section, recomputed here and handed to the
        audio thread as one coefficient set. */
    void setHighPassSection (float frequency, float mix);
    void setLowPassSection (float frequency, float mix);

    DelayCrossfader& getDelayCrossfader() { return delayCrossfader; }
    DoubleBufferedConvolver& getConvolver() { return convolver; }
    SpeakerResonanceFilter<double>& getResonanceFilter() { return resonanceFilter; }
    int getScratchCapacity() const { return scratch.getCapacity(); }

    // Audio thread. At rest when no response or sections wait to be taken over by the next block,
    // the delay plays its line alone, the line and the convolver hold only silence, and the next
    // block of silence (of the largest size prepared) leaves the resonance filter's and the
    // sections' outputs zero in single precision, tried on copies of their memory. That memory may
    // still be falling towards zero: a skipped block runs it on.
    bool isAtRest() const override;
    // While skipped only the positions and those memories move: the lines are not read again.
    bool isStillAtRest() const override;

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override;

private:
    struct Sections
    {
        VicanekFilter<double> highPass;
        VicanekFilter<double> lowPass;
    };

    void processChunk (const float* input, float* output, int n);
    // The next block of silence gives zeros in single precision out of the resonance filter and
    // out of the sections.
    bool silenceStaysZero() const;
    bool silenceKeepsClosingFilters (double& output) const;
    bool nothingWaiting() const { return ! convolver.hasPending() && ! sectionUpdates.hasPending(); }
    void redesignSection (VicanekFilter<double>& section, float frequency, float mix);
    void takeSections();

    SpeakerResonanceFilter<double> resonanceFilter;
    DoubleBufferedConvolver convolver;
    Sections design;  // the owner's settings
    Sections running; // the audio thread's sections, with their memory
    ConcurrentObject<Sections> sectionUpdates;
    DelayCrossfader delayCrossfader { 44100.0f, 10.0f };
    std::atomic<float> inputLevel { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> resonanceAmount { 0.0f };
    std::atomic<bool> phaseInverted { false };
    TemporaryBufferHolder<float, 1> scratch;
};

/**
    Two cabinet stages for two channels. Layout 1 (one input, two outputs) and layout 3 (two
    inputs) pan the result: `panning` 0 sends everything left, 1 right, 0.5 halves both. Layout 4
    processes the channels apart without panning.
*/
template <typename T>
class IRCabinetDualChannelProcessor : public SpecializedAudioProcessor<T>
{
public:
    IRCabinetDualChannelProcessor();

    void setPanning (float value) { panning.store (value, std::memory_order_relaxed); }

    // The stages the last block ran rest (audio thread), whether this processor runs or is silent:
    // it may be switched on while skipped. A stage that did not run keeps its state, and whatever
    // waits for it, until a block runs it.
    bool isAtRest() const override { return left.restsOnSilence() && (! lastRanBothStages || right.restsOnSilence()); }
    bool isStillAtRest() const override
    {
        return left.staysAtRestOnSilence() && (! lastRanBothStages || right.staysAtRestOnSilence());
    }

    IRCabinetProcessor<T> left;
    IRCabinetProcessor<T> right;

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    // The stages the last block ran move on: the right one only after a block of two inputs.
    void onSilenceSkipped (int numSamples) override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void processActiveFloat1 (const float* input, float* outLeft, float* outRight, int numSamples) override;
    void processActiveFloat3 (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              int numSamples) override;
    void processActiveFloat4 (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              int numSamples) override;

private:
    void pan (float* outLeft, float* outRight, int numSamples) const;

    std::atomic<float> panning { 0.0f };
    bool lastRanBothStages = false; // audio thread
};

extern template class IRCabinetProcessor<float>;
extern template class IRCabinetDualChannelProcessor<float>;

} // namespace Norvex
