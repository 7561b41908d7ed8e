#pragma once

#include "dsp/circuit/StageChain.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <algorithm>

namespace Norvex
{

/**
    A mono, double-precision pedal built from its declared stages: Model lists them in signal order
    as stages() (stageChain() of its members), and processing, the rate change and reset follow from
    that list. A rate change keeps every signal state; reset clears the states and ends the knob
    glides on their settings. Parameter 0 is "Status" (active at 0.5 or more, else the framework's
    exact bypass).
*/
template <typename Model>
class ChainedPedal : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    ChainedPedal (const String& name, int numParameters)
        : ProgrammableSpecializedAudioProcessor<double> (name, numParameters, 1, 1)
    {
    }

    /** A knob of the pedal still glides towards its setting while the pedal runs: the next blocks
        move it on whatever the input. A pedal that does not run keeps its glide where it is. Audio
        thread. */
    bool hasChangesWaiting() const override
    {
        const ProcessingState state =
            getProcessingState() == Active ? getActiveProcessingState() : getProcessingState();
        // The list is built from the members (not changed here), so a const pedal lends it.
        return state != Bypassed && state != Silent && chainGlides (const_cast<ChainedPedal&> (*this).model().stages());
    }

    /** At rest after half a second of exact zeros in and output within its rest floor, far longer
        than its stages remember: while an owner skips it they keep what is left, which can no
        longer be heard. A glide keeps it awake (a change waiting). Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

    /** The output level below which what the stages hold can no longer be heard: the inaudible
        level (QuietCount), or a model's own heldOutputFloor where its drive lifts what its first
        stages hold far above what its output shows of it. */
    static constexpr double restFloor()
    {
        if constexpr (requires { Model::heldOutputFloor; })
            return Model::heldOutputFloor;
        else
            return QuietCount::inaudibleLevel;
    }

protected:
    void onSampleRateChanged (float newRate) override { setChainSampleRate (model().stages(), newRate); }

    void onReset() override
    {
        quiet.restart();
        resetChain (model().stages());
    }

    void processActiveDouble0 (const double* input, double* output, int numSamples) override
    {
        if (numSamples < 1)
            return;
        // Looked at before the stages write over an input given in place.
        const bool silentIn = QuietCount::liesWithin (input, numSamples, 0.0);
        if (input != output)
            std::copy (input, input + numSamples, output);
        processChain (model().stages(), output, numSamples);
        quiet.follow (silentIn && QuietCount::liesWithin (output, numSamples, restFloor()), numSamples);
    }

private:
    Model& model() { return static_cast<Model&> (*this); }

    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
