#pragma once

#include "dsp/pedals/lib/WayHugeSwollenPickleMKII.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <algorithm>
#include <memory>

namespace Norvex
{
/**
    Runs the library's fuzz model through the small processor interface: the rate and parameter values
    are written into the model's fields before the matching call, as the library expects. Its own
    nine entries play no part.
*/
class WayHugeSwollenPickleMKII : public AudioProcessorLite<double>
{
public:
    static constexpr int numParameters = NorvexLib::WayHugeSwollenPickleMKII::NumParameters;

    WayHugeSwollenPickleMKII();

    void setSampleRate (float rate) override { model->applySampleRate (rate); }
    // An index outside the model's entries changes nothing.
    void setParameter (int index, float value) override { model->applyParameter (index, value); }
    void reset() override { model->reset(); }

    NorvexLib::WayHugeSwollenPickleMKII& getModel() { return *model; }

    // The host's block size is kept here; the model takes any block it is given.
    void storeBlockSize (int size) { applyBlockSize (size); }

protected:
    void processActiveMono (const double* in, double* out, int n) override { model->processMono (in, out, n); }

private:
    std::unique_ptr<NorvexLib::WayHugeSwollenPickleMKII> model;
};

/**
    The fuzz among the light stomps ("Swollen Pickle", nine normalised parameters in the model's order:
    Status, Impedance, Sustain, Clip, Crunch, Voice, Filter, Scoop, Loudness). Every parameter goes to
    the model, Status included: the model bypasses itself by copying, the host stays active. Until the
    first parameter arrives the model runs with its own defaults.
*/
class WayHugeSwollenPickleMKII_PSAP : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    WayHugeSwollenPickleMKII_PSAP();

    void applyParameter (int index, float value) override { adapter.setParameter (index, value); }
    /** Switched off by its "Status" the model passes its input through and holds nothing that
        plays; else at rest after half a second of input and output within the inaudible level
        (QuietCount): the pedals before it on the board hand it their own tails. From then on it
        holds its circuit while its input is exact zeros, whether an owner skips it or not, so it
        wakes exactly as continuous play does (run on, the circuit's solution wanders around its
        operating point by some 1e-10 V, which its drive and the amplifier after it lift to a float
        step of the output); any other input, however faint, runs the model. Audio thread. */
    bool isAtRest() const override
    {
        return adapter.getActiveProcessingState() == WayHugeSwollenPickleMKII::Bypassed || holdsCircuit();
    }

    WayHugeSwollenPickleMKII adapter;

protected:
    void onSampleRateChanged (float newRate) override { adapter.setSampleRate (newRate); }
    void onBlockSizeChanged (int newSize) override { adapter.storeBlockSize (newSize); }
    void onReset() override
    {
        quiet.restart();
        adapter.reset();
    }
    void processActiveDouble0 (const double* input, double* output, int numSamples) override
    {
        // Only digital silence is held: an input that never fell silent plays the model's own output.
        if (holdsCircuit() && QuietCount::liesWithin (input, numSamples, 0.0))
        {
            // What the held circuit leaves out lies within the inaudible level.
            std::fill (output, output + std::max (0, numSamples), 0.0);
            return;
        }
        quiet.followRun (
            { input }, { output }, numSamples, QuietCount::inaudibleLevel,
            [&] { adapter.processMono (input, output, numSamples); }, QuietCount::inaudibleLevel);
    }

private:
    bool holdsCircuit() const { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

    QuietCount quiet; // audio thread; a reset restarts it
};
} // namespace Norvex
