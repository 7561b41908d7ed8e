/*
 * Drives the hall reverb sample by sample and checks its line lengths, taps, gains, decay, silence
 * and stability. Tests feed tick() and then read outputLeft() and outputRight(), or look straight
 * at the hall's members. An impulse response starts from whatever the hall still holds, so a hall
 * that is used twice is reset in between. The decay tests join both sides into one energy curve
 * and take a single reverberation time from it. Noise comes from generators with fixed seeds, so a
 * failing run can be repeated.
 */
#include "ReverbTestSignals.h"
#include "dsp/reverbs/GriesingerHallReverb.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;
using Hall = GriesingerHallReverb<double>;
using Chain = NestedAllPassFilterChain<double>;
using corvane::test::AllocationCounter;

struct StereoResponse
{
    std::vector<double> left, right;
};

/** The tank's outputs for `n` samples with an impulse at the start of the chosen inputs. */
StereoResponse impulseResponse (Hall& hall, size_t n, double leftIn = 1.0, double rightIn = 1.0)
{
    StereoResponse r { std::vector<double> (n), std::vector<double> (n) };
    for (size_t i = 0; i < n; ++i)
    {
        // The impulse lasts for tick 0 only. The outputs are read after the tick, so index 0
        // already holds whatever the impulse reaches at once.
        hall.tick (i == 0 ? leftIn : 0.0, i == 0 ? rightIn : 0.0);
        r.left[i] = hall.outputLeft();
        r.right[i] = hall.outputRight();
    }
    return r;
}

// Squares of both sides are summed per sample before the fit, so the result is one decay time for
// the stereo output as a whole. Opposite signs on the two sides cannot cancel as they would in a
// mono sum.
double rt60 (const StereoResponse& r, double rate)
{
    std::vector<double> energy (r.left.size());
    for (size_t i = 0; i < energy.size(); ++i)
        energy[i] = r.left[i] * r.left[i] + r.right[i] * r.right[i];
    return corvane::test::schroederT30 (energy, rate);
}

std::unique_ptr<Hall> hallWithTime (double time, float rate = 44100.0f)
{
    auto hall = std::make_unique<Hall>();
    hall->setSampleRate (rate);
    hall->setTime (time);
    return hall;
}

// The cast is to a reference, so an element that is not built on the comb filter throws
// std::bad_cast and fails the test instead of yielding a meaningless length.
int lineDelay (Chain& chain, int element)
{
    return dynamic_cast<BaseCombFilter<double>&> (*chain.getElement (element)).line.initialDelay;
}

TEST (GriesingerHallReverb, LineLengthsFollowTheDesignAt44100)
{
    Hall hall;
    const int left[] = { 3, 1364, 445, 2032 }, right[] = { 2, 1887, 647, 21 };
    DelayLine<double>* leftLines[] = { &hall.tankLeft1, &hall.tankLeft2, &hall.tankLeft3, &hall.tankLeft4 };
    DelayLine<double>* rightLines[] = { &hall.tankRight1, &hall.tankRight2, &hall.tankRight3, &hall.tankRight4 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (leftLines[i]->initialDelay, left[i]) << i;
        EXPECT_EQ (rightLines[i]->initialDelay, right[i]) << i;
    }
    EXPECT_EQ (hall.allPassLeft1.line.initialDelay, 309);
    EXPECT_EQ (hall.allPassLeft2.line.initialDelay, 507);
    EXPECT_EQ (hall.allPassRight1.line.initialDelay, 265);
    EXPECT_EQ (hall.allPassRight2.line.initialDelay, 426);
    EXPECT_EQ (hall.preDelayLeft.initialDelay, 441);
    EXPECT_EQ (hall.inputFilterLeft.line.initialDelay, 1);

    // Chains C and D: outer, second, modulated, feed-forward comb, centre.
    struct ModulatedCase
    {
        Chain* chain;
        // The modulated line has to hold the base delay plus the full excursion: 1567 + 157 = 1724
        // for chain C and 1877 + 7 = 1884 for chain D.
        int base, excursion, line;
    } cases[] = { { &hall.chainC, 1567, 157, 1724 }, { &hall.chainD, 1877, 7, 1884 } };
    for (auto& c : cases)
    {
        // Elements 2 and 3 are fetched below, so a wrong element count has to stop the test here.
        ASSERT_EQ (c.chain->getNumElements(), 5);
        auto& modulated = dynamic_cast<Chain::ModulatedAllPassElement&> (*c.chain->getElement (2));
        EXPECT_EQ (modulated.baseDelay, c.base);
        EXPECT_EQ (modulated.excursion, c.excursion);
        EXPECT_EQ (modulated.line.initialDelay, c.line);
        EXPECT_EQ (lineDelay (*c.chain, 3), 1);
        EXPECT_DOUBLE_EQ (modulated.modulator.getNextValue(), -0.5);
    }
    EXPECT_EQ (lineDelay (hall.chainA, 0), 791);
    EXPECT_EQ (lineDelay (hall.chainA, 1), 2513);
    EXPECT_EQ (hall.chainA.getNumElements(), 3);
}

