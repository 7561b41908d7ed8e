/*
 * Shows that one set of macro controls reaches the tremolo models together, that models change by
 * name, and that the audio is repeatable and free of allocation. The parameter tests turn a macro
 * and read the oscillators, smoothing and output routing of the models' cores, active or not. The
 * last test compares whole outputs bit for bit, so there the order of preparing, resetting and
 * playing is part of what is tested.
 */
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

// Nothing is set before the checks, so construction alone has to run the macros over all models.
// Pump's and Vowel's BPhaseParameter, Vintage's triangle and Doppler's swapped outputs are the
// values that the next two tests expect for a control at 0.5.
TEST (MultimodeTremolo, AfterConstructionEveryModelRunsFreeAtItsMacroSettings)
{
    MultimodeTremolo tremolo;
    EXPECT_EQ (tremolo.getNumParameters(), 9);
    EXPECT_EQ (tremolo.getActiveModelIndex(), MultimodeTremolo::Pump);
    EXPECT_NEAR (tremolo.getParameterPlainValue (MultimodeTremolo::RateParameter), 0.999, 1e-3);
    for (int model = 0; model < MultimodeTremolo::numModels; ++model)
    {
        auto& core = tremolo.getModel (model).getCore();
        EXPECT_FALSE (core.hostSync) << model;
        EXPECT_NEAR (core.a.lfo.frequency, 0.999, 1e-3) << model;
        EXPECT_NEAR (core.b.lfo.frequency, 0.999, 1e-3) << model;
        // The oscillator's depth is half of the depth setting because it swings both ways: 0.75
        // plus or minus 0.25 covers the whole gain range.
        EXPECT_NEAR (core.a.lfo.depth, 0.25, 1e-7) << model; // depth 0.5: gain between 0.5 and 1
        EXPECT_NEAR (core.getParameterValue (LabTremolo::ATempoParameter), 0.5f, 1e-7) << model;
    }
    auto bPhase = [&] (int model) { return tremolo.getModel (model).getParameterValue (LabTremolo::BPhaseParameter); };
    EXPECT_NEAR (bPhase (MultimodeTremolo::Pump), 0.06f, 1e-7);
    EXPECT_NEAR (bPhase (MultimodeTremolo::Vowel), 0.25f, 1e-7);
    EXPECT_NEAR (bPhase (MultimodeTremolo::Doppler), 0.178f, 1e-7);
    EXPECT_EQ (tremolo.getModel (MultimodeTremolo::Vintage).getCore().a.lfo.waveform, LFO<double>::Triangle);
    EXPECT_NEAR (tremolo.getModel (MultimodeTremolo::Vintage).getCore().a.smoothing.frequency, 25.0f, 1e-4);
    EXPECT_NEAR (tremolo.getModel (MultimodeTremolo::Vowel).getCore().dry, 0.25, 1e-7);
    EXPECT_TRUE (tremolo.getModel (MultimodeTremolo::Doppler).getCore().swapOutputs);
}

TEST (MultimodeTremolo, PhaseStepsPumpAndScalesVowel)
{
    struct Case
    {
        float phase, pump, vowel;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.06f, 0.25f }, { 0.67f, 0.5f, 0.335f }, { 1.0f, 0.5f, 0.5f }
    };
    MultimodeTremolo tremolo;
    for (const auto& c : cases)
    {
        tremolo.setParameter (MultimodeTremolo::PhaseParameter, c.phase);
        EXPECT_NEAR (tremolo.getModel (MultimodeTremolo::Pump).getParameterValue (LabTremolo::BPhaseParameter), c.pump,
                     1e-7)
            << c.phase;
        EXPECT_NEAR (tremolo.getModel (MultimodeTremolo::Vowel).getParameterValue (LabTremolo::BPhaseParameter),
                     c.vowel, 1e-6)
            << c.phase;
        EXPECT_NEAR (tremolo.getModel (MultimodeTremolo::Vintage).getParameterValue (LabTremolo::BPhaseParameter), 0.0f,
                     1e-7);
    }
}

