/*
 * Checks two plate reverbs that share the same tap layout: the long plate, run through its block
 * functions, and the plain plate, run one tick at a time. Small helpers build a wet-only long
 * plate and feed it signals, and the tests then inspect either the output or the delay lines and
 * coefficients themselves. Lengths are held as times and turned into samples from the rate and
 * size, so many checks change one of these and compare the new counts. Other tests measure decay,
 * balance between the sides, silence after a reset and heap allocations.
 */
#include "ReverbTestSignals.h"
#include "dsp/reverbs/DattorroReverb.h"
#include "dsp/reverbs/PlateReverb.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;
using LongPlate = DattorroReverb<double>;
using corvane::test::AllocationCounter;

// Processing entry points are protected; the owner reaches them through the processor's dispatch.
void runMonoToStereo (LongPlate& reverb, const std::vector<double>& in, std::vector<double>& left,
                      std::vector<double>& right)
{
    // The layout is set before the matching block function runs. Input goes through in blocks of
    // up to 512: 3000 samples make five full blocks and one of 440. The reverb is not reset, so a
    // second call continues the tail of the first. assign reuses the vectors' capacity, so outputs
    // sized beforehand cause no allocation here.
    reverb.setChannelLayout (AudioProcessor::MonoToStereo);
    left.assign (in.size(), 0.0);
    right.assign (in.size(), 0.0);
    for (size_t start = 0; start < in.size(); start += 512)
    {
        const int n = (int) std::min<size_t> (512, in.size() - start);
        reverb.processDoubleLayout2 (in.data() + start, left.data() + start, right.data() + start, n);
    }
}

// Hands over the whole signal as one block, unlike the stereo helper, so comparing the two also
// covers different block sizes.
std::vector<double> runMono (LongPlate& reverb, const std::vector<double>& in)
{
    reverb.setChannelLayout (AudioProcessor::Mono);
    std::vector<double> out (in.size());
    reverb.processDoubleLayout0 (in.data(), out.data(), (int) in.size());
    return out;
}

// Needs a length of at least one, because the first sample is written without a check.
std::vector<double> impulse (size_t n)
{
    std::vector<double> x (n, 0.0);
    x[0] = 1.0;
    return x;
}

// With dry at 0 and wet at 1 the output holds the reverb alone, which the tests of silence and
// decay depend on.
std::unique_ptr<LongPlate> wetLongPlate (float rate)
{
    auto reverb = std::make_unique<LongPlate>();
    reverb->setSampleRate (rate);
    reverb->setParameter (LongPlate::DryGainKind, 0.0);
    reverb->setParameter (LongPlate::WetGainKind, 1.0);
    return reverb;
}

// Taps are fractional and are not rounded: the last is 4.06572 ms × 44.1 = 179.298252. Both plates
// must agree with the same list.
TEST (PlateTank, TapPositionsFollowTheDesignAtSizeOne)
{
    const double expected[] = {
        394.160067, 4406.887863, 2834.692875, 2957.682483, 2948.791923, 277.097499, 1579.603788,
        523.077156, 5374.50669,  1819.656405, 3960.864873, 3128.090175, 496.404594, 179.298252
    };
    LongPlate longPlate;
    PlateReverb plate;
    for (int i = 0; i < PlateTank::numOutputTaps; ++i)
    {
        EXPECT_NEAR (longPlate.taps.positions[i], expected[i], 1e-6) << i;
        EXPECT_NEAR (plate.taps.positions[i], expected[i], 1e-6) << i;
    }
}

