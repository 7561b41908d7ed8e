/*
 * Builds the curves and constants of a six-stage cascade and passes the gain knob to its smoothed
 * filter. Three stages work from plate-current curves together with a cathode circuit; the other
 * three are static and read an output voltage straight from a curve. getStages() triggers
 * buildStages(), which takes its curves from getCurves(), and both results are kept in function
 * statics because the constants point into the curve set. All instances share these tables, while
 * stage and filter objects belong to each instance.
 */
#include "dsp/amps/preamps/Pv5150Preamp.h"

#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/VoltageCurveDesigns.h"

#include <memory>

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;
using namespace VoltageCurveDesigns;

// pA, pB and pD hold plate currents in amperes; tC, tE and tF hold output voltages. The last
// letter names the stage that reads the curve.
struct Curves
{
    SplineCurve pA, pB, pD, tC, tE, tF;
};

// Built on the first call and then kept for the rest of the process, so the curve addresses taken
// in buildStages() stay valid. Callers get a const reference because every instance reads the same
// tables.
const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // The first anchor is the self-bias point and stands outside the ascending order of the
        // others: 1.906172 V times stage A's 1/Rk of 5.49e-4 gives 0.00104649 A. The maximum
        // belongs to the anchor at 3.2 V, slightly above the one at 3.0 V, and the peak argument
        // has to name that same knot.
        c.pA =
            buildFittedCurve (plateCurrentDesign (-4.3, 886, -4.300000000000001, 84.19999999999949, -1.084202e-19, 3.2,
                                                  { { -1.9061721018080926, 0.0010464884838926642 },
                                                    { -3.0, 0.000453041 },
                                                    { -1.0, 0.00159209 },
                                                    { 0.0, 0.00222969 },
                                                    { 1.0, 0.00287143 },
                                                    { 3.0, 0.00339075 },
                                                    { 3.2, 0.00339151 },
                                                    { 10.0, 0.00314774 },
                                                    { 40.0, 0.00187356 } },
                                                  plateCurrentOnLoadLine (tube, 319.23304, 91983.934423, 8.0)));
        // Vb and Rb appear again in stage B's constants and have to match them. At the 3 V peak,
        // 0.00341273 A through 95450.6 ohms drops 325.7 V of the 333.1 V supply, leaving about 7.4
        // V at the plate. An anchor above Vb / Rb = 3.49 mA would lie off the load line.
        c.pB = buildFittedCurve (plateCurrentDesign (-4.5, 923, -4.5, 87.69999999999929, -1.761829e-19, 3.0,
                                                     { { -1.9633965038154808, 0.00107790468059472 },
                                                       { -3.0, 0.000520523 },
                                                       { -1.0, 0.00164776 },
                                                       { 0.0, 0.00227286 },
                                                       { 1.0, 0.00290083 },
                                                       { 3.0, 0.00341273 },
                                                       { 10.0, 0.00317899 },
                                                       { 40.0, 0.00195112 } },
                                                     plateCurrentOnLoadLine (tube, 333.131497, 95450.573245, 8.0)));
        // The load is nearly twice that of stage B, so the currents are about half: the limit is
        // 347.67 / 185153 = 1.88 mA, and the peak anchor of 1.85 mA stays below it. The self-bias
        // anchor again follows from 1/Rk: 1.605302 * 5.49e-4 = 0.000881311 A.
        c.pD = buildFittedCurve (plateCurrentDesign (-4.6, 961, -4.6, 91.39999999999908, -8.131516e-20, 3.0,
                                                     { { -1.6053022238194299, 0.0008813109208768765 },
                                                       { -3.0, 0.000403197 },
                                                       { -1.0, 0.00110056 },
                                                       { 0.0, 0.00146914 },
                                                       { 1.0, 0.00178531 },
                                                       { 3.0, 0.00185065 },
                                                       { 10.0, 0.00171821 },
                                                       { 40.0, 0.00108442 } },
                                                     plateCurrentOnLoadLine (tube, 347.674809, 185153.33333, 8.0)));

        // C and E fall to a minimum and turn upward again into their upper lines; where the
        // minimum lies between the known values is this table's choice (between 100 and 200 V
        // for C, between 10 and 100 V for E). F falls all the way.
        c.tC = buildValleyCurve (voltageCurveDesign (-4.5, 3446, -4.5, 340.0000000000088, { 0.0, 337.63118264945325 },
                                                     { 0.39357438811967005, 69.95325104870291 },
                                                     { { -2.0, 333.453 },
                                                       { 0.0, 329.81408539264777 },
                                                       { 2.0, 326.149 },
                                                       { 10.0, 311.374 },
                                                       { 50.0, 236.662 },
                                                       { 100.0, 156.764 },
                                                       { 165.0, 145.0 },
                                                       { 200.0, 150.112 } }),
                                 165.0);
        // The valley floor is very flat: 8.90501 at 50 V, 8.89 at 55 V and 9.43721 at 100 V. The
        // floor anchor has to stay the lowest value, and its input has to equal the last argument.
        // At the 380 V end the upper line gives 0.0412394 * 380 + 4.56152 = 20.23, above the
        // 12.954 at 200 V, so the right flank keeps rising.
        c.tE = buildValleyCurve (voltageCurveDesign (-4.8, 3849, -4.799999999999999, 380.0000000000179,
                                                     { 0.0, 362.14323072099336 },
                                                     { 0.04123936288308045, 4.561524290446741 },
                                                     { { -2.0, 274.749 },
                                                       { 0.0, 199.80896454819327 },
                                                       { 2.0, 122.471 },
                                                       { 10.0, 31.8826 },
                                                       { 50.0, 8.90501 },
                                                       { 55.0, 8.89 },
                                                       { 100.0, 9.43721 },
                                                       { 200.0, 12.954 } }),
                                 55.0);
        // The anchors fall throughout, from 341.406 to 85.3901, so no valley position is given.
        // Both outside lines have slope 0, which holds the output at 361.93 below the table and at
        // 52.26 above it. The grid starts much lower than in the other curves: 4324 knots span
        // 432.3 V, from -52.3 to 380.
        c.tF = buildFittedCurve (voltageCurveDesign (-52.3, 4324, -52.30000000000047, 380.0000000000179,
                                                     { 0.0, 361.9302455954624 }, { 0.0, 52.260384111602384 },
                                                     { { -40.0, 341.406 },
                                                       { -10.0, 289.127 },
                                                       { 0.0, 271.58147357277426 },
                                                       { 10.0, 254.002 },
                                                       { 50.0, 183.461 },
                                                       { 100.0, 119.193 },
                                                       { 200.0, 85.3901 } }));
        return c;
    }();
    return curves;
}

