#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Wizard preamp (order 2, fixed): a gentle low-pass. */
class WizardFilter1 : public IIRFilter<double, 2, TDFII>
{
public:
    WizardFilter1();
};

/** Gain-pot network (order 4, 1 MOhm logarithmic pot, one parameter) fed from a
    source of resistance sourceResistance. */
class WizardFilter2 : public ParametricIIRFilter<double, 4, 1, TDFII>
{
public:
    explicit WizardFilter2 (double sourceResistanceOhms);

    void updateCoefficients() override;

    double sourceResistance;
};

/** Coupling network between static stages 2 and 3 (order 3, fixed once built). */
class WizardFilter3 : public IIRFilter<double, 3, TDFII>
{
public:
    explicit WizardFilter3 (double sourceResistanceOhms);

    double sourceResistance;
};

} // namespace Norvex
