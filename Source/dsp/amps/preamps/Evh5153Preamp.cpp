/*
 * Builds the curve tables and circuit constants of the five stages once per process, and passes
 * the gain knob to its smoothed filter. The first call to getStages() runs buildStages(), which in
 * turn calls getCurves(). The finished constants hold pointers into the curve set, so both live in
 * function statics and every instance reads the same copy. Each instance has its own stage and
 * filter objects, and the knob changes only the gain pot, not the tables.
 */
#include "dsp/amps/preamps/Evh5153Preamp.h"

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
    SplineCurve p1, p2, t3, p4, t5;
};

// The first caller builds the set and concurrent first callers wait for it. It has to be returned
// by reference: buildStages() stores the members' addresses, which would dangle if they pointed
// into a copy.
const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // Knots are 0.1 V apart, so 707 of them span 70.6 V, from -3.5 to 67.1; the limits have to
        // move with the count. The first anchor is the self-bias point: 1.264976 V times triode1's
        // 1/Rk of 5.56e-4 gives 0.000703327 A, so a new 1/Rk needs a new anchor.
        c.p1 = buildFittedCurve (plateCurrentDesign (-3.5, 707, -3.500000000000002, 67.10000000000046, 0.0, 2.2,
                                                     { { -1.264976008469588, 0.0007033266607090696 },
                                                       { 0.0, 0.00121678652527731 },
                                                       { 2.2, 0.00158959304415613 },
                                                       { 40.0, 0.0006757916246823 } },
                                                     plateCurrentOnLoadLine (tube, 249.736538, 154577.777775, 8.0)));
        // The load line repeats the Vb and Rb given to triode2 in buildStages(), and the two
        // places have to agree. It also caps the current: 290.13 V over 94606 ohms is 3.07 mA,
        // just above the 3.00 mA anchor at 3 V.
        c.p2 =
            buildFittedCurve (plateCurrentDesign (-4.0, 816, -4.000000000000002, 77.49999999999987, 9.486769e-20, 3.0,
                                                  { { -1.7179605687181323, 0.0009551860762072603 },
                                                    { 0.0, 0.0019854223335246095 },
                                                    { 3.0, 0.00299745683144054 },
                                                    { 40.0, 0.00153110528489117 } },
                                                  plateCurrentOnLoadLine (tube, 290.130922, 94605.755392, 8.0)));
        c.p4 =
            buildFittedCurve (plateCurrentDesign (-4.2, 874, -4.200000000000002, 83.09999999999955, 1.355253e-19, 2.3,
                                                  { { -1.4382526643104594, 0.0007996684813566365 },
                                                    { 0.0, 0.00131934747045992 },
                                                    { 2.3, 0.00166114042146636 },
                                                    { 40.0, 0.00089887849752339 } },
                                                  plateCurrentOnLoadLine (tube, 311.687945, 185133.33333, 8.0)));

        // Static stages fold back: falling to a minimum, then rising slowly into their upper lines.
        c.t3 =
            buildValleyCurve (voltageCurveDesign (-4.0, 3012, -4.000000000000002, 297.09999999999906,
                                                  { 0.0, 292.75524527040005 }, { 0.267943749863885, 41.90453689951894 },
                                                  { { 0.0, 278.74755466272427 },
                                                    { 10.0, 240.53517722892093 },
                                                    { 50.0, 107.19093751193094 },
                                                    { 98.1, 74.56509318744334 },
                                                    { 243.36, 107.19093751193094 },
                                                    { 297.0, 121.4838306091198 } }),
                              98.1);
        // The upper line is a slope and an offset: 0.0411555 * 340.9 + 4.21008 = 18.23999, exactly
        // the last anchor. Line and anchor have to change together, or the table no longer runs
        // into its line.
        c.t5 = buildValleyCurve (voltageCurveDesign (-4.3, 3454, -4.300000000000001, 341.00000000000904,
                                                     { 0.0, 320.17513799272706 },
                                                     { 0.04115551234277378, 4.2100765437853145 },
                                                     { { 0.0, 178.1874424885879 },
                                                       { 5.0, 45.792424545537884 },
                                                       { 10.0, 25.615942256154543 },
                                                       { 56.7, 8.087305195203633 },
                                                       { 340.9, 18.239990701435623 } }),
                                 56.7);
        return c;
    }();
    return curves;
}

// Designated initialisers have to follow the declaration order in Stages, so the static stages
// come last here, not in signal order. In each triode entry the second number is four times the
// first and the third is the first squared; change the three together.
Evh5153Preamp::Stages buildStages()
{
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return Evh5153Preamp::Stages {
        .triode1 =
            atRestPoint ({ 1.20481927710843e-5, 4.81927710843373e-5, 1.451589e-10, 462.0655067786236, 5.56e-4,
                           1000000.0, 1.0, 249.736538, 154577.777775, 1.097345, 48672.566371681416, &curves.p1 }),
        .triode2 = atRestPoint ({ 2.0833333333333e-6, 8.3333333333333e-6, 4.340278e-12, 464.20289084414526, 5.56e-4,
                                  1000000.0, 1.0, 290.130922, 94605.755392, 1.029815, 38461.53846153846, &curves.p2 }),
        .triode4 = atRestPoint ({ 4.5454545454545e-6, 1.81818181818182e-5, 2.066116e-11, 463.67294800374674, 5.56e-4,
                                  1000000.0, 1.0, 311.687945, 185133.33333, 1.044248, 48672.566371681416, &curves.p4 }),
        .static3 = { &curves.t3, 1.286125, 94421.13470549617 },
        .static5 = { &curves.t5, 1.079684, 119526.62926289414 },
    };
}
} // namespace

const Evh5153Preamp::Stages& Evh5153Preamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

// The reset sits in the constructor body because the stages, filters and gain pot exist by then.
Evh5153Preamp::Evh5153Preamp() : gainPot (std::make_unique<Evh5153Filter2>())
{
    onReset();
}

// Ids other than GainParameter are ignored. The value is a raw knob position; Evh5153Filter2
// applies the taper.
void Evh5153Preamp::setParameter (int id, float value)
{
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
