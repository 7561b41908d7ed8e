#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    A flanger: the feedback recirculates through the fixed delay of "Delay" while the output tap
    sweeps between no delay and "Depth" times that delay. One channel; the owner runs one per side.
    The line is sized for the longest "Delay" when built and on a rate change, so automation never
    allocates.
*/
class Flanger : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Flanger::Parameters;
    using Parameters = BlockParameters::Flanger::Parameters;

    explicit Flanger (const String& name = String ("Flanger"));

    void applyParameter (int index, float value) override;

    static constexpr double longestDelayMs = 10.0;

    DelayLine<double> line { 441 };
    LFO<double> lfo;
    double depth = 0.5;
    double mix = 0.5;
    double feedback = 0.0;

    /** At rest once its input and output have stayed within the inaudible level for a tenth of a
        second (QuietCount), longer than its line and filters remember: while an owner skips it, they
        keep what is left and the LFOs move on as processing would. Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.1;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override { lfo.skip (numSamples); }
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
