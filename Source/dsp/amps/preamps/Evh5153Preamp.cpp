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

const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        c.p1 = buildFittedCurve (plateCurrentDesign (-3.5, 707, -3.500000000000002, 67.10000000000046, 0.0, 2.2,
                                                     { { -1.264976008469588, 0.0007033266607090696 },
                                                       { 0.0, 0.00121678652527731 },
                                                       { 2.2, 0.00158959304415613 },
                                                       { 40.0, 0.0006757916246823 } },
                                                     plateCurrentOnLoadLine (tube, 249.736538, 154577.777775, 8.0)));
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

Evh5153Preamp::Stages buildStages()
{
    const auto& curves = getCurves();
    Evh5153Preamp::Stages s;

    auto& t1 = s.triode1;
    t1.G = 1.20481927710843e-5;
    t1.F = 4.81927710843373e-5;
    t1.G2 = 1.451589e-10;
    t1.L = 462.0655067786236;
    t1.invRk = 5.56e-4;
    t1.invCk = 1000000.0;
    t1.Vb = 249.736538;
    t1.Rb = 154577.777775;
    t1.g = 1.097345;
    t1.sourceResistance = 48672.566371681416;
    t1.plateCurve = &curves.p1;

    auto& t2 = s.triode2;
    t2.G = 2.0833333333333e-6;
    t2.F = 8.3333333333333e-6;
    t2.G2 = 4.340278e-12;
    t2.L = 464.20289084414526;
    t2.invRk = 5.56e-4;
    t2.invCk = 1000000.0;
    t2.Vb = 290.130922;
    t2.Rb = 94605.755392;
    t2.g = 1.029815;
    t2.sourceResistance = 38461.53846153846;
    t2.plateCurve = &curves.p2;

    auto& t4 = s.triode4;
    t4.G = 4.5454545454545e-6;
    t4.F = 1.81818181818182e-5;
    t4.G2 = 2.066116e-11;
    t4.L = 463.67294800374674;
    t4.invRk = 5.56e-4;
    t4.invCk = 1000000.0;
    t4.Vb = 311.687945;
    t4.Rb = 185133.33333;
    t4.g = 1.044248;
    t4.sourceResistance = 48672.566371681416;
    t4.plateCurve = &curves.p4;

    t1.computeRestPoint();
    t2.computeRestPoint();
    t4.computeRestPoint();

    s.static3 = { &curves.t3, 1.286125, 94421.13470549617 };
    s.static5 = { &curves.t5, 1.079684, 119526.62926289414 };
    return s;
}
} // namespace

const Evh5153Preamp::Stages& Evh5153Preamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

Evh5153Preamp::Evh5153Preamp() : gainPot (std::make_unique<Evh5153Filter2>())
{
    onReset();
}

void Evh5153Preamp::process (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    const auto& k = getStages();
    copyFiniteSamples (in, out, n);
    filter1.processBlock (out, out, n);
    stage1.process (k.triode1, out, n);
    gainPot.processBlock (out, out, n);
    stage2.process (k.triode2, out, n);
    filter3.processBlock (out, out, n);
    stage3.process (k.static3, out, n);
    filter4.processBlock (out, out, n);
    stage4.process (k.triode4, out, n);
    filter5.processBlock (out, out, n);
    stage5.process (k.static5, out, n);
}

void Evh5153Preamp::setParameter (int id, float value)
{
    if (id == 0)
        gainPot.setTarget (0, value);
}

void Evh5153Preamp::onSampleRateChanged (float newRate)
{
    const auto& k = getStages();
    stage1.setSampleRate (newRate, k.triode1);
    stage2.setSampleRate (newRate, k.triode2);
    stage3.setSampleRate (newRate, k.static3);
    stage4.setSampleRate (newRate, k.triode4);
    stage5.setSampleRate (newRate, k.static5);
    filter1.setSampleRate (newRate);
    gainPot.setSampleRate (newRate);
    filter3.setSampleRate (newRate);
    filter4.setSampleRate (newRate);
    filter5.setSampleRate (newRate);
}

void Evh5153Preamp::onReset()
{
    const auto& k = getStages();
    stage1.reset (k.triode1);
    stage2.reset (k.triode2);
    stage3.reset (k.static3);
    stage4.reset (k.triode4);
    stage5.reset (k.static5);
    filter1.reset();
    gainPot.reset();
    filter3.reset();
    filter4.reset();
    filter5.reset();
}

} // namespace Norvex
