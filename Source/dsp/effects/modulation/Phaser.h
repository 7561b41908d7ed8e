#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    A four-stage phaser: each stage is a series capacitor into a shunt resistor (a first-order
    all-pass, trapezoidal), the resistance swept by the LFO between 2 kΩ and 24 kΩ. One channel;
    the owner runs one per side.
*/
class Phaser : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Phaser::Parameters;
    using Parameters = BlockParameters::Phaser::Parameters;

    struct Stage
    {
        double process (double s);
        void setConductance (double conductanceToUse);
        void setSampleRate (float rate);
        void reset() { previousInput = s1 = s2 = 0.0; }

        float sampleRate = 44100.0f;
        double conductance = 1.0 / 24000.0;
        double capacitance = 4.7e-8;
        double previousInput = 0.0;
        double s1 = 0.0;
        double s2 = 0.0;
        double g = 2.0 * 4.7e-8 * 44100.0;
        double k = 1.0 / (2.0 * 4.7e-8 * 44100.0 + 1.0 / 24000.0);
    };

    explicit Phaser (const String& name = String ("Phaser"));

    void applyParameter (int index, float value) override;

    static constexpr double minimumResistance = 2000.0;
    static constexpr double resistanceSwing = 22000.0;

    LFO<double> lfo;
    double depth = 0.5;
    double mix = 0.5;
    Stage stages[4];

    /** At rest once its input and output have stayed within the inaudible level for a tenth of a
        second (QuietCount), far longer than its stages remember: while an owner skips it, they keep
        what is left and the LFO moves on, with the resistance it sets, as processing would. Audio
        thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.1;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    // The stages take the resistance of the LFO's newest value.
    void sweepStages (double lfoValue);

    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
