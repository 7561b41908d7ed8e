/*
 * Runs impulses, tones and silence through a cabinet stage made of a resonance blend, high-pass
 * and low-pass sections, a convolution and a crossfaded delay. Most tests process a second,
 * simpler stage beside the one under test and compare outputs, so the expected values follow from
 * the reference and not from stored data. Setters leave their changes waiting, and processing a
 * block takes them, which is why several tests render a block before they look at the state. Two
 * threads, one writing settings and one processing, check that the processing side allocates
 * nothing.
 */
#include "dsp/cabinets/IRCabinetProcessor.h"
#include "support/AllocationCounter.h"
#include "support/CircuitTestSignals.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{
using Cabinet = IRCabinetProcessor<float>;

void prepare (AudioProcessor& processor, float rate, int blockSize)
{
    processor.setSampleRate (rate);
    processor.setBlockSize (blockSize);
}

// Runs the signal through layout 0 in place, in blocks.
std::vector<float> render (Cabinet& cabinet, std::vector<float> signal, int blockSize = 512)
{
    // The signal is this function's own copy, processed in place; a block size above the prepared
    // one reaches the stage as a single long call.
    corvane::test::processInBlocks (signal, blockSize,
                                    [&] (float* data, int n) { cabinet.processFloatLayout0 (data, data, n); });
    return signal;
}

std::vector<float> impulse (size_t length, size_t at = 0)
{
    std::vector<float> signal (length, 0.0f);
    // The position must lie inside the signal, as nothing checks it here.
    signal[at] = 1.0f;
    return signal;
}

// Level in dB of the signal's transform at one frequency (a response when the signal is one).
double levelDb (const std::vector<float>& response, double hz, double rate)
{
    // Evaluates the transform at a single frequency, one pass over the signal per call. The signal
    // must be long against the period: 65536 samples at 44100 Hz hold nearly 15 periods of 10 Hz.
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < response.size(); ++n)
        sum += static_cast<double> (response[n]) * std::polar (1.0, -2.0 * M_PI * hz * static_cast<double> (n) / rate);
    return 20.0 * std::log10 (std::abs (sum));
}

size_t peakPosition (const std::vector<float>& signal)
{
    // Starts at sample 0 and moves only for a strictly larger magnitude, so the first of equal
    // peaks is returned.
    size_t best = 0;
    for (size_t i = 1; i < signal.size(); ++i)
        if (std::abs (signal[i]) > std::abs (signal[best]))
            best = i;
    return best;
}
} // namespace

TEST (SpeakerResonanceFilter, DigitalResponseFollowsThePrototype)
{
    SpeakerResonanceFilter<double> filter;
    // Both pointers look into the filter itself and stay valid only as long as it lives.
    const double* a = filter.digitalDenominator;
    const double* b = filter.digitalNumerator;
    // The DC helper returns a plain gain, hence the conversion here; the other helpers already
    // answer in dB.
    EXPECT_NEAR (20.0 * std::log10 (corvane::test::digitalDcGain (a, b, 4)), 1.45, 0.01);
    EXPECT_NEAR (corvane::test::digitalResponseDb (a, b, 4, 80.0, 44100.0), -6.4, 0.15);
    EXPECT_NEAR (corvane::test::digitalResponseDb (a, b, 4, 400.0, 44100.0), 0.0, 0.3);
    // At 20 kHz the analogue coefficients are measured, not the digital ones.
    EXPECT_NEAR (corvane::test::analogResponseDb (filter.analogDenominator, filter.analogNumerator, 4, 20000.0), -5.8,
                 0.1);
    // New coefficients for 96 kHz must put the same -6.4 dB at 80 Hz, so the response is tied to
    // hertz and not to the rate.
    filter.setSampleRate (96000.0f);
    EXPECT_NEAR (
        corvane::test::digitalResponseDb (filter.digitalDenominator, filter.digitalNumerator, 4, 80.0, 96000.0), -6.4,
        0.15);
}

