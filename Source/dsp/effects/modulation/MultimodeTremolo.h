#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/MultimodeBlock.h"
#include "dsp/effects/modulation/LabTremolo.h"

namespace Norvex
{

/**
    The rack's tremolo: four preset lab tremolos ("Pump", "Vintage", "Vowel", "Doppler"), one of them
    running, chosen by the "Model" entry of the program; nine parameters of its own drive all models
    or single models' parameters. A model switched to resumes where it stopped: no reset, no
    crossfade, no allocation. The latency is the running model's oversampler delay.
*/
class MultimodeTremolo : public MultimodeBlock<LabTremolo, 4>
{
public:
    using enum BlockParameters::MultimodeTremolo::Parameters;
    using Parameters = BlockParameters::MultimodeTremolo::Parameters;

    enum Model
    {
        Pump = 0,
        Vintage,
        Vowel,
        Doppler
    };
    static_assert (Doppler + 1 == numModels);

    static const String modelNames[numModels];

    explicit MultimodeTremolo (const String& name = String ("Norvex Multimode Tremolo"));

    void applyParameter (int index, float value) override;
    float getActiveLatency() const override;
};

} // namespace Norvex
