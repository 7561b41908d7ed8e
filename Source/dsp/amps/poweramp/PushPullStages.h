#pragma once

#include "dsp/amps/poweramp/PowerStageCurves.h"

namespace Norvex
{

// A push-pull pair of power tubes: each grid voltage gives its tube's plate
// voltage from a load-line curve, and the difference across the output
// transformer's primary goes through a 10 Hz high-pass.
class BasePushPullCoupledStages
{
public:
    virtual ~BasePushPullCoupledStages() = default;

    virtual void setSampleRate (double rate);
    virtual double process (double grid1, double grid2);
    virtual void reset();
    virtual void storeRestState (bool resetNow);

    const PushPullCurves& getCurves() const { return curves; }
    double getRestDifference() const { return restDifference; }
    double getCoefficient() const { return coefficient; }

protected:
    explicit BasePushPullCoupledStages (PowerTube tube);

private:
    double sampleRate = 44100.0;
    double previousDifference = 0.0;
    double previousOutput = 0.0;
    double coefficient = 0.9985772684775029;
    double restDifference = 0.0;
    double restOutput = 0.0;
    const PushPullCurves& curves;
};

class DefaultPowerStageEL34 : public BasePushPullCoupledStages
{
public:
    DefaultPowerStageEL34() : BasePushPullCoupledStages (PowerTube::EL34) {}
};

class DefaultPowerStage6L6 : public BasePushPullCoupledStages
{
public:
    DefaultPowerStage6L6() : BasePushPullCoupledStages (PowerTube::SixL6) {}
};

class DefaultPowerStageKT88 : public BasePushPullCoupledStages
{
public:
    DefaultPowerStageKT88() : BasePushPullCoupledStages (PowerTube::KT88) {}
};

class DefaultPowerStageKT77 : public BasePushPullCoupledStages
{
public:
    DefaultPowerStageKT77() : BasePushPullCoupledStages (PowerTube::KT77) {}
};

class DefaultPowerStageEL84 : public BasePushPullCoupledStages
{
public:
    DefaultPowerStageEL84() : BasePushPullCoupledStages (PowerTube::EL84) {}
};

} // namespace Norvex