TEST (IRCabinetProcessor, DefaultStageIsTheHighAndLowPassSectionsOnly)
{
    Cabinet cabinet;
    prepare (cabinet, 44100.0f, 512);
    const auto response = render (cabinet, impulse (1 << 16));
    struct Case
    {
        double hz;
        double db;
    };
    // The level of -3.01 dB at 10 Hz is the half-power point of the high-pass section, and 1 kHz
    // in the middle of the band must pass unchanged.
    for (const Case c : { Case { 10.0, -3.01 }, Case { 5000.0, -0.1 }, Case { 20000.0, -2.8 }, Case { 1000.0, 0.0 } })
        EXPECT_NEAR (levelDb (response, c.hz, 44100.0), c.db, 0.1) << c.hz;
}

TEST (IRCabinetProcessor, ResonanceShareBlendsTheResonanceFilterBeforeTheConvolution)
{
    for (float amount : { 1.0f, 0.5f })
    {
        Cabinet plain, resonant;
        prepare (plain, 44100.0f, 256);
        prepare (resonant, 44100.0f, 256);
        resonant.setResonanceAmount (amount);

        // The same resonance blend put in front of a plain stage must give the same output.
        SpeakerResonanceFilter<double> filter;
        auto blended = impulse (8192);
        // At an amount of 0.5 each sample is half filtered and half dry; at 1 the dry part
        // vanishes. The filter keeps state, so the samples have to go through it in order, once
        // each.
        for (auto& x : blended)
            x = static_cast<float> (filter.processSample (x)) * amount + x * (1.0f - amount);
        const auto expected = render (plain, blended, 256);
        const auto actual = render (resonant, impulse (8192), 256);
        // A tolerance is used because the blend here is rounded to float before it enters the
        // plain stage.
        for (size_t k = 0; k < actual.size(); k += 7)
            ASSERT_NEAR (actual[k], expected[k], 1e-5f) << amount << " " << k;
    }
}

TEST (IRCabinetProcessor, InputGainAndPolarityScaleTheOutput)
{
    Cabinet reference, scaled;
    prepare (reference, 44100.0f, 512);
    prepare (scaled, 44100.0f, 512);
    scaled.setInputLevel (0.5f);
    scaled.setPhaseInverted (true);
    scaled.setOutputGain (3.0f);
    // The level 0.5 and the inverted polarity are reported as one signed gain, -0.5; the output
    // gain of 3 is not part of it, but brings the total to -1.5.
    EXPECT_EQ (scaled.getInputGain(), -0.5f);
    const auto expected = render (reference, impulse (2048));
    const auto actual = render (scaled, impulse (2048));
    for (size_t k = 0; k < actual.size(); k += 5)
        ASSERT_NEAR (actual[k], -1.5f * expected[k], 1e-6f) << k;
}

TEST (IRCabinetProcessor, DelayIsHeardAtOnceThenCrossfadedToTheNewLength)
{
    Cabinet cabinet, reference;
    prepare (cabinet, 44100.0f, 512);
    prepare (reference, 44100.0f, 512);
    const float direct = render (reference, impulse (512))[0]; // the sections' first sample
    cabinet.setDelay (5.0f);
    // The mix jumps to 1 and the fade from the 441-sample line to the 221-sample one runs within
    // the first 441 samples. An impulse at 0 comes out of the new line at 221 weighted 221/441, out
    // of the old line at 441 weighted by what is left of it there: nothing.
    const auto first = render (cabinet, impulse (512, 0));
    EXPECT_NEAR (first[0], 0.0f, 1e-6f) << "no dry signal";
    // Dividing by the reference's first sample takes out the level of the filter sections and
    // leaves the fade weight, 221 / 441 or about 0.501.
    EXPECT_NEAR (first[221] / direct, 221.0f / 441.0f, 1e-3f);
    EXPECT_NEAR (first[441] / direct, 0.0f, 1e-3f);
    EXPECT_FALSE (cabinet.getDelayCrossfader().isFading());
    EXPECT_EQ (peakPosition (render (cabinet, impulse (1024))), 221u);
    // The parameter reads back as the quantised delay: 221 samples at 44.1 per millisecond are
    // 5.0113 ms.
    EXPECT_NEAR (cabinet.getDelayCrossfader().getActive().delayParameterMs, 5.0113f, 1e-4f);

    // Before any fade: the old delay is heard at once at full mix.
    Cabinet late;
    prepare (late, 44100.0f, 64);
    late.setDelay (5.0f);
    auto block = impulse (64, 0);
    late.processFloatLayout0 (block.data(), block.data(), 64);
    // One block of 64 samples covers only part of the 441-sample fade, so it must still be
    // running.
    EXPECT_TRUE (late.getDelayCrossfader().isFading());
    EXPECT_NEAR (block[0], 0.0f, 1e-6f);

    cabinet.setDelay (0.0f); // transparent at once
    EXPECT_EQ (peakPosition (render (cabinet, impulse (1024))), 0u);
}

