#pragma once

#include "dsp/circuit/OnePoleFilters.h"

namespace Norvex
{

/**
    The drive core the OD808-style pedals share: the clean signal high-passed into the clipper,
    low-passed, and summed back with the clean signal, the sum scaled by `sumGain`. Pedal holds
    `dcBlocker`, `clipper`, `lowPass` and `sumGain`.
*/
template <typename Pedal>
struct CleanPlusDrivenBranch
{
    Pedal& pedal;

    void process (double* data, int n)
    {
        auto& p = pedal;
        for (int i = 0; i < n; ++i)
        {
            const double clean = data[i];
            const double driven = p.lowPass.processSample (p.clipper.processSample (p.dcBlocker.processSample (clean)));
            data[i] = (clean + driven) * p.sumGain;
        }
    }

    void setSampleRate (float rate)
    {
        pedal.dcBlocker.setSampleRate (rate);
        pedal.lowPass.setSampleRate (rate);
    }

    void reset()
    {
        pedal.dcBlocker.reset();
        pedal.lowPass.reset();
    }
};

/**
    The drive core with a feedback clipper: the input high-passed into `clipper1`, low-passed, and
    added to the unfiltered input times `dryWeight` into `clipper2`. Pedal holds `feedbackHighPass`,
    `clipper1`, `feedbackLowPass`, `dryWeight` and `clipper2`.
*/
template <typename Pedal>
struct DryPlusFeedbackClippedBranch
{
    Pedal& pedal;

    void process (double* data, int n)
    {
        auto& p = pedal;
        for (int i = 0; i < n; ++i)
        {
            const double x = data[i];
            const double driven =
                p.feedbackLowPass.processSample (p.clipper1.processSample (p.feedbackHighPass.processSample (x)));
            data[i] = p.clipper2.processSample (x * p.dryWeight + driven);
        }
    }

    void setSampleRate (float rate)
    {
        pedal.feedbackHighPass.setSampleRate (rate);
        pedal.feedbackLowPass.setSampleRate (rate);
    }

    void reset()
    {
        pedal.feedbackHighPass.reset();
        pedal.feedbackLowPass.reset();
    }
};

/** The low-pass after the clipper: the drive resistance R bypassed by 51 pF, corner 2.5 / (2 pi R C)
    rounded to single precision. */
inline void setDriveLowPass (OnePoleLowPass<double>& lowPass, double R)
{
    const float cutoff = static_cast<float> (2.5 / (R * 2.0 * 3.14159265358979323846 * 5.1e-11));
    lowPass.a = OnePoleLowPass<double>::coefficientForCorner (cutoff, lowPass.sampleRate);
    lowPass.b = 1.0 - lowPass.a;
}

} // namespace Norvex
