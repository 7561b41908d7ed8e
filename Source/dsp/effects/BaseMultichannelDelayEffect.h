#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/DelayLineTiming.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Norvex
{

/**
    Common base of the stereo delays: one delay line per channel, the eight parameters every delay
    shares (0 "Status", 1 "Delay Time", 2 "Delay Tempo", 3 "BPM Sync", 4 "Feedback", 5 "Dry Level",
    6 "Wet Level", 7 "Tail Spillover"), the delay length from free time or a tempo division, and the
    choice between running, bypass and ringing out a tail. Derived delays supply the processing and
    read the lines, levels and feedback kept here.

    The lines are allocated for the longest "Delay Time" and for tempo delays up to
    `longestTempoDelayMs` (three whole notes at 120 BPM) when the block is built and when the rate
    changes; a longer delay (a slower tempo) is limited to the longest the lines hold, so a parameter
    or tempo change never allocates. A reset takes constant time: the lines count the samples written
    since, and reads reaching further back give silence instead of clearing seconds of buffer in one
    callback.
*/
template <typename T, int NumChannels, template <typename> class Line>
class BaseMultichannelDelayEffect : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    using enum BlockParameters::MultichannelDelay::Parameters;
    using Parameters = BlockParameters::MultichannelDelay::Parameters;

    /** `numParameters` is the derived class's total; the delay bounds are the range of "Delay Time".
        The derived class applies every parameter once at the end of its own construction. */
    BaseMultichannelDelayEffect (const String& name, int numParameters, float minimumDelayMs, float maximumDelayMs);

    void applyParameter (int index, float value) override;

    virtual void setDelaySamples (int samples);
    virtual void updateTailLength();
    /** True when the derived class handled the change itself; the base declines. */
    virtual bool interceptParameter (int index, float value);
    virtual void delaySamplesChanged (int samples);

    /** For an owner that only ever asks for short delays (no tempo sync, a narrow "Delay Time"):
        rebuilds the lines to hold delays up to `ms`, now and at every later rate, instead of the
        seconds the ranges allow; longer requests are limited to what the lines hold. The lines are
        silent afterwards. Allocates: call while setting the block up, not while it plays. */
    void limitLongestDelay (double ms);

    static constexpr double longestTempoDelayMs = 6000.0;

    /** One delay line per channel, built for 44100 Hz and one second. Derived delays write with
        `write` and read with `delayed` and `tap`, which give silence for samples written before the
        last `restart`. */
    struct ChannelLine : Line<T>
    {
        ChannelLine() : Line<T> (44100) {}

        void write (T x)
        {
            this->buffer[this->writeIndex] = x;
            this->readIndex = this->readIndex + 1 == this->length ? 0 : this->readIndex + 1;
            this->writeIndex = this->writeIndex + 1 == this->length ? 0 : this->writeIndex + 1;
            written += written < this->length ? 1 : 0;
        }

        /** Where n writes take the positions, the contents unchanged: a block resting on silence
            moves on this way. */
        void moveOn (int n)
        {
            advanceDelayLine (*this, n);
            written = static_cast<int> (std::min<int64_t> (this->length, int64_t (written) + std::max (0, n)));
        }
        /** The sample at the read position (the line's delay back; the whole line for a delay of 0). */
        T delayed() const { return isFresh (this->readIndex) ? this->buffer[this->readIndex] : T (0); }

        /** The linearly interpolated read `p` samples back, kept inside the line. */
        T tap (double p) const
        {
            const double position = std::clamp (p, 0.0, static_cast<double> (this->length - 1));
            const int k = static_cast<int> (position);
            const int j = this->writeIndex >= k ? this->writeIndex - k : this->writeIndex - k + this->length;
            const int previous = j == 0 ? this->length - 1 : j - 1;
            const bool full = written == this->length; // every index holds a sample written since the restart
            const T y0 = full || isFresh (j) ? this->buffer[j] : T (0);
            const T y1 = full || isFresh (previous) ? this->buffer[previous] : T (0);
            return static_cast<T> (y0 + (y1 - y0) * (position - k));
        }

        /** Replaces the buffer by one for delays up to `samples` (twice that length, as a new line
            has) and keeps the delay inside it; the line is silent afterwards. Allocates: set-up
            only. False, with the line unchanged, when the buffer cannot be allocated. */
        bool rebuildFor (int samples)
        {
            if (! this->replaceBuffer (std::max (1, 2 * std::max (0, samples))))
                return false;
            this->readIndex = 0;
            this->writeIndex = 0;
            this->initialDelay = std::min (this->initialDelay, this->length - 1);
            restart();
            return true;
        }

        /** Silences the line in constant time: positions as after a reset, earlier samples unread. */
        void restart()
        {
            written = 0;
            this->setDelay (this->initialDelay);
        }

        /** Whether every sample that can still be read lies within floor in magnitude (what an owner
            resting on silence looks at): those written since the last restart, up to the delay and
            `reach` samples further back (a modulated read's swing); older ones are written over
            before any read reaches them. */
        bool holdsNothingAbove (double floor, int reach) const
        {
            const int delay = this->writeIndex >= this->readIndex ? this->writeIndex - this->readIndex
                                                                  : this->writeIndex - this->readIndex + this->length;
            const int readable = std::min (written, std::max (delay, this->initialDelay) + std::max (0, reach) + 2);
            for (int age = 1; age <= readable; ++age)
            {
                const int index =
                    this->writeIndex - age < 0 ? this->writeIndex - age + this->length : this->writeIndex - age;
                if (std::abs (static_cast<double> (this->buffer[index])) > floor)
                    return false;
            }
            return true;
        }

        /** Samples written since the last restart, up to the line's length. */
        int written = 0;

    private:
        // Index i holds the sample written `age` samples ago (the index about to be written is the oldest).
        bool isFresh (int index) const
        {
            int age = this->writeIndex - index;
            if (age <= 0)
                age += this->length;
            return age <= written;
        }
    };

    ChannelLine lines[NumChannels];
    double feedback = 0.5;
    double wetLevel = 0.5;
    double dryLevel = 1.0;
    bool tempoSync = false;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onProcessingStateChanging (AudioProcessor::ProcessingState newState, bool force) override;
    void onCopyState (const AudioComponent& source) override;
    void onCopyContents (const AudioComponent& source) override;

    /** The plain value of a parameter from its normalised value. */
    double mapped (int index, float value) { return this->getParameterRange (index).toPlainValue (value); }

    /** A count of samples rounded up in single precision: 0 when below 1, not finite or beyond 32 bits. */
    static int samplesFromFloat (float samples)
    {
        const float whole = std::ceil (samples);
        return whole >= 1.0f && whole < 2147483648.0f ? (int) whole : 0;
    }

    /** The milliseconds of `position` in the tempo divisions at the stored tempo (single precision). */
    float tempoDelayMs (float position) const;

    /** The tail for a loop gain of `normalisedFeedback` (0 to 1): the repeats above -120 dB of the
        wet level, four times over, at most 120 s, then bypass. */
    void setTailForFeedback (float normalisedFeedback);

    /** Makes room in every line for the longest delay the ranges reach, plus `marginMs`, at most
        the limit set by limitLongestDelay. */
    void reserveForLongestDelay (double marginMs = 0.0);

    double longestDelayMarginMs = 0.0;
    double longestDelayLimitMs = 0.0; // 0: the ranges decide

private:
    void applyTempoDelay (float position);
    void applyFreeDelay (float position);
};

} // namespace Norvex
