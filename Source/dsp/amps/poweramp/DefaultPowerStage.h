#pragma once

#include "dsp/amps/poweramp/PushPullStages.h"

#include <array>
#include <memory>

namespace Norvex
{

/**
    The five push-pull stages of the power amplifier with the bias and the phase
    inverter in front of them. The selected stage sees x + bias + offset on its
    first grid and -1.06 x + bias + offset on its second.
*/
class DefaultPowerStage
{
public:
    static constexpr int numStages = 5;

    DefaultPowerStage();
    virtual ~DefaultPowerStage() = default;

    void setSampleRate (double rate);
    void reset();
    void process (double* data, int n);

    /** Ignores indices without a stage (negative or above 4). */
    void select (int index);

    double sampleRate = 44100.0;
    double bias = -45.0;
    double phaseInverterGain = -1.06;
    int selected = 1;
    std::array<double, numStages> gridOffsets { 0.0, 0.0, -12.0, 8.0, 45.0 };
    std::array<std::unique_ptr<BasePushPullCoupledStages>, numStages> stages;
};

} // namespace Norvex