TEST (DattorroReverb, StageLengthsAreTheDesignCountsAsMillisecondsTimesTheSize)
{
    LongPlate reverb;
    const int atSizeOne[] = { 9306, 7012, 24785, 18126, 44982, 117659, 60417, 173578 };
    for (int i = 0; i < LongPlate::numStages; ++i)
    {
        EXPECT_EQ (reverb.stages[i].line.initialDelay, atSizeOne[i]) << i;
        // The buffer must be longer than the delay, leaving at least one spare cell.
        EXPECT_GT (reverb.stages[i].line.length, atSizeOne[i]);
    }
    EXPECT_EQ (reverb.preDelay.initialDelay, 441);
    EXPECT_EQ (reverb.lineA.initialDelay, 6599);
    EXPECT_EQ (reverb.excursion, 24);

    // Size scales each length from its value at size one: 9306 × 0.1 = 930.6 becomes 931, and
    // 173578 × 0.1 becomes 17358. The change happens in memory already held.
    const int allocations =
        AllocationCounter::countOnThisThread ([&] { reverb.setParameter (LongPlate::SizeKind, 0.1); });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (reverb.stages[LongPlate::ID1].line.initialDelay, 931);
    EXPECT_EQ (reverb.stages[LongPlate::E2].line.initialDelay, 17358);
    EXPECT_NEAR (reverb.taps.positions[0], 39.4160067, 1e-6);
    EXPECT_EQ (reverb.excursion, 3);
    EXPECT_EQ (reverb.getParameter (LongPlate::SizeKind), 0.1);

    // Going back must restore the exact count. Scaling the current length instead of the base
    // would give 17358 × 10 = 173580.
    reverb.setSize (1.0);
    EXPECT_EQ (reverb.stages[LongPlate::E2].line.initialDelay, 173578);
}

TEST (DattorroReverb, EveryKindIsStoredAndApplied)
{
    struct Case
    {
        int kind;
        double value;
    };
    // The built values, the values the processor sets, and edge values.
    for (const Case c :
         { Case { 0, 0.0 }, Case { 0, 200.0 }, Case { 1, 0.5 }, Case { 2, 0.5 }, Case { 2, 1.0 }, Case { 2, 0.0 },
           Case { 3, 0.05 }, Case { 3, 0.5 }, Case { 3, 0.0 }, Case { 3, 1.0 }, Case { 4, 0.5 }, Case { 4, 0.0005 },
           Case { 5, 0.45 }, Case { 6, 0.5 }, Case { 7, 0.0 }, Case { 8, 0.25 }, Case { 9, 0.75 } })
    {
        // A new plate for each case keeps one setting from hiding the effect of another.
        LongPlate reverb;
        reverb.setParameter (c.kind, c.value);
        EXPECT_EQ (reverb.getParameter (c.kind), c.value) << c.kind;
        switch (c.kind)
        {
            // A pre-delay of 0 ms still leaves a delay of one sample; 200 ms × 44.1 gives 8820.
            case 0: EXPECT_EQ (reverb.preDelay.initialDelay, c.value > 0.0 ? 8820 : 1); break;
            case 2:
                EXPECT_EQ (reverb.bandwidthFilter.a, c.value);
                EXPECT_EQ (reverb.bandwidthFilter.b, 1.0 - c.value);
                // The early filters take a coefficient derived from the bandwidth: 0.5 gives 4.5 /
                // 5 = 0.9, while 0 and 1 map to themselves.
                EXPECT_DOUBLE_EQ (reverb.earlyFilterLeft.a, 9.0 * c.value / (8.0 * c.value + 1.0));
                EXPECT_DOUBLE_EQ (reverb.earlyFilterRight.a + reverb.earlyFilterRight.b, 1.0);
                break;
            case 3:
                // Decay also sets the diffusion of the last stages, as decay plus 0.15 held within
                // 0.25 to 0.5. Thus 0.05 gives 0.2 and is raised to 0.25, and 0.5 gives 0.65 and
                // is lowered to 0.5.
                EXPECT_EQ (reverb.stages[LongPlate::E1].coefficient, std::clamp (c.value + 0.15, 0.25, 0.5));
                EXPECT_EQ (reverb.stages[LongPlate::E2].coefficient, reverb.stages[LongPlate::E1].coefficient);
                break;
            case 4:
                // Damping works the opposite way to bandwidth: a higher value lowers a and raises
                // b.
                EXPECT_EQ (reverb.dampingLeft.a, 1.0 - c.value);
                EXPECT_EQ (reverb.dampingRight.b, c.value);
                break;
            case 5:
                EXPECT_EQ (reverb.stages[LongPlate::M1].coefficient, c.value);
                EXPECT_EQ (reverb.stages[LongPlate::M2].coefficient, c.value);
                break;
            case 6: EXPECT_EQ (reverb.stages[LongPlate::ID1].line.initialDelay, 4653); break;
            // Kinds 1, 7, 8 and 9 are checked only for being stored and read back.
            default: break;
        }
    }

    LongPlate reverb;
    // An unknown kind reads as 0 and setting one is ignored, on both sides of the valid range. The
    // values checked afterwards are those of a newly built plate.
    EXPECT_EQ (reverb.getParameter (10), 0.0);
    reverb.setParameter (10, 3.0); // not a kind: nothing changes
    reverb.setParameter (-1, 3.0);
    EXPECT_EQ (reverb.getParameter (LongPlate::PreDelayKind), 10.0);
    EXPECT_EQ (reverb.stages[LongPlate::E1].coefficient, 0.5); // decay 0.5 + 0.15 limited
    EXPECT_EQ (reverb.earlyFilterLeft.a, 0.12470798082478986);
}

