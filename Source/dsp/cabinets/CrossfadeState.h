#pragma once

#include "framework/core/ConcurrentObject.h"
#include "framework/core/PointersArray.h"
#include "framework/dsp/AlignedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Norvex
{

/** The latest value of one crossfaded parameter, as handed to the audio thread. */
struct CrossfadeParameterChange
{
    int32_t parameterIndex = 0;
    float value = 0.0f;
};

/**
    What a crossfader between an active instance and its twin keeps besides the two instances: one
    mailbox per crossfaded parameter, the linear fade (length, position, step) and the twin's output
    buffers. The mailboxes are written by the owner's thread and read by the audio thread only; the
    rest belongs to the audio thread, except for the preparation calls (rate and block-size
    changes), which run while no block is processed.
*/
class CrossfadeState
{
public:
    using ParameterChange = CrossfadeParameterChange;

    // The parameter index is fixed at registration and read by both threads; the records move.
    struct Mailbox
    {
        explicit Mailbox (int index) : parameterIndex (index), changes (ParameterChange { index, 0.0f }) {}

        const int parameterIndex;
        ConcurrentObject<ParameterChange> changes;
    };

    CrossfadeState (float sampleRate, float milliseconds) { fadeLength = lengthFor (milliseconds, sampleRate); }

    /** Adds a mailbox for the index unless one exists. Before processing starts only. */
    void addMailbox (int parameterIndex)
    {
        if (findMailbox (parameterIndex) != nullptr)
            return;
        mailboxes.add (new Mailbox (parameterIndex));
    }

    Mailbox* findMailbox (int parameterIndex)
    {
        for (int i = 0; i < mailboxes.size(); ++i)
            if (mailboxes[i]->parameterIndex == parameterIndex)
                return mailboxes[i];
        return nullptr;
    }

    int getNumMailboxes() const { return mailboxes.size(); }
    int getMailboxParameter (int i) const { return mailboxes[i]->parameterIndex; }

    /** Writer side: posts a value to the parameter's mailbox; false when it has none. */
    bool post (int parameterIndex, float value)
    {
        Mailbox* mailbox = findMailbox (parameterIndex);
        if (mailbox == nullptr)
            return false;
        mailbox->changes.post (ParameterChange { parameterIndex, value });
        return true;
    }

    /** A change posted and not yet taken, in any mailbox. */
    bool hasChangesWaiting() const
    {
        for (int i = 0; i < mailboxes.size(); ++i)
            if (mailboxes[i]->changes.hasPending())
                return true;
        return false;
    }

    /** Reader side: calls take (index, value) for every pending change, in registration order. */
    template <typename Take>
    void takeChanges (Take&& take)
    {
        for (int i = 0; i < mailboxes.size(); ++i)
            if (mailboxes[i]->changes.take())
                take (mailboxes[i]->parameterIndex, mailboxes[i]->changes.getReadRecord().value);
    }

    /** Keeps the fade's duration at a new rate: its length in ms at the old rate, rounded up in
        samples at the new one. The position goes back to 0. */
    void rescale (float oldRate, float newRate)
    {
        const float ms = oldRate > 0.0f ? std::max (0.0f, static_cast<float> (fadeLength) / oldRate * 1000.0f) : 0.0f;
        fadeLength = lengthFor (ms, newRate);
        fadePosition = 0;
    }

    /** Sizes the twin buffers for blocks of up to n samples (the next power of two); they never
        shrink. Preparation only: allocates. */
    void ensureTwinCapacity (int n, int numChannels)
    {
        if (n < 1)
            return;
        int capacity = 1;
        while (capacity < n && capacity < (1 << 30))
            capacity *= 2;
        if (capacity <= twinBufferCapacity && twinBuffers.getNumChannels() >= numChannels)
            return;
        capacity = std::max (capacity, twinBufferCapacity);
        if (twinBuffers.setSize (numChannels, capacity))
            twinBufferCapacity = capacity;
    }

    float* getTwinBuffer (int channel) { return twinBuffers.getChannel (channel); }
    int getTwinBufferCapacity() const { return twinBufferCapacity; }

    /** out = f * twin + (1 - f) * out with f rising from the current position by 1/length per
        sample, capped at 1. */
    void mix (float* out, const float* twin, int n) const
    {
        const float increment = getFadeIncrement();
        float x = static_cast<float> (fadePosition) * increment;
        for (int k = 0; k < n; ++k)
        {
            const float f = std::min (1.0f, x);
            out[k] = f * twin[k] + (1.0f - f) * out[k];
            x += increment;
        }
    }

    /** Moves the fade on by n samples; true when it has reached its length. */
    bool advance (int n)
    {
        fadePosition += n;
        return fadePosition >= fadeLength;
    }

    void finish()
    {
        fading = false;
        fadePosition = 0;
    }

    float getFadeIncrement() const { return fadeLength > 0 ? 1.0f / static_cast<float> (fadeLength) : 1.0f; }

    /** Samples in ms at the rate, rounded up; 0 when not positive or beyond 31 bits. */
    static int32_t lengthFor (float milliseconds, float rate)
    {
        const float samples = std::ceil (milliseconds * rate / 1000.0f);
        if (! (samples > 0.0f) || samples >= 2147483648.0f)
            return 0;
        return static_cast<int32_t> (samples);
    }

    bool fading = false;
    int32_t fadeLength = 0;
    int32_t fadePosition = 0;

private:
    OwnedPointersArray<Mailbox> mailboxes;
    AlignedChannels<float> twinBuffers;
    int32_t twinBufferCapacity = 0;
};

} // namespace Norvex
