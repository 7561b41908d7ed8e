#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Evh5153 preamp (order 4; DC gain 0.9506). */
class Evh5153Filter1 : public IIRFilter<double, 4, TDFII>
{
public:
    Evh5153Filter1();
};

/** Gain-pot network between triode stages 1 and 2 (order 5, 1 MOhm pot with a fixed
    1 MOhm across its lower section; two straight taper segments, 10 % at mid-travel). */
class Evh5153Filter2 : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    Evh5153Filter2();

    void updateCoefficients() override;

    /** Pot fraction of a knob position: the taper in single precision, clamped to [0.005, 0.995]. */
    static double potFraction (float knob);

    /** Source resistance of triode stage 1. */
    double sourceResistance = 48672.566371681416;
};

/** Coupling network between triode stage 2 and static stage 3 (order 3). */
class Evh5153Filter3 : public IIRFilter<double, 3, TDFII>
{
public:
    Evh5153Filter3();
};

/** Coupling network between static stage 3 and triode stage 4 (order 4). */
class Evh5153Filter4 : public IIRFilter<double, 4, TDFII>
{
public:
    Evh5153Filter4();
};

/** Coupling network between triode stage 4 and static stage 5 (order 2). */
class Evh5153Filter5 : public IIRFilter<double, 2, TDFII>
{
public:
    Evh5153Filter5();
};

} // namespace Norvex