// The two cases sit just below and exactly on the switching point, so 0.5 itself must already give
// the triangle, the slow 25 Hz smoothing and the swapped sides.
TEST (MultimodeTremolo, AssignableOneSwitchesVintageShapeAndDopplerSides)
{
    struct Case
    {
        float position;
        int waveform;
        float smoothingHz;
        bool swapped;
    };
    const Case cases[] = { { 0.49f, LFO<double>::Sine, 1000.0f, false }, { 0.5f, LFO<double>::Triangle, 25.0f, true } };
    MultimodeTremolo tremolo;
    for (const auto& c : cases)
    {
        tremolo.setParameter (MultimodeTremolo::Assignable01Parameter, c.position);
        auto& vintage = tremolo.getModel (MultimodeTremolo::Vintage).getCore();
        for (auto* channel : { &vintage.a, &vintage.b })
        {
            EXPECT_EQ (channel->lfo.waveform, c.waveform) << c.position;
            EXPECT_NEAR (channel->smoothing.frequency, c.smoothingHz, 1e-3) << c.position;
        }
        EXPECT_EQ (tremolo.getModel (MultimodeTremolo::Doppler).getCore().swapOutputs, c.swapped) << c.position;
    }
}

TEST (MultimodeTremolo, ModelSwitchTempoAndLatency)
{
    MultimodeTremolo tremolo;
    tremolo.setSampleRate (48000.0f);
    tremolo.setBlockSize (128);
    EXPECT_EQ (tremolo.getActiveLatency(), 8.0f);

    tremolo.setMetadata (MultimodeTremolo::modelKey, Variant (String ("Vowel")));
    ASSERT_EQ (tremolo.getActiveModelIndex(), MultimodeTremolo::Vowel);
    for (const auto& value : { Variant (String ("Digital")), Variant (String ("")), Variant (2) })
    {
        tremolo.applyMetadata (MultimodeTremolo::modelKey, value);
        EXPECT_EQ (tremolo.getActiveModelIndex(), MultimodeTremolo::Vowel);
    }

    tremolo.setParameter (MultimodeTremolo::BpmSyncParameter, 1.0f);
    tremolo.setTempo (90.0f);
    // 90 beats a minute are 90 / 60 = 1.5 cycles a second. All models are checked, not just the
    // active Vowel, so a later switch finds the tempo already applied.
    for (int model = 0; model < MultimodeTremolo::numModels; ++model)
        EXPECT_NEAR (tremolo.getModel (model).getCore().a.lfo.frequency, 1.5, 1e-5) << model; // a quarter at 90
}

