/*
 * Drives a smoother that owns a filter and moves the filter's parameters towards their targets in
 * small steps while samples are processed. setTarget starts a glide, processSample or processBlock
 * carries it on, and gliding turns false once the targets are reached. The tests read the
 * smoother's counters and the filter's count of coefficient updates to tell when steps happen.
 * Most comparisons are exact even in floating point, because both sides go through the same
 * arithmetic.
 */
#include "PotLowPass.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;
using Norvex::dsptest::PotLowPass;
using Smoother = FilterParameterChangeSmoother<double, PotLowPass>;

// Two independent pots: parameter 0 sets the low-pass, parameter 1 a gain.
class TwoPotFilter : public ParametricIIRFilter<double, 1, 2, TDFII>
{
public:
    // Computes the coefficients at once, so the filter can run before any parameter is set. The
    // virtual call made here reaches this class's own version.
    TwoPotFilter()
    {
        parameters[0] = 0.0f;
        parameters[1] = 0.0f;
        updateCoefficients();
    }
    // Parameter 0 moves the time constant from 1000 * 10e-9 = 1e-5 s to 101000 * 10e-9 = 1.01e-3
    // s, a cutoff from about 15.9 kHz down to 158 Hz. Parameter 1 raises the gain from 1 to 2. The
    // digital coefficients are updated last, after the analog ones are set.
    void updateCoefficients() override
    {
        analogDenominator[0] = 1.0;
        analogDenominator[1] = (1000.0 + 100000.0 * parameters[0]) * 10e-9;
        analogNumerator[0] = 1.0 + parameters[1];
        analogNumerator[1] = 0.0;
        updateDigitalCoefficients();
    }
};

// A slow and a fast sine with fixed phases, so repeated calls return identical samples and outputs
// can be compared exactly.
std::vector<double> testSignal (int n)
{
    std::vector<double> x (n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin (0.05 * i) + 0.3 * std::sin (1.7 * i);
    return x;
}

TEST (FilterParameterChangeSmoother, NewSmootherIsAtRestAndTransparent)
{
    auto owned = std::make_unique<PotLowPass>();
    // Kept because ownership moves into the smoother on the next line, after which owned is null.
    PotLowPass* raw = owned.get();
    Smoother smoother (std::move (owned));
    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (smoother.getFilter(), raw);
    EXPECT_FALSE (smoother.gliding);
    ASSERT_EQ (smoother.targetCount, 1);
    // The target starts at the filter's current value, so a new smoother has nowhere to glide.
    EXPECT_EQ (smoother.targets[0], 0.5f);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (smoother.targets.data()) % 16, 0u);
    EXPECT_EQ (smoother.stepInterval, 1);

    PotLowPass reference;
    for (double x : testSignal (200))
        EXPECT_EQ (smoother.processSample (x), reference.processSample (x));
    // The one update comes from constructing the filter; 200 samples at rest cause no more.
    EXPECT_EQ (raw->updates, 1);
}

// samplesSpanned is the number of steps times stepInterval. The interval grows with the rate, so a
// glide lasts about as long at each of them: 688 / 48000 and 2752 / 192000 are both 14.3 ms.
struct GlideCase
{
    float rate;
    int stepInterval;
    int samplesSpanned;
};

TEST (FilterParameterChangeSmoother, FullRangeGlideLengthAtCommonRates)
{
    for (const GlideCase c :
         { GlideCase { 44100.0f, 1, 688 }, GlideCase { 48000.0f, 1, 688 }, GlideCase { 88200.0f, 2, 1376 },
           GlideCase { 96000.0f, 2, 1376 }, GlideCase { 176400.0f, 4, 2752 }, GlideCase { 192000.0f, 4, 2752 } })
    {
        SCOPED_TRACE (c.rate);
        auto filter = std::make_unique<PotLowPass>();
        filter->setParameter (0, 0.0f, true);
        Smoother smoother (std::move (filter));
        smoother.setSampleRate (c.rate);
        EXPECT_EQ (smoother.stepInterval, c.stepInterval);
        // Read after the setup, so that only updates made by the glide are counted.
        const int updatesBefore = smoother.getFilter()->updates;

        smoother.setTarget (0, 1.0f);
        int calls = 0;
        // The cap ends the loop if the glide never does; the checks below then fail instead of the
        // test hanging.
        while (smoother.gliding && calls < 100000)
        {
            smoother.processSample (0.0);
            ++calls;
        }
        const int steps = smoother.getFilter()->updates - updatesBefore;
        // After n steps of one percent, 0.99^n of the distance remains. 0.99^687 is about 0.001003
        // and 0.99^688 about 0.00099, so the 688th step is the first to leave less than a
        // thousandth.
        EXPECT_EQ (steps, 688);
        // The last step falls on the first sample of the 688th interval.
        EXPECT_EQ (calls, (steps - 1) * c.stepInterval + 1);
        // At 192 kHz the glide ends after 687 * 4 + 1 = 2749 calls, while its 688 intervals span
        // 2752 samples.
        EXPECT_EQ (steps * c.stepInterval, c.samplesSpanned);
        const double glideMs = 1000.0 * c.samplesSpanned / c.rate;
        EXPECT_GT (glideMs, 14.0);
        EXPECT_LT (glideMs, 16.0);
        // Arrived within the threshold, the parameter takes its target exactly.
        EXPECT_EQ (smoother.getFilter()->parameters[0], 1.0f);
    }
}

