/*
 * Runs the whole fuzz model from knob to sound: turning a parameter must reach the right resistor,
 * filter section or tone stage, and audio must then pass through the circuit with the expected
 * state handling. Knob tests read the model's inner parts directly, while audio tests compare
 * sample streams, often from two instances of which one skips a step. Because each process call
 * continues from the circuit state the previous one left, the order of calls and the length of
 * each block belong to what is being tested.
 */
#include "dsp/pedals/lib/WayHugeSwollenPickleMKII.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using NorvexLib::SwollenPickleCircuit;
using NorvexLib::WayHugeSwollenPickleMKII;

// Component values are stored as conductances, so the resistance is the reciprocal.
double legOhms (const WayHugeSwollenPickleMKII& fuzz, SwollenPickleCircuit::PotEntry entry)
{
    return 1.0 / fuzz.circuit.componentValues[entry];
}

// Each test gets a new model at its defaults and the same 2048-sample phrase. Calls to process
// advance the model, so a second call continues the sound and does not start over.
class FuzzModelTest : public ::testing::Test
{
protected:
    std::vector<double> process (const std::vector<double>& input)
    {
        std::vector<double> output (input.size());
        fuzz.processMono (input.data(), output.data(), (int) input.size());
        return output;
    }

    WayHugeSwollenPickleMKII fuzz;
    std::vector<double> phrase = corvane::test::pluck (44100.0, 2048, 0.3);
};

TEST_F (FuzzModelTest, StartsAtTheKnobDefaults)
{
    const char* names[] = {
        "Status", "Impedance", "Sustain", "Clip", "Crunch", "Voice", "Filter", "Scoop", "Loudness"
    };
    const float defaults[] = { 1.0f, 0.2f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f };
    // An assertion, since the loop below would otherwise index entries that do not exist.
    ASSERT_EQ (fuzz.getParameterCount(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ (fuzz.getParameterEntry (i).name, names[i]);
        EXPECT_FLOAT_EQ (fuzz.getParameterEntry (i).value, defaults[i]);
        EXPECT_FLOAT_EQ (fuzz.getParameterEntry (i).defaultValue, defaults[i]);
    }
    EXPECT_EQ (fuzz.getActiveProcessingState(), WayHugeSwollenPickleMKII::Active);
    // Impedance v gives a scale of 0.1 + 0.9 v and a gain of its fourth power: 0.2 gives 0.28, and
    // 0.28^4 = 0.0061466.
    EXPECT_NEAR (fuzz.impedanceSimulator.section.outputScale, 0.28, 1e-6);
    EXPECT_NEAR (fuzz.impedanceSimulator.section.gain, 0.0061466, 1e-6);
    EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::sustainUpperLeg), 54001.0, 0.01);
    EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::sustainLowerLeg), 47000.0, 0.01);
    // With Clip at 0 one leg has the full travel and the other none, yet both carry an extra ohm.
    // Without it the short leg would be 0 ohms and its conductance infinite.
    EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::clipLegA), 500001.0, 0.1);
    EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::clipLegB), 1.0, 1e-9);
    EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::crunchResistor), 47100.0, 0.01);
    // 441 samples are 10 ms at 44.1 kHz.
    EXPECT_EQ (fuzz.toneVolumeStage.getCrossfadeLength(), 441);
    // The tone filter on its own starts with Voice at 0.5, so reading 0 shows that the model
    // handed its own default on.
    EXPECT_FLOAT_EQ (fuzz.toneVolumeStage.getWrappedFilter().getParameter (0), 0.0f);
}

TEST_F (FuzzModelTest, ImpedanceSetsLevelAndDepthOfTheSourceSection)
{
    struct Case
    {
        float value;
        double scale, gain;
    };
    for (const auto& c :
         { Case { 1.0f, 1.0, 1.0 }, Case { 0.0f, 0.1, 1e-4 }, Case { 0.5f, 0.55, 0.55 * 0.55 * 0.55 * 0.55 } })
    {
        fuzz.applyParameter (WayHugeSwollenPickleMKII::ImpedanceParameter, c.value);
        // Tolerances are relative because the targets span four decades, from 1e-4 to 1.
        EXPECT_NEAR (fuzz.impedanceSimulator.section.outputScale, c.scale, c.scale * 1e-5) << c.value;
        EXPECT_NEAR (fuzz.impedanceSimulator.section.gain, c.gain, c.gain * 1e-4) << c.value;
    }
}

