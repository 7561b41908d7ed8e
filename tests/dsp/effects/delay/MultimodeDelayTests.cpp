/*
 * Checks a delay that holds several ready-made models, plays one of them at a time and steers them
 * through a few shared macro knobs. A model is chosen by its name in the metadata, while the knob
 * tests read the settings of each model and not only of the active one. The audio cases send an
 * impulse, then silence, and judge by the energy of the right output whether old repeats survived.
 * The lines keep ringing between calls, so the order of impulse, switch and silence matters. The
 * last case makes the switches while counting allocations.
 */
#include "dsp/effects/delay/MultimodeDelay.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

// Selects through the metadata as a program would; the callers read the active model straight
// afterwards, so the switch has to be complete on return.
void select (MultimodeDelay& delay, const char* model)
{
    delay.setMetadata (MultimodeDelay::modelKey, Variant (String (model)));
}

// The right output of a mono-to-stereo run.
std::vector<double> runRight (MultimodeDelay& delay, const std::vector<double>& input)
{
    std::vector<double> left (input.size()), right (input.size());
    for (size_t start = 0; start < input.size(); start += 256)
    {
        const int n = (int) std::min<size_t> (256, input.size() - start);
        delay.processDoubleLayout2 (input.data() + start, left.data() + start, right.data() + start, n);
    }
    return right;
}

// A sum of squares is zero only when each sample is zero or too small to square, and positive and
// negative repeats cannot cancel each other.
double energy (const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return sum;
}

TEST (MultimodeDelay, BuildsItsModelsFreeRunningWithTheMacrosApplied)
{
    MultimodeDelay delay;
    EXPECT_EQ (delay.getNumParameters(), 10);
    EXPECT_EQ (delay.getActiveModelIndex(), MultimodeDelay::Analog);
    EXPECT_TRUE (delay.getMetadata (MultimodeDelay::modelKey).getString() == String ("Analog"));
    EXPECT_EQ (delay.getTransitionLength(), 30 * 44100);

    // Entries follow the model index. These are the values with the macros at their defaults,
    // halfway between the ends checked in the next test.
    const double feedback[] = { 0.4, 0.0, 0.415, 0.25 };
    const double lowPass[] = { 2700.0, 3500.0, 1700.0, 3115.0 };
    for (int m = 0; m < MultimodeDelay::numModels; ++m)
    {
        auto& model = delay.getModel (m);
        EXPECT_FALSE (model.tempoSync) << m;
        // 1002.5 ms (44211 samples) on both channels, around which the stereo deviation spreads them.
        EXPECT_EQ (model.lines[0].initialDelay + model.lines[1].initialDelay, 2 * 44211) << m;
        EXPECT_NEAR (model.wetLevel, 0.5, 1e-7) << m;
        EXPECT_NEAR (model.feedback, feedback[m], 1e-6) << m;
        EXPECT_NEAR (model.lowPassLeft.frequency, lowPass[m], lowPass[m] * 2e-3) << m;
    }
    // This model has no deviation, so its left line alone shows the full 44211 samples.
    EXPECT_EQ (delay.getModel (MultimodeDelay::Cassette).lines[0].initialDelay, 44211);
    EXPECT_NEAR (delay.getModel (MultimodeDelay::Cassette).flutterLeft.smoothing.frequency, 250.05, 1e-3);
    // 10.05 is the midpoint between 0.1 and 20.
    EXPECT_NEAR (delay.getModel (MultimodeDelay::Cassette).clipperLeft.drive, 10.05, 1e-5);
}

TEST (MultimodeDelay, MacrosScaleEachModel)
{
    MultimodeDelay delay;
    delay.setParameter (MultimodeDelay::FeedbackParameter, 1.0f);
    // Full feedback doubles the default values, for example 0.4 to 0.8, and the model at index 1
    // stays without feedback throughout.
    const double feedback[] = { 0.8, 0.0, 0.83, 0.5 };
    for (int m = 0; m < MultimodeDelay::numModels; ++m)
        EXPECT_NEAR (delay.getModel (m).feedback, feedback[m], 1e-6) << m;

    struct Case
    {
        float position;
        double lowPass[MultimodeDelay::numModels];
    };
    // The macro moves each cutoff linearly between the two ends: the first model goes from 900 to
    // 4500 Hz, and its default of 2700 Hz is the middle. The last model keeps 3115 Hz because the
    // macro does not reach its low-pass.
    for (const auto& c :
         { Case { 0.0f, { 900.0, 1500.0, 1000.0, 3115.0 } }, Case { 1.0f, { 4500.0, 5500.0, 2400.0, 3115.0 } } })
    {
        delay.setParameter (MultimodeDelay::Assignable01Parameter, c.position);
        for (int m = 0; m < MultimodeDelay::numModels; ++m)
            EXPECT_NEAR (delay.getModel (m).lowPassRight.frequency, c.lowPass[m], c.lowPass[m] * 2e-3)
                << c.position << " " << m;
    }

    delay.setParameter (MultimodeDelay::BpmSyncParameter, 1.0f);
    // Position 10 of 21 steps selects the quarter note, which is 22050 samples at 120 BPM and
    // 44100 Hz.
    delay.setParameter (MultimodeDelay::TempoParameter, 10.0f / 21.0f); // a quarter note
    for (int m = 0; m < MultimodeDelay::numModels; ++m)
        EXPECT_EQ (delay.getModel (m).lines[0].initialDelay + delay.getModel (m).lines[1].initialDelay, 2 * 22050);
}

