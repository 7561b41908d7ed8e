#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/MultimodeBlock.h"
#include "dsp/effects/modulation/LabChorus.h"

namespace Norvex
{

/**
    The rack's chorus: four preset lab choruses ("Ensamble", "Juno", "Spring", "Phaser Chorus"), one
    of them running, chosen by the "Model" entry of the program; "Mix", "Depth", "Rate" and three
    assignable macros write their own formulas into chosen parameters of chosen models. A model
    switched to resumes with the memories it had: no reset, no crossfade, no allocation.
*/
class MultimodeChorus : public MultimodeBlock<LabChorus, 4>
{
public:
    using enum BlockParameters::MultimodeChorus::Parameters;
    using Parameters = BlockParameters::MultimodeChorus::Parameters;

    enum Model
    {
        Ensamble = 0,
        Juno,
        Spring,
        PhaserChorus
    };
    static_assert (PhaserChorus + 1 == numModels);

    static const String modelNames[numModels];

    explicit MultimodeChorus (const String& name = String ("Norvex Multimode Chorus"));

    void applyParameter (int index, float value) override;
};

} // namespace Norvex
