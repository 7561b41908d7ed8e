#pragma once

#include "dsp/amps/preamps/CorvanePreampModel.h"
#include "dsp/amps/preamps/Evh5153PreampFilters.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    High-gain preamp with three triode stages and two static stages, all before
    the tonestack: Evh5153Filter1 -> triode 1 -> gain pot (Evh5153Filter2,
    smoothed) -> triode 2 -> Evh5153Filter3 -> static stage 3 -> Evh5153Filter4
    -> triode 4 -> Evh5153Filter5 -> static stage 5. Nothing runs after the
    tonestack.
*/
class Evh5153Preamp : public CorvanePreampModel
{
public:
    Evh5153Preamp();
    ~Evh5153Preamp() override = default;

    void process (const double* in, double* out, int n) override;
    void setParameter (int id, float value) override;

    /** The constants of the five stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants triode1, triode2, triode4;
        TransferStageConstants static3, static5;
    };
    static const Stages& getStages();

    TriodeStage stage1, stage2;
    TransferStage stage3;
    TriodeStage stage4;
    TransferStage stage5;
    Evh5153Filter1 filter1;
    FilterParameterChangeSmoother<double, Evh5153Filter2> gainPot;
    Evh5153Filter3 filter3;
    Evh5153Filter4 filter4;
    Evh5153Filter5 filter5;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
};

} // namespace Norvex
