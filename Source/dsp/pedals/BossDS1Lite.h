#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/pedals/BossDS1Filters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "dsp/pedals/RationalKneeClipper.h"

namespace Norvex
{

/**
    DS-1 distortion: input boost, a biased input clipper, a 23 Hz DC blocker, the op-amp gain stage,
    the diode clipper, a low-pass that opens toward 22 kHz as Drive passes mid travel, then the tone
    and level circuit. Knob changes recompute the filters at once.
*/
class BossDS1Lite : public ChainedPedal<BossDS1Lite>
{
public:
    using enum BlockParameters::BossDS1::Parameters;
    using Parameters = BlockParameters::BossDS1::Parameters;

    BossDS1Lite();

    void applyParameter (int index, float value) override;

    /** The input clipper with the bias added before its gain. */
    struct BiasedInputClipper
    {
        const RationalKneeClipper& clipper;
        const double& bias;

        void process (double* data, int n)
        {
            for (int i = 0; i < n; ++i)
                data[i] = clipper.clip ((data[i] + bias) * clipper.inputGain);
        }
        void setSampleRate (float) {}
        void reset() {}
    };

    auto stages()
    {
        return stageChain (inputBoost, BiasedInputClipper { inClipper, inputBias }, dcBlocker, opampStage, diodeClipper,
                           lowPass, toneLevel);
    }

    BossDS1InputBoostFilter inputBoost;
    BossDS1OpampStageFilter opampStage;
    BossDS1ToneLevelFilter toneLevel;
    DcBlocker<double> dcBlocker = DcBlocker<double>::withCorner (23.0);
    OnePoleLowPass<double> lowPass;
    double inputBias = 0.0;
    double lowPassFrequency = 10500.0;
    RationalKneeClipper inClipper;
    RationalKneeClipper diodeClipper;

private:
    void updateLowPassCutoff();
};

} // namespace Norvex