TEST (IRCabinetProcessor, WithoutMailboxesTheDelayIsSetOnBothLinesAtOnce)
{
    Cabinet cabinet;
    prepare (cabinet, 44100.0f, 512);
    // With this switch off, the setter changes both lines directly instead of leaving the value
    // for the next block, so the lengths can be read without processing anything.
    cabinet.getDelayCrossfader().mailboxMode = false;
    cabinet.setDelay (200.0f); // beyond the room prepared for 100 ms: this path grows the lines
    EXPECT_EQ (cabinet.getDelayCrossfader().getActive().delaySamples, 8820);
    EXPECT_EQ (cabinet.getDelayCrossfader().getTwin().delaySamples, 8820);
    // The impulse already comes out at the new delay of 200 × 44.1 = 8820 samples on the first
    // render, so no fade is involved. The signal has to be longer than that delay.
    EXPECT_EQ (peakPosition (render (cabinet, impulse (16384))), 8820u);
    EXPECT_FALSE (cabinet.getDelayCrossfader().isFading());
}

TEST (IRCabinetProcessor, OnlyTheLastOfTwoLoadsBetweenBlocksIsTaken)
{
    Cabinet twice, once;
    prepare (twice, 44100.0f, 512);
    prepare (once, 44100.0f, 512);
    const std::vector<float> first { 0.0f, 1.0f }, second { 0.0f, 0.0f, 0.5f };
    twice.loadImpulseResponse (first.data(), 2);
    // No block runs between the two loads, so the second replaces the first before it was ever
    // taken.
    twice.loadImpulseResponse (second.data(), 3);
    once.loadImpulseResponse (second.data(), 3);
    const auto expected = render (once, impulse (1024));
    const auto actual = render (twice, impulse (1024));
    // Whole outputs are compared exactly: had the first response been taken, even for part of a
    // fade, some samples would differ.
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (twice.getConvolver().getActive().getImpulseLength(), 3);
}

TEST (IRCabinetProcessor, EmptyResponseLoadsTheUnitImpulse)
{
    Cabinet cabinet, reference;
    prepare (cabinet, 44100.0f, 128);
    prepare (reference, 44100.0f, 128);
    const std::vector<float> ir { 0.0f, 0.0f, 0.0f, 1.0f };
    cabinet.loadImpulseResponse (ir.data(), 4);
    // One block makes the stage take the four-sample response, so that the empty load has
    // something to replace.
    render (cabinet, impulse (128));
    cabinet.loadImpulseResponse (nullptr, 0);
    // Clears what the earlier blocks left behind; the reference is reset too, so both stages start
    // from the same state.
    cabinet.reset();
    reference.reset();
    EXPECT_EQ (render (cabinet, impulse (1024), 128), render (reference, impulse (1024), 128));
}

TEST (IRCabinetProcessor, SmallerBlocksKeepPartitionsOfTheNextPowerOfTwo)
{
    Cabinet cabinet;
    std::vector<float> ir (3000, 0.0f);
    ir[0] = 1.0f;
    // The far tap at 2999 keeps the end of the response from being silent.
    ir[2999] = 0.5f;
    prepare (cabinet, 44100.0f, 512);
    cabinet.loadImpulseResponse (ir.data(), 3000);
    // 300 is not a power of two, so the partitions stay at 512, the next one up.
    cabinet.setBlockSize (300);
    // The block is needed for the stage to take over what the size change prepared.
    render (cabinet, std::vector<float> (300, 0.0f), 300);
    EXPECT_EQ (cabinet.getConvolver().getActive().getBlockSize(), 512);
    EXPECT_EQ (cabinet.getConvolver().getActive().getImpulseLength(), 3000) << "the response is kept";
    // The scratch memory has to hold a whole announced block.
    EXPECT_GE (cabinet.getScratchCapacity(), 300);
}

