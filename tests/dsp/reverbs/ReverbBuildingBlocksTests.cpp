/*
 * Checks the small parts that reverbs are built from: delay lines, all-pass and comb filters,
 * one-pole filters, nested chains and a scratch buffer. Each case builds its own objects, feeds an
 * impulse, a constant, silence or repeatable noise, and compares the output with a closed formula,
 * a plain reference loop or a simpler filter. Several cases read public fields such as
 * line.initialDelay, so field names and rounding are pinned along with the sound. Where both sides
 * run the same arithmetic the comparison is exact, so even reordering additions can fail it.
 * Allocation counts guard the calls meant for the audio path.
 */
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/NestedAllPassFilterChain.h"
#include "framework/dsp/TemporaryBufferHolder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;
using Chain = NestedAllPassFilterChain<double>;

// The fixed default seed makes separate calls return the same sequence, so a failure repeats. n
// must not be negative: the cast to size_t would turn it into a huge size.
std::vector<double> noise (int n, unsigned seed = 7)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> out ((size_t) n);
    for (auto& v : out)
        v = distribution (generator);
    return out;
}

TEST (AllPassFilter, WithoutDelayTheDelayedValueIsTheSampleJustWritten)
{
    const double g = 0.5, c = 0.8;
    AllPassFilter<double> filter (0.0, g, c);
    EXPECT_EQ (filter.line.initialDelay, 0);
    double previousV = 0.0;
    for (double x : noise (64))
    {
        const double v = x - g * previousV; // the line holds the last v
        // The line is read for the feedback before v is written and for the output after it. With
        // no delay, feedback therefore sees the previous v, while the output sees the current one.
        EXPECT_DOUBLE_EQ (filter.processSample (x), g * v + c * v);
        previousV = v;
    }
}

// For g = 0.6 the response is 0.6 at once, then 0.64, -0.384, 0.2304 and so on, one echo every 441
// samples. The squares sum to 0.36 + 0.64² / (1 - 0.36) = 1, which is what makes the filter
// all-pass.
TEST (AllPassFilter, ImpulseResponseIsTheAllPassSeriesAndKeepsTheEnergy)
{
    const double g = 0.6;
    AllPassFilter<double> filter (10.0, g); // 441 samples
    const int n = filter.line.initialDelay;
    ASSERT_EQ (n, 441);
    std::vector<double> h (200000);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = filter.processSample (i == 0 ? 1.0 : 0.0);

    EXPECT_DOUBLE_EQ (h[0], g);
    double expected = 1.0 - g * g;
    double energy = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        energy += h[i] * h[i];
        // Only the first five echoes are compared by value. Later multiples of n enter neither
        // branch and count through the energy alone; everywhere else the output must be exactly
        // zero.
        if (i > 0 && i % (size_t) n == 0 && i <= 5 * (size_t) n)
        {
            EXPECT_NEAR (h[i], expected, 1e-15) << i;
            expected *= -g;
        }
        else if (i > 0 && i % (size_t) n != 0)
        {
            ASSERT_EQ (h[i], 0.0) << i;
        }
    }
    EXPECT_NEAR (energy, 1.0, 1e-12);
}

TEST (ReverbDelayLines, RateChangeKeepsTheMillisecondsAndGoesBackToTheFirstCount)
{
    AllPassFilter<double> filter (10.0, 0.5);
    struct Step
    {
        float rate;
        int samples;
    };
    // One filter passes through all the rates, so an error left by one step would show in the
    // next. At 22050 Hz, 10 ms is 220.5 samples and becomes 221; the stored milliseconds must stay
    // 10.0, or that rounding would leak into later rates.
    for (const Step step :
         { Step { 48000.0f, 480 }, Step { 44100.0f, 441 }, Step { 96000.0f, 960 }, Step { 22050.0f, 221 } })
    {
        filter.setSampleRate (step.rate);
        EXPECT_EQ (filter.line.initialDelay, step.samples) << step.rate;
        EXPECT_EQ (filter.line.sampleRate, step.rate);
        // The buffer must be longer than the delay: a distance equal to the length would wrap to
        // 0.
        EXPECT_GT (filter.line.length, step.samples);
        // Adding the length before the modulo keeps the result positive when the write index has
        // wrapped round behind the read index.
        const int distance = (filter.line.writeIndex - filter.line.readIndex + filter.line.length) % filter.line.length;
        EXPECT_EQ (distance, step.samples);
        EXPECT_EQ (filter.line.initialDelayMs, 10.0) << step.rate;
    }
}

