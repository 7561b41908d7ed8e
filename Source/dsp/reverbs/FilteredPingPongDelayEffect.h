#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/BaseMultichannelDelayEffect.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/**
    Two-line delay whose repeats are read at a position swept by a modulator and pass a low-pass and
    a high-pass filter before they are mixed with the dry signal. With "Ping Pong" on the lines feed
    each other, so repeats alternate between left and right. What recirculates is the plain line
    output: modulation and filtering colour only what is heard.

    Parameters after the base's: 8 "HPF Frequency" (10 .. 10000 Hz), 9 "LPF Frequency" (500 ..
    22000 Hz), 10 "Ping Pong", 11 "Modulation Rate" (0.1 .. 10 Hz), 12 "Modulation Depth",
    13 "Modulation Type" (sine, square, rising ramp, falling ramp, triangle).

    At "Feedback" 1.0 the loop is lossless and keeps adding input, so a tone at a loop resonance
    would grow without end: recirculated values pass a soft limit, the identity up to 4 in magnitude
    and smoothly bounded by 8.
*/
template <typename T, template <typename> class Line>
class FilteredPingPongDelayEffect : public BaseMultichannelDelayEffect<T, 2, Line>
{
public:
    using Base = BaseMultichannelDelayEffect<T, 2, Line>;

    using enum BlockParameters::PingPongDelay::Parameters;
    using Parameters = BlockParameters::PingPongDelay::Parameters;

    explicit FilteredPingPongDelayEffect (const String& name);

    void applyParameter (int index, float value) override;

    /** The identity up to |4|, then 4 + 4 tanh((|x| - 4) / 4) with the sign of x: continuous in
        value and slope, never reaching 8. */
    static T limitRecirculation (T x);

    bool isPingPong() const { return routeMono == &FilteredPingPongDelayEffect::routeMonoCrossed; }

    /** Whether the lines the last processing ran hold nothing above floor in magnitude. */
    bool linesHoldNothingAbove (double floor) const;

    /** At rest once its input and output have stayed within the inaudible level for a tenth of a
        second (QuietCount; the filters hold no more) and the lines the last blocks ran hold nothing
        that the wet level makes louder than it: while an owner skips it, the lines and filters keep
        what is left and the modulators move on as processing would. Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override;
    static constexpr double restHoldSeconds = 0.1;

    VicanekFilter<T> highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    QuadratureLFO<T> modulatorLeft, modulatorRight;
    double modulationDepth = 0.0;
    int excursion = 9;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onReset() override;
    // Resting on silence: the modulators the last processing ran move on as it would have moved
    // them; the filters and the lines (contents and positions) stay.
    void onSilenceSkipped (int numSamples) override;

    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    void routeMonoCrossed (const double* input, double* left, double* right, int numSamples);
    void routeMonoParallel (const double* input, double* left, double* right, int numSamples);
    void routeStereoCrossed (const double* inLeft, const double* inRight, double* left, double* right, int numSamples);
    void routeStereoParallel (const double* inLeft, const double* inRight, double* left, double* right, int numSamples);

    /** One block through both lines: crossed or parallel feedback; the right line takes the right
        input unless a mono input feeds only the left line of the crossed routing. */
    template <bool Crossed, bool RightTakesInput>
    void runLines (const double* inLeft, const double* inRight, double* left, double* right, int numSamples);

    /** Blocks run in pieces of this many samples: the line reads of a piece first, then its filters. */
    static constexpr int pieceLength = 32;

    /** The line's repeat read at the modulated position (before the filters). */
    __attribute__ ((always_inline)) inline static T modulatedRead (typename Base::ChannelLine& line,
                                                                   QuadratureLFO<T>& modulator, double depth,
                                                                   double excursionSamples);

    /** The repeats as heard: low-pass, then high-pass, over a piece of line reads, mixed with the
        input. The sections run on local copies, so their state stays in registers over the piece. */
    static void hearRepeats (const T* inputs, double* output, const T* reads, int n, VicanekFilter<T>& lowPass,
                             VicanekFilter<T>& highPass, double dry, double wet);

    // The excursion as last set and its rate, and the excursion the last rate change gave (-1: none):
    // each rate takes it from the one set, so going back to that rate gives it again.
    int originExcursion = 9;
    float originRate = 44100.0f;
    int convertedExcursion = -1;

    QuietCount quiet;          // audio thread; a reset restarts it
    bool ranBothLines = false; // by the last block (the mono processing runs only the left line)

    void (FilteredPingPongDelayEffect::*routeMono) (const double*, double*, double*, int) = nullptr;
    void (FilteredPingPongDelayEffect::*routeStereo) (const double*, const double*, double*, double*, int) = nullptr;
};

extern template class FilteredPingPongDelayEffect<double, DelayLine>;

} // namespace Norvex