TEST (DattorroReverb, WithoutModulationTheTankReadsOneSampleBehindTheModulatedStage)
{
    LongPlate reverb;
    reverb.setParameter (LongPlate::ModulationDepthKind, 0.0);
    const auto input = impulse (3000);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // The right input is half the left, so the two sides do not carry identical signals.
        reverb.tick (input[i], 0.5 * input[i]);
        for (auto [stage, line] : { std::pair { &reverb.stages[LongPlate::M1], &reverb.lineA },
                                    std::pair { &reverb.stages[LongPlate::M2], &reverb.lineC } })
        {
            const auto& m = stage->line;
            const auto& a = line;
            // Finds the cell written last, one behind the write position. Adding the length first
            // avoids a negative index: in a line of 8 with the write position at 0, (0 + 8 - 1) %
            // 8 = 7. With depth 0, what the modulated stage has just stored must equal what the
            // line after it has just stored.
            const double written = m.buffer[(m.writeIndex + m.length - 1) % m.length];
            ASSERT_EQ (a->buffer[(a->writeIndex + a->length - 1) % a->length], written) << i;
        }
    }
}

// Size 0.1 makes the lines short, so an excessive depth has the least room. Negative depth is
// included because it would push the read position the other way.
TEST (DattorroReverb, ModulatedReadsStayInsideTheLinesForAnyDepth)
{
    for (double depth : { 1e6, -1e6, 40000.0 })
    {
        auto reverb = wetLongPlate (44100.0f);
        reverb->setSize (0.1);
        reverb->setParameter (LongPlate::ModulationDepthKind, depth);
        std::vector<double> left, right;
        runMonoToStereo (*reverb, impulse (44100), left, right);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << depth << " at " << i;
    }
}

TEST (DattorroReverb, MonoIsTheSumOfMonoToStereo)
{
    auto stereo = wetLongPlate (44100.0f);
    auto mono = wetLongPlate (44100.0f);
    // Early reflections are turned up on both plates so that the sum rule covers them as well as
    // the tail.
    stereo->setParameter (LongPlate::EarlyReflectionLevelKind, 0.5);
    mono->setParameter (LongPlate::EarlyReflectionLevelKind, 0.5);
    const auto input = impulse (48000);
    std::vector<double> left, right;
    runMonoToStereo (*stereo, input, left, right);
    const auto sum = runMono (*mono, input);
    double peak = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        // Mono is the plain sum of the sides, not their average. The small tolerance allows for
        // rounding when the terms are added in another order.
        ASSERT_NEAR (sum[i], left[i] + right[i], 1e-12) << i;
        peak = std::max (peak, std::abs (sum[i]));
    }
    // Two silent outputs would also match, so a minimum peak is required.
    EXPECT_GT (peak, 0.01);
}

