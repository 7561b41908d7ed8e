#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/DynamicsCores.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    Compressor pedal: a feed-forward, per-sample peak compressor with a hard knee (the framework's
    Compressor core, detecting on the signal itself), then a make-up gain.
*/
class SimpleCompressor : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Compressor::Parameters;
    using Parameters = BlockParameters::Compressor::Parameters;

    explicit SimpleCompressor (const String& name);

    void applyParameter (int index, float value) override;
    // Silence in gives silence out while the envelope falls; a skipped block takes its release steps
    // (audio thread).
    bool isAtRest() const override { return compressor.restsOnSilentSide(); }

    Compressor<double> compressor;
    double makeupGain = 1.0;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override { compressor.followSilentSide (numSamples); }
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
};

} // namespace Norvex
