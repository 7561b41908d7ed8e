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
        longer be heard (a model that clears its held memory holds exact zeros by then). A glide
        keeps it awake (a change waiting). Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

    /** The level below which what the stages hold can no longer be heard: the inaudible level
        (QuietCount) at the output, or a model's own heldStageFloor at every stage's output. */
    static constexpr double restFloor()
    {
        if constexpr (clearsHeldMemory)
            return Model::heldStageFloor;
        else
            return QuietCount::inaudibleLevel;
    }

    /** A model whose stages magnify rounding-level differences (high-order filters) declares a
        heldStageFloor: once every stage has handed on no more than that for the rest hold, the
        pedal clears every stage's memory itself, in continuous play as in play that rests, so
        that at rest it holds exact zeros and wakes exactly as continuous play does. */
    static constexpr bool clearsHeldMemory = requires { Model::heldStageFloor; };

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
        if constexpr (clearsHeldMemory)
            processAndClearHeldMemory (silentIn, output, numSamples);
        else
        {
            processChain (model().stages(), output, numSamples);
            quiet.follow (silentIn && QuietCount::liesWithin (output, numSamples, restFloor()), numSamples);
        }
    }

private:
    Model& model() { return static_cast<Model&> (*this); }

    // On silent input each stage's output in turn is looked at: what a stage hands on shows what
    // it still holds, which a later stage may lift although the pedal's output hides it. Clearing
    // waits for a glide to end (it keeps the pedal awake meanwhile); on the stages' own memory, so
    // it happens at the same sample whether or not an owner rests the pedal afterwards.
    void processAndClearHeldMemory (bool silentIn, double* output, int numSamples)
    {
        auto chain = model().stages();
        if (! silentIn)
        {
            processChain (chain, output, numSamples);
            quiet.follow (false, numSamples);
            return;
        }
        bool held = true;
        processChain (chain, output, numSamples,
                      [&held] (const double* stageOutput, int n)
                      { held = held && QuietCount::liesWithin (stageOutput, n, Model::heldStageFloor); });
        quiet.follow (held, numSamples);
        if (quiet.isLongEnough (getSampleRate(), restHoldSeconds) && ! chainGlides (chain))
            resetChain (chain);
    }

    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
