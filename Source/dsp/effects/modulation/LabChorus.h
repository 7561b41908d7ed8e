#pragma once

#include "dsp/effects/SmoothedLfo.h"
#include "dsp/effects/modulation/LabFilterSections.h"
#include "dsp/effects/modulation/PitchModulatorWithFeedback.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    The configurable stereo chorus every multimode chorus model is made of: gain, three selectable
    equaliser sections, then two modulated delay voices with filtered feedback and their own tremolo,
    spread by a mid/side width and mixed with the equalised dry signal. Mono (layout 0), mono to
    stereo (2) and stereo (3).

    The voice lines are sized for the longest excursion when the block is built and when the rate
    changes, so automating "Excursion" never allocates on the audio thread.
*/
class LabChorus : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter,
        InputLevelParameter,
        OutputLevelParameter,
        AWaveformParameter,
        AExcursionParameter,
        APhaseParameter,
        ADepthParameter,
        ARateParameter,
        AFeedbackParameter,
        ATempoParameter,
        ATremoloParameter,
        AFeedbackHighPassParameter,
        AFeedbackLowPassParameter,
        BWaveformParameter,
        BExcursionParameter,
        BPhaseParameter,
        BDepthParameter,
        BRateParameter,
        BFeedbackParameter,
        BTempoParameter,
        BTremoloParameter,
        BFeedbackHighPassParameter,
        BFeedbackLowPassParameter,
        SpreadParameter,
        BpmSyncParameter,
        DryParameter,
        WetParameter,
        Filter1TypeParameter,
        Filter1GainParameter,
        Filter1QParameter,
        Filter1FrequencyParameter,
        Filter2TypeParameter,
        Filter2GainParameter,
        Filter2QParameter,
        Filter2FrequencyParameter,
        Filter3TypeParameter,
        Filter3GainParameter,
        Filter3QParameter,
        Filter3FrequencyParameter,
        numParameters
    };

    explicit LabChorus (const String& name = String ("Lab Chorus"));

    void applyParameter (int index, float value) override;

    /** The longest excursion a voice can be set to. */
    static constexpr double longestExcursionMs = 100.0;

    PitchModulatorWithFeedback<double> voiceA, voiceB;
    SmoothedLfo tremoloA, tremoloB;
    Modulation::LabFilterSections filtersLeft, filtersRight;
    double inputGain = 1.0;
    double outputGain = 1.0;
    const double voiceGain = 1.4142135623730951;
    double spread = 1.0;
    double dry = 1.0;
    double wet = 0.5;
    bool bpmSync = false;

    /** The voice line's length in milliseconds, kept across rate changes. */
    double excursionMsA = 0.0, excursionMsB = 0.0;

    /** At rest after half a second of input and output within the inaudible level (QuietCount)
        with the voices' lines (heard through the wet level, up to ten times louder if it is raised
        later) holding nothing above it: while an owner skips it, the lines and filters keep what is
        left and the voices' and tremolos' modulators move on as processing would. Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

protected:
    void onSilenceSkipped (int numSamples) override;
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    double mapped (int index, float value) { return getParameterRange (index).toPlainValue (value); }
    double equalise (bool right, double x);
    double wetA (double p);
    double wetB (double p);
    // Mid/side of the two voices plus the dry signal of each side, at the output level.
    void spreadVoices (double a, double b, double dryLeft, double dryRight, double& left, double& right) const;
    void setExcursion (PitchModulatorWithFeedback<double>& voice, double& lengthMs, int samples);
    void setVoiceFrequency (PitchModulatorWithFeedback<double>& voice, LFO<double>& tremolo, double frequency);
    void applyRates();
    void restartVoices();
    void reserveVoiceLines();

    QuietCount quiet; // audio thread; a reset restarts it
};

} // namespace Norvex
