#pragma once

#include "dsp/circuit/SplineCurve.h"

namespace Norvex
{

// Curve tables of the Uber preamp: plate-current curves of its three triode
// stages and the voltage curves of its two static stages.
struct UberCurves
{
    SplineCurve p1, p2, p3, t4, t5;
};

// Built on first use (thread-safe), shared by every instance.
const UberCurves& getUberCurves();

} // namespace Norvex
