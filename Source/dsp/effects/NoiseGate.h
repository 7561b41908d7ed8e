#pragma once

#include "framework/dsp/DynamicsCores.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    Noise gate block of the processing chain: one Gate core, sample by sample.
    Parameters: 0 "Status", 1 "Threshold" (-90 to 0 dB), 2 "Attack" (0.01 to
    50 ms), 3 "Decay" (1 to 200 ms). Reset closes the gate.
*/
class NoiseGate : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        ThresholdParameter,
        AttackParameter,
        DecayParameter,
        NumParameters
    };

    explicit NoiseGate (const String& name);
    ~NoiseGate() override = default;

    void applyParameter (int index, float value) override;

    Gate<double> gate;

    /** At rest once its input has stayed within the inaudible level for a hundredth of a second and
        its envelope has closed to that level: the envelope, left there while an owner skips the
        block, then opens on the returning signal within that level of where continuous play would
        have it. Audio thread. */
    bool isAtRest() const override
    {
        return quiet.isLongEnough (getSampleRate(), restHoldSeconds) && gate.envelope <= QuietCount::inaudibleLevel;
    }
    static constexpr double restHoldSeconds = 0.01;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