TEST (ReverbDelayLines, ReserveLetsALongerDelayUseTheBufferWithoutAllocating)
{
    // The last argument reserves room for 200 ms, which is 8820 samples at 44.1 kHz, while the
    // delay in use starts at 10 ms. The first change below asks for exactly that reserve.
    AllPassFilter<double> filter (10.0, 0.5, 1.0, 200.0);
    EXPECT_GT (filter.line.length, delaySamplesForMs (200.0, 44100.0));
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            setDelayLineSamples (filter.line, 8820);
            setDelayLineSamples (filter.line, 1 << 20); // beyond the buffer: the longest delay it holds
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (filter.line.initialDelay, filter.line.length - 1);

    filter.setSampleRate (96000.0f); // the reserve follows the rate
    EXPECT_GT (filter.line.length, delaySamplesForMs (200.0, 96000.0));
}

TEST (FractionalTappedDelayLine, ReadsWholeAndQuarterPositionsBetweenTheWrittenSamples)
{
    struct Case
    {
        double ms;
        double fraction;
    };
    // At 44.1 samples per millisecond, 0.25 / 44.1 ms is a quarter of a sample, so the second tap
    // sits at 441.25 and should give 0.75 of one sample plus 0.25 of the one before it.
    for (const Case c : { Case { 10.0, 0.0 }, Case { 10.0 + 0.25 / 44.1, 0.25 } })
    {
        FractionalTappedDelayLine<double> line;
        line.addTap (c.ms, 1.0);
        const double position = line.getTapPosition (0);
        ASSERT_EQ ((int) position, 441);
        EXPECT_NEAR (position - 441.0, c.fraction, 1e-9);
        const auto input = noise (2000);
        for (size_t i = 0; i < input.size(); ++i)
        {
            const double y = line.processSample (input[i]);
            // Taps read before the write: position p is the sample written p steps earlier.
            const double a = i >= 441 ? input[i - 441] : 0.0;
            const double b = i >= 442 ? input[i - 442] : 0.0;
            // The weight comes from the tap's real position rather than c.fraction: the two may
            // differ by rounding, and this comparison is exact.
            ASSERT_EQ (y, a + (b - a) * (position - 441.0)) << i;
        }
    }
}

// The taps are split into samples and fraction once; the sum is still exactly the plain reads',
// with every tap inside the line and with one beyond it (kept inside), across a rate change.
TEST (FractionalTappedDelayLine, SplitTapsSumExactlyThePlainReads)
{
    std::mt19937 generator (5);
    // This distribution hides the noise() function inside the test, so noise (generator) below
    // draws a single value.
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (double lastMs : { 67.1, 2500.0 })
    {
        FractionalTappedDelayLine<double> taps;
        // The first tap is less than one sample long at 44.1 kHz (0.441), which covers the
        // shortest end of the line as well as the longest.
        const double ms[] = { 0.01, 13.3, 19.7, 42.2, lastMs };
        for (double m : ms)
            taps.addTap (m, 0.3);
        for (float rate : { 44100.0f, 48000.0f })
        {
            taps.setSampleRate (rate);
            for (int i = 0; i < 3 * 48000; ++i)
            {
                // The reference has to be summed before processSample, which writes a sample and
                // moves the line on. It adds the taps in index order, since another order could
                // round differently.
                double expected = 0.0;
                for (int k = 0; k < taps.getNumTaps(); ++k)
                    expected += taps.getTapGain (k) * readDelayLine (taps.line, taps.getTapPosition (k));
                ASSERT_EQ (taps.processSample (noise (generator)), expected) << lastMs << " " << rate << " " << i;
            }
        }
    }
}