TEST (MultimodeTremolo, AutomationAndModelSwitchesAllocateNothing)
{
    MultimodeTremolo tremolo;
    tremolo.setSampleRate (48000.0f);
    tremolo.setBlockSize (256);
    std::vector<double> x (256), left (256), right (256);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.05 * (double) i);
    const Variant names[] = { Variant (String ("Pump")), Variant (String ("Vintage")), Variant (String ("Vowel")),
                              Variant (String ("Doppler")) };
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                for (int index = 0; index < MultimodeTremolo::numParameters; ++index)
                    tremolo.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                tremolo.setParameter (MultimodeTremolo::StatusParameter, 1.0f);
                tremolo.applyMetadata (MultimodeTremolo::modelKey, names[step % 4]);
                // Steps 0, 3, 6, 9 and 12 pass a tempo of 0 and the rest 101 to 111, so the block
                // also has to cope with losing its tempo in mid-run.
                tremolo.setTempo (step % 3 == 0 ? 0.0f : 100.0f + (float) step);
                tremolo.processDoubleLayout0 (x.data(), left.data(), 256);
                tremolo.processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
                tremolo.processDoubleLayout3 (x.data(), x.data(), left.data(), right.data(), 256);
            }
        });
    EXPECT_EQ (allocations, 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

// The rig prepares a block with the rate and block size and then resets it. A block heard straight
// after construction must play bit for bit as one reset (the program's phase shifts once left the
// B oscillators a rounding away), and a reset after playing must bring that state back; the
// impulse lands one sample after the reported latency.
TEST (MultimodeTremolo, AnImpulseLandsAlikeFreshResetAndResetAfterPlaying)
{
    // The length is a whole number of blocks (512 = 8 * 64). The play lambda relies on that: it
    // passes full blocks only and would otherwise run past the end of the vectors.
    constexpr int blockSize = 64, length = 512, impulseAt = 3;
    std::vector<double> impulse (length, 0.0), noise (length);
    impulse[impulseAt] = 1.0;
    // A fixed formula instead of random numbers keeps runs repeatable; the signal only has to
    // leave the block in a used state before the reset.
    for (int i = 0; i < length; ++i)
        noise[(size_t) i] = std::sin (0.37 * i) * std::cos (0.011 * i * i);

    // Layout 0 (mono), 2 (mono in, stereo out) or 3 (stereo), block by block: the left output
    // followed by the right one.
    auto play = [] (MultimodeTremolo& tremolo, int layout, const std::vector<double>& x)
    {
        // Layout 0 is given no right output, so the zeros stay there and the joined vectors can
        // still be compared in full.
        std::vector<double> left (x.size()), right (x.size(), 0.0);
        for (int at = 0; at < (int) x.size(); at += blockSize)
        {
            if (layout == 0)
                tremolo.processDoubleLayout0 (x.data() + at, left.data() + at, blockSize);
            else if (layout == 2)
                tremolo.processDoubleLayout2 (x.data() + at, left.data() + at, right.data() + at, blockSize);
            else
                tremolo.processDoubleLayout3 (x.data() + at, x.data() + at, left.data() + at, right.data() + at,
                                              blockSize);
        }
        left.insert (left.end(), right.begin(), right.end());
        return left;
    };
    // Sets rate, block size and model but does not reset, so the caller decides whether a reset
    // follows; the fresh instance depends on that.
    auto prepared = [] (MultimodeTremolo& tremolo, int model)
    {
        tremolo.setSampleRate (44100.0f);
        tremolo.setBlockSize (blockSize);
        tremolo.setMetadata (MultimodeTremolo::modelKey, Variant (MultimodeTremolo::modelNames[model]));
    };
    // Looks only at the left half of what play returns and gives the index of the largest absolute
    // value, so a negative peak counts too.
    auto peak = [] (const std::vector<double>& y)
    {
        const auto left = y.begin() + length;
        return std::max_element (y.begin(), left, [] (double a, double b) { return std::fabs (a) < std::fabs (b); })
               - y.begin();
    };

    for (int model = 0; model < MultimodeTremolo::numModels; ++model)
        for (const int layout : { 0, 2, 3 })
        {
            // New instances for each model and layout keep state from leaking between passes. One
            // is never reset, one is reset once, and one is reset, fed noise and reset again; all
            // three must then give the same impulse output.
            MultimodeTremolo fresh, reset, replayed;
            prepared (fresh, model);
            prepared (reset, model);
            reset.reset();
            prepared (replayed, model);
            replayed.reset();
            play (replayed, layout, noise);
            replayed.reset();

            const auto heard = play (fresh, layout, impulse);
            const auto reference = play (reset, layout, impulse);
            EXPECT_EQ (heard, reference) << "model " << model << " layout " << layout;
            EXPECT_EQ (play (replayed, layout, impulse), reference) << "model " << model << " layout " << layout;
            // The oversampler's 8 samples, then the band limit's and the loop's one fast sample.
            EXPECT_EQ (reset.getActiveLatency(), 8.0f);
            // With the impulse at sample 3 the peak must stand at 3 + 9 = 12, still inside the
            // first block.
            EXPECT_EQ (peak (heard), impulseAt + 9) << "model " << model << " layout " << layout;
        }
}

} // namespace
