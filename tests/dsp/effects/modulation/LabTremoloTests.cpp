/*
 * Tests the tremolo, whose core runs at four times the host rate between an up- and a
 * down-sampling filter. One test rebuilds the filter kernel independently and compares the impulse
 * response with the core bypassed; others reach into the core to check its rate, block size, LFO
 * phases and filter types. The rest cover the feedback clipper, tempo sync, blocks longer than
 * announced and allocation-free automation. Tests that depend on the rate or block size call the
 * prepare helper or set both before processing.
 */
#include "dsp/effects/modulation/LabTremolo.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

using std::numbers::pi;

// The 33-tap half-band-of-four kernel: windowed sinc at an eighth of the oversampled rate, Kaiser β = 3π.
std::vector<double> expectedKernel()
{
    // Sums the power series of the Bessel function I0. Each term is the one before times (x /
    // 2k)², and the loop ends once a term no longer matters at double precision.
    auto besselI0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 200; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
            if (term <= 1e-15 * sum)
                break;
        }
        return sum;
    };
    std::vector<double> h (33);
    const double beta = 3.0 * pi;
    for (int n = 0; n < 33; ++n)
    {
        const int m = n - 16;
        // The centre tap is the limit of the quotient for m towards 0, 2 · 0.125 = 0.25, as the
        // formula itself would divide zero by zero there.
        const double sinc = m == 0 ? 2.0 * 0.125 : std::sin (2.0 * pi * 0.125 * m) / (pi * m);
        // Runs from −1 to exactly 1, so the root below never gets a negative argument; at both
        // ends it is 0 and the window falls to 1 / I0(β).
        const double r = (double) m / 16.0;
        h[(size_t) n] = sinc * besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta);
    }
    return h;
}

void prepare (LabTremolo& tremolo, int blockSize = 64)
{
    tremolo.setSampleRate (44100.0f);
    tremolo.setBlockSize (blockSize);
}

TEST (LabTremolo, BypassedCorePassesTheOversamplerKernelsWithTheirLatency)
{
    LabTremolo tremolo;
    prepare (tremolo);
    // Each 33-tap kernel delays by 16 samples at the fourfold rate; the two together make 32,
    // which are 8 host samples.
    EXPECT_EQ (tremolo.getActiveLatency(), 8.0f);
    EXPECT_EQ (tremolo.getCore().getSampleRate(), 176400.0f);
    tremolo.setParameter (LabTremolo::StatusParameter, 0.0f);

    std::vector<double> x (64, 0.0), y (64);
    x[0] = 1.0;
    tremolo.processDoubleLayout0 (x.data(), y.data(), 64);

    // Impulse: up-kernel times the factor 4, then the down-kernel, every fourth sample.
    const auto h = expectedKernel();
    for (int n = 0; n < 64; ++n)
    {
        double expected = 0.0;
        for (int k = 0; k < 33; ++k)
            if (4 * n - k >= 0 && 4 * n - k < 33)
                expected += 4.0 * h[(size_t) k] * h[(size_t) (4 * n - k)];
        ASSERT_NEAR (y[(size_t) n], expected, 1e-9) << n;
    }
    EXPECT_EQ (std::max_element (y.begin(), y.end()) - y.begin(), 8); // the peak sits at the reported latency
}

TEST (LabTremolo, PositionsSelectWaveformsAndFilterTypes)
{
    struct Case
    {
        float position;
        int waveform, filterType;
    };
    using Filter = VicanekFilter<double>;
    // The same position is used for a waveform and for a filter type, two lists of their own.
    // Position 1 has to land on the last choice, not one past it.
    const Case cases[] = {
        { 0.0f, LFO<double>::Sine, Filter::HighPass },        { 0.1f, LFO<double>::Sine, Filter::HighPass },
        { 0.5f, LFO<double>::RampUp, Filter::PeakSymmetric }, { 0.8f, LFO<double>::Triangle, Filter::LowPass },
        { 0.9f, LFO<double>::Triangle, Filter::LowPass },     { 1.0f, LFO<double>::Triangle, Filter::LowPass }
    };
    LabTremolo tremolo;
    auto& core = tremolo.getCore();
    for (const auto& c : cases)
    {
        tremolo.setParameter (LabTremolo::BWaveformParameter, c.position);
        tremolo.setParameter (LabTremolo::Filter3TypeParameter, c.position);
        EXPECT_EQ (core.b.lfo.waveform, c.waveform) << c.position;
        // One type parameter drives the third filter of both halves of the core, while the
        // waveform parameter here belongs to B alone.
        EXPECT_EQ (core.a.filters.filter3.type, c.filterType) << c.position;
        EXPECT_EQ (core.b.filters.filter3.type, c.filterType) << c.position;
    }
}

