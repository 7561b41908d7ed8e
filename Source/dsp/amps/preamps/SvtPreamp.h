#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/SvtPreampFilters.h"
#include "dsp/circuit/PeakingSection.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Bass preamp with three static stages and no dynamic triode stage:
    EQ 1, EQ 2 -> SvtFilter1 -> stage A -> gain pot (SvtFilter2, smoothed) -> x2 ->
    stage B -> x0.5 | tonestack | midrange network (SvtFilter3, smoothed) -> x1.5 ->
    stage C -> EQ 3 to EQ 6.
    Parameter 0 is the gain pot, parameter 1 the midrange control.
*/
class SvtPreamp : public ChainedPreampModel<SvtPreamp>
{
public:
    SvtPreamp();
    ~SvtPreamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the three stages (shared by every instance). */
    struct Stages
    {
        TransferStageConstants a, b, c;
    };
    static const Stages& getStages();

    TransferStage stageA, stageB, stageC;
    SvtFilter1 filter1;
    FilterParameterChangeSmoother<double, SvtFilter2> gainPot;
    FilterParameterChangeSmoother<double, SvtFilter3> midrange;
    PeakingSection eq[6];

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (eq[0], eq[1], filter1, withConstants (stageA, k.a), gainPot, FixedGain { 2.0 },
                           withConstants (stageB, k.b), FixedGain { 0.5 });
    }
    auto stagesAfterTonestack()
    {
        const auto& k = getStages();
        return stageChain (midrange, FixedGain { 1.5 }, withConstants (stageC, k.c), eq[2], eq[3], eq[4], eq[5]);
    }
};

} // namespace Norvex
