#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/Oscillator.h"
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

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
};

} // namespace Norvex
