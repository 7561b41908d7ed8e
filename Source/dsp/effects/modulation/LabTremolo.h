#pragma once

#include "dsp/effects/SmoothedLfo.h"
#include "dsp/effects/modulation/LabFilterSections.h"
#include "framework/dsp/ButterworthFilter.h"
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/FFTConvolutionFIROversamplerWrapper.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/VicanekFilter.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    The stereo tremolo every multimode tremolo model is made of: each channel multiplies its signal
    by its own smoothed LFO and feeds the modulated output back through a soft clipper and three
    shaping filters. The work runs at four times the host rate inside an FIR oversampler, whose
    filter delay the block reports as its latency.
*/
class LabTremolo : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter,
        AWaveformParameter,
        APhaseParameter,
        ADepthParameter,
        ARateParameter,
        AFeedbackParameter,
        ATempoParameter,
        ALfoSmoothingParameter,
        BWaveformParameter,
        BPhaseParameter,
        BDepthParameter,
        BRateParameter,
        BFeedbackParameter,
        BTempoParameter,
        BLfoSmoothingParameter,
        SpreadParameter,
        HostSyncParameter,
        DryParameter,
        WetParameter,
        ClipperDriveParameter,
        ClipperKneeParameter,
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
        SwapOutputsParameter,
        numParameters
    };

    /** Declares the 34 parameters, shared by the block and its core. */
    static void declareParameters (ProgrammableComponent& component);

    /** Soft clipper: unity within the knee k, bending towards ±1 beyond it. */
    struct Clipper
    {
        double knee = 0.75;
        double drive = 1.0;

        double process (double x) const
        {
            if (x > knee)
                return (x - knee * knee) / (x + 1.0 - 2.0 * knee);
            if (x < -knee)
                return (x + knee * knee) / (1.0 - 2.0 * knee - x);
            return x;
        }

        /** The clipped value fed back: C(drive y) / drive. */
        double feedbackOf (double y) const { return process (drive * y) / drive; }
    };

    /** One channel's feedback loop and oscillator. */
    struct Channel : SmoothedLfo
    {
        Channel();

        Modulation::LabFilterSections filters;
        DelayLine<double> oneSample { 1 };
        ButterworthFilter bandLimit;
        double feedback = 0.0;
        double previousOutput = 0.0;
    };

    /** All the signal work, at the oversampled rate. */
    class LabTremoloCore : public ProgrammableSpecializedAudioProcessor<double>
    {
    public:
        LabTremoloCore();

        void applyParameter (int index, float value) override;

        Channel a, b;
        Clipper clipper;
        double spread = 1.0;
        double dry = 1.0;
        double wet = 0.5;
        bool hostSync = false;
        bool swapOutputs = false;

    protected:
        // Both oscillators and their smoothing move on as the last layout run moves them.
        void onSilenceSkipped (int numSamples) override;
        void onSampleRateChanged (float newRate) override;
        void onReset() override;
        void onTempoChanged (float newTempo) override;
        void processActiveDouble0 (const double* input, double* output, int numSamples) override;
        void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
        void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                   int numSamples) override;

    private:
        double feedbackInto (Channel& channel, double f);
        void applyRates();
        void stereoSample (double fA, double fB, double& left, double& right);
        void swapIfAsked (double* left, double* right, int n);

        bool ranStereo = false; // audio thread: the layout of the last block run
    };

    using Oversampler = FFTConvolutionFIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;

    explicit LabTremolo (const String& name = String ("Lab Tremolo"));

    void applyParameter (int index, float value) override;
    float getActiveLatency() const override { return oversampler.getActiveLatency(); }

    /** At rest after half a second of input and output within the inaudible level (QuietCount)
        with the feedback loops (heard through the wet level, up to ten times louder if it is raised
        later) holding nothing above it: while an owner skips it, the oversampler's filters are
        flushed, the loops keep what is left and the oscillators move on as processing would.
        Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

    LabTremoloCore& getCore() { return *core; }
    Oversampler& getOversampler() { return oversampler; }

protected:
    void onSilenceSkipped (int numSamples) override { oversampler.skipSilence (numSamples); }
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    Oversampler oversampler;
    LabTremoloCore* core = nullptr; // owned by the oversampler
    QuietCount quiet;               // audio thread; a reset restarts it
};

} // namespace Norvex
