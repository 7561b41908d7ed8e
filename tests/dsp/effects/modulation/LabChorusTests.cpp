/*
 * Checks the two-voice chorus through impulses, whose arrival times and heights give the delay,
 * wet level and stereo placing of each voice, and through the fields of its LFOs and delay lines.
 * Helper functions first strip the sound down to the bare voices, then let the tremolo smoothing
 * settle before the impulse goes in; skipping either step would blur the expected values. Other
 * tests cover phase restarts, tempo sync, the feedback limit and allocation-free automation.
 * Unless a test sets a rate, the expected sample counts are those of 44.1 kHz.
 */
#include "dsp/effects/modulation/LabChorus.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

constexpr double sqrtHalf = 0.70710678118654752;

// Equaliser sections at a neutral peak, no dry signal and voices at a fixed delay: the output is
// the two voices alone.
void makeNeutralFixedVoices (LabChorus& chorus)
{
    // The type parameters of the three sections lie four apart, so this stepping depends on the
    // order of the parameter list.
    for (int filter = 0; filter < 3; ++filter)
        chorus.setParameter (LabChorus::Filter1TypeParameter + 4 * filter, 0.5f);
    chorus.setParameter (LabChorus::DryParameter, 0.0f);
    // With no depth the LFOs no longer move the taps, so each voice gives a single sharp arrival.
    chorus.setParameter (LabChorus::ADepthParameter, 0.0f);
    chorus.setParameter (LabChorus::BDepthParameter, 0.0f);
}

// As above with voice A reading 5 samples back (0.1 ms) and voice B 45 (1 ms).
void makeFixedVoices (LabChorus& chorus)
{
    makeNeutralFixedVoices (chorus);
    chorus.setParameter (LabChorus::AExcursionParameter, 0.0f);
    // Inverts the mapping from position to milliseconds, 0.1 + position · 99.9: 0.9 / 99.9, about
    // 0.009, gives 1 ms, or 44.1 samples, taken up to 45.
    chorus.setParameter (LabChorus::BExcursionParameter, (float) ((1.0 - 0.1) / (100.0 - 0.1)));
}

struct Stereo
{
    std::vector<double> left, right;
};

// An impulse after the tremolo smoothing has settled on silence.
Stereo impulseResponse (LabChorus& chorus, int layout, size_t length)
{
    // Both outputs of this run go to the same scratch buffer, as its contents are not used.
    std::vector<double> settle (2048, 0.0), scratch (2048);
    chorus.processDoubleLayout2 (settle.data(), scratch.data(), scratch.data(), 2048);
    std::vector<double> input (length, 0.0);
    input[0] = 1.0;
    // Both channels start as zeros, so the right one stays silent for layout 0, which writes only
    // the left. The length has to be at least 1 for the impulse to fit.
    Stereo out { std::vector<double> (length), std::vector<double> (length) };
    if (layout == 0)
        chorus.processDoubleLayout0 (input.data(), out.left.data(), (int) length);
    else if (layout == 2)
        chorus.processDoubleLayout2 (input.data(), out.left.data(), out.right.data(), (int) length);
    else
        chorus.processDoubleLayout3 (input.data(), input.data(), out.left.data(), out.right.data(), (int) length);
    return out;
}

TEST (LabChorus, DefaultVoiceLineFollowsTheExcursionAndTheRate)
{
    LabChorus chorus;
    EXPECT_EQ (chorus.getNumParameters(), 39);
    EXPECT_EQ (chorus.voiceA.delay.initialDelay, 1107); // 25.075 ms at 44.1 kHz, plus one
    EXPECT_EQ (chorus.voiceB.delay.initialDelay, 1107);

    // Depth 0.1: m runs over 0..0.1, the delay after the current sample over 995.4..1106.
    const auto& lfo = chorus.voiceA.lfo;
    // The LFO swings over offset ± depth. A top of 0.1 and a bottom of 0 mean that both values are
    // 0.05.
    EXPECT_NEAR (lfo.depth + lfo.offset, 0.1, 1e-7); // the position is single precision
    EXPECT_DOUBLE_EQ (lfo.offset - lfo.depth, 0.0);
    EXPECT_NEAR ((1107 - 1) * (1.0 - (lfo.depth + lfo.offset)), 995.4, 1e-5);
    EXPECT_EQ (lfo.waveform, LFO<double>::Triangle);

    chorus.setSampleRate (48000.0f);
    // 25.075 ms at 48 kHz is 1203.6 samples, taken up to 1204, plus one.
    EXPECT_EQ (chorus.voiceA.delay.initialDelay, 1205);
    EXPECT_EQ (chorus.voiceB.delay.initialDelay, 1205);
    EXPECT_GT (chorus.voiceA.delay.length, 4802); // room for the longest excursion at the new rate
}

