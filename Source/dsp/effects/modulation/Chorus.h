#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    A two-voice chorus: one modulated delay voice per channel, the voices' LFOs half a cycle apart.
    Mono (layout 0) runs the first voice and keeps the second one's LFO in step; mono to stereo (2)
    feeds both voices from the input; stereo (3) gives each channel its voice.
*/
class Chorus : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Chorus::Parameters;
    using Parameters = BlockParameters::Chorus::Parameters;

    struct Voice
    {
        explicit Voice (double phaseOffset);
        double process (double x);

        double level = 0.25;
        DelayLine<double> line { 1323 };
        LFO<double> lfo;
        double depth = 0.5;
        double blend = 1.0;
        double feedback = 0.0;
    };

    explicit Chorus (const String& name = String ("Chorus"));

    void applyParameter (int index, float value) override;

    Voice voice1 { 0.0 };
    Voice voice2 { 0.5 };

    /** At rest once its input and output have stayed within the inaudible level for a tenth of a
        second (QuietCount), longer than its line and filters remember: while an owner skips it, they
        keep what is left and the LFOs move on as processing would. Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.1;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    QuietCount quiet;    // audio thread; a reset restarts it
    bool ranMono = true; // the last block ran only the first voice
};

} // namespace Norvex
