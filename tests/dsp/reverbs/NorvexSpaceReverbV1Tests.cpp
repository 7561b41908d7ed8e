/*
 * Checks the two-channel space reverb and its pitch shifter by building a fresh network, reading
 * its public fields directly, and driving it with noise, impulses or silence. Settings are changed
 * through the setters or by writing fields, then processSample is called once per sample and both
 * outputs are read after it. The tests cover lengths and coefficients at 44.1 kHz, the shifter's
 * windows and pitch, separation of the halves, rate changes, the cross-feed limiter and decay. Two
 * of them also count heap allocations while settings change. Expected lengths are whole samples,
 * so a change in rounding shows up as a failure.
 */
#include "ReverbTestSignals.h"
#include "dsp/reverbs/NorvexSpaceReverbV1.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;
using Network = NorvexSpaceReverbV1<double>;
using Shifter = ShimmerShifter<double>;
using corvane::test::AllocationCounter;

// Casting to a reference makes a wrong element type throw std::bad_cast, so a chain built in
// another order fails the test at once instead of yielding a meaningless number.
int elementDelay (const NestedAllPassFilterChain<double>& chain, int element)
{
    return dynamic_cast<BaseCombFilter<double>&> (*chain.getElement (element)).line.initialDelay;
}

// Expected values are samples at 44.1 kHz, for example a pre-delay of 10 ms × 44.1 = 441. The
// table form lets one loop report each mismatch by name and carry on, so a single run shows all
// wrong lengths.
TEST (NorvexSpaceReverbV1, LengthsTapsAndCoefficientsFollowTheDesignAt44100)
{
    auto network = std::make_unique<Network>();
    struct Row
    {
        const char* name;
        int actual, expected;
    };
    const Row rows[] = {
        { "pre-delay", network->preDelayLeft.initialDelay, 441 },
        { "L1", network->lineL1.initialDelay, 3 },
        { "L2", network->lineL2.initialDelay, 1364 },
        { "L3", network->lineL3.initialDelay, 445 },
        { "L4", network->lineL4.initialDelay, 2032 },
        { "R1", network->lineR1.initialDelay, 2 },
        { "R2", network->lineR2.initialDelay, 1887 },
        { "R3", network->lineR3.initialDelay, 647 },
        { "R4", network->lineR4.initialDelay, 21 },
        { "AP1", network->allPass1.line.initialDelay, 309 },
        { "AP2", network->allPass2.line.initialDelay, 507 },
        { "AP3", network->allPass3.line.initialDelay, 265 },
        { "AP4", network->allPass4.line.initialDelay, 426 },
        { "chain 1 outer", elementDelay (network->chain1, 0), 791 },
        { "chain 1 inner", elementDelay (network->chain1, 1), 2513 },
        { "chain 2 outer", elementDelay (network->chain2, 0), 476 },
        { "chain 2 inner", elementDelay (network->chain2, 1), 2626 },
        { "chain 3 outer", elementDelay (network->chain3, 0), 3267 },
        { "chain 3 second", elementDelay (network->chain3, 1), 2110 },
        { "chain 4 outer", elementDelay (network->chain4, 0), 3464 },
        { "chain 4 second", elementDelay (network->chain4, 1), 1779 },
        { "input filter", network->inputFilterLeft.line.initialDelay, 1 },
        { "chain 3 elements", network->chain3.getNumElements(), 5 },
        { "chain 1 elements", network->chain1.getNumElements(), 3 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.actual, row.expected) << row.name;

    using Modulated = NestedAllPassFilterChain<double>::ModulatedAllPassElement;
    // Element 2 of chains 3 and 4 is modulated and has no single fixed length to compare, so its
    // base delay and its excursion are checked separately.
    const auto& modulated3 = dynamic_cast<Modulated&> (*network->chain3.getElement (2));
    const auto& modulated4 = dynamic_cast<Modulated&> (*network->chain4.getElement (2));
    EXPECT_EQ (modulated3.baseDelay, 3133);
    EXPECT_EQ (modulated3.excursion, 313);
    EXPECT_EQ (modulated4.baseDelay, 3753);
    EXPECT_EQ (modulated4.excursion, 13);

    // Tap positions are stored as double but must be exact whole samples here, hence EXPECT_EQ
    // without tolerance. The list must hold at least numOutputTaps entries, because that constant
    // bounds the loop.
    const double taps[] = { 356, 604, 807, 403, 10, 31, 46, 51, 248, 2031 };
    for (int i = 0; i < Network::numOutputTaps; ++i)
        EXPECT_EQ (network->outputTaps[i], taps[i]) << i;

    EXPECT_DOUBLE_EQ (network->dcBlockerLeft.R, 0.9943332606496564);
    EXPECT_DOUBLE_EQ (network->earlyFilterLeft.a, 0.12470798082478986);
    EXPECT_EQ (network->earlyLeft.getNumTaps(), 5);
    // This is 0.15 rounded to single precision and then widened to double. Writing plain 0.15
    // would be too far off for EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ (network->shimmerLevel, 0.15000000596046448);
    // 88200 samples is 2000 ms at 44.1 kHz, the longest window the shifter holds at this rate.
    EXPECT_EQ (network->shifterLeft.maximum, 88200);
}

// The window is the maximum less 24 samples and the offset is half the window, rounded down. For
// 500 ms: 22050, 22026, 11013. The right shifter runs at 0.9 of the time: 19845, 19821, and 19821
// / 2 = 9910. The maximum never falls below 128, so 1 ms (44 samples) gives the same result as 0
// ms. The 0.9 is applied before the upper cap: 3000 ms becomes 2700 ms on the right, still above
// 2000 ms, so both sides end at 88200.
TEST (ShimmerShifter, WindowSetUpFromMilliseconds)
{
    struct Case
    {
        double ms;
        int maximum, window, offset, secondMaximum, secondWindow, secondOffset;
    };
    const Case cases[] = {
        { 0.0, 128, 104, 52, 128, 104, 52 },
        { 1.0, 128, 104, 52, 128, 104, 52 },
        { 500.0, 22050, 22026, 11013, 19845, 19821, 9910 },
        { 3000.0, 88200, 88176, 44088, 88200, 88176, 44088 }, // beyond the reserved 2000 ms
    };
    auto network = std::make_unique<Network>();
    for (const auto& c : cases)
    {
        // The same network goes through all cases, so the last one also proves that growing from
        // 22050 to 88200 samples fits in memory already held.
        EXPECT_EQ (AllocationCounter::countOnThisThread ([&] { network->setShimmerWindowMs (c.ms); }), 0);
        const auto& a = network->shifterLeft;
        const auto& b = network->shifterRight;
        EXPECT_EQ (a.maximum, c.maximum) << c.ms;
        EXPECT_EQ (a.window, c.window) << c.ms;
        EXPECT_EQ (a.offset, c.offset) << c.ms;
        EXPECT_EQ (b.maximum, c.secondMaximum) << c.ms;
        EXPECT_EQ (b.window, c.secondWindow) << c.ms;
        EXPECT_EQ (b.offset, c.secondOffset) << c.ms;
    }
}

/** Frequency of the strongest component between 200 and 2000 Hz, by a 1 Hz DFT scan. */
double strongestFrequency (const std::vector<double>& x, double rate)
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    // Starting below zero lets the first frequency win even on silence, so a silent or empty
    // signal returns 200. The strict comparison further down keeps the lower frequency on a tie.
    double best = 0.0, bestPower = -1.0;
    for (double f = 200.0; f <= 2000.0; f += 1.0)
    {
        double re = 0.0, im = 0.0;
        const double w = twoPi * f / rate;
        // Correlates the signal with a cosine and a sine and compares the summed squares, so the
        // phase of the component does not matter. The cost is the signal length times 1801
        // frequencies, which is why callers pass about one second.
        for (size_t i = 0; i < x.size(); ++i)
        {
            re += x[i] * std::cos (w * static_cast<double> (i));
            im += x[i] * std::sin (w * static_cast<double> (i));
        }
        if (re * re + im * im > bestPower)
        {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

// The pitch ratio is 1 minus the rate: -1 turns 440 Hz into 880 Hz, and -2 turns it into 1320 Hz.
TEST (ShimmerShifter, ShiftsASineUpByTheRate)
{
    constexpr double rate = 44100.0;
    const struct
    {
        double shifterRate, expectedHz;
    } cases[] = { { -1.0, 880.0 }, { -2.0, 1320.0 } };
    for (const auto& c : cases)
    {
        auto shifter = std::make_unique<Shifter>();
        shifter->rate = c.shifterRate;
        shifter->setWindowMs (500.0, rate);
        shifter->reset();
        std::vector<double> out;
        for (int i = 0; i < 2 * 44100; ++i)
        {
            const double y = shifter->process (std::sin (2.0 * 3.14159265358979323846 * 440.0 * i / rate));
            // The first second is dropped so that the 500 ms window has filled. The 44100 samples
            // kept span exactly one second, so whole-number frequencies complete whole cycles and
            // a leftover 440 Hz tone would not leak into the other steps of the scan.
            if (i >= 44100)
                out.push_back (y);
        }
        EXPECT_NEAR (strongestFrequency (out, rate), c.expectedHz, 0.01 * c.expectedHz) << c.shifterRate;
    }
}

// Noise enters on the left alone. The right lines are then searched over their whole buffers for
// an exact zero, so a leak is caught even before it reaches an output.
TEST (NorvexSpaceReverbV1, WithoutRegenerationTheRightHalfHearsNothingOfTheLeft)
{
    auto network = std::make_unique<Network>();
    network->regeneration = 0.0;
    const auto noise = corvane::test::uniformNoise (20000, 3);
    double leftEnergy = 0.0;
    for (double x : noise)
    {
        network->processSample (x, 0.0);
        leftEnergy += std::abs (network->getLeftOutput());
    }
    // Guards against an empty pass: if the network produced no sound at all, the right lines would
    // be zero for the wrong reason.
    EXPECT_GT (leftEnergy, 1.0);
    for (const auto* line : { &network->lineR2, &network->lineR3, &network->lineR4 })
        for (int i = 0; i < line->length; ++i)
            ASSERT_EQ (line->buffer[i], 0.0);
}

TEST (NorvexSpaceReverbV1, ModulationSpeedZeroHoldsTheModulatedDelay)
{
    auto network = std::make_unique<Network>();
    network->setModulationSpeed (0.0);
    using Modulated = NestedAllPassFilterChain<double>::ModulatedAllPassElement;
    // This reference points into the chain's own element, so the test relies on setSampleRate
    // leaving that object in place. getNextValue also advances the modulator, which makes each
    // call a step in time.
    auto& lfo = dynamic_cast<Modulated&> (*network->chain3.getElement (2)).modulator;
    const double first = lfo.getNextValue();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (lfo.getNextValue(), first);
    network->setSampleRate (48000.0f); // a held speed survives a rate change
    // The held value is not compared with the earlier one: it may differ after the rate change,
    // but it must then stay still and be finite.
    const double held = lfo.getNextValue();
    EXPECT_EQ (lfo.getNextValue(), held);
    EXPECT_TRUE (std::isfinite (held));
}

TEST (NorvexSpaceReverbV1, RateChangeKeepsMillisecondsTapsAndShifterSamplesAndResets)
{
    auto network = std::make_unique<Network>();
    network->setShimmerWindowMs (500.0);
    // Fills the lines with the response to an impulse, so the exact silence checked at the end
    // proves that the rate change itself clears them.
    for (int i = 0; i < 5000; ++i)
        network->processSample (i == 0 ? 1.0 : 0.0, 0.0);
    network->setSampleRate (48000.0f);
    EXPECT_EQ (network->lineL2.initialDelay, 1485); // 30.9157505 ms at 48 kHz
    EXPECT_EQ (network->inputFilterLeft.line.initialDelay, 2);
    // Taps follow the rate as times do: 2031 × 48 / 44.1 = 2210.6, which rounds to 2211.
    EXPECT_EQ (network->outputTaps[9], 2211.0);
    // The shifter keeps its window in samples, not in time: 500 ms would be 24000 at the new rate,
    // yet it stays at 22050. The reserve does follow the rate, since 2000 ms at 48 kHz needs 96000
    // samples.
    EXPECT_EQ (network->shifterLeft.maximum, 22050);
    EXPECT_EQ (network->shifterRight.maximum, 19845);
    EXPECT_GE (network->shifterLeft.headA.length, 96000);
    for (int i = 0; i < 3000; ++i)
    {
        network->processSample (0.0, 0.0);
        ASSERT_EQ (network->getLeftOutput(), 0.0);
        ASSERT_EQ (network->getRightOutput(), 0.0);
    }
}

TEST (NorvexSpaceReverbV1, CrossFeedLimitIsTheIdentityUpToFourAndBoundedByEight)
{
    const double values[] = { 0.0, 1.6, -3.999, 4.0, -4.0 };
    // Up to and including 4 the value must come back bit for bit, so feedback at ordinary levels
    // is not coloured by the limiter.
    for (double v : values)
        EXPECT_EQ (Network::limitCrossFeed (v), v);
    // Above 4 the curve must keep rising, stay under 8 and be odd. Starting the comparison at 4.0
    // also rules out a downward step where the straight part ends.
    double previous = 4.0;
    for (double v = 4.5; v < 40.0; v *= 1.5)
    {
        const double y = Network::limitCrossFeed (v);
        EXPECT_GT (y, previous);
        EXPECT_LT (y, 8.0);
        EXPECT_EQ (Network::limitCrossFeed (-v), -y);
        previous = y;
    }
    // At extreme values the result may round to the bound itself, so equality with 8 is allowed
    // here.
    EXPECT_LE (Network::limitCrossFeed (1.0e300), 8.0);
    EXPECT_GE (Network::limitCrossFeed (-1.0e300), -8.0);
}

/** Largest |output| of a network after `noiseSeconds` of full-scale noise then `silenceSeconds`. */
double peakAfterNoiseAndSilence (Network& network, double noiseSeconds, double silenceSeconds, double& tailPeak)
{
    // The network is not reset first, so sound left by the caller carries over. With zero noise
    // seconds this simply measures how an already ringing network fades.
    const auto noise = corvane::test::uniformNoise (static_cast<size_t> (noiseSeconds * 44100.0), 11);
    double peak = 0.0;
    size_t i = 0;
    for (double x : noise)
    {
        // The right channel gets the same noise backwards, which gives the two sides different
        // signals from one sequence.
        network.processSample (x, noise[noise.size() - 1 - i++]);
        peak = std::max ({ peak, std::abs (network.getLeftOutput()), std::abs (network.getRightOutput()) });
    }
    tailPeak = 0.0;
    const auto silence = static_cast<int> (silenceSeconds * 44100.0);
    for (int k = 0; k < silence; ++k)
    {
        network.processSample (0.0, 0.0);
        const double y = std::max (std::abs (network.getLeftOutput()), std::abs (network.getRightOutput()));
        if (! std::isfinite (y))
            return y;
        peak = std::max (peak, y);
        // The tail is the last second of silence; if the silence is shorter than that, all of it
        // counts.
        if (k >= silence - 44100)
            tailPeak = std::max (tailPeak, y);
    }
    return peak;
}

// Regeneration of 3.4 with full shimmer and the shortest window pushes the loop hard, leaving the
// limiter to bound it. The tail is measured but not checked, because these settings need not die
// away, only stay finite and under 40. Each rate gets a new network, so one run cannot disturb the
// next.
TEST (NorvexSpaceReverbV1, RunawayCornerStaysFinite)
{
    for (double shifterRate : { -1.0, -2.0 })
    {
        auto network = std::make_unique<Network>();
        network->regeneration = 3.4;
        network->shimmerLevel = 1.0;
        network->setShimmerWindowMs (0.0);
        network->setShimmerRate (shifterRate);
        double tailPeak = 0.0;
        const double peak = peakAfterNoiseAndSilence (*network, 10.0, 60.0, tailPeak);
        EXPECT_TRUE (std::isfinite (peak)) << shifterRate;
        EXPECT_LT (peak, 40.0) << shifterRate;
    }
}

TEST (NorvexSpaceReverbV1, DefaultSettingsStayBelowTheLimitAndDieAway)
{
    auto network = std::make_unique<Network>();
    network->setShimmerWindowMs (500.0);
    double maximumFeed = 0.0;
    const auto noise = corvane::test::uniformNoise (5 * 44100, 5);
    for (double x : noise)
    {
        // The feed is sampled before processSample moves the read positions on. Its peak times the
        // regeneration must stay within the limiter's straight part, so these settings run without
        // being shaped by it.
        maximumFeed = std::max ({ maximumFeed, std::abs (network->lineL4.buffer[network->lineL4.readIndex]),
                                  std::abs (network->lineR4.buffer[network->lineR4.readIndex]) });
        network->processSample (x, -x);
    }
    EXPECT_LT (maximumFeed * network->regeneration, Network::crossFeedLinearLimit);
    double tailPeak = 0.0;
    // No noise is added here: the network still rings from the loop above, and after 20 s its last
    // second must be below 1e-4, or -80 dB.
    peakAfterNoiseAndSilence (*network, 0.0, 20.0, tailPeak);
    EXPECT_LT (tailPeak, 1.0e-4);
}

TEST (NorvexSpaceReverbV1, ProcessingAndSettingsAllocateNothing)
{
    // Built outside the counted block, since construction may allocate and only later work must
    // not.
    auto network = std::make_unique<Network>();
    const int counted = AllocationCounter::countOnThisThread (
        [&]
        {
            // Raises the pre-delay far above its initial 10 ms and the window to its full 2000 ms,
            // so the settings are tested where they need the most memory.
            network->setPreDelay (150.0);
            network->setShimmerWindowMs (2000.0);
            network->setShimmerRate (-2.0);
            network->setModulationSpeed (0.0);
            network->setDecay1 (0.5);
            network->setDefinition (0.6);
            network->outputTapSet = 1;
            for (int i = 0; i < 10000; ++i)
            {
                network->processSample (network->processEarlyLeft (0.1), network->processEarlyRight (-0.1));
                network->getLeftOutput();
                network->getRightOutput();
            }
            network->reset();
        });
    EXPECT_EQ (counted, 0);
}

} // namespace
