/*
 * Checks a doubler that splits one input into two signals 90 degrees apart and delays the second
 * through a tightness line and a modulated line. Knob and rate changes are compared with delay
 * lengths in samples, and the audio cases compare outputs with a bare splitter core or with a
 * second doubler. The splitter is also measured alone, by its impulse responses. Filters and lines
 * keep state between calls, so each case builds its own objects, and reset is what clears that
 * state.
 */
#include "DelayTestSignals.h"
#include "dsp/effects/delay/GuitarDoubler.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

std::vector<double> noise (size_t n, unsigned seed)
{
    return corvane::test::uniformNoise (n, seed);
}

TEST (GuitarDoubler, AppliesItsDefaultsAndKnobRanges)
{
    GuitarDoubler doubler;
    EXPECT_EQ (doubler.getNumParameters(), 6);
    // Times round up to whole samples: 29 ms is 1278.9 samples at 44100 Hz and becomes 1279.
    EXPECT_EQ (doubler.core.tightness.initialDelay, 1279); // 29 ms
    EXPECT_NEAR (doubler.core.spread, 0.55, 1e-6);
    EXPECT_NEAR (doubler.core.balance, 0.5, 1e-6);
    EXPECT_NEAR (doubler.core.modulator.lfo.depth, 0.125, 1e-7); // swinging 0 .. 0.25
    EXPECT_EQ (doubler.core.modulator.delay.initialDelay, 46);

    struct Case
    {
        float position;
        int samples;
    };
    // Turning the knob up shortens the delay, from 36 ms (1587.6 samples) at 0 to 22 ms (970.2
    // samples) at 1.
    for (auto c : { Case { 0.0f, 1588 }, Case { 1.0f, 971 } })
    {
        doubler.setParameter (GuitarDoubler::TightnessParameter, c.position);
        EXPECT_EQ (doubler.core.tightness.initialDelay, c.samples) << c.position;
    }

    doubler.setSampleRate (96000.0f);
    EXPECT_EQ (doubler.core.tightness.initialDelay, 2112); // 22 ms
    EXPECT_EQ (doubler.core.modulator.delay.initialDelay, 101);
    doubler.setSampleRate (44100.0f);
    EXPECT_EQ (doubler.core.tightness.initialDelay, 971);
    // Going back must give the first value again: scaling 101 down from 96 kHz would give 46.4,
    // which rounds up to 47.
    EXPECT_EQ (doubler.core.modulator.delay.initialDelay, 46);
}

TEST (GuitarDoubler, MonoPassesAndTheRightInputIsIgnored)
{
    const auto x = noise (4096, 1), other = noise (4096, 2);
    GuitarDoubler mono;
    std::vector<double> out (x.size());
    mono.processDoubleLayout0 (x.data(), out.data(), (int) x.size());
    // The mono layout is a bit-exact pass-through, so no tolerance is allowed.
    EXPECT_EQ (out, x);

    GuitarDoubler a, b;
    std::vector<double> la (x.size()), ra (x.size()), lb (x.size()), rb (x.size());
    const std::vector<double> silence (x.size(), 0.0);
    a.processDoubleLayout3 (x.data(), other.data(), la.data(), ra.data(), (int) x.size());
    b.processDoubleLayout3 (x.data(), silence.data(), lb.data(), rb.data(), (int) x.size());
    EXPECT_EQ (la, lb);
    EXPECT_EQ (ra, rb);
    // Without this check two silent or identical outputs would also satisfy the comparisons above;
    // sample 3000 lies well past the default delay of 1279.
    EXPECT_GT (std::abs (ra[3000] - la[3000]), 0.0);
}

