#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Pv5150 preamp (order 4). */
class Pv5150Filter1 : public IIRFilter<double, 4, TDFII>
{
public:
    Pv5150Filter1();
    double sourceResistance = 5000.0; // of the network's design; not read afterwards
};

/** Gain-pot network between stages A and B (order 5, 1 MOhm pot, upper leg across 1 MOhm). */
class Pv5150Filter2 : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    Pv5150Filter2();

    void updateCoefficients() override;

    /** Source resistance of stage A. */
    double sourceResistance = 39855.07246376811;
};

/** Coupling network between stages B and C (order 3). */
class Pv5150Filter3 : public IIRFilter<double, 3, TDFII>
{
public:
    Pv5150Filter3();
    double sourceResistance = 38461.53846153846;
};

/** Coupling network between stages C and D (order 4). */
class Pv5150Filter4 : public IIRFilter<double, 4, TDFII>
{
public:
    Pv5150Filter4();
    double sourceResistance = 97292.99652723939;
};

/** Attenuating network between stages D and E (order 2). */
class Pv5150Filter5 : public IIRFilter<double, 2, TDFII>
{
public:
    Pv5150Filter5();
    double sourceResistance = 1048672.5663716814;
};

/** Attenuating network between stages E and F (order 3). */
class Pv5150Filter6 : public IIRFilter<double, 3, TDFII>
{
public:
    Pv5150Filter6();
    double sourceResistance = 1119526.6292628942;
};

} // namespace Norvex
