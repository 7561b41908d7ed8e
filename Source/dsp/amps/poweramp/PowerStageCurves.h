#pragma once

#include "dsp/circuit/SplineCurve.h"

namespace Norvex
{

// Plate volts against grid volts of the two tubes of a push-pull pair on a
// 405 V load line: curve A for the first grid, B for the second.
struct PushPullCurves
{
    SplineCurve a, b;
    double restGridVoltage = -45.0; // grid volts at which the rest difference is taken
};

enum class PowerTube
{
    EL34 = 0,
    SixL6 = 1,
    KT88 = 2,
    KT77 = 3,
    EL84 = 4
};

// Built on first use (thread-safe), shared by every power stage.
const PushPullCurves& getPushPullCurves (PowerTube tube);

} // namespace Norvex