TEST (DattorroReverb, DecayTimeFollowsTheSizeAndTheSidesAreBalancedAndUncorrelated)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        double t30[2] = {};
        for (int s = 0; s < 2; ++s)
        {
            auto reverb = wetLongPlate (rate);
            reverb->setSize (s == 0 ? 1.0 : 0.5);
            // Sixty seconds leave room for the long decay at size 1, so the T30 estimate is not
            // cut short by the end of the signal.
            const auto input = impulse ((size_t) (rate * 60.0f));
            std::vector<double> left, right;
            runMonoToStereo (*reverb, input, left, right);
            std::vector<double> energy (left.size());
            // Adding the energy of both sides gives one decay curve that does not depend on how
            // sound is shared between them.
            for (size_t i = 0; i < left.size(); ++i)
                energy[i] = left[i] * left[i] + right[i] * right[i];
            t30[s] = corvane::test::schroederT30 (energy, rate);
            if (s == 0)
            {
                const auto stats = corvane::test::stereoStatistics (left, right);
                // Energies are compared, so the factor is 10 rather than 20; 2 dB allows a ratio
                // of about 1.58 between the sides.
                EXPECT_LT (std::abs (10.0 * std::log10 (stats.leftEnergy / stats.rightEnergy)), 2.0) << rate;
                EXPECT_LT (std::abs (stats.correlation), 0.1) << rate;
            }
        }
        // A T30 of zero or less means no usable decay was found. Stopping here also protects the
        // division below.
        ASSERT_GT (t30[0], 0.0) << rate;
        ASSERT_GT (t30[1], 0.0) << rate;
        std::printf ("LongPlate T30 at %.0f Hz: %.2f s at size 1, %.2f s at size 0.5\n", rate, t30[0], t30[1]);
        // Half the size halves the delays, so sound goes round the tank twice as often and should
        // fade in about half the time.
        EXPECT_NEAR (t30[1] / t30[0], 0.5, 0.05) << rate;
    }
}

TEST (DattorroReverb, ResetLeavesExactSilenceAndProcessingAllocatesNothing)
{
    auto reverb = wetLongPlate (48000.0f);
    reverb->setParameter (LongPlate::EarlyReflectionLevelKind, 0.5);
    std::vector<double> input (20000, 0.0);
    for (size_t i = 0; i < input.size(); i += 97)
        input[i] = 1.0;
    // Sized before counting starts, so the assign calls in the helper find enough capacity and the
    // count reflects the reverb itself.
    std::vector<double> left (input.size()), right (input.size());
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            runMonoToStereo (*reverb, input, left, right);
            // Lengths change while the lines are full of sound, and the plate then plays on, so
            // the reset has to clear what was stored under both sets of lengths.
            reverb->setParameter (LongPlate::PreDelayKind, 150.0);
            reverb->setParameter (LongPlate::SizeKind, 0.3);
            runMonoToStereo (*reverb, input, left, right);
            reverb->reset();
        });
    EXPECT_EQ (allocations, 0);
    // The vectors grow here, outside the counted block. At size 0.3 and 48 kHz the longest stage
    // is about 56700 samples, so 100000 samples of silence read past its whole length and would
    // bring out old sound. Exact zero is required, not merely a low level.
    runMonoToStereo (*reverb, std::vector<double> (100000, 0.0), left, right);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], 0.0) << i;
        ASSERT_EQ (right[i], 0.0) << i;
    }
}

// A program load resets every reverb; a plate that has not run since its last reset skips clearing
// its lines again, and must still play exactly as a fresh one.
TEST (DattorroReverb, ResetsWithoutPlayingInBetweenPlayAsAFreshPlate)
{
    std::vector<double> input (30000, 0.0);
    for (size_t i = 0; i < input.size(); i += 89)
        input[i] = 1.0;
    const auto play = [&input] (DattorroReverb<double>& reverb)
    {
        std::vector<double> left (input.size()), right (input.size());
        runMonoToStereo (reverb, input, left, right);
        // Joins the sides into one vector, so a single exact comparison covers both channels.
        left.insert (left.end(), right.begin(), right.end());
        return left;
    };
    const auto fresh = play (*wetLongPlate (48000.0f));

    auto resetOnly = wetLongPlate (48000.0f);
    resetOnly->reset();
    resetOnly->reset();
    EXPECT_EQ (play (*resetOnly), fresh);

    // The first reset after playing must clear the lines, and the second may skip the work. If
    // playing did not mark the plate as used, the old tail would survive and this comparison would
    // fail.
    auto played = wetLongPlate (48000.0f);
    play (*played);
    played->reset();
    played->reset();
    EXPECT_EQ (play (*played), fresh);
}

