#include "dsp/reverbs/ReverbStages.h"

#include "framework/dsp/DelayLineTiming.h"

namespace Norvex::ReverbStages
{

void setUpPreStage (PreStage& stage)
{
    // The lines hold the pre-stage's few milliseconds, not the seconds a delay effect allows.
    stage.limitLongestDelay (preStageLongestDelayMs);
    stage.setParameterRange (PreStage::DelayTimeParameter, ParameterRange (1.0f, 2.0f));
    stage.setParameter (PreStage::DryLevelParameter, 0.0f);
    stage.setParameter (PreStage::WetLevelParameter, 1.0f);
    stage.setParameter (PreStage::BpmSyncParameter, 0.0f);
    stage.setParameter (PreStage::DelayTimeParameter, 0.0f);
    stage.setParameter (PreStage::FeedbackParameter, 0.0f);
    stage.excursion = delaySamplesForMs (preStageExcursionMs, static_cast<double> (stage.getSampleRate()));
}

void setUpSection (VicanekFilter<double>& section, int type)
{
    section.type = type;
    section.computeCoefficients();
}

void setSectionFrequency (VicanekFilter<double>& section, double frequency)
{
    const auto f = static_cast<float> (frequency);
    if (section.frequency == f)
        return;
    section.frequency = f;
    section.computeCoefficients();
}

void filterAndMix (double* out, const double* dry, VicanekFilter<double>& highPass, VicanekFilter<double>& lowPass,
                   double wet, double dryGain, int n)
{
    // Local copies keep the sections' state in registers: the output may alias nothing of theirs.
    VicanekFilter<double> high = highPass, low = lowPass;
    for (int i = 0; i < n; ++i)
        out[i] = low.processSample (high.processSample (out[i])) * wet + dry[i] * dryGain;
    highPass = high;
    lowPass = low;
}

} // namespace Norvex::ReverbStages
