#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/WizardPreampFilters.h"
#include "dsp/circuit/PeakingSection.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Guitar preamp in two variants, chosen once by the constructor argument:
    - full (any argument but 1): EQ 1 -> WizardFilter1 -> triode stage 1 ->
      gain pot (WizardFilter2 fed by the triode) -> static stage 2 -> WizardFilter3 ->
      static stage 3;
    - short (argument 1): EQ 1 -> gain pot (WizardFilter2 fed by a fixed 5 kOhm
      source) -> static stage 2 -> WizardFilter3 -> static stage 3.
    Both gain networks follow the gain control whichever variant runs. Nothing
    follows the tonestack.
*/
class WizardPreamp : public ChainedPreampModel<WizardPreamp>
{
public:
    static constexpr int shortVariant = 1;

    explicit WizardPreamp (int variant = 0);
    ~WizardPreamp() override = default;

    void setParameter (int id, float value) override;

    bool isShortVariant() const { return shortChain; }

    /** The constants of the three stages (shared by every instance). */
    struct Stages
    {
        TriodeStageConstants triode1;
        TransferStageConstants static2, static3;
    };
    static const Stages& getStages();

    TriodeStage stage1;
    TransferStage stage2, stage3;
    WizardFilter1 filter1;
    FilterParameterChangeSmoother<double, WizardFilter2> gainPotFromTriode;
    FilterParameterChangeSmoother<double, WizardFilter2> gainPotFromSource;
    WizardFilter3 filter3;
    PeakingSection eq1;

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (eq1,
                           alternative (shortChain,
                                        stageChain (filter1, withConstants (stage1, k.triode1), gainPotFromTriode),
                                        stageChain (gainPotFromSource)),
                           withConstants (stage2, k.static2), filter3, withConstants (stage3, k.static3));
    }
    auto stagesAfterTonestack() { return std::tuple<> {}; }

private:
    // The short variant drives the gain pot straight from its source, without filter 1 and triode 1.
    bool shortChain;
};

} // namespace Norvex
