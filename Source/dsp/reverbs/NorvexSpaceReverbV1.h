#pragma once

#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/LineWrites.h"
#include "dsp/reverbs/NestedAllPassFilterChain.h"
#include "dsp/reverbs/OnePoleFilters.h"
#include "dsp/reverbs/ShimmerShifter.h"
#include "dsp/reverbs/TankParts.h"
#include "framework/dsp/DelayLineTiming.h"

namespace Norvex
{

/**
    The shimmer tank: a figure-of-eight of two halves, each taking one channel through a pre-delay
    and an input filter, damping, a 40 Hz DC blocker, two all-passes, four lines and two nested
    all-pass chains, with a pitch shifter whose output re-enters the half beside the unshifted
    signal. The design is given at 34125 Hz and kept in milliseconds.

    With a short shimmer window, strong shimmer and high regeneration the loop gain exceeds 1. A level
    control on the cross-feed keeps those settings bounded without clipping the tone: it follows the
    peak of the network's input and the peak of the cross-feed, and when the cross-feed would rise
    above `loopLevelPerInput` times the input's peak, both halves are turned down by the same slowly
    moving gain. Below the longest time the input's peak falls by 3 dB per second after the input
    stops, so a tail that would grow dies away all the same; at the longest time it holds, so the tail
    may sustain, at a bounded level. Where the cross-feed stays below that level (every setting whose
    loop gain is below 1, from an impulse) the gain is exactly 1 and the network sounds as without it.
    After the control, each value still passes a soft limit that is the identity up to 4 and bounded
    by 8, for inputs far beyond full scale.

    The owner runs the early reflections, then processSample, then reads the two outputs. Buffers are
    allocated when the network is built or the rate changes (pre-delays with room for 200 ms, shifters
    for a 2000 ms window); settings only move positions inside that room.
*/
template <typename T>
class NorvexSpaceReverbV1
{
public:
    /** The input filter: a one-sample feedback comb whose gain is the feedback coefficient. */
    using InputFilter = TankInputFilter<T>;

    static constexpr double designRate = TankDesign::rate;
    static constexpr double maximumPreDelayMs = TankDesign::maximumPreDelayMs;
    static constexpr int numOutputTaps = TankDesign::numOutputTaps;
    static constexpr double crossFeedLinearLimit = 4.0;
    static constexpr double crossFeedBound = 8.0;
    // Highest cross-feed peak per unit of input peak before the level control turns the loop down.
    static constexpr double loopLevelPerInput = 1.0;
    // How fast the input's peak falls once the input stops, below the longest time (dB per second).
    static constexpr double inputPeakFallDbPerSecond = 3.0;
    // Time constants of the cross-feed's peak falling back and of the gain gliding, in seconds.
    static constexpr double loopPeakRelease = 0.1;
    static constexpr double loopGainGlideSeconds = 0.01;

    NorvexSpaceReverbV1();

    /** One tank step (the early reflections are the owner's). */
    void processSample (T left, T right);
    T getLeftOutput();
    T getRightOutput();

    /** Early reflections of one channel through its low-pass; the owner scales them. */
    T processEarlyLeft (T x) { return earlyFilterLeft.processSample (earlyLeft.processSample (x)); }
    T processEarlyRight (T x) { return earlyFilterRight.processSample (earlyRight.processSample (x)); }

    void reset();
    /** Whether the tank's lines and what the shifters can still read hold nothing above floor in
        magnitude (the early reflections read only the owner's input). */
    bool holdsNothingAbove (double floor) const;
    /** The modulators, the shifters' sweeps and the level control move on as n samples of silence
        would move them; the lines and filters keep what they hold (what an owner resting on silence
        skips). */
    void moveOnOverSilence (int n);
    /** Lines keep their milliseconds, filters their corners, taps follow the rate, shifter windows
        keep their samples; then resets. */
    void setSampleRate (float newRate);