TEST (DattorroReverb, RateChangesKeepTheMillisecondsAndTheTail)
{
    LongPlate reverb;
    reverb.setSampleRate (48000.0f);
    EXPECT_EQ (reverb.preDelay.initialDelay, 480);
    // The excursion follows the rate too: 24 samples at 44.1 kHz become about 26 at 48 kHz.
    EXPECT_EQ (reverb.excursion, 26);
    EXPECT_NEAR (reverb.taps.positions[13], 4.06572 * 48.0, 1e-9);
    EXPECT_GT (reverb.preDelay.length, delaySamplesForMs (200.0, 48000.0));
    reverb.setSampleRate (96000.0f);
    // Storage must grow with the rate: each stage has to hold its full base length at 96 kHz.
    for (const auto& stage : reverb.stages)
        EXPECT_GT (stage.line.length, delaySamplesForMs (stage.baseLength, 96000.0));
    // Returning to the first rate must give the original counts, which shows that rounding does
    // not build up over several changes.
    reverb.setSampleRate (44100.0f);
    EXPECT_EQ (reverb.preDelay.initialDelay, 441);
    EXPECT_EQ (reverb.lineA.initialDelay, 6599);
    EXPECT_NEAR (reverb.bandwidthFilter.a, 0.9995, 1e-6);
}

// The modulated base sits one excursion below the stage's delay: 996 + 24 = 1020 at size 1. At
// size 0.5 that becomes 510 - 12 = 498.
TEST (PlateReverb, BuiltLengthsFollowTheSettingsBlock)
{
    PlateReverb plate;
    EXPECT_EQ (plate.id1.line.initialDelay, 211);
    EXPECT_EQ (plate.modulatedBaseM1, 996);
    EXPECT_EQ (plate.modulatedBaseM2, 1346);
    EXPECT_EQ (plate.excursion, 24);
    EXPECT_EQ (plate.lineA.initialDelay, 6599);
    EXPECT_EQ (plate.preDelay.initialDelay, 441);
    EXPECT_EQ (plate.bandwidthFilter.a, 0.7585469929947761);
    EXPECT_EQ (plate.dcBlocker.R, 0.9985772684758795);
    EXPECT_EQ (plate.m1.gain, -0.7);
    EXPECT_DOUBLE_EQ (plate.modulator.increment, 0.5 / 44100.0);

    // Checks inside the counted block are harmless while they pass, but a failing one builds a
    // message and can raise the count as well.
    const int allocations = AllocationCounter::countOnThisThread (
        [&]
        {
            plate.setPreDelay (0.0);
            // 5 ms × 44.1 = 220.5, rounded up to 221.
            EXPECT_EQ (plate.preDelay.initialDelay, 221); // never below 5 ms
            plate.setPreDelay (200.0);
            EXPECT_EQ (plate.preDelay.initialDelay, 8820);
            plate.setSize (0.5);
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (plate.id1.line.initialDelay, 106);
    EXPECT_EQ (plate.excursion, 12);
    EXPECT_EQ (plate.modulatedBaseM1, 510 - 12);
    EXPECT_NEAR (plate.taps.positions[8], 5374.50669 / 2.0, 1e-6);

    plate.setSampleRate (48000.0f);
    // The 200 ms set earlier is kept as a time, so it becomes 9600 samples at 48 kHz. Size 0.5 is
    // kept too: 12 × 48 / 44.1 gives 13.
    EXPECT_EQ (plate.preDelay.initialDelay, 9600);
    EXPECT_EQ (plate.excursion, 13);
}

TEST (PlateReverb, TailIsFiniteBalancedAndResetGivesSilence)
{
    PlateReverb plate;
    plate.setSampleRate (48000.0f);
    const size_t n = 48000 * 8;
    std::vector<double> left (n), right (n);
    for (size_t i = 0; i < n; ++i)
    {
        // The impulse enters on the left alone, yet both sides must end up with similar energy.
        // Outputs are read after the tick that produces them.
        plate.tick (i == 0 ? 1.0 : 0.0, 0.0);
        left[i] = plate.outputLeft();
        right[i] = plate.outputRight();
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
    }
    const auto stats = corvane::test::stereoStatistics (left, right);
    // Requires real sound before the ratio below is taken, since silence on both sides would make
    // it 0 / 0.
    EXPECT_GT (stats.leftEnergy, 1e-4);
    EXPECT_LT (std::abs (10.0 * std::log10 (stats.leftEnergy / stats.rightEnergy)), 2.0);
    EXPECT_LT (std::abs (stats.correlation), 0.1);

    plate.reset();
    for (int i = 0; i < 100000; ++i)
    {
        plate.tick (0.0, 0.0);
        ASSERT_EQ (plate.outputLeft(), 0.0) << i;
        ASSERT_EQ (plate.outputRight(), 0.0) << i;
    }
}

} // namespace
