#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/** Input network of the Veskar preamp (order 2, fixed). */
class VeskarFilter1 : public IIRFilter<double, 2, TDFII>
{
public:
    VeskarFilter1();
};

/** Gain-pot network between V1 and V2 (1 MOhm logarithmic pot with a 470 kOhm shunt;
    analog order 4 held in an order-5 filter). Only parameter 0 is read. */
class VeskarFilter2 : public ParametricIIRFilter<double, 5, 3, TDFII>
{
public:
    explicit VeskarFilter2 (double sourceResistanceOhms);

    void updateCoefficients() override;

    double sourceResistance;
};

/** Coupling network between V2 and V3 (order 5, fixed once built): a band-pass. */
class VeskarFilter3 : public IIRFilter<double, 5, TDFII>
{
public:
    explicit VeskarFilter3 (double sourceResistanceOhms);

    double sourceResistance;
};

/** Coupling network between V3 and V4 (order 4, fixed once built). */
class VeskarFilter4 : public IIRFilter<double, 4, TDFII>
{
public:
    explicit VeskarFilter4 (double sourceResistanceOhms);

    double sourceResistance;
};

/** Network between V5 and V6 (order 3). Its parameters are kept but none of them
    enters the network. */
class VeskarFilter5 : public ParametricIIRFilter<double, 3, 3, TDFII>
{
public:
    explicit VeskarFilter5 (double sourceResistanceOhms);

    void updateCoefficients() override;

    double sourceResistance; // stored with the network, not part of its formula
};

} // namespace Norvex