TEST_F (FuzzModelTest, CrunchSetsTheResistorAndTheCutAboveMidTravel)
{
    struct Case
    {
        float value;
        double ohms, cutGain;
    };
    // The lower half of the travel is linear above a floor of 100 ohms: 0.25 gives 100 + 23500 and
    // 0.5 gives 100 + 47000. The upper half rises much more steeply, to 100 + 470000, and brings
    // in a cut that reaches -3.2 dB, a factor of about 0.692.
    for (const auto& c : { Case { 0.0f, 100.0, 1.0 }, Case { 0.25f, 23600.0, 1.0 }, Case { 0.5f, 47100.0, 1.0 },
                           Case { 1.0f, 470100.0, std::pow (10.0, -3.2 / 20.0) } })
    {
        fuzz.applyParameter (WayHugeSwollenPickleMKII::CrunchParameter, c.value);
        EXPECT_NEAR (legOhms (fuzz, SwollenPickleCircuit::crunchResistor), c.ohms, c.ohms * 1e-6) << c.value;
        // Up to mid travel the gain has to be exactly 1, not merely close to it.
        if (c.cutGain == 1.0)
            EXPECT_EQ (fuzz.crunchCutSection.gain, 1.0f) << c.value;
        else
            EXPECT_NEAR (fuzz.crunchCutSection.gain, c.cutGain, 1e-5) << c.value;
    }
}

TEST_F (FuzzModelTest, BypassCopiesAndActiveContinuesFromTheFrozenCircuit)
{
    WayHugeSwollenPickleMKII untouched;
    // The second instance plays both halves without a break and serves as the reference for the
    // model that is bypassed in between.
    std::vector<double> first (phrase.begin(), phrase.begin() + 1024), last (phrase.begin() + 1024, phrase.end());
    const auto heard = process (first);
    std::vector<double> reference (first.size());
    untouched.processMono (first.data(), reference.data(), (int) first.size());
    EXPECT_EQ (heard, reference);

    // A Status of 0.4 already counts as off. The block played now must come out as a plain copy
    // and must not move the circuit's state.
    fuzz.applyParameter (WayHugeSwollenPickleMKII::StatusParameter, 0.4f);
    EXPECT_EQ (process (last), last);

    fuzz.applyParameter (WayHugeSwollenPickleMKII::StatusParameter, 1.0f);
    const auto resumed = process (last);
    std::vector<double> continued (last.size());
    untouched.processMono (last.data(), continued.data(), (int) last.size());
    // Equality holds only if the bypassed block left no trace: the circuit goes on from sample
    // 1024 as though the bypass had never happened.
    EXPECT_EQ (resumed, continued);
    EXPECT_NE (resumed, last);
}

TEST_F (FuzzModelTest, StereoLayoutsLeaveTheirOutputsUntouched)
{
    // Different fill values on the two sides would reveal a write to either buffer, and also a
    // swap.
    std::vector<double> left (64, 7.0), right (64, 9.0);
    fuzz.processMonoToStereo (phrase.data(), left.data(), right.data(), 64);
    fuzz.processStereo (phrase.data(), phrase.data(), left.data(), right.data(), 64);
    EXPECT_EQ (left, std::vector<double> (64, 7.0));
    EXPECT_EQ (right, std::vector<double> (64, 9.0));
}

