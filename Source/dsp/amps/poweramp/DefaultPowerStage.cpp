/*
 * Holds one instance of each tube stage and drives the selected one with two opposed, biased grid
 * voltages. Rate changes and resets reach all of them, so select only has to switch an index.
 */
#include "dsp/amps/poweramp/DefaultPowerStage.h"

namespace Norvex
{

DefaultPowerStage::DefaultPowerStage()
{
    // The slot number is also the index into gridOffsets and the one select takes, so the three
    // must stay in step.
    stages[0] = std::make_unique<DefaultPowerStageEL34>();
    stages[1] = std::make_unique<DefaultPowerStage6L6>();
    stages[2] = std::make_unique<DefaultPowerStageKT88>();
    stages[3] = std::make_unique<DefaultPowerStageKT77>();
    stages[4] = std::make_unique<DefaultPowerStageEL84>();
}

void DefaultPowerStage::setSampleRate (double rate)
{
    sampleRate = rate;
    for (auto& stage : stages)
        if (stage != nullptr)
            stage->setSampleRate (rate);
}

void DefaultPowerStage::reset()
{
    for (auto& stage : stages)
        if (stage != nullptr)
            stage->reset();
}

void DefaultPowerStage::process (double* data, int n)
{
    BasePushPullCoupledStages& stage = *stages[(size_t) selected];
    const double offset = gridOffsets[(size_t) selected];
    const double b = bias;
    const double g = phaseInverterGain;
    for (int i = 0; i < n; ++i)
    {
        const double x = data[i];
        // With the values as built, x = 10 puts -35 on the first grid and -10.6 - 45 = -55.6 on
        // the second.
        data[i] = stage.process ((x + b) + offset, (g * x + b) + offset);
    }
}

void DefaultPowerStage::select (int index)
{
    if (index < 0 || index >= numStages || stages[(size_t) index] == nullptr)
        return;
    // The stage is not reset here; it resumes from the state it last held.
    selected = index;
}

} // namespace Norvex