TEST (GriesingerHallReverb, OutputTapsFollowTheRateAndComeBack)
{
    const int at44100[] = { 356, 604, 807, 403, 10, 31, 46, 51, 248, 2031 };
    // These counts cannot be had by rescaling the whole numbers above: 356 * 48000 / 44100 is
    // 387.5 and gives 388, while 403 gives 438.6 and yet 438 is expected. Each rate needs its own
    // derivation from the unrounded design.
    const int at48000[] = { 388, 658, 879, 438, 11, 33, 50, 56, 270, 2211 };
    Hall hall;
    const int firstLine2 = hall.tankLeft2.initialDelay;
    for (int i = 0; i < Hall::numOutputTaps; ++i)
        EXPECT_EQ (hall.taps[i], at44100[i]) << i;
    hall.setSampleRate (48000.0f);
    for (int i = 0; i < Hall::numOutputTaps; ++i)
        EXPECT_EQ (hall.taps[i], at48000[i]) << i;
    EXPECT_EQ (hall.tankLeft2.initialDelay, 1485);
    // Going back must restore the first counts exactly, so rounding at one rate may not leak into
    // the next.
    hall.setSampleRate (44100.0f);
    for (int i = 0; i < Hall::numOutputTaps; ++i)
        EXPECT_EQ (hall.taps[i], at44100[i]) << i;
    EXPECT_EQ (hall.tankLeft2.initialDelay, firstLine2);
}

TEST (GriesingerHallReverb, TimeSetsTheCrossFeedGainAndPreDelayStaysInItsRoom)
{
    Hall hall;
    // A new hall has a factor that neither end of setTime() gives: the time runs from 1.0 at 0 to
    // 3.4 at 1.
    EXPECT_DOUBLE_EQ (hall.decayFactor, 0.344);
    hall.setTime (0.0);
    EXPECT_DOUBLE_EQ (hall.decayFactor, 1.0);
    hall.setTime (1.0);
    // The expected value is the float 3.4f widened to double. It differs from the double 3.4 by
    // about 1e-7, far more than EXPECT_DOUBLE_EQ accepts.
    EXPECT_DOUBLE_EQ (hall.decayFactor, (double) 3.4f);

    const struct
    {
        double ms;
        // At 44.1 kHz, 5 ms is 220.5 samples and becomes 221. 200 ms is 8820 samples and is the
        // ceiling, so 1000 ms gives the same count, and a negative time gives 0.
        int samples;
    } preDelays[] = { { 0.0, 0 }, { 5.0, 221 }, { 200.0, 8820 }, { 1000.0, 8820 }, { -3.0, 0 } };
    for (auto& p : preDelays)
    {
        // Even the longest pre-delay must fit into memory the lines already own, because setting
        // it may not allocate.
        EXPECT_EQ (AllocationCounter::countOnThisThread ([&] { hall.setPreDelay (p.ms); }), 0) << p.ms;
        EXPECT_EQ (hall.preDelayLeft.initialDelay, p.samples) << p.ms;
        EXPECT_EQ (hall.preDelayRight.initialDelay, p.samples) << p.ms;
    }
}

