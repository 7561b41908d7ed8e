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

    /** Its output's tail (a slow low-frequency mode) says little of what the voicing bands and the
        pre-clipping filter before the drive still hold: lifted by the drive and the amplifier, what
        they hold when its output has fallen to -160 dBFS changes the instance's output by up to
        -100 dBFS when the signal returns. Resting waits until the tail has fallen this far (some
        ten seconds after a loud note), by when what is left no longer changes what follows. */
    static constexpr double heldOutputFloor = 1.0e-24;
};

} // namespace Norvex
