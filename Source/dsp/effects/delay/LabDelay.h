#pragma once

#include "dsp/effects/BaseMultichannelDelayEffect.h"
#include "dsp/effects/SmoothedLfo.h"
#include "framework/dsp/DynamicsCores.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/**
    The configurable stereo delay every multimode delay model is made of: a saturating feedback path
    (soft clipper, two peaks, low- and high-pass per channel), pitch modulation by a smoothed LFO
    plus a held random flutter, amplitude modulation of the repeats, ducking of the wet signal by the
    input, a reverse mode, cross feedback, a ping-pong input, stereo spread and a time offset between
    the channels. Mono (layout 0), mono to stereo (2) and stereo (3).

    Every line is sized off the audio thread for the longest delay the parameters reach, so
    automation, tempo changes and resets never allocate and take bounded time.
*/
class LabDelay : public BaseMultichannelDelayEffect<double, 2, DelayLine>
{
public:
    using Base = BaseMultichannelDelayEffect<double, 2, DelayLine>;

    enum Parameters
    {
        HighPassFrequencyParameter = Base::numBaseParameters,
        LowPassFrequencyParameter,
        Peak1GainParameter,
        Peak1FrequencyParameter,
        Peak1QParameter,
        Peak2GainParameter,
        Peak2FrequencyParameter,
        Peak2QParameter,
        DelayTimeRightParameter,
        DelayTempoRightParameter,
        CrossFeedbackLeftToRightParameter,
        CrossFeedbackRightToLeftParameter,
        PingPongModeParameter,
        PitchModulationWaveformParameter,
        PitchModulationRateParameter,
        PitchModulationDepthParameter,
        PitchModulationSmoothingParameter,
        AmplitudeModulationWaveformParameter,
        AmplitudeModulationRateParameter,
        AmplitudeModulationDepthParameter,
        AmplitudeModulationSmoothingParameter,
        FlutterSmoothingParameter,
        FlutterDepthParameter,
        FlutterHoldTimeParameter,
        SpreadParameter,
        ClipperDriveParameter,
        ClipperKneeParameter,
        DuckingFactorParameter,
        DuckingAttackParameter,
        DuckingReleaseParameter,
        DuckingSidechainHighPassParameter,
        ReverseModeParameter,
        ReverseFadingModeParameter,
        StereoDelayTimeDeviationParameter,
        numParameters
    };

    /** The pass-through every lab delay sends its feedback through: one shared, stateless instance. */
    class DummyFeedbackProcessor : public ProgrammableSpecializedAudioProcessor<double>
    {
    public:
        DummyFeedbackProcessor();

        static DummyFeedbackProcessor& getInstance();

        void applyParameter (int, float) override {}
        void processActiveDouble0 (const double* input, double* output, int numSamples) override;
        void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
        void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                   int numSamples) override;
    };

    /** Soft clipper: unity below the knee W, bending towards the output gain G above it. */
    struct Clipper
    {
        double knee = 0.75;
        double drive = 1.0;
        double outputGain = 1.0;

        double process (double u) const
        {
            const double d = u * drive;
            if (d > knee)
                return outputGain * (d - knee * knee) / (d + 1.0 - 2.0 * knee);
            if (d < -knee)
                return outputGain * (d + knee * knee) / (-d + 1.0 - 2.0 * knee);
            return outputGain * d;
        }
    };

    /** A reverse line that, like the base's lines, reads silence for samples written before its last
        restart, and changes its window within the room reserved for it. */
    struct ReverseLine : ReverseDelayLine<double>
    {
        ReverseLine();

        void write (double x);
        /** The sample its delay behind the write position, read forwards: the feedback. */
        double delayed() const;
        /** The faded backwards read: the output. */
        double reversed() const;
        /** A window of twice `samples` within the buffer; a new window starts silent. */
        void setWindow (int samples);
        void restart();

        int written = 0;

    private:
        bool isFresh (int index) const;
    };

    explicit LabDelay (const String& name = String ("Lab Delay"));

    void applyParameter (int index, float value) override;
    bool interceptParameter (int index, float value) override;
    void updateTailLength() override;
    void delaySamplesChanged (int samples) override;

    /** The pitch modulation's full swing in samples at the running rate (177 at 44.1 kHz). */
    int getPitchScale() const { return pitchScale; }
    int getFadeExponent() const { return reverseLeft.windowExponent; }
    bool isReversed() const { return reversed; }
    double getPingPongInputFactor() const { return pingPongInput; }

    Clipper clipperLeft, clipperRight;
    VicanekFilter<double> highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    VicanekFilter<double> peak1Left, peak1Right, peak2Left, peak2Right;
    VicanekFilter<double> sidechainHighPass;
    SmoothedLfo pitchLeft, pitchRight;
    SmoothedLfo amplitudeLeft, amplitudeRight;
    Compressor<double> ducker;
    ReverseLine reverseLeft, reverseRight;
    LFOWithSampleAndHold<double> flutterLeft, flutterRight;
    double pitchDepth = 0.0;
    double crossLeftToRight = 0.0;
    double crossRightToLeft = 0.0;
    double stereoOffsetMs = 0.0;
    double pingPongInput = 1.0;
    double spread = 0.5;

    /** The longest offset "Stereo Delay Time Deviation" adds to a line. */
    static constexpr double longestDeviationMs = 15.0;

    /** At rest after half a second of input and output within the inaudible level (QuietCount)
        with what its lines can still play back (through the wet level, up to ten times louder if it
        is raised later) within it too and the ducker's side chain below its threshold: while an
        owner skips it, the lines and filters keep what is left and every modulator and the ducker's
        release move on as processing would. Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    static constexpr double restHoldSeconds = 0.5;

protected:
    void onSilenceSkipped (int numSamples) override;
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    struct Channel;

    void applyChannelDelay (int channel, int nominalSamples);
    void applyTimes();
    void applyFlutterDepth (float value);
    void reserveReverseLines();
    void runMono (const double* input, double* output, int numSamples);
    Channel channel (int index);
    template <bool Stereo>
    void runStereo (const double* inLeft, const double* inRight, double* left, double* right, int numSamples);

    DummyFeedbackProcessor& feedbackProcessor;
    int pitchScale = 177;
    bool reversed = false;
    QuietCount quiet;       // audio thread; a reset restarts it
    bool ranStereo = false; // the last block ran both channels' modulators
};

} // namespace Norvex
