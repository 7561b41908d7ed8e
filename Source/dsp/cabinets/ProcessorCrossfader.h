#pragma once

#include "dsp/cabinets/CrossfadeState.h"
#include "dsp/cabinets/DelayMixer.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Norvex
{

/** A pair of processors of type P in sample type T, one heard and one receiving changes, with a
    linear crossfade between them. Only the forms specialised below exist. */
template <typename P, typename T>
class ProcessorCrossfader;

/**
    Two delay mixers with a 10 ms crossfade between them, sample by sample: a change of the delay
    goes through a mailbox to the line that is not heard, the output fades over to it, and the two
    swap roles. The read position of the line being heard never moves.

    The owner's thread posts delay changes (post) and writes the mix of both lines; everything else
    runs on the audio thread, except preparation (setSampleRate, prepare), which runs while no block
    is processed.
*/
template <typename T>
class ProcessorCrossfader<DelayMixer<T>, T>
{
    static_assert (std::is_same_v<T, float>, "the fade mixes single-precision buffers");

public:
    using Line = DelayMixer<T>;
    using ParameterChange = CrossfadeParameterChange;

    static constexpr float fadeMilliseconds = 10.0f;

    /** Two lines of `delayMs` at the rate, mix 0; mailboxes for the delay in milliseconds and in
        samples. */
    ProcessorCrossfader (float rate, float delayMs)
        : lines { std::make_unique<Line> (rate, delayMs), std::make_unique<Line> (rate, delayMs) },
          fade (rate, fadeMilliseconds)
    {
        fade.addMailbox (Line::delayMilliseconds);
        fade.addMailbox (Line::delayInSamples);
    }

    /** Owner's thread: hands the latest value of a delay parameter to the audio thread. */
    bool post (int parameterIndex, float value) { return fade.post (parameterIndex, value); }

    /** Writes the mix of both lines at once (not crossfaded); any thread. */
    void setMix (float mix)
    {
        for (auto& line : lines)
            line->mix.store (mix, std::memory_order_relaxed);
    }

    /** Sets both lines' delay at once, growing them when needed: for the offline render path, where
        mailboxMode is off. */
    void setDelayDirectly (float milliseconds)
    {
        for (auto& line : lines)
            line->setDelayGrowing (Line::samplesFor (milliseconds, line->sampleRate));
    }

    void process (const T* input, T* output, int numSamples)
    {
        if (numSamples < 1)
            return;
        const int capacity = fade.getTwinBufferCapacity();
        const int chunk = capacity > 0 ? capacity : numSamples;
        for (int offset = 0; offset < numSamples; offset += chunk)
            processChunk (input + offset, output + offset, std::min (chunk, numSamples - offset));
    }

    /** Preparation: lines keep their delay's duration (and room for the maximum delay) at the new
        rate; the fade keeps its 10 ms and starts again. */
    void setSampleRate (float rate)
    {
        const float oldRate = lines[0]->sampleRate;
        for (auto& line : lines)
            line->changeSampleRate (rate);
        fade.rescale (oldRate, rate);
    }

    /** Preparation: sizes the twin buffer for blocks of n samples. */
    void prepare (int blockSize) { fade.ensureTwinCapacity (blockSize, 1); }

    void reset()
    {
        for (auto& line : lines)
            line->clear();
        fade.fadePosition = 0;
    }

    Line& getActive() { return *lines[activeIndex]; }
    Line& getTwin() { return *lines[1 - activeIndex]; }
    bool isFading() const { return fade.fading; }
    /** No fade running or about to start (no change waiting or taken): the heard line plays alone. */
    bool isSettled() const { return ! fade.fading && ! twinChanged && ! fade.hasChangesWaiting(); }
    /** Settled, and the heard line holds only silence. Reads the whole line. */
    bool holdsOnlySilence() const { return isSettled() && lines[activeIndex]->holdsOnlySilence(); }
    /** numSamples of silence skipped while it holds only silence: the heard line moves on. */
    void skipSilence (int numSamples)
    {
        if (numSamples > 0)
            lines[activeIndex]->skipSilence (numSamples);
    }
    int getFadeLength() const { return fade.fadeLength; }
    int getTwinBufferCapacity() const { return fade.getTwinBufferCapacity(); }

    bool mailboxMode = true;

private:
    void processChunk (const T* input, T* output, int n)
    {
        Line* active = lines[activeIndex].get();
        Line* twin = lines[1 - activeIndex].get();
        if (! fade.fading)
        {
            fade.takeChanges (
                [this, active, twin] (int index, float value)
                {
                    if (! (twin->getParameter (index) == value))
                        twin->setParameter (index, value);
                    if (! (active->getParameter (index) == value))
                        twinChanged = true;
                });
            if (twinChanged && fade.getTwinBufferCapacity() > 0)
            {
                twinChanged = false;
                fade.fading = true;
            }
        }

        if (! fade.fading)
        {
            for (int k = 0; k < n; ++k)
                output[k] = active->processTick (input[k]);
            return;
        }

        // The twin first, so that it hears the input even when the output overwrites it.
        T* twinOutput = fade.getTwinBuffer (0);
        for (int k = 0; k < n; ++k)
            twinOutput[k] = twin->processTick (input[k]);
        for (int k = 0; k < n; ++k)
            output[k] = active->processTick (input[k]);
        fade.mix (output, twinOutput, n);

        if (! fade.advance (n))
            return;
        // The line leaving takes the new delay exactly, not re-quantised through a parameter value.
        active->copyDelayFrom (*twin);
        activeIndex = 1 - activeIndex;
        active->clear(); // the line just left becomes the twin
        fade.finish();
    }

    // The lines never move, so that the owner's thread may write both mixes while the audio thread
    // swaps the roles by index.
    std::unique_ptr<Line> lines[2];
    int activeIndex = 0;
    CrossfadeState fade;
    bool twinChanged = false;
};

} // namespace Norvex
