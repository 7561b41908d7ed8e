#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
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
class Evh5153Preamp : public ChainedPreampModel<Evh5153Preamp>
{
public:
    Evh5153Preamp();
    ~Evh5153Preamp() override = default;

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

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, withConstants (stage1, k.triode1), gainPot, withConstants (stage2, k.triode2),
                           filter3, withConstants (stage3, k.static3), filter4, withConstants (stage4, k.triode4),
                           filter5, withConstants (stage5, k.static5));
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }
};

} // namespace Norvex
