#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/UberPreampFilters.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Preamp with three triode stages and a static stage before the tonestack and
    a second static stage after it:
    UberFilter1 -> triode 1 -> gain pot (UberFilter2, smoothed) -> triode 2 ->
    UberFilter3 -> triode 3 -> UberFilter4 -> static stage 4 | tonestack |
    static stage 5.
*/
class UberPreamp : public ChainedPreampModel<UberPreamp>
{
public:
    UberPreamp();
    ~UberPreamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the five stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants triode1, triode2, triode3;
        TransferStageConstants static4, static5;
    };
    static const Stages& getStages();

    TriodeStage stage1, stage2, stage3;
    TransferStage stage4, stage5;
    UberFilter1 filter1;
    FilterParameterChangeSmoother<double, UberFilter2> gainPot;
    UberFilter3 filter3;
    UberFilter4 filter4;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, withConstants (stage1, k.triode1), gainPot, withConstants (stage2, k.triode2),
                           filter3, withConstants (stage3, k.triode3), filter4, withConstants (stage4, k.static4));
    }
    auto stagesAfterTonestack()
    {
        const auto& k = getStages();
        return stageChain (withConstants (stage5, k.static5));
    }
};

} // namespace Norvex
