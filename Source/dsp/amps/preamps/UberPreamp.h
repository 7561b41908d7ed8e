#pragma once

#include "dsp/amps/preamps/CorvanePreampModel.h"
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
class UberPreamp : public CorvanePreampModel
{
public:
    UberPreamp();
    ~UberPreamp() override = default;

    void process (const double* in, double* out, int n) override;
    void processAfterTonestack (const double* in, double* out, int n) override;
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

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
};

} // namespace Norvex
