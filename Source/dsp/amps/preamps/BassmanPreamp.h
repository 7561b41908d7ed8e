#pragma once

#include "dsp/amps/preamps/BassmanPreampFilters.h"
#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    The smallest preamp: one triode stage and one static stage, both before the
    tonestack: BassmanFilter1 -> triode 1 -> gain pot (BassmanFilter2, smoothed)
    -> static stage 2. Nothing runs after the tonestack.
*/
class BassmanPreamp : public ChainedPreampModel<BassmanPreamp>
{
public:
    BassmanPreamp();
    ~BassmanPreamp() override = default;

    void setParameter (int id, float value) override;

    /** The constants of the two stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants triode1;
        TransferStageConstants static2;
    };
    static const Stages& getStages();

    TriodeStage stage1;
    TransferStage stage2;
    BassmanFilter1 filter1;
    FilterParameterChangeSmoother<double, BassmanFilter2> gainPot;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, withConstants (stage1, k.triode1), gainPot, withConstants (stage2, k.static2));
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }
};

} // namespace Norvex
