#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/pedals/BossHM2Filters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "dsp/pedals/DriveBranches.h"
#include "dsp/pedals/RationalKneeClipper.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/VicanekFilter.h"

#include <array>

namespace Norvex
{

/**
    HM-2 distortion: two voicing bands and a boost into the gliding first gain stage, soft clipping
    in a feedback branch summed with that stage's output, a rail low-pass, the gliding two-knob
    equaliser, two more clippers, seven voicing bands, a tone low-pass and the output level.
*/
class BossHM2Lite : public ChainedPedal<BossHM2Lite>
{
public:
    using enum BlockParameters::BossHM2::Parameters;
    using Parameters = BlockParameters::BossHM2::Parameters;

    BossHM2Lite();

    void applyParameter (int index, float value) override;

    using DriveBranch = DryPlusFeedbackClippedBranch<BossHM2Lite>;

    auto stages()
    {
        return stageChain (inputBands[0], inputBands[1], FixedGain { driveBoost }, preClipSmoother,
                           DriveBranch { *this }, railLowPass, eqSmoother, clipper3, clipper4, outputBands[0],
                           outputBands[1], outputBands[2], outputBands[3], outputBands[4], outputBands[5],
                           outputBands[6], toneLowPass, FixedGain { outputLevel });
    }

    FilterParameterChangeSmoother<double, BossHM2PreClippingFilter> preClipSmoother {
        std::make_unique<BossHM2PreClippingFilter>()
    };
    DcBlocker<double> feedbackHighPass;
    OnePoleLowPass<double> feedbackLowPass;
    double dryWeight = 1.0;
    double inputOhms = 297000.0;
    double feedbackCapacitance = 1e-11;
    double feedbackPotOhms = 10.0;
    double feedbackSeriesOhms = 220000.0;
    double highPassScale = 1.0;
    double lowPassScale = 0.14;
    RationalKneeClipper clipper1;
    RationalKneeClipper clipper2;
    FilterParameterChangeSmoother<double, BossHM2EqFilter> eqSmoother { std::make_unique<BossHM2EqFilter>() };
    RationalKneeClipper clipper3;
    RationalKneeClipper clipper4;
    std::array<VicanekFilter<double>, 2> inputBands;
    std::array<VicanekFilter<double>, 7> outputBands;
    OnePoleLowPass<double> toneLowPass;
    OnePoleLowPass<double> railLowPass = OnePoleLowPass<double>::withCorner (22000.0);
    double driveBoost = 1.0;
    double outputLevel = 0.05;

    /** The pre-clipping filter and the equaliser, each run as one high-order filter, have their
        denominators sum to some 1e-5 at DC: the rounding inside them is lifted about 1e5 times
        below the audio band, into a slow mode of the pre-clipping filter (about 1.5 decades a
        second at the middle of "Dist", 0.17 at its top). A change of one rounding step anywhere
        before them changes that noise by its own size, some -186 dBFS at the output, which the
        amplifier after the pedal lifts to -100 dBFS: any tail left in them when it rests would
        change what the next note plays. So the pedal clears every stage itself once each has
        handed on no more than this for the rest hold, in continuous play as in play that rests.
        Clearing is a step of what the output still shows, which the amplifier lifts some 50 times
        at most (as measured at the top of the drive): this floor keeps it below -170 dBFS. */
    static constexpr double heldStageFloor = 1.0e-10;
};

} // namespace Norvex
