#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Uber preamp (order 3; DC gain 200/201). */
class UberFilter1 : public IIRFilter<double, 3, TDFII>
{
public:
    UberFilter1();
};

/** Gain-pot network between triode stages 1 and 2 (order 5, 500 kOhm pot, one parameter). */
class UberFilter2 : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    UberFilter2();

    void updateCoefficients() override;

    /** Source resistance of triode stage 1, built into the network's polynomials. */
    double sourceResistance = 46391.75257731959;
};

/** Coupling network between triode stages 2 and 3 (order 4). */
class UberFilter3 : public IIRFilter<double, 4, TDFII>
{
public:
    UberFilter3();
};

/** Coupling network between triode stage 3 and the static stage (order 3). */
class UberFilter4 : public IIRFilter<double, 3, TDFII>
{
public:
    UberFilter4();
};

} // namespace Norvex