TEST (FilterParameterChangeSmoother, EachStepCoversOnePercentOfTheDistance)
{
    auto filter = std::make_unique<PotLowPass>();
    filter->setParameter (0, 0.0f, true);
    Smoother smoother (std::move (filter));
    smoother.setTarget (0, 1.0f);
    float expected = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        smoother.processSample (0.0);
        // Written as a float expression, so that it rounds as the smoother's step does and can be
        // compared exactly: 0.01, then about 0.0199, and so on.
        expected = 0.01f * 1.0f + (1.0f - 0.01f) * expected;
        EXPECT_EQ (smoother.getFilter()->parameters[0], expected);
    }
    // The coefficients follow the current (not the target) value.
    PotLowPass reference;
    reference.setParameter (0, expected, true);
    EXPECT_EQ (smoother.getFilter()->digitalNumerator[0], reference.digitalNumerator[0]);
}

// The same target after any history plays the same: glides from other places, or set again once
// arrived, end on the same parameters and coefficients.
TEST (FilterParameterChangeSmoother, WhereAGlideEndsDoesNotDependOnWhereItBegan)
{
    std::vector<std::vector<double>> heard;
    for (const std::vector<float>& path : { std::vector<float> { 0.0f, 0.7f }, std::vector<float> { 0.3f, 0.7f },
                                            std::vector<float> { 0.9f, 0.7f, 0.7f } })
    {
        auto filter = std::make_unique<PotLowPass>();
        filter->setParameter (0, path[0], true);
        Smoother smoother (std::move (filter));
        for (size_t i = 1; i < path.size(); ++i)
        {
            smoother.setTarget (0, path[i]);
            // A full glide takes 688 steps, so 2000 samples are ample and the loop still ends if
            // the glide gets stuck.
            for (int n = 0; n < 2000 && smoother.gliding; ++n)
                smoother.processSample (0.0);
            ASSERT_FALSE (smoother.gliding);
        }
        EXPECT_EQ (smoother.getFilter()->parameters[0], 0.7f);
        // Clears the filter memory left by the different glides, so the outputs can differ only
        // through parameters and coefficients.
        smoother.reset();
        std::vector<double> out;
        for (double x : testSignal (256))
            out.push_back (smoother.processSample (x));
        heard.push_back (out);
    }
    EXPECT_EQ (heard[0], heard[1]);
    EXPECT_EQ (heard[0], heard[2]);
}

TEST (FilterParameterChangeSmoother, TargetEqualToTheCurrentValueStopsAfterOneStep)
{
    Smoother smoother (std::make_unique<PotLowPass>());
    // A glide starts even though the target is already met. Its single step makes the second
    // update, after the one from construction.
    smoother.setTarget (0, 0.5f);
    smoother.processSample (0.0);
    EXPECT_FALSE (smoother.gliding);
    EXPECT_EQ (smoother.getFilter()->updates, 2);
}

TEST (FilterParameterChangeSmoother, OddCounterDelaysTheFirstStepWithIntervalTwo)
{
    auto filter = std::make_unique<PotLowPass>();
    filter->setParameter (0, 0.0f, true);
    Smoother smoother (std::move (filter));
    smoother.setSampleRate (96000.0f);
    smoother.setTarget (0, 0.0f); // a one-step glide puts the counter at 1
    smoother.processSample (0.0);
    ASSERT_FALSE (smoother.gliding);
    ASSERT_EQ (smoother.sampleCounter, 1u);

    // The counter runs on from the previous glide and does not restart with a new target. With an
    // interval of 2, a step waits for an even count.
    smoother.setTarget (0, 1.0f);
    smoother.processSample (0.0); // counter 1: no step
    EXPECT_EQ (smoother.getFilter()->parameters[0], 0.0f);
    smoother.processSample (0.0); // counter 2: step
    EXPECT_EQ (smoother.getFilter()->parameters[0], 0.01f);
}