TEST (IRCabinetProcessor, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    Cabinet pieces, whole;
    prepare (pieces, 44100.0f, 64);
    prepare (whole, 44100.0f, 4096);
    pieces.setResonanceAmount (0.7f);
    whole.setResonanceAmount (0.7f);
    const auto expected = render (whole, impulse (4096), 4096);
    // A single call of 4096 samples reaches a stage prepared for 64, which must give what the
    // stage prepared for 4096 gives.
    const auto actual = render (pieces, impulse (4096), 4096);
    for (size_t k = 0; k < actual.size(); k += 3)
        ASSERT_NEAR (actual[k], expected[k], 1e-5f) << k;
}

TEST (IRCabinetProcessor, RateChangeKeepsTenMillisecondsOfDelay)
{
    Cabinet cabinet;
    prepare (cabinet, 48000.0f, 512);
    EXPECT_EQ (cabinet.getDelayCrossfader().getActive().delaySamples, 480);
    EXPECT_EQ (cabinet.getDelayCrossfader().getFadeLength(), 480);
    cabinet.setSampleRate (44100.0f);
    EXPECT_EQ (cabinet.getDelayCrossfader().getActive().delaySamples, 441);
    // The duration must remain exactly 10 ms; only the sample counts follow the rate.
    EXPECT_DOUBLE_EQ (cabinet.getDelayCrossfader().getActive().delayTimeMs, 10.0);
}

TEST (IRCabinetProcessor, SectionSettingsReachTheAudioThread)
{
    Cabinet cabinet;
    prepare (cabinet, 44100.0f, 512);
    cabinet.setHighPassSection (1000.0f, 1.0f);
    const auto response = render (cabinet, impulse (1 << 14));
    EXPECT_NEAR (levelDb (response, 1000.0, 44100.0), -3.01, 0.1);
    // A decade below the corner a second-order section loses about 40 dB and a first-order one
    // only 20, so the bound of -35 dB tells them apart.
    EXPECT_LT (levelDb (response, 100.0, 44100.0), -35.0);
}

TEST (IRCabinetProcessor, WriterThreadChangesEverythingWhileTheAudioThreadAllocatesNothing)
{
    Cabinet cabinet;
    prepare (cabinet, 44100.0f, 256);
    std::vector<float> ir (2048);
    // The decaying response alternates in sign and is only read by the writer, so one vector can
    // serve all its loads.
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = std::exp (-static_cast<float> (i) / 200.0f) * (i % 2 == 0 ? 1.0f : -1.0f);

    std::atomic<bool> stop { false };
    std::thread writer (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                // Lengths run from 64 to at most 2047 and so stay inside the 2048 samples of the
                // response.
                cabinet.loadImpulseResponse (ir.data(), 64 + (i * 37) % 1984);
                cabinet.setDelay (static_cast<float> (i % 20));
                cabinet.setHighPassSection (10.0f + static_cast<float> (i % 50), 1.0f);
                cabinet.setLowPassSection (20000.0f - static_cast<float> (i % 5000), 1.0f);
                cabinet.setPhaseInverted (i % 2 == 0);
                cabinet.setResonanceAmount (static_cast<float> (i % 3) * 0.5f);
            }
        });
    std::vector<float> buffer (256);
    bool finite = true;
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int block = 0; block < 1500; ++block)
            {
                // Processing is in place, so the input has to be written afresh for each block.
                std::fill (buffer.begin(), buffer.end(), 0.1f);
                cabinet.processFloatLayout0 (buffer.data(), buffer.data(), 256);
                // Looks at the last sample of each block only; the flag, once false, stays false.
                finite = finite && std::isfinite (buffer[255]);
            }
        });
    // The writer leaves its loop only on this flag, so joining first would wait forever.
    stop = true;
    writer.join();
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (finite);
}

