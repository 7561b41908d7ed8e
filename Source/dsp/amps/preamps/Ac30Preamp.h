#pragma once

#include "dsp/amps/preamps/Ac30PreampFilters.h"
#include "dsp/amps/preamps/CorvanePreampModel.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Short preamp: Ac30Filter1 -> triode A -> gain pot (Ac30Filter2, smoothed) ->
    B (plate-curve stage). Nothing runs after the tonestack.
*/
class Ac30Preamp : public CorvanePreampModel
{
public:
    Ac30Preamp();
    ~Ac30Preamp() override = default;

    void process (const double* in, double* out, int n) override;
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

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
};

} // namespace Norvex