// Source resistances recur as defaults in the filters that follow: stage A's in Pv5150Filter2, B's
// in Pv5150Filter3, C's in Pv5150Filter4, and those of D and E, each with 1 MOhm added, in
// Pv5150Filter5 and Pv5150Filter6. Change both places together. The static entries come last
// because the initialisers have to follow the declaration order in Stages.
Pv5150Preamp::Stages buildStages()
{
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve.
    return Pv5150Preamp::Stages {
        .a = atRestPoint ({ 1.05263157894737e-5, 4.21052631578947e-5, 1.108033e-10, 462.3906630643183, 5.49e-4,
                            1000000.0, 1.0, 319.23304, 91983.934423, 1.07971, 39855.07246376811, &curves.pA }),
        .b = atRestPoint ({ 2.1276595744681e-6, 8.5106382978723e-6, 4.526935e-12, 464.1933394305782, 5.49e-4, 1000000.0,
                            1.0, 333.131497, 95450.573245, 1.026164, 38461.53846153846, &curves.pB }),
        .d = atRestPoint ({ 4.5454545454545e-6, 1.81818181818182e-5, 2.066116e-11, 463.67294800374674, 5.49e-4,
                            1000000.0, 1.0, 347.674809, 185153.33333, 1.044248, 48672.566371681416, &curves.pD }),
        .c = { &curves.tC, 1.294827, 97292.99652723939 },
        .e = { &curves.tE, 1.059763, 119526.62926289414 },
        .f = { &curves.tF, 1.026958, 13478.817953217213 },
    };
}
} // namespace

// stagesBeforeTonestack() calls this whenever it assembles the chain; after the first call only
// the check of the static remains.
const Pv5150Preamp::Stages& Pv5150Preamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

// The pot filter starts at its own default knob of 0.5 until setParameter() supplies a target. The
// reset comes last, when all members exist.
Pv5150Preamp::Pv5150Preamp() : gainPot (std::make_unique<Pv5150Filter2>())
{
    onReset();
}

// Only GainParameter has an effect. The value goes to the smoother as a target for parameter 0,
// not straight into the filter.
void Pv5150Preamp::setParameter (int id, float value)
{
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