// Growing must carry over positions and gains alike, so all 17 taps are read back after the
// seventeenth forces the capacity from 16 to 32.
TEST (FractionalTappedDelayLine, TheSeventeenthTapDoublesBothBlocksAndKeepsTheFirstSixteen)
{
    FractionalTappedDelayLine<double> line;
    EXPECT_EQ (line.getTapCapacity(), 16);
    for (int i = 0; i < 17; ++i)
        line.addTap (1.0 + i, 0.1 * (i + 1));
    EXPECT_EQ (line.getTapCapacity(), 32);
    EXPECT_EQ (line.getNumTaps(), 17);
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_DOUBLE_EQ (line.getTapPosition (i), 44.1 * (1.0 + i));
        EXPECT_DOUBLE_EQ (line.getTapGain (i), 0.1 * (i + 1));
    }
}

TEST (FractionalTappedDelayLine, TapsKeepTheirMillisecondsAcrossRateChanges)
{
    FractionalTappedDelayLine<double> line;
    line.addTap (19.7, 0.51);
    line.setSampleRate (48000.0f);
    EXPECT_NEAR (line.getTapPosition (0), 19.7 * 48.0, 1e-9);
    // The line itself holds one second, so it grows to 48000 samples along with the rate while the
    // tap stays fractional at 945.6.
    EXPECT_EQ (line.line.initialDelay, 48000);
    line.setSampleRate (44100.0f);
    EXPECT_NEAR (line.getTapPosition (0), 19.7 * 44.1, 1e-9);
}

TEST (OnePoleFilters, CoefficientsPutTheCornerWhereAskedAndKeepItAcrossRates)
{
    auto lowPass = OnePoleLowPass<double>::withCorner (1000.0);
    // The expected value equals w / (1 + w) with w = 2π · 1000 / 44100 ≈ 0.14248, giving 0.12471.
    // The blocker's R equals 1 / (1 + w) with its own corner, where w ≈ 0.0014248.
    EXPECT_EQ (lowPass.a, 0.12470798082478986);
    EXPECT_EQ (lowPass.b, 1.0 - 0.12470798082478986);
    auto blocker = DcBlocker<double>::withCorner (10.0);
    EXPECT_EQ (blocker.R, 0.9985772684758795);

    // The same two filters go through every rate and end at 44100 again, so the error of repeated
    // conversions must stay within the tolerances too.
    for (float rate : { 48000.0f, 96000.0f, 22050.0f, 44100.0f })
    {
        lowPass.setSampleRate (rate);
        blocker.setSampleRate (rate);
        // The corner is carried in single precision.
        EXPECT_NEAR (lowPass.a, OnePoleLowPass<double>::coefficientForCorner (1000.0, rate), 1e-7) << rate;
        EXPECT_NEAR (lowPass.a + lowPass.b, 1.0, 1e-15);
        EXPECT_NEAR (blocker.R, DcBlocker<double>::coefficientForCorner (10.0, rate), 1e-9) << rate;
        EXPECT_EQ (lowPass.sampleRate, rate);
    }

    OnePoleLowPass<double> open { 1.0, 0.0, 0.0, 44100.0f }; // a = 1 is limited, not divided by zero
    open.setSampleRate (48000.0f);
    EXPECT_TRUE (std::isfinite (open.a));
    EXPECT_LT (open.a, 1.0);
}