TEST (LabChorus, DepthZeroHoldsTheVoiceAtOneSampleLessThanItsLine)
{
    LabChorus chorus;
    makeNeutralFixedVoices (chorus);
    // 1200 samples reach past the expected arrival at 1106, so the loop also shows that nothing
    // else comes out before or after it.
    const auto out = impulseResponse (chorus, 0, 1200);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR (out.left[i], i == 1106 ? 2.0 * sqrtHalf : 0.0, 1e-6) << i; // two voices, √2 × wet 0.5 each
}

TEST (LabChorus, SpreadPlacesTheVoicesAcrossTheStereoField)
{
    struct Case
    {
        float spreadPosition;
        double leftA, leftB; // voice A arrives at sample 5, voice B at 45
    };
    const double v = sqrtHalf; // one voice: √2 × wet 0.5
    // All three rows follow left = ((1 + s) · a + (1 − s) · b) / 2 with spread s at twice the
    // position. For s = 2 that is 1.5a − 0.5b, so voice B appears inverted on the left.
    const Case cases[] = {
        { 0.5f, v, 0.0 },            // spread 1: A left, B right
        { 0.0f, v / 2.0, v / 2.0 },  // spread 0: the mean in both
        { 1.0f, 1.5 * v, -0.5 * v }, // spread 2: (3a − b) / 2
    };
    for (const auto& c : cases)
    {
        // Mono to stereo and stereo have to agree here, because the stereo run gets the same
        // impulse in both channels.
        for (const int layout : { 2, 3 })
        {
            LabChorus chorus;
            makeFixedVoices (chorus);
            chorus.setParameter (LabChorus::DryParameter, 0.5f);
            chorus.setParameter (LabChorus::SpreadParameter, c.spreadPosition);
            const auto out = impulseResponse (chorus, layout, 64);
            const std::vector<double>* channels[] = { &out.left, &out.right };
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto& y = *channels[channel];
                EXPECT_NEAR (y[0], 0.5, 1e-6) << layout; // the equalised dry signal
                // The right channel mirrors the left: the level that voice A has on one side,
                // voice B has on the other.
                EXPECT_NEAR (y[5], channel == 0 ? c.leftA : c.leftB, 1e-6) << c.spreadPosition << " " << layout;
                EXPECT_NEAR (y[45], channel == 0 ? c.leftB : c.leftA, 1e-6) << c.spreadPosition << " " << layout;
                // Sample 20 lies between the two arrivals and has to be silent.
                EXPECT_NEAR (y[20], 0.0, 1e-6);
            }
        }
    }
}

TEST (LabChorus, PhaseOfARestartsBothVoicesWhilePhaseOfBShiftsVoiceB)
{
    LabChorus chorus;
    std::vector<double> noise (3000), scratch (3000);
    // Fills both voices' lines with signal, so that kept memory and cleared memory can be told
    // apart below.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin (0.37 * (double) i);
    chorus.processDoubleLayout3 (noise.data(), noise.data(), scratch.data(), scratch.data(), 3000);

    // "B Phase" from 0.5 to 0.75: a quarter cycle later, memory kept.
    const double phaseBefore = chorus.voiceB.lfo.phase;
    // A copy of the line, taken before the change, as the buffer itself may be altered by it.
    const std::vector<double> memory (chorus.voiceB.delay.buffer.data(),
                                      chorus.voiceB.delay.buffer.data() + chorus.voiceB.delay.length);
    chorus.setParameter (LabChorus::BPhaseParameter, 0.75f);
    const double shifted = phaseBefore + 0.25;
    // The shifted phase wraps at 1; a phase of 0.9 would go to 1.15 and be expected at 0.15.
    EXPECT_NEAR (chorus.voiceB.lfo.phase, shifted - std::floor (shifted), 1e-12);
    EXPECT_EQ (chorus.voiceB.lfo.phaseOffset, 0.75);
    EXPECT_TRUE (std::equal (memory.begin(), memory.end(), chorus.voiceB.delay.buffer.data()));

    // "A Phase": both voices restart from their offsets with empty lines and feedback sections.
    chorus.setParameter (LabChorus::APhaseParameter, 0.25f);
    EXPECT_DOUBLE_EQ (chorus.voiceA.lfo.phase, 0.25); // triangle: start phase 0
    // Voice B goes back to its own offset, the 0.75 set above, and not to the new offset of voice
    // A.
    EXPECT_DOUBLE_EQ (chorus.voiceB.lfo.phase, 0.75);
    for (auto* voice : { &chorus.voiceA, &chorus.voiceB })
    {
        for (int i = 0; i < voice->delay.length; ++i)
            ASSERT_EQ (voice->delay.buffer[i], 0.0) << i;
        EXPECT_EQ (voice->delay.writeIndex, voice->delay.initialDelay % voice->delay.length);
        EXPECT_EQ (voice->feedbackLowPass.y1, 0.0);
    }
}

