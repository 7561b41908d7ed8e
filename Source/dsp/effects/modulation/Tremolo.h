#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/** One oscillator lowering the gain of a signal: gain = 1 − depth × l with l from 0 to 1. */
class TremoloEffect
{
public:
    TremoloEffect();
    virtual ~TremoloEffect() = default;

    double process (double x) { return (1.0 - depth * lfo.getNextValue()) * x; }

    LFO<double> lfo;
    double depth = 0.5;
};

/**
    The plain mono tremolo: one oscillator at a free rate or a division of the host tempo. Its
    parameters are declared but not applied at construction: until its owner applies them it runs a
    10 Hz sine at depth 0.5.
*/
class Tremolo : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Tremolo::Parameters;
    using Parameters = BlockParameters::Tremolo::Parameters;

    explicit Tremolo (const String& name = String ("Tremolo"));

    void applyParameter (int index, float value) override;

    TremoloEffect effect;
    bool tempoSync = false;

    /** A gain that follows its LFO holds nothing: at rest after input and output within the
        inaudible level for a hundredth of a second (QuietCount); while an owner skips it, the LFO
        moves on as processing would. Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.01;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onSilenceSkipped (int numSamples) override { effect.lfo.skip (numSamples); }
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    void applyRate();

    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
