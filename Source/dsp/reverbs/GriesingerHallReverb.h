#pragma once

#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/LineWrites.h"
#include "dsp/reverbs/NestedAllPassFilterChain.h"
#include "dsp/reverbs/OnePoleFilters.h"
#include "dsp/reverbs/TankParts.h"
#include "framework/dsp/DelayLineTiming.h"

namespace Norvex
{

/**
    The hall: a figure-of-eight tank whose two halves each take one input channel through a
    pre-delay and an input filter, run a shelving mix, two all-passes, four delay lines and two
    nested all-pass chains, and feed the other half with a gain set by the reverb time. The design is
    given at 34125 Hz and kept in milliseconds, so it holds its durations at any rate.

    Each half's cross-feed passes a 10 Hz DC blocker: the loop's gain at the lowest frequencies rises
    above 1 at long times, and the blocker keeps the tank bounded in every setting while leaving the
    audible band as it was.

    The owner calls tick once per sample and reads the two outputs after it. Every buffer is
    allocated when the hall is built or the rate changes (pre-delays with room for 200 ms); settings
    only move read positions inside that room.
*/
template <typename T>
class GriesingerHallReverb
{
public:
    /** The input filter: a one-sample feedback comb whose gain is the feedback coefficient. */
    using InputFilter = TankInputFilter<T>;

    /** The design's sample counts at its own rate. */
    static constexpr double designRate = TankDesign::rate;
    static constexpr double maximumPreDelayMs = TankDesign::maximumPreDelayMs;
    static constexpr int numOutputTaps = TankDesign::numOutputTaps;

    /** The coefficients an owner may voice, the same on both halves; chains A and B are the plain
        chains, C and D the modulated ones. */
    struct Voicing
    {
        struct AllPass
        {
            double gain, delayedGain;
        };

        double inputFeedback, inputGain;
        double mixGain, mixFeedback;
        AllPass tankAllPass1, tankAllPass2;
        AllPass plainOuter, plainInner;
        AllPass modulatedOuter, modulatedSecond, modulated;
        double modulationDepth, modulationRate;
        double combGain[2], combInputGain[2]; // chains C and D
        bool alternativeOutputs;
    };

    GriesingerHallReverb();

    /** The voicing as the left half (and chain C) holds it. */
    Voicing getVoicing() const;
    /** Writes a voicing into both halves; the modulators keep their phase. */
    void setVoicing (const Voicing& voicing);

    /** Advances the tank by one sample. */
    void tick (T left, T right);
    T outputLeft();
    T outputRight();

    /** Both pre-delay lines take `ms`, limited to the 200 ms they were built for. */
    void setPreDelay (double ms);

    /** Decay factor 1 + 2.4 * value (single precision), value being the normalised time 0 .. 1. */
    void setTime (double value);

    void reset();

    /** What n samples of silence move on in a hall whose owner rests: the modulated chains'
        modulators, exactly as processing would; lines and filters keep what they hold. */
    void moveOnOverSilence (int n);

    /** Lines keep their milliseconds, filters their corners, taps follow the rate; then resets. */
    void setSampleRate (float newRate);

    // Settings an owner may tune directly.
    InputFilter inputFilterLeft, inputFilterRight;
    OnePoleLowPass<T> shelfLeft { 0.125, 0.875, T (0), 44100.0f }, shelfRight { 0.125, 0.875, T (0), 44100.0f };
    OnePoleLowPass<T> mixLowPassLeft { 0.688, 0.312, T (0), 44100.0f },
        mixLowPassRight { 0.688, 0.312, T (0), 44100.0f };
    DcBlocker<T> crossFeedBlockerLeft = DcBlocker<T>::withCorner (10.0);
    DcBlocker<T> crossFeedBlockerRight = DcBlocker<T>::withCorner (10.0);
    AllPassFilter<T> allPassLeft1, allPassLeft2, allPassRight1, allPassRight2;
    NestedAllPassFilterChain<T> chainA, chainB, chainC, chainD;
    double decayFactor = 0.344;
    bool alternativeOutputs = false; // clear: the two-tap outputs

    // The owner mixes the outputs with these; the hall itself only holds them.
    double dryGain = 0.0;
    double wetGain = 2.0;
    double earlyReflectionLevel = 0.0;
    FractionalTappedDelayLine<T> earlyLeft, earlyRight;
    OnePoleLowPass<T> earlyFilterLeft, earlyFilterRight;

    DelayLine<T> preDelayLeft, preDelayRight;
    DelayLine<T> unitDelayLeft, unitDelayRight;
    DelayLine<T> tankLeft1, tankLeft2, tankLeft3, tankLeft4;
    DelayLine<T> tankRight1, tankRight2, tankRight3, tankRight4;
    int taps[numOutputTaps] = {};
    double preDelayMs = 10.0;
    float sampleRate = 44100.0f;

private:
    void updateTaps();

    DelayLine<T>* const lines[12] = { &preDelayLeft, &preDelayRight, &unitDelayLeft, &unitDelayRight,
                                      &tankLeft1,    &tankLeft2,     &tankLeft3,     &tankLeft4,
                                      &tankRight1,   &tankRight2,    &tankRight3,    &tankRight4 };
    AllPassFilter<T>* const allPasses[4] = { &allPassLeft1, &allPassLeft2, &allPassRight1, &allPassRight2 };
    NestedAllPassFilterChain<T>* const chains[4] = { &chainA, &chainB, &chainC, &chainD };
    T endLeft = T (0), endRight = T (0);
    LineWrites tankWrites; // of the lines and all-passes above
};

} // namespace Norvex