TEST (OnePoleFilters, DcBlockerRemovesAConstantAndTheLowPassPassesIt)
{
    auto blocker = DcBlocker<double>::withCorner (10.0);
    auto lowPass = OnePoleLowPass<double>::withCorner (1000.0);
    double blocked = 1.0, passed = 0.0;
    // After one second the blocker's own decay is down to about 5e-28, far below the limit
    // checked.
    for (int i = 0; i < 44100; ++i)
    {
        blocked = blocker.processSample (1.0);
        passed = lowPass.processSample (1.0);
    }
    EXPECT_LT (std::abs (blocked), 1e-12); // rounding of (y + x) - x, not the decay, sets the floor
    EXPECT_NEAR (passed, 1.0, 1e-12);
    blocker.reset();
    lowPass.reset();
    // Silence after a reset must give exact zero; a remembered input or output of 1 would leak
    // into this first sample.
    EXPECT_EQ (blocker.processSample (0.0), 0.0);
    EXPECT_EQ (lowPass.processSample (0.0), 0.0);
}

TEST (NestedAllPassFilterChain, ADummyAloneIsTheIdentity)
{
    Chain chain;
    // The built-in dummy counts as an element, which is why three added filters make four further
    // down.
    EXPECT_EQ (chain.getNumElements(), 1);
    for (double x : noise (32))
        EXPECT_EQ (chain.process (x), x);
}

TEST (NestedAllPassFilterChain, OneAllPassElementEqualsThePlainAllPass)
{
    Chain chain;
    chain.addElement (new Chain::AllPassElement (5.0, 0.4, 0.9));
    AllPassFilter<double> plain (5.0, 0.4, 0.9);
    for (double x : noise (2000))
        ASSERT_EQ (chain.process (x), plain.processSample (x));
}

TEST (NestedAllPassFilterChain, NestedAllPassesStayLossless)
{
    Chain chain;
    chain.addElement (new Chain::AllPassElement (3.0, 0.5));
    chain.addElement (new Chain::AllPassElement (7.0, -0.6));
    chain.addElement (new Chain::AllPassElement (11.0, 0.3));
    ASSERT_EQ (chain.getNumElements(), 4);
    EXPECT_EQ (chain.getElement (0)->inner, chain.getElement (1)); // added last, outermost
    double energy = 0.0;
    // The run is long enough for the nested echoes to die away, so practically all the energy has
    // come out when it is compared with 1.
    for (int i = 0; i < 400000; ++i)
    {
        const double y = chain.process (i == 0 ? 1.0 : 0.0);
        energy += y * y;
    }
    EXPECT_NEAR (energy, 1.0, 1e-9);

    chain.reset();
    // The three delays together last about 926 samples, so 2000 zeros would bring out anything
    // left in any of the lines.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (chain.process (0.0), 0.0);
}

TEST (NestedAllPassFilterChain, FeedforwardCombAddsTheDelayedPathToTheDirectOne)
{
    Chain chain;
    // 1 ms is 44.1 samples and gives 45, so a fractional delay is rounded up, not to the nearest.
    // The second argument scales the delayed path and the third the direct one.
    chain.addElement (new Chain::FeedforwardCombElement (1.0, 0.219, 0.781)); // 45 samples
    std::vector<double> h (100);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = chain.process (i == 0 ? 1.0 : 0.0);
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_EQ (h[i], i == 0 ? 0.781 : (i == 45 ? 0.219 : 0.0)) << i;
}

TEST (NestedAllPassFilterChain, ModulatedElementAtRestIsTheAllPassOfItsBaseDelay)
{
    Chain modulated, fixed;
    // The times come to about 3132.55 and 312.74 samples, rounded up to 3133 and 313. The line is
    // laid out for their sum, 3446, so that the longest modulated delay fits.
    auto* element = new Chain::ModulatedAllPassElement (71.03296661376953, 7.0915751457214355, 0.25, 0.938);
    EXPECT_EQ (element->baseDelay, 3133);
    EXPECT_EQ (element->excursion, 313);
    EXPECT_EQ (element->line.initialDelay, 3133 + 313);
    // With depth and offset both zero the excursion no longer moves the read point, leaving a
    // fixed delay of baseDelay.
    element->modulator.depth = 0.0;
    element->modulator.offset = 0.0;
    modulated.addElement (element);
    fixed.addElement (new Chain::AllPassElement (delayMsForSamples (3133, 44100.0f), 0.25, 0.938));
    // Converting 3133 samples to milliseconds and back could round up to 3134; the comparison
    // below would then fail for a reason unrelated to modulation.
    ASSERT_EQ (static_cast<Chain::AllPassElement*> (fixed.getElement (0))->line.initialDelay, 3133);
    for (double x : noise (20000))
        ASSERT_NEAR (modulated.process (x), fixed.process (x), 1e-15);

    element->setSampleRate (48000.0f);
    EXPECT_EQ (element->baseDelay, 3410); // trunc (3133 * 48000 / 44100)
    // 313 · 48000 / 44100 is about 340.7, so the excursion is cut down like the base delay, unlike
    // the rounding up at construction.
    EXPECT_EQ (element->excursion, 340);
    EXPECT_EQ (element->modulator.sampleRate, 48000.0f);
}

