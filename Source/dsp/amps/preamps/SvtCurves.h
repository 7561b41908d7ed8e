#pragma once

#include "dsp/circuit/SplineCurve.h"

namespace Norvex
{

// Curve tables of the Svt bass preamp: the voltage curves of its three static
// stages (two plate-voltage curves and a cathode follower).
struct SvtCurves
{
    SplineCurve a, b, c;
};

// Built on first use (thread-safe), shared by every instance.
const SvtCurves& getSvtCurves();

} // namespace Norvex
