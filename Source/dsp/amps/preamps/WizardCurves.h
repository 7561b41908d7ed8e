#pragma once

#include "dsp/circuit/SplineCurve.h"

namespace Norvex
{

// Curve tables of the Wizard preamp: the plate-current curve of its triode
// stage and the plate-voltage curves of its two static stages.
struct WizardCurves
{
    SplineCurve p1, t2, t3;
};

// Built on first use (thread-safe), shared by every instance.
const WizardCurves& getWizardCurves();

} // namespace Norvex