TEST (MultimodeDelay, SwitchingModelsStartsTheNewOneSilent)
{
    MultimodeDelay delay;
    // The shortest time, about 221 samples, lets roughly nine repeats fall within the 2048 samples
    // of silence that follow.
    delay.setParameter (MultimodeDelay::TimeParameter, 0.0f); // 5 ms
    delay.setChannelLayout (AudioProcessor::MonoToStereo);
    std::vector<double> impulse (64, 0.0), silence (2048, 0.0);
    impulse[0] = 1.0;

    runRight (delay, impulse);
    EXPECT_GT (energy (runRight (delay, silence)), 1e-4); // the repeats ring on

    // A fresh impulse refills the lines, because the silent run before it has let the earlier
    // repeats fade.
    runRight (delay, impulse);
    select (delay, "Analog"); // already running: nothing happens
    select (delay, "Tape");   // not a model: nothing happens
    EXPECT_EQ (delay.getActiveModelIndex(), MultimodeDelay::Analog);
    EXPECT_GT (energy (runRight (delay, silence)), 1e-4);

    runRight (delay, impulse);
    select (delay, "SlapBack");
    EXPECT_EQ (delay.getActiveModelIndex(), MultimodeDelay::SlapBack);
    // Returning to the first model must not bring back what it still held when it was left.
    select (delay, "Analog");
    EXPECT_EQ (delay.getActiveModelIndex(), MultimodeDelay::Analog);
    EXPECT_EQ (energy (runRight (delay, silence)), 0.0); // Analog's earlier repeats are gone
}

TEST (MultimodeDelay, StatusOffWithSpilloverRingsOutForThirtySeconds)
{
    MultimodeDelay delay;
    delay.setChannelLayout (AudioProcessor::MonoToStereo);
    // Spillover is set before the status goes off, because the state entered at that moment
    // depends on it: Tail with spillover, Bypassed without.
    delay.setParameter (MultimodeDelay::TailSpilloverParameter, 1.0f);
    delay.setParameter (MultimodeDelay::StatusParameter, 0.0f);
    EXPECT_EQ (delay.getActiveProcessingState(), AudioProcessor::Tail);
    // The effect has to be on again first, so that the second switch-off is a real change.
    delay.setParameter (MultimodeDelay::StatusParameter, 1.0f);
    delay.setParameter (MultimodeDelay::TailSpilloverParameter, 0.0f);
    delay.setParameter (MultimodeDelay::StatusParameter, 0.0f);
    EXPECT_EQ (delay.getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (delay.getTransitionLength(), 30 * 44100);
}

TEST (MultimodeDelay, AutomationAndModelSwitchesAllocateNothing)
{
    MultimodeDelay delay;
    delay.setSampleRate (48000.0f);
    delay.setChannelLayout (AudioProcessor::Stereo);
    std::vector<double> in (256, 0.1), left (256), right (256);
    // The names are built before the counted function runs, so creating their strings does not
    // count as an allocation.
    const Variant names[] = { Variant (String ("Analog")), Variant (String ("SlapBack")), Variant (String ("Cassette")),
                              Variant (String ("50s Echo")) };
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                // 7 and 13 share no factor, so each parameter passes through all thirteen
                // positions over the run.
                for (int index = 0; index < MultimodeDelay::numParameters; ++index)
                    delay.setParameter (index, (float) ((step * 7 + index) % 13) / 12.0f);
                delay.setParameter (MultimodeDelay::StatusParameter, 1.0f);
                // The switch itself; storing a text in the program is the program thread's part.
                delay.applyMetadata (MultimodeDelay::modelKey, names[step % 4]);
                // The slow and the fast tempo alternate, so together with the longest note value
                // below the delay lengths jump at each step while the model changes too.
                delay.setTempo (step % 2 == 0 ? 30.0f : 160.0f);
                delay.setParameter (MultimodeDelay::BpmSyncParameter, 1.0f);
                delay.setParameter (MultimodeDelay::TempoParameter, 1.0f);
                delay.processDoubleLayout3 (in.data(), in.data(), left.data(), right.data(), 256);
                delay.processDoubleLayout2 (in.data(), left.data(), right.data(), 256);
            }
        });
    EXPECT_EQ (allocations, 0);
}

} // namespace
