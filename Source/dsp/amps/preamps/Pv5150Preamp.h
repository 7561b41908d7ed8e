#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/Pv5150PreampFilters.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    High-gain preamp with six triode stages in cascade, all before the tonestack:
    Pv5150Filter1 -> A -> gain pot (Pv5150Filter2, smoothed) -> B -> Pv5150Filter3
    -> C (static) -> Pv5150Filter4 -> D -> Pv5150Filter5 -> E (static) ->
    Pv5150Filter6 -> F (static). Nothing runs after the tonestack.
*/
class Pv5150Preamp : public ChainedPreampModel<Pv5150Preamp>
{
public:
    Pv5150Preamp();
    ~Pv5150Preamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the six stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants a, b, d;
        TransferStageConstants c, e, f;
    };
    static const Stages& getStages();

    TriodeStage stageA, stageB;
    TransferStage stageC;
    TriodeStage stageD;
    TransferStage stageE, stageF;
    Pv5150Filter1 filter1;
    FilterParameterChangeSmoother<double, Pv5150Filter2> gainPot;
    Pv5150Filter3 filter3;
    Pv5150Filter4 filter4;
    Pv5150Filter5 filter5;
    Pv5150Filter6 filter6;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, withConstants (stageA, k.a), gainPot, withConstants (stageB, k.b), filter3,
                           withConstants (stageC, k.c), filter4, withConstants (stageD, k.d), filter5,
                           withConstants (stageE, k.e), filter6, withConstants (stageF, k.f));
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }
};

} // namespace Norvex
