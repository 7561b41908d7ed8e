#pragma once

#include "dsp/circuit/SplineCurve.h"

namespace Norvex
{

// Curve tables of the Veskar preamp: plate-current curves of its load-line
// triode stages V1, V2, V3 and V6, the plate-current and output curves of the
// plate-curve stage V4 (one knot grid), and the voltage curve of static stage V5.
struct VeskarCurves
{
    SplineCurve p1, p2, p3, p4, v4, t5, p6;
};

// Built on first use (thread-safe), shared by every instance.
const VeskarCurves& getVeskarCurves();

} // namespace Norvex
