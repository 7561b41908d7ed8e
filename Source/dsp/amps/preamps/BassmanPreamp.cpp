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
    SplineCurve p1, t2;
};

const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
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
    const auto& curves = getCurves();
    BassmanPreamp::Stages s;
    auto& t1 = s.triode1;
    t1.G = 1.47058823529412e-5;
    t1.F = 5.88235294117647e-5;
    t1.G2 = 2.16263e-10;
    t1.L = 461.4987739697858;
    t1.invRk = 0.00122;
    t1.invCk = 4000.0;
    t1.Vb = 311.94569;
    t1.Rb = 91729.090908;
    t1.g = 1.038462;
    t1.sourceResistance = 38461.53846153846;
    t1.plateCurve = &curves.p1;
    t1.computeRestPoint();

    s.static2 = { &curves.t2, 1.029381, 1762.8667576486723 };
    return s;
}
} // namespace

const BassmanPreamp::Stages& BassmanPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

BassmanPreamp::BassmanPreamp() : gainPot (std::make_unique<BassmanFilter2>())
{
    gainPot.getFilter()->sourceResistance = getStages().triode1.sourceResistance;
    onReset();
}

void BassmanPreamp::process (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    const auto& k = getStages();
    copyFiniteSamples (in, out, n);
    filter1.processBlock (out, out, n);
    stage1.process (k.triode1, out, n);
    gainPot.processBlock (out, out, n);
    stage2.process (k.static2, out, n);
}

void BassmanPreamp::setParameter (int id, float value)
{
    if (id == 0)
        gainPot.setTarget (0, value);
}

void BassmanPreamp::onSampleRateChanged (float newRate)
{
    const auto& k = getStages();
    stage1.setSampleRate (newRate, k.triode1);
    stage2.setSampleRate (newRate, k.static2);
    filter1.setSampleRate (newRate);
    gainPot.setSampleRate (newRate);
}

void BassmanPreamp::onReset()
{
    const auto& k = getStages();
    stage1.reset (k.triode1);
    stage2.reset (k.static2);
    filter1.reset();
    gainPot.reset();
}

} // namespace Norvex
