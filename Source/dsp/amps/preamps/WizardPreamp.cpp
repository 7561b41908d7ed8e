#include "dsp/amps/preamps/WizardPreamp.h"

#include "dsp/amps/preamps/WizardCurves.h"

#include <memory>

namespace Norvex
{

namespace
{
constexpr double fixedSourceResistance = 5000.0; // what the short variant's gain network sees
} // namespace

const WizardPreamp::Stages& WizardPreamp::getStages()
{
    static const Stages stages = []
    {
        const auto& curves = getWizardCurves();
        Stages s;
        auto& t1 = s.triode1;
        t1.G = 1.47058823529412e-5;
        t1.F = 5.88235294117647e-5;
        t1.G2 = 2.16263e-10;
        t1.L = 461.4987739697858;
        t1.invRk = 0.00037;
        t1.invCk = 1470588.0;
        t1.Vb = 328.560453;
        t1.Rb = 96330.573241;
        t1.g = 1.026164;
        t1.sourceResistance = 38461.53846153846;
        t1.plateCurve = &curves.p1;
        // Operating point from the table, so that silence leaves the stage exactly at rest.
        t1.computeRestPoint();

        s.static2 = { &curves.t2, 1.096827, 91017.69514057307 };
        s.static3 = { &curves.t3, 1.033607, 1680.3681298795307 };
        return s;
    }();
    return stages;
}

WizardPreamp::WizardPreamp (int variant)
    : gainPotFromTriode (std::make_unique<WizardFilter2> (getStages().triode1.sourceResistance)),
      gainPotFromSource (std::make_unique<WizardFilter2> (fixedSourceResistance)),
      filter3 (getStages().static2.sourceResistance),
      chain (variant == shortVariant ? &WizardPreamp::processShort : &WizardPreamp::processFull)
{
    designPeakingSection (eq1, 1200.0f, 1.2999999523162842f, 1.9952623844146729f, 8.912508964538574f);
    onReset();
}

void WizardPreamp::process (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    copyFiniteSamples (in, out, n);
    (this->*chain) (out, n);
}

void WizardPreamp::processFull (double* data, int n)
{
    processPeakingSection (eq1, data, n);
    filter1.processBlock (data, data, n);
    stage1.process (getStages().triode1, data, n);
    gainPotFromTriode.processBlock (data, data, n);
    processStaticStages (data, n);
}

void WizardPreamp::processShort (double* data, int n)
{
    processPeakingSection (eq1, data, n);
    gainPotFromSource.processBlock (data, data, n);
    processStaticStages (data, n);
}

void WizardPreamp::processStaticStages (double* data, int n)
{
    const auto& k = getStages();
    stage2.process (k.static2, data, n);
    filter3.processBlock (data, data, n);
    stage3.process (k.static3, data, n);
}

void WizardPreamp::setParameter (int id, float value)
{
    if (id != 0)
        return;
    gainPotFromTriode.setTarget (0, value);
    gainPotFromSource.setTarget (0, value);
}

void WizardPreamp::onSampleRateChanged (float newRate)
{
    const auto& k = getStages();
    const double fs = newRate;
    stage1.setSampleRate (fs, k.triode1);
    stage2.setSampleRate (fs, k.static2);
    stage3.setSampleRate (fs, k.static3);
    filter1.setSampleRate (newRate);
    gainPotFromTriode.setSampleRate (newRate);
    gainPotFromSource.setSampleRate (newRate);
    filter3.setSampleRate (newRate);
    eq1.setSampleRate (newRate);
}

void WizardPreamp::onReset()
{
    const auto& k = getStages();
    stage1.reset (k.triode1);
    stage2.reset (k.static2);
    stage3.reset (k.static3);
    filter1.reset();
    gainPotFromTriode.reset();
    gainPotFromSource.reset();
    filter3.reset();
    eq1.reset();
}

} // namespace Norvex