    // Settings
    void setPreDelay (double ms);
    void setBandwidth (double v);
    void setDamping (double v);
    void setDecay1 (double v);
    void setDecay2 (double v);
    void setDecay3 (double v);
    void setDecayDiffusion (double v);
    void setDiffusion1 (double v);
    void setDiffusion2 (double v);
    void setDefinition (double v);
    void setChorus1 (double v);
    void setChorus2 (double v);
    void setModulationDepth (double v);
    /** Modulation frequency in Hz; 0 holds the modulated delays where they are. */
    void setModulationSpeed (double hz);
    /** Shifter 1 takes `ms`, shifter 2 0.9 `ms`. */
    void setShimmerWindowMs (double ms);
    void setShimmerRate (double rate) { shifterLeft.rate = rate; }

    /** The identity up to |4|, then smoothly bounded by |8|. */
    static T limitCrossFeed (T x);

    /** At the longest time the input's peak holds, and the tail may sustain at a bounded level. */
    void setSustaining (bool shouldSustain) { sustaining = shouldSustain; }

    FractionalTappedDelayLine<T> earlyLeft, earlyRight;
    InputFilter inputFilterLeft, inputFilterRight;
    DelayLine<T> afterInputLeft, afterInputRight;
    OnePoleLowPass<T> dampingLeft { 0.688, 0.31200000000000006, T (0), 44100.0f },
        dampingRight { 0.688, 0.31200000000000006, T (0), 44100.0f };
    OnePoleLowPass<T> feedbackLowPassLeft { 0.125, 0.875, T (0), 44100.0f },
        feedbackLowPassRight { 0.125, 0.875, T (0), 44100.0f };
    DcBlocker<T> dcBlockerLeft = DcBlocker<T>::withCorner (40.0);
    DcBlocker<T> dcBlockerRight = DcBlocker<T>::withCorner (40.0);
    DelayLine<T> preDelayLeft, preDelayRight;
    DelayLine<T> lineL1, lineL2, lineL3, lineL4;
    DelayLine<T> lineR1, lineR2, lineR3, lineR4;
    OnePoleLowPass<T> earlyFilterLeft, earlyFilterRight;
    AllPassFilter<T> allPass1, allPass2, allPass3, allPass4;
    NestedAllPassFilterChain<T> chain1, chain2, chain3, chain4;
    ShimmerShifter<T> shifterLeft, shifterRight;
    double earlyReflectionLevel = 0.0;
    double regeneration = 0.344;
    double shimmerLevel = static_cast<double> (0.15f);
    double outputTaps[numOutputTaps] = {};
    int outputTapSet = 0;
    double modulationSpeed = 0.1;
    float sampleRate = 44100.0f;
    // The level control's state: the peaks of the input and of the cross-feed, and the gain it sets.
    double inputPeak = 0.0;
    double loopPeak = 0.0;
    double loopGain = 1.0;

private:
    void updateTaps();
    void updateLevelControlRate();
    /** The gain that keeps the cross-feed pair within the input-relative ceiling. */
    double levelControlGain (T left, T right, T feedLeft, T feedRight);

    bool sustaining = false;
    double inputPeakFall = 1.0; // per-sample factors at the running rate
    double loopPeakFall = 1.0;
    double loopGainGlide = 0.0;

    DelayLine<T>* const rateLines[10] = { &preDelayLeft, &preDelayRight, &lineL1, &lineL2, &lineL3,
                                          &lineL4,       &lineR1,        &lineR2, &lineR3, &lineR4 };
    AllPassFilter<T>* const allPasses[4] = { &allPass1, &allPass2, &allPass3, &allPass4 };
    LineWrites tankWrites; // of the rate lines and all-passes above
    NestedAllPassFilterChain<T>* const chains[4] = { &chain1, &chain2, &chain3, &chain4 };
    OnePoleLowPass<T>* const onePoles[6] = { &dampingLeft,          &dampingRight,    &feedbackLowPassLeft,
                                             &feedbackLowPassRight, &earlyFilterLeft, &earlyFilterRight };
};

} // namespace Norvex
