#include "dsp/amps/preamps/UberPreamp.h"

#include "dsp/amps/preamps/UberCurves.h"

#include <memory>

namespace Norvex
{

namespace
{
UberPreamp::Stages buildStages()
{
    const auto& curves = getUberCurves();
    UberPreamp::Stages s;

    auto& t1 = s.triode1;
    t1.G = 1.36986301369863e-5;
    t1.F = 5.47945205479452e-5;
    t1.G2 = 1.876525e-10;
    t1.L = 461.7133994409456;
    t1.invRk = 5.56e-4;
    t1.invCk = 21276.595745;
    t1.Vb = 270.912664;
    t1.Rb = 134152.941173;
    t1.g = 1.092784;
    t1.sourceResistance = 46391.75257731959;
    t1.plateCurve = &curves.p1;

    auto& t2 = s.triode2;
    t2.G = 8.7418889689978e-6;
    t2.F = 3.49675558759913e-5;
    t2.G2 = 7.642062e-11;
    t2.L = 462.77249771688963;
    t2.invRk = 4.17e-4;
    t2.invCk = 2127660.0;
    t2.Vb = 286.295085;
    t2.Rb = 75698.676743;
    t2.g = 1.140108;
    t2.sourceResistance = 38461.53846153846;
    t2.plateCurve = &curves.p2;

    auto& t3 = s.triode3;
    t3.G = 2.6e-5;
    t3.F = 1.04e-4;
    t3.G2 = 6.76e-10;
    t3.L = 459.10581280575093;
    t3.invRk = 6.67e-4;
    t3.invCk = 454545.454545;
    t3.m = 2.0005;
    t3.Vb = 295.918083;
    t3.Rb = 85456.140342;
    t3.g = 1.141447;
    t3.sourceResistance = 66480.25217576684;
    t3.plateCurve = &curves.p3;

    // Rest points from the tables, so that zero input leaves every stage exactly at rest.
    t1.computeRestPoint();
    t2.computeRestPoint();
    t3.computeRestPoint();

    s.static4 = { &curves.t4, 1.039175, 1762.8667576486723 };
    s.static5 = { &curves.t5, 1.008959, 895.9341270531329 };
    return s;
}
} // namespace

const UberPreamp::Stages& UberPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

UberPreamp::UberPreamp() : gainPot (std::make_unique<UberFilter2>())
{
    onReset();
}

void UberPreamp::process (const double* in, double* out, int n)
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
    stage3.process (k.triode3, out, n);
    filter4.processBlock (out, out, n);
    stage4.process (k.static4, out, n);
}

void UberPreamp::processAfterTonestack (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    copyFiniteSamples (in, out, n);
    stage5.process (getStages().static5, out, n);
}

void UberPreamp::setParameter (int id, float value)
{
    if (id == 0)
        gainPot.setTarget (0, value);
}

void UberPreamp::onSampleRateChanged (float newRate)
{
    const auto& k = getStages();
    const double fs = newRate;
    stage1.setSampleRate (fs, k.triode1);
    stage2.setSampleRate (fs, k.triode2);
    stage3.setSampleRate (fs, k.triode3);
    stage4.setSampleRate (fs, k.static4);
    stage5.setSampleRate (fs, k.static5);
    filter1.setSampleRate (newRate);
    gainPot.setSampleRate (newRate);
    filter3.setSampleRate (newRate);
    filter4.setSampleRate (newRate);
}

void UberPreamp::onReset()
{
    const auto& k = getStages();
    stage1.reset (k.triode1);
    stage2.reset (k.triode2);
    stage3.reset (k.triode3);
    stage4.reset (k.static4);
    stage5.reset (k.static5);
    filter1.reset();
    gainPot.reset();
    filter3.reset();
    filter4.reset();
}

} // namespace Norvex