TEST (LabChorus, TempoSyncSetsTheVoiceAndTenTimesFasterTremolo)
{
    struct Case
    {
        float tempo, position, voiceHz;
    };
    // Position 0.5 is one beat per cycle: 0.5 s at 120 beats a minute, hence 2 Hz, and 1 s at 60.
    // Position 1 is twelve beats, 6 s at 120, hence 1/6 Hz.
    const Case cases[] = { { 120.0f, 0.5f, 2.0f }, { 120.0f, 1.0f, 1.0f / 6.0f }, { 60.0f, 0.5f, 1.0f } };
    for (const auto& c : cases)
    {
        LabChorus chorus;
        chorus.setTempo (c.tempo);
        chorus.setParameter (LabChorus::BpmSyncParameter, 1.0f);
        chorus.setParameter (LabChorus::ATempoParameter, c.position);
        chorus.setParameter (LabChorus::BTempoParameter, c.position);
        for (const auto* lfo : { &chorus.voiceA.lfo, &chorus.voiceB.lfo })
            EXPECT_NEAR (lfo->frequency, c.voiceHz, 1e-6) << c.tempo << " " << c.position;
        EXPECT_NEAR (chorus.tremoloA.lfo.frequency, 10.0 * c.voiceHz, 1e-5);
        EXPECT_NEAR (chorus.tremoloB.lfo.frequency, 10.0 * c.voiceHz, 1e-5);
    }

    // A tempo of 0 has no note length: the voices keep their rate. Sync off returns to "Rate".
    LabChorus chorus;
    chorus.setParameter (LabChorus::BpmSyncParameter, 1.0f);
    chorus.setTempo (0.0f);
    EXPECT_NEAR (chorus.voiceA.lfo.frequency, 2.0, 1e-6);
    // The period has to stay positive, since a tempo of 0 must not turn into an empty LFO cycle.
    EXPECT_GT (chorus.voiceA.lfo.periodSamples, 0);
    chorus.setParameter (LabChorus::BpmSyncParameter, 0.0f);
    // The rate curve is p / (9 − 8p) stretched over 0.01 to 100 Hz. For p = 0.01 that is 0.01 /
    // 8.92 · 99.99 + 0.01, about 0.122 Hz.
    EXPECT_NEAR (chorus.voiceA.lfo.frequency, 0.01 / (9.0 - 8.0 * 0.01) * (100.0 - 0.01) + 0.01, 1e-4);
}

TEST (LabChorus, FeedbackIsLimitedToUnity)
{
    LabChorus chorus;
    // Includes positions outside 0..1: −1 would give −3 and 2 would give 3, and both have to end
    // at the limits. Inside the range 0.75 gives 0.5.
    for (const float position : { -1.0f, 0.0f, 0.75f, 1.0f, 2.0f })
    {
        chorus.applyParameter (LabChorus::AFeedbackParameter, position);
        const double expected = std::clamp (2.0 * (double) position - 1.0, -1.0, 1.0);
        EXPECT_NEAR (chorus.voiceA.feedback, expected, 1e-6) << position;
    }
}

TEST (LabChorus, AutomationOnTheAudioThreadAllocatesNothing)
{
    LabChorus chorus;
    chorus.setSampleRate (48000.0f);
    std::vector<double> left (256), right (256), outLeft (256), outRight (256);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin (0.1 * (double) i);
        right[i] = std::cos (0.13 * (double) i);
    }
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                // The 39 parameters make three rounds of 13, so at each step the sweep hands every
                // value from 0/12 to 12/12 to three of them, and over the 13 steps each parameter
                // meets them all.
                for (int index = 0; index < LabChorus::numParameters; ++index)
                    chorus.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                chorus.setParameter (LabChorus::StatusParameter, 1.0f);
                chorus.setParameter (LabChorus::AExcursionParameter, 1.0f); // 100 ms: the longest line
                // Voice B jumps between the longest and the shortest line from step to step, so
                // resizing in both directions falls under the count.
                chorus.setParameter (LabChorus::BExcursionParameter, step % 2 == 0 ? 1.0f : 0.0f);
                // Every third step uses a tempo of 0, which covers the case without a note length.
                chorus.setTempo (step % 3 == 0 ? 0.0f : 140.0f);
                chorus.processDoubleLayout0 (left.data(), outLeft.data(), 256);
                chorus.processDoubleLayout2 (left.data(), outLeft.data(), outRight.data(), 256);
                chorus.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), 256);
                chorus.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    // Voice A ends at 100 ms: 4800 samples at 48 kHz, plus one.
    EXPECT_EQ (chorus.voiceA.delay.initialDelay, 4801);
    for (size_t i = 0; i < outLeft.size(); ++i)
        ASSERT_TRUE (std::isfinite (outLeft[i]) && std::isfinite (outRight[i])) << i;
}

} // namespace
