#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "dsp/pedals/DriveBranches.h"
#include "dsp/pedals/RationalKneeClipper.h"
#include "dsp/pedals/XoticBBPreampFilters.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    BB Preamp overdrive: the OD808's drive core (716 Hz high-pass, soft clipper, drive-dependent
    low-pass summed with the clean buffered signal) with other drive resistances, followed by a
    post-clipping stage and the bass, treble and volume network, both gliding, and a fixed output
    buffer.
*/
class XoticBBPreampLite : public ChainedPedal<XoticBBPreampLite>
{
public:
    using enum BlockParameters::XoticBBPreamp::Parameters;
    using Parameters = BlockParameters::XoticBBPreamp::Parameters;

    XoticBBPreampLite();

    void applyParameter (int index, float value) override;

    using DriveBranch = CleanPlusDrivenBranch<XoticBBPreampLite>;

    auto stages()
    {
        return stageChain (inputBuffer, DriveBranch { *this }, postClipSmoother, eqSmoother, outputBuffer);
    }

    RationalKneeClipper clipper;
    DcBlocker<double> dcBlocker = DcBlocker<double>::withCorner (716.0);
    OnePoleLowPass<double> lowPass;
    XoticBBPreampLinearizedInputBuffer inputBuffer;
    FilterParameterChangeSmoother<double, XoticBBPreampPostClippingStage> postClipSmoother {
        std::make_unique<XoticBBPreampPostClippingStage>()
    };
    FilterParameterChangeSmoother<double, XoticBBPreampEqualizationStage> eqSmoother {
        std::make_unique<XoticBBPreampEqualizationStage>()
    };
    XoticBBPreampLinearizedOutputBuffer outputBuffer;
    double sumGain = 0.825;
};

} // namespace Norvex