TEST (LabTremolo, ClipperLimitsWhatIsFedBack)
{
    LabTremolo::Clipper clipper;
    clipper.knee = 0.75;
    clipper.drive = 1.0;
    // Above the knee the value bends towards 1: 0.75 + 0.25 · 5/6 = 0.95833, where 5 is (2 − 0.75)
    // / 0.25. The negative input has to give the mirrored value, and 0.5, below the knee, passes
    // unchanged.
    EXPECT_NEAR (clipper.feedbackOf (2.0), 0.958333333333, 1e-9);
    EXPECT_NEAR (clipper.feedbackOf (-2.0), -0.958333333333, 1e-9);
    EXPECT_EQ (clipper.feedbackOf (0.5), 0.5);
    clipper.knee = 1.0;
    clipper.drive = 4.0;
    EXPECT_NEAR (clipper.feedbackOf (3.0), 0.25, 1e-12); // knee 1: nothing beyond 1 / drive
}

TEST (LabTremolo, HostSyncFollowsTheTempo)
{
    struct Case
    {
        float position;
        double hz;
    };
    // At 120 beats a minute 2 Hz is one cycle per beat, and 1/6 Hz is one cycle in twelve beats.
    for (const auto& c : { Case { 0.5f, 2.0 }, Case { 1.0f, 1.0 / 6.0 } })
    {
        LabTremolo tremolo;
        tremolo.setTempo (120.0f);
        tremolo.setParameter (LabTremolo::HostSyncParameter, 1.0f);
        tremolo.setParameter (LabTremolo::ATempoParameter, c.position);
        EXPECT_NEAR (tremolo.getCore().a.lfo.frequency, c.hz, 1e-6) << c.position;
    }
}

TEST (LabTremolo, HostBlocksRunTheCoreAtFourTimesTheRateAndMonoKeepsLfoBInStep)
{
    LabTremolo tremolo;
    prepare (tremolo);
    auto& core = tremolo.getCore();
    // Both LFOs get the same rate, since otherwise their distance would change as they run and the
    // half cycle checked at the end would not hold.
    tremolo.setParameter (LabTremolo::ARateParameter, 0.5f);
    tremolo.setParameter (LabTremolo::BRateParameter, 0.5f);
    EXPECT_EQ (core.getBlockSize(), 256);
    const double phaseA = core.a.lfo.phase;
    std::vector<double> x (64, 0.1), y (64);
    for (int block = 0; block < 3; ++block)
        tremolo.processDoubleLayout0 (x.data(), y.data(), 64);
    // Three host blocks of 64 samples are 768 core samples, so the phase has to move by 768
    // increments before wrapping into 0..1.
    const double advanced = phaseA + 3 * 4 * 64 * core.a.lfo.increment;
    EXPECT_NEAR (core.a.lfo.phase, advanced - std::floor (advanced), 1e-9);
    const double apart = core.b.lfo.phase - core.a.lfo.phase;
    EXPECT_NEAR (apart - std::floor (apart), 0.5, 1e-9);
}

TEST (LabTremolo, ABlockLongerThanAnnouncedRunsInPieces)
{
    LabTremolo whole, pieces;
    prepare (whole);
    prepare (pieces);
    std::vector<double> x (200), y (200), z (200), zRight (200), yRight (200);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.21 * (double) i);
    whole.processDoubleLayout2 (x.data(), y.data(), yRight.data(), 200);
    // Splits the 200 samples into 64, 64, 64 and 8, none longer than the announced block size.
    // State carries over from one call to the next, so the result has to match the single call.
    for (int offset = 0; offset < 200; offset += 64)
    {
        const int n = std::min (64, 200 - offset);
        pieces.processDoubleLayout2 (x.data() + offset, z.data() + offset, zRight.data() + offset, n);
    }
    for (size_t i = 0; i < y.size(); ++i)
    {
        ASSERT_NEAR (y[i], z[i], 1e-12) << i;
        ASSERT_NEAR (yRight[i], zRight[i], 1e-12) << i;
    }
    // Rules out that the two runs agree merely because both are silent.
    EXPECT_NE (y[150], 0.0);
}

TEST (LabTremolo, AutomationOnTheAudioThreadAllocatesNothing)
{
    LabTremolo tremolo;
    tremolo.setSampleRate (48000.0f);
    // Rate and block size are set before the count, so only automation, processing and resets fall
    // under it.
    tremolo.setBlockSize (256);
    std::vector<double> x (256), left (256), right (256);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.05 * (double) i);
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                // Over the 13 steps each parameter passes through all of 0/12 to 12/12, as the
                // stride of 5 visits every remainder of 13 once.
                for (int index = 0; index < LabTremolo::numParameters; ++index)
                    tremolo.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                // Steps 0, 3, 6, 9 and 12 use a tempo of 0, the others 101 to 111, so sync is
                // tried both with and without a usable tempo.
                tremolo.setTempo (step % 3 == 0 ? 0.0f : 100.0f + (float) step);
                tremolo.processDoubleLayout0 (x.data(), left.data(), 256);
                tremolo.processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
                tremolo.processDoubleLayout3 (x.data(), x.data(), left.data(), right.data(), 256);
                tremolo.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

} // namespace
