#include "dsp/amps/poweramp/PushPullStages.h"

#include "dsp/circuit/TriodeStage.h"

#include <cmath>

namespace Norvex
{

BasePushPullCoupledStages::BasePushPullCoupledStages (PowerTube tube) : curves (getPushPullCurves (tube))
{
    // The rest value is the plate-voltage difference of the pair at its rest grid voltage.
    restDifference = curves.a (curves.restGridVoltage) - curves.b (curves.restGridVoltage);
    previousDifference = restDifference;
}

void BasePushPullCoupledStages::setSampleRate (double rate)
{
    sampleRate = rate;
    coefficient = dcBlockerCoefficient (rate);
}

double BasePushPullCoupledStages::process (double grid1, double grid2)
{
    // A grid voltage that is not a number is taken as 0 V so that it never indexes a table.
    if (! std::isfinite (grid1))
        grid1 = 0.0;
    if (! std::isfinite (grid2))
        grid2 = 0.0;

    const double d = curves.a (grid1) - curves.b (grid2);
    const double y = ((d - previousDifference) + previousOutput) * coefficient;
    previousOutput = y;
    previousDifference = d;
    return y;
}

void BasePushPullCoupledStages::reset()
{
    previousDifference = restDifference;
    previousOutput = restOutput;
}

void BasePushPullCoupledStages::storeRestState (bool resetNow)
{
    restDifference = previousDifference;
    restOutput = previousOutput;
    if (resetNow)
        reset();
}

} // namespace Norvex
