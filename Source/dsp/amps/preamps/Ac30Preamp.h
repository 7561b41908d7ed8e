#pragma once

#include "dsp/amps/preamps/Ac30PreampFilters.h"
#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Short preamp: Ac30Filter1 -> triode A -> gain pot (Ac30Filter2, smoothed) ->
    B (plate-curve stage). Nothing runs after the tonestack.
*/
class Ac30Preamp : public ChainedPreampModel<Ac30Preamp>
{
public:
    Ac30Preamp();
    ~Ac30Preamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the two stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants a, b;
    };
    static const Stages& getStages();

    TriodeStage stageA, stageB;
    Ac30Filter1 filter1;
    FilterParameterChangeSmoother<double, Ac30Filter2> gainPot;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, withConstants (stageA, k.a), gainPot, withConstants (stageB, k.b));
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }
};

} // namespace Norvex
