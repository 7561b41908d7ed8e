#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "dsp/pedals/DriveBranches.h"
#include "dsp/pedals/MaxonOD808Filters.h"
#include "dsp/pedals/RationalKneeClipper.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    OD808 overdrive: a fixed input buffer, then a 716 Hz high-pass, one drive-controlled soft clipper
    and a drive-dependent low-pass whose result is summed with the clean buffered signal, then the
    tone, balance and output-buffer circuit, whose knobs glide.
*/
class MaxonOD808Lite : public ChainedPedal<MaxonOD808Lite>
{
public:
    using enum BlockParameters::MaxonOD808::Parameters;
    using Parameters = BlockParameters::MaxonOD808::Parameters;

    MaxonOD808Lite();

    void applyParameter (int index, float value) override;

    using DriveBranch = CleanPlusDrivenBranch<MaxonOD808Lite>;

    auto stages() { return stageChain (inputBuffer, DriveBranch { *this }, toneSmoother); }

    MaxonOD808InputBuffer inputBuffer;
    FilterParameterChangeSmoother<double, MaxonOD808ToneLevelOutputBuffer> toneSmoother {
        std::make_unique<MaxonOD808ToneLevelOutputBuffer>()
    };
    RationalKneeClipper clipper;
    DcBlocker<double> dcBlocker = DcBlocker<double>::withCorner (716.0);
    OnePoleLowPass<double> lowPass;
    double sumGain = 0.825;
};

} // namespace Norvex
