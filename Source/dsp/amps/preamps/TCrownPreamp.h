#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/TCrownPreampFilters.h"
#include "dsp/circuit/PeakingSection.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Preamp with two fixed peaking sections in front of four triode stages, all
    before the tonestack: EQ 1 -> EQ 2 -> TCrownFilter1 -> A -> gain pot
    (TCrownFilter2, smoothed) -> B -> TCrownFilter3 -> C (static) ->
    TCrownFilter4 -> D (plate-curve stage with an 80 Hz DC blocker). Nothing runs
    after the tonestack.
*/
class TCrownPreamp : public ChainedPreampModel<TCrownPreamp>
{
public:
    TCrownPreamp();
    ~TCrownPreamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the four stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants a, b, d;
        TransferStageConstants c;
    };
    static const Stages& getStages();

    TriodeStage stageA, stageB;
    TransferStage stageC;
    TriodeStage stageD;
    TCrownFilter1 filter1;
    FilterParameterChangeSmoother<double, TCrownFilter2> gainPot;
    TCrownFilter3 filter3;
    TCrownFilter4 filter4;
    PeakingSection eq1, eq2;

    /** Stage D, whose DC blocker sits at 80 Hz. */
    struct EightyHertzStage : StageWithConstants<TriodeStage, TriodeStageConstants>
    {
        void setSampleRate (float rate);
    };

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (eq1, eq2, filter1, withConstants (stageA, k.a), gainPot, withConstants (stageB, k.b),
                           filter3, withConstants (stageC, k.c), filter4, EightyHertzStage { { stageD, k.d } });
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }
};

} // namespace Norvex