TEST (GriesingerHallReverb, ResetLeavesExactSilence)
{
    auto hall = hallWithTime (1.0);
    std::mt19937 generator (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int i = 0; i < 20000; ++i)
        hall->tick (noise (generator), noise (generator));
    hall->reset();
    for (int i = 0; i < 1000; ++i)
    {
        hall->tick (0.0, 0.0);
        // Compared exactly, not with a tolerance: after a reset no remainder of the noise may be
        // left in the parts these ticks read.
        ASSERT_EQ (hall->outputLeft(), 0.0) << i;
        ASSERT_EQ (hall->outputRight(), 0.0) << i;
    }
}

TEST (GriesingerHallReverb, TheRightInputReachesTheLeftOutputOnlyThroughTheCrossFeed)
{
    Hall hall;
    // Set directly, because a time of 0 still gives a factor of 1.0. With the cross-feed at zero
    // the left output must be exactly zero for an impulse on the right.
    hall.decayFactor = 0.0;
    auto cut = impulseResponse (hall, 20000, 0.0, 1.0);
    EXPECT_TRUE (std::all_of (cut.left.begin(), cut.left.end(), [] (double v) { return v == 0.0; }));
    // The right side has to carry energy, otherwise a hall that gives no sound at all would pass
    // the check above.
    EXPECT_GT (corvane::test::stereoStatistics (cut.left, cut.right).rightEnergy, 0.01);

    // The reset removes the first impulse's tail, so energy found on the left can only come from
    // the second impulse through the restored cross-feed.
    hall.reset();
    hall.setTime (0.5);
    auto fed = impulseResponse (hall, 20000, 0.0, 1.0);
    EXPECT_GT (corvane::test::stereoStatistics (fed.left, fed.right).leftEnergy, 1e-3);
}

TEST (GriesingerHallReverb, AlternativeOutputsReadTheirOwnTaps)
{
    auto plain = hallWithTime (0.5), alternative = hallWithTime (0.5);
    alternative->alternativeOutputs = true;
    auto a = impulseResponse (*plain, 8000), b = impulseResponse (*alternative, 8000);
    EXPECT_NE (a.left, b.left);
    EXPECT_NE (a.right, b.right);
    // The newest sample of left tank line 2: the value written on the previous tick.
    alternative->reset();
    for (int i = 0; i < 4000; ++i)
        alternative->tick (i == 0 ? 1.0 : 0.0, 0.0);
    const double line2Newest = alternative->tankLeft2.getTap (1);
    // Rebuilt by hand from the state after the last tick. At 44.1 kHz taps 7, 8 and 9 are 51, 248
    // and 2031, each inside its line of 445, 647 and 2032 samples. No tick may come between this
    // sum and outputRight(), or the two would read different states.
    const double expected = 0.438 * readDelayLine (alternative->tankLeft3, alternative->taps[7]) + 0.938 * line2Newest
                            - 0.438 * readDelayLine (alternative->tankRight3, alternative->taps[8])
                            + 0.125 * readDelayLine (alternative->tankLeft4, alternative->taps[9]);
    EXPECT_DOUBLE_EQ (alternative->outputRight(), expected);
}

