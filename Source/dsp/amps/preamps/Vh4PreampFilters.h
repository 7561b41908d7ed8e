#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Vh4 preamp (order 2; DC gain 0.995). */
class Vh4Filter1 : public IIRFilter<double, 2, TDFII>
{
public:
    Vh4Filter1();
    double sourceResistance = 5000.0; // of the network's design; not read afterwards
};

/** Gain-pot network between stages A and B (order 3, 250 kOhm pot; only the wiper leg enters). */
class Vh4Filter2 : public ParametricIIRFilter<double, 3, 1, TDFII>
{
public:
    Vh4Filter2();

    void updateCoefficients() override;

    /** Pot fraction of a knob position: x = p / (12 - 11 p) in single precision, clamped to [0.005, 0.995]. */
    static double potFraction (float knob);

    /** Source resistance of stage A. */
    double sourceResistance = 41095.890410958906;
};

/** Coupling network between stages B and C (order 3). */
class Vh4Filter3 : public IIRFilter<double, 3, TDFII>
{
public:
    Vh4Filter3();
    double sourceResistance = 41095.890410958906;
};

} // namespace Norvex
