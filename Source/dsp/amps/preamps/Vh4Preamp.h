#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/Vh4PreampFilters.h"
#include "dsp/circuit/PeakingSection.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Preamp whose last stage sits after the tonestack:
    EQ 1 -> Vh4Filter1 -> A -> gain pot (Vh4Filter2, smoothed) -> B -> Vh4Filter3
    -> C (plate-curve stage) | tonestack | D (static) -> EQ 2.
*/
class Vh4Preamp : public ChainedPreampModel<Vh4Preamp>
{
public:
    Vh4Preamp();
    ~Vh4Preamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the four stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants a, b, c;
        TransferStageConstants d;
    };
    static const Stages& getStages();

    TriodeStage stageA, stageB, stageC;
    TransferStage stageD;
    Vh4Filter1 filter1;
    FilterParameterChangeSmoother<double, Vh4Filter2> gainPot;
    Vh4Filter3 filter3;
    PeakingSection eq1, eq2;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (eq1, filter1, withConstants (stageA, k.a), gainPot, withConstants (stageB, k.b), filter3,
                           withConstants (stageC, k.c));
    }
    auto stagesAfterTonestack()
    {
        const auto& k = getStages();
        return stageChain (withConstants (stageD, k.d), eq2);
    }
};

} // namespace Norvex
