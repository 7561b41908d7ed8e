#pragma once

#include "framework/core/ConcurrentObject.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/TemporaryBufferHolder.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <algorithm>

namespace Norvex
{

/**
    What the rack's reverbs share around their own processing.

    Settings: the parameter side fills `pending` (a record with a `clearCount`) and publishes it whole
    into one latest-value slot; the audio side takes the newest publication at the start of a block
    (or when the block is prepared), clears the running state when the clear count moved, hands the
    record to applySettings and keeps it as `applied`.

    Switching: "Status" (parameter 0) is on at 0.5 or more; off rings out a 30 s tail when "Tail
    Spillover" is on, otherwise bypasses and clears at the next block. The main switch turning the
    block off does the same, and when it turns the block on again after a tail it started, the active
    state is taken from "Status" again.

    Blocks longer than the prepared size are processed in pieces of that size, the capacity of the
    dry buffers.
*/
template <typename Settings>
class RackReverbBlock : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr double tailMilliseconds = 30000.0;

    /** The settings in use on the audio side. */
    const Settings& getAppliedSettings() const noexcept { return applied; }

    TemporaryBufferHolder<double, 2> dryBuffers;

protected:
    /** A tank's tail never gives exact zeros: its owner counts output within quietFloor, from input
        within the inaudible level (what the blocks before it leave), as quiet. */
    RackReverbBlock (const String& name, int numParameters, int tailSpilloverParameterIndex, double quietFloor = 0.0)
        : ProgrammableSpecializedAudioProcessor<double> (name, numParameters), quietOutputFloor (quietFloor),
          tailSpilloverParameter (tailSpilloverParameterIndex)
    {
        setTransition (tailMilliseconds, AudioProcessor::Bypassed);
    }

    /** The new settings, with `applied` still holding the previous ones. Audio side. */
    virtual void applySettings (const Settings& s) = 0;
    /** Silences everything that holds signal. Audio side. */
    virtual void clearRunningState() = 0;

    virtual void runMono (const double* input, double* output, int n) = 0;
    virtual void runMonoToStereo (const double* input, double* left, double* right, int n) = 0;
    virtual void runStereo (const double* inLeft, const double* inRight, double* left, double* right, int n) = 0;

    void publishSettings() { settingsSlot.post (pending); }

    void requestClear()
    {
        ++pending.clearCount;
        publishSettings();
    }

    void applyStatusSwitch (float value)
    {
        tailStartedBySwitchingOff = false;
        if (applyStatusWithTail (value, spilloverIsOn()))
            requestClear();
    }

    /** Applies a publication waiting in the slot, if any. */
    void takeSettings()
    {
        if (! settingsSlot.take())
            return;
        const Settings& s = settingsSlot.getReadRecord();
        if (s.clearCount != applied.clearCount)
        {
            quiet.restart();
            clearRunningState();
        }
        applySettings (s);
        applied = s;
    }

    /** Room in the dry buffers for blocks of `newSize` samples. */
    void prepareDryBuffers (int newSize)
    {
        dryBuffers.ensureCapacity (newSize);
        dryBuffers.setLength (newSize);
    }

    void onProcessingStateChanging (AudioProcessor::ProcessingState newState, bool force) override
    {
        if (newState != AudioProcessor::Bypassed)
            return;
        if (spilloverIsOn() && ! force)
        {
            if (getActiveProcessingState() != AudioProcessor::Tail)
            {
                setActiveProcessingState (AudioProcessor::Tail);
                tailStartedBySwitchingOff = true;
            }
        }
        else
            requestClear();
    }

    void onProcessingStateChanged (AudioProcessor::ProcessingState newState) override
    {
        // Back on after a tail that switching off started: the switch says whether to run.
        if (newState != AudioProcessor::Active || ! tailStartedBySwitchingOff)
            return;
        tailStartedBySwitchingOff = false;
        if (getParameterValue (0) >= 0.5f)
            setActiveProcessingState (AudioProcessor::Active);
    }

    // The input is looked at before it is processed (the output may be written in place), the
    // output only after a silent input.
    void processActiveDouble0 (const double* input, double* output, int numSamples) final
    {
        takeSettings();
        const int chunk = chunkSize();
        quiet.followRun (
            { input }, { output }, numSamples, quietOutputFloor,
            [&]
            {
                for (int offset = 0; offset < numSamples; offset += chunk)
                    runMono (input + offset, output + offset, std::min (chunk, numSamples - offset));
            },
            QuietCount::inaudibleLevel);
    }

    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) final
    {
        takeSettings();
        const int chunk = chunkSize();
        quiet.followRun (
            { input }, { left, right }, numSamples, quietOutputFloor,
            [&]
            {
                for (int offset = 0; offset < numSamples; offset += chunk)
                    runMonoToStereo (input + offset, left + offset, right + offset,
                                     std::min (chunk, numSamples - offset));
            },
            QuietCount::inaudibleLevel);
    }

    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) final
    {
        takeSettings();
        const int chunk = chunkSize();
        quiet.followRun (
            { inLeft, inRight }, { left, right }, numSamples, quietOutputFloor,
            [&]
            {
                for (int offset = 0; offset < numSamples; offset += chunk)
                    runStereo (inLeft + offset, inRight + offset, left + offset, right + offset,
                               std::min (chunk, numSamples - offset));
            },
            QuietCount::inaudibleLevel);
    }

    /** A settings publication waits for the next block. */
    bool hasSettingsWaiting() const noexcept { return settingsSlot.hasPending(); }

    Settings pending; // parameter side
    Settings applied; // audio side
    QuietCount quiet; // audio side: silence in, nothing above quietOutputFloor out; a clear restarts it
    const double quietOutputFloor;

private:
    bool spilloverIsOn() { return getParameterValue (tailSpilloverParameter) >= 0.5f; }
    int chunkSize() const { return std::max (1, dryBuffers.getCapacity()); }

    ConcurrentObject<Settings> settingsSlot;
    const int tailSpilloverParameter;
    bool tailStartedBySwitchingOff = false; // the main state's switch-off started a tail
};

} // namespace Norvex
