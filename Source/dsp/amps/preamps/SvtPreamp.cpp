#include "dsp/amps/preamps/SvtPreamp.h"

#include "dsp/amps/preamps/SvtCurves.h"

#include <memory>

namespace Norvex
{

namespace
{
void scale (double* data, int n, double factor)
{
    for (int i = 0; i < n; ++i)
        data[i] *= factor;
}
} // namespace

const SvtPreamp::Stages& SvtPreamp::getStages()
{
    static const Stages stages = []
    {
        const auto& curves = getSvtCurves();
        Stages s;
        s.a = { &curves.a, 1.029255, 2925.4894419300867 };
        s.b = { &curves.b, 1.075992, 37995.860296839055 };
        s.c = { &curves.c, 1.006815, 681.4824384007734 };
        return s;
    }();
    return stages;
}

SvtPreamp::SvtPreamp() : gainPot (std::make_unique<SvtFilter2>()), midrange (std::make_unique<SvtFilter3>())
{
    // Stage A's source resistance feeds the gain-pot network.
    gainPot.getFilter()->sourceResistance = getStages().a.sourceResistance;
    gainPot.getFilter()->updateCoefficients();

    designPeakingSection (eq[0], 270.0f, 2.3f, 2.6607251167297363f, 1.4125375747680664f);
    designPeakingSection (eq[1], 4000.0f, 0.55f, 0.5011872053146362f, 1.0f);
    designPeakingSection (eq[2], 5800.0f, 0.08f, 4.365158557891846f, 1.0f);
    designPeakingSection (eq[3], 170.0f, 0.19f, 0.23334579169750214f, 1.0f);
    designPeakingSection (eq[4], 400.0f, 4.2f, 2.1877615451812744f, 1.0f);
    designPeakingSection (eq[5], 1775.0f, 0.8f, 0.3548133671283722f, 1.0f);
    onReset();
}

void SvtPreamp::process (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    const auto& k = getStages();

    copyFiniteSamples (in, out, n);
    processPeakingSection (eq[0], out, n);
    processPeakingSection (eq[1], out, n);
    filter1.processBlock (out, out, n);
    stageA.process (k.a, out, n);
    gainPot.processBlock (out, out, n);
    scale (out, n, 2.0);
    stageB.process (k.b, out, n);
    scale (out, n, 0.5);
}

void SvtPreamp::processAfterTonestack (const double* in, double* out, int n)
{
    if (n < 1)
        return;
    const auto& k = getStages();

    copyFiniteSamples (in, out, n);
    midrange.processBlock (out, out, n);
    scale (out, n, 1.5);
    stageC.process (k.c, out, n);
    for (int i = 2; i < 6; ++i)
        processPeakingSection (eq[i], out, n);
}

void SvtPreamp::setParameter (int id, float value)
{
    if (id == 0)
        gainPot.setTarget (0, value);
    else if (id == 1)
        midrange.setTarget (0, value);
}

void SvtPreamp::onSampleRateChanged (float newRate)
{
    const auto& k = getStages();
    const double fs = newRate;
    stageA.setSampleRate (fs, k.a);
    stageB.setSampleRate (fs, k.b);
    stageC.setSampleRate (fs, k.c);
    filter1.setSampleRate (newRate);
    gainPot.setSampleRate (newRate);
    midrange.setSampleRate (newRate);
    for (auto& section : eq)
        section.setSampleRate (newRate);
}

void SvtPreamp::onReset()
{
    const auto& k = getStages();
    stageA.reset (k.a);
    stageB.reset (k.b);
    stageC.reset (k.c);
    filter1.reset();
    gainPot.reset();
    midrange.reset();
    for (auto& section : eq)
        section.reset();
}

} // namespace Norvex
