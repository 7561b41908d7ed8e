#pragma once

#include "framework/dsp/DelayLine.h"
#include "framework/processor/ProgrammableSpecializedAudioProcessor.h"

namespace Norvex
{

/**
    Common base of the stereo delays: one delay line per channel, the eight parameters every delay
    shares (0 "Status", 1 "Delay Time", 2 "Delay Tempo", 3 "BPM Sync", 4 "Feedback", 5 "Dry Level",
    6 "Wet Level", 7 "Tail Spillover"), the delay length from free time or a tempo division, and the
    choice between running, bypass and ringing out a tail. Derived delays supply the processing and
    read the lines, levels and feedback kept here.

    The lines are allocated for the longest "Delay Time" when the block is built and when the rate
    changes; a longer delay (a slow tempo division) is limited to the longest the lines hold, so a
    parameter or tempo change never allocates.
*/
template <typename T, int NumChannels, template <typename> class Line>
class BaseMultichannelDelayEffect : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        DelayTimeParameter,
        DelayTempoParameter,
        BpmSyncParameter,
        FeedbackParameter,
        DryLevelParameter,
        WetLevelParameter,
        TailSpilloverParameter,
        numBaseParameters
    };

    /** `numParameters` is the derived class's total; the delay bounds are the range of "Delay Time".
        The derived class applies every parameter once at the end of its own construction. */
    BaseMultichannelDelayEffect (const String& name, int numParameters, float minimumDelayMs, float maximumDelayMs);

    void applyParameter (int index, float value) override;

    virtual void setDelaySamples (int samples);
    virtual void updateTailLength();
    /** True when the derived class handled the change itself; the base declines. */
    virtual bool interceptParameter (int index, float value);
    virtual void delaySamplesChanged (int samples);

    /** One delay line per channel, built for 44100 Hz and one second. */
    struct ChannelLine : Line<T>
    {
        ChannelLine() : Line<T> (44100) {}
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

private:
    void applyTempoDelay (float position);
    void applyFreeDelay (float position);
    void reserveForLongestDelay();
};

} // namespace Norvex