TEST (BaseCombFilter, CopiedStateMakesTwinsRunAlike)
{
    AllPassFilter<double> a (7.0, 0.5), b (7.0, 0.5);
    const auto input = noise (3000);
    // 7 ms is about 309 samples, so 1000 samples fill the line and recirculate. The twin can only
    // match if both the stored samples and the positions are copied.
    for (int i = 0; i < 1000; ++i)
        a.processSample (input[(size_t) i]);
    b.copyStateFrom (a);
    for (size_t i = 1000; i < input.size(); ++i)
        ASSERT_EQ (a.processSample (input[i]), b.processSample (input[i]));
}

TEST (TemporaryBufferHolder, StartsWithTwoZeroedAlignedChannelsAndGrowsOnlyWhenAsked)
{
    TemporaryBufferHolder<double, 2, StandardAllocator> holder;
    EXPECT_EQ (holder.getCapacity(), 512);
    EXPECT_EQ (holder.getLength(), 512);
    for (int channel = 0; channel < 2; ++channel)
    {
        const double* samples = holder.getChannel (channel);
        ASSERT_NE (samples, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (samples) % 64, 0u);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (samples[i], 0.0);
    }
    EXPECT_EQ (holder.getChannel (2), nullptr);

    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            holder.setLength (128);
            holder.setLength (4096); // limited to the capacity
            // A request below the present capacity succeeds without shrinking or reallocating, and
            // the length stays at the 512 to which the previous call was limited.
            EXPECT_TRUE (holder.ensureCapacity (300));
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (holder.getLength(), 512);

    EXPECT_TRUE (holder.ensureCapacity (2048));
    EXPECT_EQ (holder.getCapacity(), 2048);
    // Writing the last sample of one channel and reading the same place in the other shows that
    // the grown channels do not overlap.
    holder.getChannel (1)[2047] = 1.0;
    EXPECT_EQ (holder.getChannel (0)[2047], 0.0);
}

TEST (ReverbBuildingBlocks, ProcessingAllocatesNothing)
{
    Chain chain;
    chain.addElement (new Chain::FeedforwardCombElement (0.0226757359, 0.812, 0.188));
    chain.addElement (new Chain::ModulatedAllPassElement (85.0988998413086, 0.29304030537605286, 0.25, 0.938));
    chain.addElement (new Chain::AllPassElement (40.3, 0.25, 0.938));
    FractionalTappedDelayLine<double> taps;
    for (double ms : { 13.3, 18.2, 20.9, 24.3, 43.1 })
        taps.addTap (ms, 0.3);
    AllPassFilter<double> allPass (12.7348, 0.625);
    const auto input = noise (4096);
    // The buffers are made before counting starts, so only the processing and the resets are
    // measured.
    std::vector<double> out (input.size());
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            // Element 0 is the one added last and the outermost, so processing it runs the filters
            // nested inside it too.
            chain.getElement (0)->processBlock (input.data(), out.data(), (int) input.size());
            allPass.processBlock (input.data(), out.data(), (int) input.size());
            for (double x : input)
                out[0] += taps.processSample (x);
            chain.reset();
            taps.reset();
            allPass.reset();
        });
    EXPECT_EQ (allocations, 0);
}

} // namespace
