#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Ac30 preamp (order 2; DC gain 0.9625). */
class Ac30Filter1 : public IIRFilter<double, 2, TDFII>
{
public:
    Ac30Filter1();
    double sourceResistance = 39000.0; // of the network's design; not read afterwards
};

/** Gain-pot network between the two stages (order 4, 500 kOhm pot). */
class Ac30Filter2 : public ParametricIIRFilter<double, 4, 1, TDFII>
{
public:
    Ac30Filter2();

    void updateCoefficients() override;

    /** Source resistance of stage A. */
    double sourceResistance = 48672.566371681416;
};

} // namespace Norvex