TEST (GriesingerHallReverb, DecayRisesWithTimeAndTheSidesAreDecorrelated)
{
    constexpr double rate = 44100.0;
    const double times[] = { 0.0, 0.5, 1.0 };
    // Starting from 0, the first comparison accepts any positive time. After the loop, previous
    // holds the decay at time 1.0 and first the one at time 0.0.
    double previous = 0.0, first = 0.0;
    for (double time : times)
    {
        auto hall = hallWithTime (time);
        const auto response = impulseResponse (*hall, (size_t) (20.0 * rate));
        const double t = rt60 (response, rate);
        ASSERT_GT (t, 0.0) << time;
        EXPECT_GT (t, previous) << time;
        if (time == 0.0)
            first = t;
        previous = t;
        EXPECT_LT (std::abs (corvane::test::stereoStatistics (response.left, response.right).correlation), 0.1) << time;
    }
    EXPECT_GE (previous, 3.0 * first);
}

TEST (GriesingerHallReverb, LongFullScaleNoiseStaysBoundedAndDiesAway)
{
    constexpr int rate = 44100;
    auto hall = hallWithTime (1.0);
    std::mt19937 generator (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double peak = 0.0;
    for (int i = 0; i < 120 * rate; ++i)
    {
        hall->tick (noise (generator), noise (generator));
        peak = std::max ({ peak, std::abs (hall->outputLeft()), std::abs (hall->outputRight()) });
    }
    ASSERT_TRUE (std::isfinite (peak));
    EXPECT_LT (peak, 4.0);

    // Infinity lets the first silent second pass, and each later one is held against the second
    // before it.
    double previousEnergy = INFINITY;
    for (int second = 0; second < 60; ++second)
    {
        double energy = 0.0;
        for (int i = 0; i < rate; ++i)
        {
            hall->tick (0.0, 0.0);
            const double l = hall->outputLeft(), r = hall->outputRight();
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            ASSERT_LT (std::max (std::abs (l), std::abs (r)), 4.0);
            energy += l * l + r * r;
        }
        // Once the tail has practically vanished, two seconds can both sum to zero, and zero is
        // not less than zero. The strict fall is therefore asked only above this floor.
        if (energy > 1e-200)
        {
            EXPECT_LT (energy, previousEnergy) << second;
        }
        previousEnergy = energy;
    }
    EXPECT_LT (previousEnergy, 1e-6);
}

/** The voicing the plug-in gives its halls, single-precision constants used as doubles. */
Hall::Voicing rackVoicing (const Hall& hall)
{
    auto f = [] (float v) { return static_cast<double> (v); };
    // Starts from the hall's own voicing, so fields not set below keep their built values, such as
    // the comb gains and the gain of plainOuter.
    auto v = hall.getVoicing();
    // The input pair still sums to one, 0.01 + 0.99, as the built pair does with 0.188 + 0.812.
    // The mix pair does too, 0.312 + 0.688.
    v.inputFeedback = f (0.01f);
    v.inputGain = f (0.99f);
    v.mixGain = f (0.312f);
    v.mixFeedback = f (0.688f);
    v.tankAllPass1.gain = f (-0.375f);
    v.tankAllPass2 = { f (-0.312f), f (0.88f) };
    v.plainOuter.delayedGain = f (0.84f);
    v.plainInner = { f (-0.25f), f (0.938f) };
    v.modulatedOuter = { f (-0.406f), f (0.84f) };
    v.modulatedSecond = { f (-0.25f), f (0.938f) };
    v.modulated = { f (-0.25f), f (0.938f) };
    v.modulationDepth = f (0.311f);
    v.modulationRate = f (0.351f);
    v.alternativeOutputs = false;
    return v;
}

TEST (GriesingerHallReverb, AVoicingReachesBothHalvesAndReadsBackAsItself)
{
    Hall hall;
    const auto built = hall.getVoicing();
    EXPECT_EQ (built.inputFeedback, 0.188);
    EXPECT_EQ (built.inputGain, 0.812);
    EXPECT_EQ (built.mixGain, 0.688);
    EXPECT_EQ (built.plainOuter.gain, 0.406);
    EXPECT_EQ (built.modulated.delayedGain, 0.938);
    EXPECT_EQ (built.combGain[1], 0.812);
    EXPECT_EQ (built.modulationRate, 0.1);

    const auto voiced = rackVoicing (hall);
    hall.setVoicing (voiced);
    const auto back = hall.getVoicing();
    EXPECT_EQ (back.tankAllPass2.delayedGain, voiced.tankAllPass2.delayedGain);
    EXPECT_EQ (back.modulatedOuter.gain, voiced.modulatedOuter.gain);
    EXPECT_EQ (back.modulationRate, voiced.modulationRate);
    // Left and right parts, and the two chains of a kind, are separate objects, so the right side
    // and chains B and D are looked at here. A voicing that reached one half only would fail.
    EXPECT_EQ (hall.allPassRight2.delayedGain, voiced.tankAllPass2.delayedGain);
    EXPECT_EQ (hall.inputFilterRight.gain, voiced.inputFeedback);
    EXPECT_EQ (hall.mixLowPassRight.b, voiced.mixFeedback);
    auto& modulatedD = dynamic_cast<Chain::ModulatedAllPassElement&> (*hall.chainD.getElement (2));
    EXPECT_EQ (modulatedD.gain, voiced.modulated.gain);
    EXPECT_EQ (modulatedD.modulator.depth, voiced.modulationDepth);
    // The modulator stores its step per sample, the rate divided by the sample rate: 0.351 / 44100
    // is about 7.96e-6. The quotient is computed, hence the small tolerance.
    EXPECT_NEAR (modulatedD.modulator.increment, 0.351f / 44100.0, 1e-15);
    EXPECT_EQ (dynamic_cast<AllPassFilter<double>&> (*hall.chainB.getElement (1)).gain, voiced.plainInner.gain);

    // Writing back what was read changes nothing that is heard.
    auto plain = hallWithTime (0.5), rewritten = hallWithTime (0.5);
    rewritten->setVoicing (rewritten->getVoicing());
    const auto a = impulseResponse (*plain, 4000), b = impulseResponse (*rewritten, 4000);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (GriesingerHallReverb, WithTheRackVoicingTheTailIsLongAndBounded)
{
    auto hall = hallWithTime (1.0);
    hall->setVoicing (rackVoicing (*hall));
    const double t = rt60 (impulseResponse (*hall, 30 * 44100), 44100.0);
    EXPECT_GT (t, 6.0);
    EXPECT_LT (t, 15.0);

    hall->reset();
    std::mt19937 generator (5);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double peak = 0.0, lastSecond = 0.0;
    for (int i = 0; i < 60 * 44100; ++i)
    {
        // Thirty seconds of noise are followed by thirty of silence, and only the last second is
        // summed. With a decay time below 15 s, the 29 s before it lower the tail by more than 116
        // dB.
        const bool driven = i < 30 * 44100;
        hall->tick (driven ? noise (generator) : 0.0, driven ? noise (generator) : 0.0);
        const double l = hall->outputLeft(), r = hall->outputRight();
        peak = std::max ({ peak, std::abs (l), std::abs (r) });
        if (i >= 59 * 44100)
            lastSecond += l * l + r * r;
    }
    EXPECT_LT (peak, 4.0);
    EXPECT_LT (lastSecond, 1e-3);
}

TEST (GriesingerHallReverb, TicksAllocateNothing)
{
    auto hall = hallWithTime (1.0);
    // The outputs are summed and the sum is checked afterwards, so reading them is part of what is
    // counted and their values are used.
    double sum = 0.0;
    const int allocations = AllocationCounter::countOnThisThread (
        [&]
        {
            for (int i = 0; i < 4096; ++i)
            {
                hall->tick (i == 0 ? 1.0 : 0.0, 0.0);
                sum += hall->outputLeft() + hall->outputRight();
            }
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (std::isfinite (sum));
}

} // namespace
