/*
 * Fits the tube curves and derives the stage constants of a two-triode preamp once, then lends
 * them to every instance. The constants hold pointers to the curves, and the stage list in the
 * class pairs them with each instance's own stage state. The constructor settles that state, and a
 * gain change only sets a target for the smoothed pot filter.
 */
#include "dsp/amps/preamps/Ac30Preamp.h"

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
    // pA is the plate curve of stage a. pB and vB are the plate and output curves of stage b and
    // use the same first knot, knot count and limits, so keep them in step.
    SplineCurve pA, pB, vB;
};

const Curves& getCurves()
{
    // The static object lives until the program ends, which keeps the curve addresses stored in
    // the stage constants valid. A local object would leave them dangling.
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // The supply 269.483001 and load 154277.777776 given to the load line appear again as Vb
        // and Rb of stage a. Change them in both places.
        c.pA =
            buildFittedCurve (plateCurrentDesign (-3.7, 899, -3.7000000000000024, 86.09999999999938, -1.084202e-19, 3.0,
                                                  { { -1.2161161099808748, 0.0008111494453567108 },
                                                    { -3.0, 0.000151638 },
                                                    { -1.0, 0.000898814 },
                                                    { 0.0, 0.00131223 },
                                                    { 1.0, 0.00165641 },
                                                    { 3.0, 0.00171912 },
                                                    { 10.0, 0.00158881 },
                                                    { 50.0, 0.000752796 } },
                                                  plateCurrentOnLoadLine (tube, 269.483001, 154277.777776, 8.0)));

        c.pB = buildFittedCurve (plateCurveCurrentDesign (-3.3, 43, -3.300000000000002, 0.8999999999999998,
                                                          { 0.00054098703226895, 0.00187061604323024 },
                                                          { { -1.4562720704958594, 0.000971333471021258 },
                                                            { -3.0, 3.99389e-5 },
                                                            { -2.0, 0.000603154 },
                                                            { -1.0, 0.00126244 },
                                                            { 0.0, 0.00184135 },
                                                            { 0.89, 0.00235213 } }));
        // Both end lines have slope 0, so the output holds at 229.12 V below the range and 60.03 V
        // above it. Anchors are plate volts on 250 V through 100 kOhm: 177.944 V means (250 -
        // 177.944) / 100000, about 0.72 mA.
        c.vB = buildFittedCurve (voltageCurveDesign (-3.3, 43, -3.300000000000002, 0.8999999999999998,
                                                     { 0.0, 229.12011449837317 }, { 0.0, 60.03476484669706 },
                                                     { { -3.0, 227.348 },
                                                       { -2.0, 199.75 },
                                                       { -1.4562720704958594, 177.9441394587056 },
                                                       { -1.0, 155.673 },
                                                       { 0.0, 99.3207 },
                                                       { 0.89, 60.0654 } },
                                                     plateVoltageOnLoadLine (tube, 250.0, 100000.0)));
        return c;
    }();
    return curves;
}

Ac30Preamp::Stages buildStages()
{
    // Values are positional, so their order matters. In both stages 6.67e-4 is 1/Rk for about 1.5
    // kOhm and 40000 is 1/Ck for 25 uF. The source resistance of stage a is also the default in
    // Ac30Filter2, and nothing copies it across, so the two must be changed together.
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return Ac30Preamp::Stages {
        .a = atRestPoint ({ 1.47058823529412e-5, 5.88235294117647e-5, 2.16263e-10, 461.4987739697858, 6.67e-4, 40000.0,
                            1.0, 269.483001, 154277.777776, 1.097345, 48672.566371681416, &curves.pA }),
        .b = atRestPoint ({ 0.001, 0.004, 1e-6, 317.2440767045314, 6.67e-4, 40000.0, 1.0, 0.0, 0.0, 1.015807,
                            1738.7827114707534, &curves.pB, &curves.vB }),
    };
}
} // namespace

const Ac30Preamp::Stages& Ac30Preamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

Ac30Preamp::Ac30Preamp() : gainPot (std::make_unique<Ac30Filter2>())
{
    // The reset walks the stage list, which calls getStages(), so the first instance pays for the
    // curve fitting here and not in its first block.
    onReset();
}

void Ac30Preamp::setParameter (int id, float value)
{
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
