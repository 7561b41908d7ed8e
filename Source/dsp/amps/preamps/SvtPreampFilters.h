#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Svt preamp (order 2, fixed). */
class SvtFilter1 : public IIRFilter<double, 2, TDFII>
{
public:
    SvtFilter1();
};

/** Gain-pot network behind static stage A (order 5, 1 MOhm linear pot, one parameter). */
class SvtFilter2 : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    SvtFilter2();

    void updateCoefficients() override;

    /** Source resistance of static stage A, built into the network's polynomials. */
    double sourceResistance = 2925.4894419300867;
};

/** Midrange network after the tonestack (order 4, 50 kOhm pot). Parameter 0 is the
    midrange control; parameter 1 is kept but does not enter the network. */
class SvtFilter3 : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    SvtFilter3();

    void updateCoefficients() override;
};

} // namespace Norvex