TEST (GuitarDoubler, NeutralSpreadAndBalanceGiveTheSplitterOutputs)
{
    GuitarDoubler doubler;
    // These four settings reduce the mix to (I + Q) / 2 and (I - Q) / 2 recombined, so that each
    // output carries one splitter signal alone; any other spread or balance would leak one into
    // the other.
    doubler.setParameter (GuitarDoubler::SpreadParameter, 0.0f);    // 0.5
    doubler.setParameter (GuitarDoubler::BalanceParameter, 0.5f);   // 0.5
    doubler.setParameter (GuitarDoubler::FocusParameter, 0.5f);     // flat shelves
    doubler.setParameter (GuitarDoubler::StabilityParameter, 1.0f); // no wobble
    EXPECT_EQ (doubler.core.modulator.lfo.depth, 0.0);
    EXPECT_EQ (doubler.core.modulator.lfo.offset, 0.0);
    const int tightness = doubler.core.tightness.initialDelay;

    const auto x = noise (6000, 3);
    std::vector<double> left (x.size()), right (x.size()), i (x.size()), q (x.size());
    doubler.processDoubleLayout2 (x.data(), left.data(), right.data(), (int) x.size());
    DoublerEffect<double> reference;
    for (size_t n = 0; n < x.size(); ++n)
        reference.split (x[n], i[n], q[n]);

    // Q comes through the tightness line and the still modulator, which reads 46 samples back from the
    // sample it has just written.
    const int lag = tightness + 45;
    for (size_t n = 0; n < x.size(); ++n)
    {
        // (I + Q) / 2 + (I - Q) / 2 rounds twice: within a few units of the last place.
        ASSERT_NEAR (left[n], i[n], 4e-16) << n;
        ASSERT_NEAR (right[n], (int) n >= lag ? q[n - (size_t) lag] : 0.0, 4e-16) << n;
    }
}

TEST (GuitarDoubler, SplitterOutputsStayInQuadratureAcrossTheGuitarRange)
{
    // Impulse responses long enough for the slowest section (pole radius about 0.99977) to die away.
    const int length = 1 << 18;
    DoublerEffect<double> core;
    std::vector<double> i (length), q (length);
    for (int n = 0; n < length; ++n)
        core.split (n == 0 ? 1.0 : 0.0, i[(size_t) n], q[(size_t) n]);

    double worst = 0.0;
    // Steps of 10 percent give 73 frequencies, evenly spaced on a logarithmic scale.
    for (double f = 20.0; f <= 20000.0; f *= 1.1)
    {
        const double w = 2.0 * 3.14159265358979323846 * f / 44100.0;
        std::complex<double> hi, hq;
        for (int n = 0; n < length; ++n)
        {
            // Summing the response against one rotating phasor evaluates the transfer function at
            // exactly this frequency, with no rounding to an FFT bin.
            const std::complex<double> e = std::polar (1.0, -w * n);
            hi += i[(size_t) n] * e;
            hq += q[(size_t) n] * e;
        }
        // Both branches must be all-pass: they change the phase and leave the level at 1.
        EXPECT_NEAR (std::abs (hi), 1.0, 1e-6) << f;
        EXPECT_NEAR (std::abs (hq), 1.0, 1e-6) << f;
        double difference = std::arg (hi / hq) * 180.0 / 3.14159265358979323846;
        // The outer absolute value measures the distance from 90 degrees and the inner one accepts
        // either branch as the leading one.
        worst = std::max (worst, std::abs (std::abs (difference) - 90.0));
    }
    EXPECT_LE (worst, 0.05);
}

// A reset forgets what the doubler played: after a block of NaN it sounds again, finite.
TEST (GuitarDoubler, ResetForgetsANonFiniteBlock)
{
    const auto x = noise (2048, 3);
    const std::vector<double> poisoned (512, std::numeric_limits<double>::quiet_NaN());
    GuitarDoubler doubler;
    std::vector<double> l (x.size()), r (x.size());
    doubler.processDoubleLayout3 (poisoned.data(), poisoned.data(), l.data(), r.data(), 512);
    doubler.reset();
    doubler.processDoubleLayout3 (x.data(), x.data(), l.data(), r.data(), (int) x.size());
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << i;
    // Sample 1500 comes after the default lag of about 1324 samples, so the delayed signal has
    // arrived and a silent output would fail.
    EXPECT_GT (std::abs (r[1500]), 0.0);
}

TEST (GuitarDoubler, AutomationOnTheAudioThreadAllocatesNothing)
{
    GuitarDoubler doubler;
    doubler.setSampleRate (48000.0f);
    const auto x = noise (256, 4);
    // The buffers get their size before the counted function runs, so their own allocations stay
    // out of the count.
    std::vector<double> left (256), right (256);
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 10; ++step)
            {
                // Since 3 and 11 share no factor, the eleven steps take each parameter through all
                // eleven positions from 0.0 to 1.0, in a different order from its neighbours.
                for (int index = 0; index < GuitarDoubler::numParameters; ++index)
                    doubler.setParameter (index, (float) ((step * 3 + index) % 11) / 10.0f);
                // The sweep also moves the status knob, so it is switched back on to make the
                // processing below run the effect.
                doubler.setParameter (GuitarDoubler::StatusParameter, 1.0f);
                doubler.processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
                doubler.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_TRUE (std::isfinite (left[n]) && std::isfinite (right[n])) << n;
}

} // namespace
