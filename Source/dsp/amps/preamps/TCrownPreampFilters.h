#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the TCrown preamp (order 2; DC gain 0.995). */
class TCrownFilter1 : public IIRFilter<double, 2, TDFII>
{
public:
    TCrownFilter1();
    double sourceResistance = 5000.0; // of the network's design; not read afterwards
};

/** Gain-pot network between stages A and B (order 5, 1 MOhm pot). The second
    parameter is kept beside the pot but does not enter the network. */
class TCrownFilter2 : public ParametricIIRFilter<double, 5, 2, TDFII>
{
public:
    TCrownFilter2();

    void updateCoefficients() override;

    /** Source resistance of stage A. */
    double sourceResistance = 48672.566371681416;
};

/** Coupling network between stages B and C (order 3). */
class TCrownFilter3 : public IIRFilter<double, 3, TDFII>
{
public:
    TCrownFilter3();
    double sourceResistance = 38461.53846153846;
};

/** Coupling network between stages C and D (order 4). */
class TCrownFilter4 : public IIRFilter<double, 4, TDFII>
{
public:
    TCrownFilter4();
    double sourceResistance = 97292.99652723939;
};

} // namespace Norvex
