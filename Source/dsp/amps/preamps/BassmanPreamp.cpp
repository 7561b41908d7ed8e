/*
 * Builds the shared curves and constants for one triode stage followed by one static stage, with a
 * smoothed gain pot between them. Curves are fitted first, because the constants point into them,
 * and both stay alive for the whole program. Each instance keeps only its own filter and stage
 * state, which the constructor resets.
 */
#include "dsp/amps/preamps/BassmanPreamp.h"

#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/VoltageCurveDesigns.h"

#include <memory>

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;
using namespace VoltageCurveDesigns;

struct Curves
{
    // p1 is the plate curve of the triode; t2 maps straight to plate volts for the static stage.
    SplineCurve p1, t2;
};

const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // The supply and load here must match Vb and Rb of triode1. The upper anchors lie almost
        // on a straight line: the current drops by about 0.962 mA from 50 to 100 and again from
        // 100 to 150.
        c.p1 =
            buildFittedCurve (plateCurrentDesign (-4.2, 1837, -4.200000000000002, 179.3999999999941, 2.981556e-19, 3.7,
                                                  { { -1.1771854098363712, 0.001436166199995044 },
                                                    { 0.0, 0.00218152645709902 },
                                                    { 3.7, 0.0033493830319003 },
                                                    { 50.0, 0.00248677974469989 },
                                                    { 100.0, 0.00152492969125017 },
                                                    { 150.0, 0.00056299862943178 } },
                                                  plateCurrentOnLoadLine (tube, 311.94569, 91729.090908, 8.0)));

        // Plate volts of a triode on its load line: cut off below -3.8 V, bottomed out from 1.8 V.
        c.t2 = buildFittedCurve (voltageCurveDesign (-3.8, 58, -3.800000000000002, 1.900000000000001,
                                                     { 0.0, 275.35273331864664 }, { 0.0, 113.7152399786324 },
                                                     { { -2.0, 245.1748766129687 },
                                                       { 0.0, 181.94438396581162 },
                                                       { 1.0, 143.3552214199331 },
                                                       { 1.8, 113.7152399786324 } },
                                                     plateVoltageOnLoadLine (tube, 275.0, 100000.0)));
        return c;
    }();
    return curves;
}

BassmanPreamp::Stages buildStages()
{
    // For triode1, 0.00122 is 1/Rk for about 820 Ohm and 4000 is 1/Ck for 250 uF. Only the triode
    // goes through atRestPoint; the static stage is given directly.
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return BassmanPreamp::Stages {
        .triode1 = atRestPoint ({ 1.47058823529412e-5, 5.88235294117647e-5, 2.16263e-10, 461.4987739697858, 0.00122,
                                  4000.0, 1.0, 311.94569, 91729.090908, 1.038462, 38461.53846153846, &curves.p1 }),
        .static2 = { &curves.t2, 1.029381, 1762.8667576486723 },
    };
}
} // namespace

const BassmanPreamp::Stages& BassmanPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

BassmanPreamp::BassmanPreamp() : gainPot (std::make_unique<BassmanFilter2>())
{
    // Ties the pot network to the triode that drives it. The assignment does not recompute
    // coefficients; those from the filter's constructor still fit because its default is the same
    // 38461.53846153846. With another value in triode1, updateCoefficients() would have to run
    // afterwards.
    gainPot.getFilter()->sourceResistance = getStages().triode1.sourceResistance;
    onReset();
}

void BassmanPreamp::setParameter (int id, float value)
{
    // The filter's only parameter has index 0; the smoother moves it to the new value during
    // processing.
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
