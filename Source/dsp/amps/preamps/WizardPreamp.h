#pragma once

#include "dsp/amps/preamps/CorvanePreampModel.h"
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
class WizardPreamp : public CorvanePreampModel
{
public:
    static constexpr int shortVariant = 1;

    explicit WizardPreamp (int variant = 0);
    ~WizardPreamp() override = default;

    void process (const double* in, double* out, int n) override;
    void setParameter (int id, float value) override;

    bool isShortVariant() const { return chain == &WizardPreamp::processShort; }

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

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;

private:
    void processFull (double* data, int n);
    void processShort (double* data, int n);
    void processStaticStages (double* data, int n);

    void (WizardPreamp::*chain) (double*, int);
};

} // namespace Norvex
