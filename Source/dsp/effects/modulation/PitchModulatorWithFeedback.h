#pragma once

#include "dsp/effects/modulation/ModulationHelpers.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/**
    A pitch-modulated delay voice whose input also receives its own previous output, band-limited by
    a low-pass and a high-pass section. The owner sets up the LFO, the line and `feedback`.
*/
template <typename T>
class PitchModulatorWithFeedback : public PitchModulator<T>
{
public:
    PitchModulatorWithFeedback() : PitchModulator<T> (46)
    {
        setUpSection (feedbackHighPass, VicanekFilter<T>::HighPass, 1.0f);
        setUpSection (feedbackLowPass, VicanekFilter<T>::LowPass, 24000.0f);
        auto& lfo = this->lfo;
        lfo.waveform = LFO<T>::Sine;
        lfo.initialPhase[LFO<T>::Sine] = 0.75;
        lfo.frequency = 1.0;
        lfo.depth = 0.25;
        lfo.offset = 0.25;
        lfo.setSampleRate (44100.0f);
        lfo.reset();
    }

    T processSample (T input) override
    {
        const T u =
            feedbackHighPass.processSample (feedbackLowPass.processSample (static_cast<T> (lastOutput * feedback)));
        // As the plain modulator, with the tap kept inside the line whatever the LFO was set to.
        auto& line = this->delay;
        line.processSample (input + u);
        const double m = static_cast<double> (this->lfo.getNextValue());
        const double d = line.initialDelay - (line.initialDelay - 1) * m;
        const T y = line.getInterpolatedTap (Modulation::tapWithin (d, line.initialDelay));
        lastOutput = static_cast<double> (y);
        return y;
    }

    void setSampleRate (float rate) override
    {
        feedbackHighPass.setSampleRate (rate);
        feedbackLowPass.setSampleRate (rate);
    }

    /** Clears the feedback sections and the output fed back, so a reset leaves nothing of the old signal. */
    void reset() override
    {
        feedbackHighPass.reset();
        feedbackLowPass.reset();
        lastOutput = 0.0;
    }

    VicanekFilter<T> feedbackHighPass;
    VicanekFilter<T> feedbackLowPass;
    double feedback = 0.0;
    double lastOutput = 0.0;

private:
    static void setUpSection (VicanekFilter<T>& section, int type, float frequency)
    {
        section.type = type;
        section.frequency = frequency;
        section.q = 1.0f;
        section.setSampleRate (44100.0f);
    }
};

} // namespace Norvex
