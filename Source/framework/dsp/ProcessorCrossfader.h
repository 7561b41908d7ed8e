#pragma once

#include "framework/core/ConcurrentObject.h"
#include "framework/core/PointersArray.h"
#include "framework/dsp/AlignedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace Norvex
{

/**
    Block-wise crossfade between two instances of a processor P whose settings are changed by kind
    (P::setParameter (kind, value), P::getParameter (kind), P::numKinds, reset()). Changes that
    would disturb the running state (a new line length, a new room size) go to the twin, which is
    then faded in along a curve; at the end of the fade the two swap roles, the instance left behind
    takes the new values and is cleared.

    The thread that applies the owner's parameters publishes changes into one latest-value slot per
    crossfaded kind; the audio thread takes them at the start of a block. Nothing is locked, nothing
    is allocated while processing, and the audio thread never waits. Preparation (addSlot,
    prepare, setSampleRate) runs while no block is processed.

    Other forms of this template (sample-by-sample mixers) are specialisations of it.
*/
template <typename P, typename T>
class ProcessorCrossfader
{
public:
    struct ParameterChange
    {
        int32_t kind = 0;
        float value = 0.0f;
    };

    /** Both instances are built from the same arguments. */
    template <typename... Args>
    explicit ProcessorCrossfader (double fadeMilliseconds, int fadeCurveType, const Args&... args)
        : curveType (fadeCurveType), instances { std::make_unique<P> (args...), std::make_unique<P> (args...) },
          fadeMs (fadeMilliseconds)
    {
        updateFadeLength (44100.0f);
    }

    ProcessorCrossfader (const ProcessorCrossfader&) = delete;
    ProcessorCrossfader& operator= (const ProcessorCrossfader&) = delete;

    // Preparation ------------------------------------------------------------------------------

    /** Adds a slot for a kind unless one exists. */
    void addSlot (int kind)
    {
        if (findSlot (kind) == nullptr)
            slots.add (new Slot (kind));
    }

    /** Sizes the twin's buffers for blocks of up to n samples (a power of two, never shrinking). */
    void prepare (int blockSize, int numChannels)
    {
        int capacity = 1;
        while (capacity < blockSize && capacity < (1 << 30))
            capacity *= 2;
        capacity = std::max (capacity, twinCapacity);
        numChannels = std::clamp (numChannels, 1, 2);
        if (capacity == twinCapacity && twinBuffers.getNumChannels() >= numChannels)
            return;
        if (twinBuffers.setSize (std::max (numChannels, twinBuffers.getNumChannels()), capacity))
            twinCapacity = capacity;
    }

    /** Both instances take the rate; the fade keeps its milliseconds and starts again. Without a
        fade running, the changes published take effect on both at the new rate. */
    void setSampleRate (float rate)
    {
        for (auto& instance : instances)
            instance->setSampleRate (rate);
        updateFadeLength (rate);
        fadePosition = 0;
        rateSet = true;
        // Prepared, the instances start from silence: what waits has nothing to fade from.
        if (! fading)
            takePublishedOnBoth();
    }

    /** Applies a change to both instances at once, without a fade. */
    void setOnBoth (int kind, double value)
    {
        for (auto& instance : instances)
            instance->setParameter (kind, value);
    }

    // Writer side ------------------------------------------------------------------------------

    /** Hands a change to the audio thread through the kind's slot; false when the kind has no slot
        or the queue is off (the owner then decides how to apply it). */
    bool publish (int kind, float value)
    {
        Slot* slot = findSlot (kind);
        if (! queueEnabled || slot == nullptr)
            return false;
        slot->changes.post (ParameterChange { kind, value });
        return true;
    }

    // Audio thread -----------------------------------------------------------------------------

    /** Takes the published changes unless a fade runs; a change that differs from the active
        instance's value goes to the twin and starts a fade. Until the twin has buffers (prepare)
        changes wait in their slots. */
    void prepareBlock() noexcept
    {
        if (! queueEnabled || fading || twinCapacity == 0)
            return;
        takePublished (
            [this] (int kind, double value)
            {
                if (! (value == getActive().getParameter (kind)))
                {
                    getTwin().setParameter (kind, value);
                    fading = true;
                }
            });
    }

    /**
        Runs one block of n samples: render (processor, offset, count, outputs) renders samples
        offset .. offset + count of the owner's input into the given output channels. During a fade
        the twin renders first (so that in-place buffers still hold the input), then the active
        instance into the owner's outputs, which are then mixed along the curve. Blocks longer than
        the prepared size go in pieces of that size.
    */
    template <typename Render>
    void process (T* const* outputs, int numOutputs, int n, Render&& render)
    {
        const int chunk = twinCapacity > 0 ? twinCapacity : std::max (n, 1);
        for (int offset = 0; offset < n; offset += chunk)
        {
            const int count = std::min (chunk, n - offset);
            prepareBlock();
            T* out[2] = { outputs[0] + offset, nullptr };
            if (numOutputs > 1)
                out[1] = outputs[1] + offset;
            const bool twinRuns = fading;
            T* twinOut[2] = { twinBuffers.getChannel (0),
                              twinBuffers.getNumChannels() > 1 ? twinBuffers.getChannel (1) : nullptr };
            if (twinRuns)
                render (getTwin(), offset, count, twinOut);
            render (getActive(), offset, count, out);
            if (! twinRuns)
                continue;
            const double start = static_cast<double> (fadePosition) * fadeStep;
            for (int channel = 0; channel < std::min (numOutputs, twinBuffers.getNumChannels()); ++channel)
                mixFade (out[channel], twinOut[channel], count, curveType, fadeStep, start);
            fadePosition += count;
            finishFade();
        }
    }

    /** out = e twin + (1 - e) out, e following the curve from b = start by step per sample, b
        held at 1 at the end. */
    static void mixFade (T* out, const T* twinOut, int n, int type, double step, double start) noexcept
    {
        double b = start;
        for (int i = 0; i < n; ++i)
        {
            b = std::min (b, 1.0);
            const double e = curve (type, b);
            out[i] = static_cast<T> (e * twinOut[i] + (1.0 - e) * out[i]);
            b += step;
        }
    }

    /** The fade curves: how much of the twin is heard at fade position b in 0 .. 1. */
    static double curve (int type, double b) noexcept
    {
        // The single-precision tenth, and 0.9 and 1.8 derived from it.
        constexpr double tenth = static_cast<double> (0.1f), nineTenths = 1.0 - tenth;
        switch (type)
        {
            case 1: return b / (9.0 - 8.0 * b);
            case 2: return 9.0 * b / (8.0 * b + 1.0);
            case 3: return b < 0.5 ? 0.5 * curve (1, 2.0 * b) : 0.5 * (curve (2, 2.0 * b - 1.0) + 1.0);
            case 4: return b < 0.5 ? 0.5 * curve (2, 2.0 * b) : 0.5 * (curve (1, 2.0 * b - 1.0) + 1.0);
            case 5: return b <= 0.5 ? 2.0 * b * tenth : (b - 0.5) * 2.0 * nineTenths + tenth;
            case 6: return b <= tenth ? 0.5 * b / tenth : (0.5 * b + 0.4) / nineTenths;
            case 7:
            {
                const int k = std::min (static_cast<int> (9.0 * b), 8);
                return static_cast<double> ((static_cast<float> (k) + 0.5f) / 9.0f);
            }
            default: return b;
        }
    }

    /** Ends a fade whose length is reached: the instance left behind takes the twin's values of
        the crossfaded kinds and is cleared, and the two swap roles. */
    void finishFade()
    {
        if (fadePosition < fadeLength)
            return;
        P& active = getActive();
        const P& twin = getTwin();
        for (int i = 0; i < slots.size(); ++i)
        {
            const int kind = slots[i]->kind;
            if (kind < 0 || kind >= P::numKinds)
                continue;
            const double value = static_cast<double> (static_cast<float> (twin.getParameter (kind)));
            if (! (value == active.getParameter (kind)))
                active.setParameter (kind, value);
        }
        activeIndex = 1 - activeIndex;
        getTwin().reset();
        fading = false;
        fadePosition = 0;
    }

    /** Clears both instances; a running fade ends at the twin, so that what plays after a reset
        does not depend on how far the fade had gone, and the changes published since the last block
        apply to both at once: a cleared state has nothing to fade from. On the thread that runs the
        blocks. */
    void reset()
    {
        if (fading)
        {
            fadePosition = fadeLength;
            finishFade();
        }
        takePublishedOnBoth();
        for (auto& instance : instances)
            instance->reset();
        fadePosition = 0;
    }

    /** Every change published and not yet taken reaches both instances, without a fade. The
        changes wait in their slots until the crossfader has buffers and a rate: a length set before
        the first rate would be converted to it rather than computed at it. */
    void takePublishedOnBoth() noexcept
    {
        if (! queueEnabled || twinCapacity == 0 || ! rateSet)
            return;
        takePublished ([this] (int kind, double value) { setOnBoth (kind, value); });
    }

    P& getActive() noexcept { return *instances[activeIndex]; }
    P& getTwin() noexcept { return *instances[1 - activeIndex]; }
    const P& getActive() const noexcept { return *instances[activeIndex]; }
    const P& getTwin() const noexcept { return *instances[1 - activeIndex]; }

    bool isFading() const noexcept { return fading; }
    /** A change waits in a slot for the next block. */
    bool hasPublished() const noexcept
    {
        for (int i = 0; i < slots.size(); ++i)
            if (slots[i]->changes.hasPending())
                return true;
        return false;
    }
    int getFadeLength() const noexcept { return fadeLength; }
    int getFadePosition() const noexcept { return fadePosition; }
    int getTwinCapacity() const noexcept { return twinCapacity; }
    int getNumSlots() const noexcept { return slots.size(); }

    bool queueEnabled = true;
    int curveType;

private:
    // Hands every slot's change published since the last take to apply (kind, value).
    template <typename Apply>
    void takePublished (Apply&& apply) noexcept
    {
        for (int i = 0; i < slots.size(); ++i)
        {
            auto& changes = slots[i]->changes;
            if (! changes.take())
                continue;
            const ParameterChange change = changes.getReadRecord();
            apply (static_cast<int> (change.kind), static_cast<double> (change.value));
        }
    }

    // The kind is fixed at registration; the slot starts with nothing published, so its placeholder
    // is never taken.
    struct Slot
    {
        explicit Slot (int kindToUse) : kind (kindToUse), changes (ParameterChange { kindToUse, 0.0f }) {}

        const int kind;
        ConcurrentObject<ParameterChange> changes;
    };

    Slot* findSlot (int kind) const
    {
        for (int i = 0; i < slots.size(); ++i)
            if (slots[i]->kind == kind)
                return slots[i];
        return nullptr;
    }

    void updateFadeLength (float rate)
    {
        const double samples = std::ceil (fadeMs * static_cast<double> (rate) / 1000.0);
        fadeLength = samples > 0.0 && samples < 2147483648.0 ? static_cast<int32_t> (samples) : 0;
        fadeStep = fadeLength > 0 ? 1.0 / static_cast<double> (fadeLength) : 1.0;
    }

    // The instances never move, so that the owner may reach both while the audio thread swaps the
    // roles by index.
    std::unique_ptr<P> instances[2];
    int activeIndex = 0;
    OwnedPointersArray<Slot> slots;
    AlignedChannels<T> twinBuffers;
    int twinCapacity = 0;
    double fadeMs;
    // Set by the first rate given: until then a published change waits for a block.
    bool rateSet = false;
    bool fading = false;
    int32_t fadeLength = 0;
    int32_t fadePosition = 0;
    double fadeStep = 1.0;
};

} // namespace Norvex