TEST_F (FuzzModelTest, RateChangeKeepsTheFadeDurationAndRepeatedToneValuesPublishNothing)
{
    fuzz.applySampleRate (48000.0f);
    EXPECT_EQ (fuzz.toneVolumeStage.getCrossfadeLength(), 480);
    EXPECT_EQ (fuzz.circuit.circuitSampleRate, 48000.0f);
    // Playing lets the tone stage take up coefficients that are still waiting, so the flag read
    // after the knob change belongs to that change. The second call does the same before 0.7 is
    // sent again; otherwise the last check would see the earlier update.
    process (phrase);
    fuzz.applyParameter (WayHugeSwollenPickleMKII::ScoopParameter, 0.7f);
    EXPECT_TRUE (fuzz.toneVolumeStage.hasWaitingCoefficients());
    process (phrase);
    fuzz.applyParameter (WayHugeSwollenPickleMKII::ScoopParameter, 0.7f);
    EXPECT_FALSE (fuzz.toneVolumeStage.hasWaitingCoefficients());
}

TEST_F (FuzzModelTest, PluckComesOutFiniteBoundedAndShaped)
{
    const auto output = process (phrase);
    double energy = 0.0, peak = 0.0;
    for (double y : output)
    {
        ASSERT_TRUE (std::isfinite (y));
        energy += y * y;
        peak = std::max (peak, std::abs (y));
    }
    // A lower bound on energy is needed because silence would pass the finite and peak checks.
    EXPECT_GT (energy, 1e-6);
    EXPECT_LT (peak, 20.0);
    EXPECT_NE (output, phrase);
}
// Seeded noise in -amplitude..amplitude.
std::vector<double> seededNoise (size_t length, double amplitude)
{
    std::vector<double> x (length);
    uint32_t seed = 20261230u;
    for (double& v : x)
    {
        // The unsigned product wraps modulo 2^32, which is well defined, so the sequence is the
        // same on every platform and in every call.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps
        // that to -1 up to just below 1.
        v = amplitude * (static_cast<double> (seed >> 8) / static_cast<double> (1u << 23) - 1.0);
    }
    return x;
}

// A reset leaves the model as a new one given the same knobs: whatever it played before (loud noise
// with the knobs that keep the most memory, a tone change still crossfading), the phrase after the
// reset plays the same samples, bit for bit.
TEST_F (FuzzModelTest, AResetLeavesTheModelAsANewOneWithTheSameKnobs)
{
    const float knobs[WayHugeSwollenPickleMKII::NumParameters] = {
        0.99f, 1.0f, 1.0f, 0.7f, 1.0f, 0.8f, 0.3f, 0.9f, 0.7f
    };
    const struct
    {
        const char* name;
        bool turnBeforeReset; // a tone knob turned in the last block: its crossfade runs at the reset
    } cases[] = { { "settled", false }, { "crossfading", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WayHugeSwollenPickleMKII played, fresh;
        for (int i = 0; i < WayHugeSwollenPickleMKII::NumParameters; ++i)
        {
            // In the crossfading case Voice starts at 0, so that setting it to 0.8 later is a real
            // change and starts a fade.
            played.applyParameter (i, c.turnBeforeReset && i == WayHugeSwollenPickleMKII::VoiceParameter ? 0.0f
                                                                                                         : knobs[i]);
            fresh.applyParameter (i, knobs[i]);
        }
        const auto noise = seededNoise (8192, 2.0);
        std::vector<double> out (noise.size());
        played.processMono (noise.data(), out.data(), (int) noise.size());
        if (c.turnBeforeReset)
        {
            played.applyParameter (WayHugeSwollenPickleMKII::VoiceParameter,
                                   knobs[WayHugeSwollenPickleMKII::VoiceParameter]);
            // 64 samples are far fewer than the 441 of the fade, so the reset arrives in the
            // middle of it.
            played.processMono (noise.data(), out.data(), 64);
            ASSERT_TRUE (played.toneVolumeStage.isCrossfading());
        }
        played.reset();
        // The new model is reset too: its knobs were also turned after construction, and both must
        // begin the phrase with that settled.
        fresh.reset();
        std::vector<double> heard (phrase.size()), expected (phrase.size());
        played.processMono (phrase.data(), heard.data(), (int) phrase.size());
        fresh.processMono (phrase.data(), expected.data(), (int) phrase.size());
        EXPECT_EQ (heard, expected);
    }
}
} // namespace
