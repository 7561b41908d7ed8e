#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/delay/DoublerEffect.h"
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

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;
};

} // namespace Norvex
