#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/delay/DoublerEffect.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/** The rack's doubler: a mono guitar in, a double-tracked stereo pair out. */
class GuitarDoubler : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Doubler::Parameters;
    using Parameters = BlockParameters::Doubler::Parameters;

    explicit GuitarDoubler (const String& name = String ("Guitar Doubler"));

    void applyParameter (int index, float value) override;

    DoublerEffect<double> core;

    /** At rest once its input and output have stayed within the inaudible level for a tenth of a
        second (QuietCount), longer than its lines and sections remember: while an owner skips it,
        they keep what is left and the wobble moves on as processing would. Audio thread. */
    bool isAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.1;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    QuietCount quiet;     // audio thread; a reset restarts it
    bool ranCore = false; // the last block ran the doubling (the mono layout passes its input through)
};

} // namespace Norvex
