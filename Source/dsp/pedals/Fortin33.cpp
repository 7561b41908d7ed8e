/*
 * Runs a boost pedal as one fixed fifth-order response that the Volume knob merely scales.
 * applyParameter hands Volume to the smoother as a target for the filter's parameter 0.
 * updateCoefficients then tapers that value, splits the pot and rebuilds the analog and digital
 * coefficients.
 */
#include "dsp/pedals/Fortin33.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

Fortin33CompleteCircuitFilter::Fortin33CompleteCircuitFilter()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void Fortin33CompleteCircuitFilter::updateCoefficients()
{
    // 10 % of the pot at mid travel, all of it at full travel.
    const double o = applyKnobTaper (KnobTaperTenPercentAtMid, parameters[0]);
    const double Ra = 5000.0 * o;
    // The fixed 220 Ohm keeps total at 5220 for every knob position, so the poles never move. At
    // mid travel Ra is 500 and the scale is 500 / 5220 = 0.096; at full travel it ends at 0.958.
    const double Rb = 5000.0 * (1.0 - o) + 220.0;
    const double total = Ra + Rb;
    static constexpr double denominator[] = { 23804197343770.0, 12943044696.6141,   2893578.95264521,
                                              332.806131121183, 0.0027651342748634, 3.58380548603981e-9 };
    static constexpr double numerator[] = { 26407908722491.6, 55311360787.1843,   27513353.4194823,
                                            3398.13627459431, 0.0233362930234325, 0.0 };
    for (int i = 0; i <= 5; ++i)
    {
        analogDenominator[i] = total * denominator[i];
        analogNumerator[i] = Ra * numerator[i];
    }
    updateDigitalCoefficients();
}

Fortin33::Fortin33() : ChainedPedal<Fortin33> ("33", NumParameters)
{
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (VolumeParameter, "Volume", ParameterRange (0.0f, 1.0f), 0.5f);
    applyProgram();
}

void Fortin33::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case VolumeParameter: circuitSmoother.setTarget (0, value); break;
        default: break;
    }
}

} // namespace Norvex
