#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Bassman preamp (order 2; DC gain 0.936). */
class BassmanFilter1 : public IIRFilter<double, 2, TDFII>
{
public:
    BassmanFilter1();
};

/** Gain-pot network between the triode and the static stage (order 3, 1 MOhm pot). */
class BassmanFilter2 : public ParametricIIRFilter<double, 3, 1, TDFII>
{
public:
    BassmanFilter2();

    void updateCoefficients() override;

    /** Source resistance of the triode stage that drives the network. */
    double sourceResistance = 38461.53846153846;
};

} // namespace Norvex