TEST (IRCabinetDualChannelProcessor, LayoutsPanOrKeepTheChannelsApart)
{
    IRCabinetDualChannelProcessor<float> dual;
    Cabinet mono;
    prepare (dual, 44100.0f, 256);
    prepare (mono, 44100.0f, 256);
    dual.setPanning (0.25f);
    const auto processed = render (mono, impulse (256), 256);

    std::vector<float> in = impulse (256), left (256), right (256);
    dual.setChannelLayout (AudioProcessor::MonoToDualMono);
    dual.processFloatLayout1 (in.data(), left.data(), right.data(), 256);
    for (size_t k = 0; k < 256; k += 3)
    {
        // A panning of 0.25 sends three quarters of the mono result to the left and one quarter to
        // the right.
        ASSERT_FLOAT_EQ (left[k], 0.75f * processed[k]) << k;
        ASSERT_FLOAT_EQ (right[k], 0.25f * processed[k]) << k;
    }

    IRCabinetDualChannelProcessor<float> apart;
    prepare (apart, 44100.0f, 256);
    apart.setPanning (0.25f);
    apart.setChannelLayout (AudioProcessor::DualMono);
    std::vector<float> silence (256, 0.0f);
    // With separate channels the panning has no effect: left equals the mono result at full level,
    // and the silent right input stays exactly zero.
    apart.processFloatLayout4 (in.data(), silence.data(), left.data(), right.data(), 256);
    for (size_t k = 0; k < 256; k += 3)
    {
        ASSERT_FLOAT_EQ (left[k], processed[k]) << k;
        ASSERT_EQ (right[k], 0.0f) << k;
    }
}

// A cabinet stage with a delay, resonance and a response rests once silence gives zeros in single
// precision; skipped silence in calls of any length then leaves it where processed silence leaves
// it (its filters emptied of what can no longer be heard), so what follows plays the same values.
// A change waiting wakes it.
TEST (IRCabinetProcessor, SkippedSilenceMovesOnAsProcessedSilence)
{
    Cabinet processed, skipped;
    std::vector<float> response (3000);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = std::exp (-0.002f * float (i)) * std::sin (0.3f * float (i));
    // Both stages get the same history up to the point of rest, so later differences can only come
    // from skipping.
    for (Cabinet* cabinet : { &processed, &skipped })
    {
        prepare (*cabinet, 48000.0f, 256);
        // What preparation hands over is taken at the first block.
        render (*cabinet, std::vector<float> (256, 0.0f), 256);
        EXPECT_TRUE (cabinet->restsOnSilence());
        cabinet->setResonanceAmount (0.5f);
        cabinet->loadImpulseResponse (response.data(), int (response.size()));
        cabinet->setDelay (3.0f);
        std::vector<float> tone (6000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin (0.05f * float (i));
        render (*cabinet, tone, 256);
        EXPECT_FALSE (cabinet->restsOnSilence());
    }
    int blocks = 0;
    // Goes on until both stages rest, with a limit of 4000 blocks, about 21 seconds of sound, so
    // that a stage that never rests ends the loop.
    for (; blocks < 4000 && ! (processed.restsOnSilence() && skipped.restsOnSilence()); ++blocks)
        for (Cabinet* cabinet : { &processed, &skipped })
            render (*cabinet, std::vector<float> (256, 0.0f), 256);
    ASSERT_TRUE (processed.restsOnSilence()) << "after " << blocks << " blocks";
    int n = 1;
    // The lengths start 1, 11, 81, 59 and stay between 1 and 256, the prepared block size.
    for (int call = 0; call < 300; ++call, n = (n * 7 + 3) % 256 + 1)
    {
        for (float y : render (processed, std::vector<float> (size_t (n), 0.0f), n))
            ASSERT_EQ (y, 0.0f);
        // Asked before each skip, because skipping is only valid while the stage stays at rest.
        ASSERT_TRUE (skipped.staysAtRestOnSilence());
        skipped.skipSilence (n);
    }
    std::vector<float> signal (2000);
    // The quiet signal lets small leftovers in the filters show in the output.
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 1.0e-3f * std::sin (0.07f * float (i));
    const auto a = render (processed, signal, 100);
    const auto b = render (skipped, signal, 100);
    ASSERT_EQ (a.size(), b.size());
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (double (a[i]) - double (b[i])));
    // The emptied filters give +0 where the decayed ones give -0: every value is the same.
    EXPECT_EQ (largest, 0.0);

    skipped.setHighPassSection (40.0f, 1.0f);
    // No block has run since the setter, so the waiting change alone must end the rest.
    EXPECT_FALSE (skipped.restsOnSilence());
}