TEST (FilterParameterChangeSmoother, SlowerParameterKeepsTheGlideGoing)
{
    FilterParameterChangeSmoother<double, TwoPotFilter> smoother (std::make_unique<TwoPotFilter>());
    smoother.setTarget (0, 0.01f); // arrives quickly
    smoother.setTarget (1, 1.0f);  // takes the full glide
    int calls = 0;
    float previous = 0.0f;
    bool firstKeptMoving = false;
    while (smoother.gliding && calls < 5000)
    {
        smoother.processSample (0.0);
        ++calls;
        const float now = smoother.getFilter()->parameters[0];
        // Starting 0.01 away, parameter 0 is within a thousandth of its target after about 230
        // steps. Movement after call 300 shows that it isn't stopped on its own but goes on until
        // the slowest parameter arrives.
        if (calls > 300 && now != previous)
            firstKeptMoving = true;
        previous = now;
    }
    EXPECT_EQ (calls, 688);
    EXPECT_TRUE (firstKeptMoving);
}

TEST (FilterParameterChangeSmoother, BlockEqualsSampleLoopAndResetKeepsTheGlide)
{
    // Gives two smoothers in the same state, one to run by block and one by sample.
    auto makeGliding = []()
    {
        auto filter = std::make_unique<PotLowPass>();
        filter->setParameter (0, 0.0f, true);
        auto smoother = std::make_unique<Smoother> (std::move (filter));
        smoother->setTarget (0, 1.0f);
        return smoother;
    };
    auto byBlock = makeGliding();
    auto bySample = makeGliding();
    // Shorter than the 688 samples of a full glide, so the glide is still running when reset is
    // called.
    const auto x = testSignal (512);
    std::vector<double> out (x.size());
    byBlock->processBlock (x.data(), out.data(), static_cast<int> (x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (bySample->processSample (x[i]), out[i]);

    // reset clears the filter's memory only; the glide goes on from where it was.
    byBlock->reset();
    EXPECT_TRUE (byBlock->gliding);
    EXPECT_EQ (byBlock->getFilter()->structure.state[0], 0.0);
}

// A reset on the targets ends the glide where a finished glide would have ended, with the memory
// cleared: it then plays as a smoother built on those settings.
TEST (FilterParameterChangeSmoother, AResetOnTheTargetsPlaysAsASmootherBuiltOnThem)
{
    auto filter = std::make_unique<PotLowPass>();
    filter->setParameter (0, 0.0f, true);
    Smoother gliding (std::move (filter));
    gliding.setTarget (0, 0.7f);
    // 64 steps bring the parameter to about 0.33 of the 0.7 asked for, so resetOnTargets has a
    // real distance left to jump.
    const auto x = testSignal (64);
    std::vector<double> out (x.size());
    gliding.processBlock (x.data(), out.data(), static_cast<int> (x.size()));
    ASSERT_TRUE (gliding.gliding);

    gliding.resetOnTargets();
    EXPECT_FALSE (gliding.gliding);
    EXPECT_EQ (gliding.getFilter()->getParameter (0), 0.7f);
    EXPECT_EQ (gliding.getFilter()->structure.state[0], 0.0);

    auto built = std::make_unique<PotLowPass>();
    built->setParameter (0, 0.7f, true);
    Smoother atRest (std::move (built));
    std::vector<double> expected (x.size());
    atRest.processBlock (x.data(), expected.data(), static_cast<int> (x.size()));
    // Both smoothers start from cleared memory and equal coefficients, so the outputs must match
    // exactly.
    gliding.processBlock (x.data(), out.data(), static_cast<int> (x.size()));
    EXPECT_EQ (out, expected);
}

TEST (FilterParameterChangeSmoother, ForwardsRateAndImpulseResponse)
{
    Smoother smoother (std::make_unique<PotLowPass>());
    smoother.setSampleRate (48000.0f);
    EXPECT_EQ (smoother.getSampleRate(), 48000.0f);
    EXPECT_EQ (smoother.getFilter()->getSampleRate(), 48000.0f);
    std::vector<double> a (8);
    std::vector<double> b (8);
    smoother.getImpulseResponse (a.data(), 8, 48000.0f);
    // Runs on the same filter as the call before it, so equality also needs the first call to
    // leave nothing behind that changes the response.
    smoother.getFilter()->getImpulseResponse (b.data(), 8, 48000.0f);
    EXPECT_EQ (a, b);
}

} // namespace
