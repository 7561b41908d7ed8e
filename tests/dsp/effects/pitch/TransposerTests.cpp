/*
 * Drives a Transposer through its parameters and its algorithm metadata, then checks the ratio,
 * the pass-through state, the reported latency and the samples it writes. Small helpers supply
 * repeatable noise, choose an algorithm by name and turn semitones into a knob position. Audio
 * goes through processDoubleLayout0, in some tests in place and in others into a second buffer.
 * The tests about idling and resting depend on order: a vocoder plays, one block passes through,
 * and only then is the state checked or the vocoder played again.
 */
#include "dsp/effects/pitch/Transposer.h"

#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/effects/pitch/PitchTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Norvex;
using corvane::test::toneLevel;

namespace
{
// Three vocoder qualities, then the filter bank. A name added here must satisfy both loops over
// the list: exact pass-through when off or unshifted, and an octave up at full shift.
constexpr const char* allAlgorithms[] = { PitchShifterAlgorithms::lowQualityName,
                                          PitchShifterAlgorithms::mediumQualityName,
                                          PitchShifterAlgorithms::highQualityName,
                                          Transposer::zoruDiriduAlgorithmName };

// The fixed seed makes each call return the same sequence, so a failure repeats and a shorter
// request is a prefix of a longer one. Values lie from -0.5 up to 0.5.
std::vector<double> noise (int n)
{
    std::mt19937 random (21);
    std::uniform_real_distribution<double> uniform (-0.5, 0.5);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

void setAlgorithm (Transposer& transposer, const char* name)
{
    // A fatal assertion returns from this helper alone, not from the calling test, which runs on
    // with the algorithm it had before. It also obliges the helper to return void.
    ASSERT_TRUE (
        transposer.setMetadata (String (PitchShifterAlgorithms::algorithmKey), Variant (String (name))).wasOk());
}

// Normalised "Shift" for a plain value in semitones.
float shiftPosition (float semitones)
{
    // The knob spans -12 to +12 semitones with 0 at its middle: -7.5 gives 4.5 / 24 = 0.1875.
    return (semitones + 12.0f) / 24.0f;
}
} // namespace

TEST (Transposer, StartsAsPassThroughWithTheFilterBankChosen)
{
    Transposer transposer (String ("Transposer"));
    EXPECT_TRUE (transposer.isPassingThrough());
    // Zero latency is what tells the filter bank from the vocoders here, since those report 1024
    // samples or more even while passing through.
    EXPECT_EQ (transposer.getActiveLatency(), 0.0f);
    EXPECT_EQ (transposer.getRatio(), 1.0);
}

TEST (Transposer, SemitoneAndContinuousShifts)
{
    struct Case
    {
        float semitoneMode;
        float shift;
        double ratio;
        bool passThrough;
    };
    // With semitone mode on, the shift rounds to a whole semitone: 0.47 is 0.47 * 24 - 12 = -0.72,
    // which becomes -1, while 0.49 is -0.24, which becomes 0 and so passes the input through. With
    // the mode off the fraction survives, and 0.3 semitones gives exp2 (0.3 / 12).
    const Case cases[] = {
        { 1.0f, 0.47f, std::exp2 (-1.0 / 12.0), false },
        { 1.0f, 0.49f, 1.0, true },
        { 1.0f, 0.0f, 0.5, false },
        { 1.0f, 1.0f, 2.0, false },
        { 0.0f, shiftPosition (0.3f), std::exp2 (0.3 / 12.0), false },
        { 0.0f, shiftPosition (-7.5f), std::exp2 (-7.5 / 12.0), false },
    };
    for (const Case& c : cases)
    {
        Transposer transposer (String ("Transposer"));
        transposer.setParameter (Transposer::SemitoneModeParameter, c.semitoneMode);
        transposer.setParameter (Transposer::ShiftParameter, c.shift);
        EXPECT_NEAR (transposer.getRatio(), c.ratio, 1e-6) << c.shift;
        EXPECT_EQ (transposer.isPassingThrough(), c.passThrough) << c.shift;
    }
}

TEST (Transposer, OffOrUnshiftedPassesTheInputWhateverTheAlgorithm)
{
    const auto input = noise (3000);
    for (const char* name : allAlgorithms)
        for (float status : { 0.0f, 1.0f })
        {
            Transposer transposer (String ("Transposer"));
            setAlgorithm (transposer, name);
            // The two statuses reach pass-through by different routes. Switched on, 0.49 rounds to
            // no shift; switched off, 0.2 would be -7 semitones, so it is the status that must
            // stop the processing.
            transposer.setParameter (Transposer::ShiftParameter, status > 0.5f ? 0.49f : 0.2f);
            transposer.setParameter (Transposer::StatusParameter, status);
            std::vector<double> output (input.size());
            transposer.processDoubleLayout0 (input.data(), output.data(), (int) input.size());
            // Exact equality also rules out a delay: the latency an algorithm reports is not
            // applied to a signal that passes through.
            EXPECT_EQ (output, input) << name;
        }
}

TEST (Transposer, AlgorithmMetadataChoosesTheLatency)
{
    Transposer transposer (String ("Transposer"));
    struct Case
    {
        const char* name;
        float latency;
    };
    for (const Case& c : { Case { PitchShifterAlgorithms::lowQualityName, 1024.0f },
                           Case { PitchShifterAlgorithms::mediumQualityName, 2048.0f },
                           Case { PitchShifterAlgorithms::highQualityName, 4096.0f },
                           Case { Transposer::zoruDiriduAlgorithmName, 0.0f } })
    {
        // One transposer takes the names in turn, so a latency left over from the previous
        // algorithm would show. No shift has been set, hence the figure follows the algorithm and
        // not whether it is sounding.
        setAlgorithm (transposer, c.name);
        EXPECT_EQ (transposer.getActiveLatency(), c.latency) << c.name;
    }
    setAlgorithm (transposer, PitchShifterAlgorithms::highQualityName);
    // The latency is counted in samples and doubles from 4096 to 8192 at this rate.
    transposer.setSampleRate (96000.0f);
    EXPECT_EQ (transposer.getActiveLatency(), 8192.0f);

    // Two refusals: the right key with a number instead of a string, and a key that is not the
    // algorithm's.
    const Result refused = transposer.setMetadata (String ("Algorithm"), Variant (3.0));
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getMessage() == String ("KO"));
    EXPECT_TRUE (transposer.validateMetadata (String ("Other"), Variant (String ("x"))).failed());

    // An unknown name is kept but leaves the routine as it was; the latency query answers 0.
    transposer.setParameter (Transposer::ShiftParameter, 0.0f);
    EXPECT_FALSE (transposer.isPassingThrough());
    setAlgorithm (transposer, "Something Else");
    EXPECT_EQ (transposer.getActiveLatency(), 0.0f);
    EXPECT_FALSE (transposer.isPassingThrough());
}

TEST (Transposer, MeasuredDelayEqualsTheReportedLatency)
{
    // A shift small enough that the pitch change moves the signal by far less than a sample.
    const auto input = noise (20000);
    for (const char* name : { PitchShifterAlgorithms::lowQualityName, PitchShifterAlgorithms::mediumQualityName,
                              PitchShifterAlgorithms::highQualityName })
    {
        Transposer transposer (String ("Transposer"));
        setAlgorithm (transposer, name);
        // Semitone mode has to be off, or 0.0001 semitones would round to 0 and the input would
        // pass through undelayed.
        transposer.setParameter (Transposer::SemitoneModeParameter, 0.0f);
        transposer.setParameter (Transposer::ShiftParameter, shiftPosition (0.0001f));
        ASSERT_FALSE (transposer.isPassingThrough());
        std::vector<double> output (input.size());
        // Blocks of 441 samples do not line up with the power-of-two latencies, so buffering
        // across block borders is exercised too. The last block holds the remaining 155 samples.
        for (size_t done = 0; done < input.size(); done += 441)
        {
            const int n = (int) std::min<size_t> (441, input.size() - done);
            transposer.processDoubleLayout0 (input.data() + done, output.data() + done, n);
        }
        // Correlates the output with the input at lags from 0 to 5000 and keeps the strongest. The
        // window starts at 10000, so t - lag never falls below 5000 and the longest latency, 4096,
        // is well past. Without a positive correlation bestLag stays -1 and the comparison fails.
        int bestLag = -1;
        double best = 0.0;
        for (int lag = 0; lag <= 5000; ++lag)
        {
            double sum = 0.0;
            for (size_t t = 10000; t < 14000; ++t)
                sum += output[t] * input[t - (size_t) lag];
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_EQ ((float) bestLag, transposer.getActiveLatency()) << name;
    }
}

TEST (Transposer, AVocoderSwitchedToAfterIdlingStartsFromSilence)
{
    Transposer transposer (String ("Transposer"));
    setAlgorithm (transposer, PitchShifterAlgorithms::lowQualityName);
    transposer.setParameter (Transposer::ShiftParameter, 0.0f);
    auto loud = noise (4096);
    transposer.processDoubleLayout0 (loud.data(), loud.data(), (int) loud.size());

    transposer.setParameter (Transposer::ShiftParameter, 0.5f); // pass-through while idle
    // A single idle block is given. The loud noise must be gone from the vocoder after it, or its
    // tail would come out within the 2048 samples played next, twice the 1024 samples of latency.
    std::vector<double> silence (2048, 0.0);
    transposer.processDoubleLayout0 (silence.data(), silence.data(), (int) silence.size());
    transposer.setParameter (Transposer::ShiftParameter, 0.0f);
    // The count covers just the block that switches back, which has to clear or restart the
    // vocoder without touching the heap.
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&] { transposer.processDoubleLayout0 (silence.data(), silence.data(), (int) silence.size()); });
    EXPECT_EQ (allocations, 0);
    for (double v : silence)
        ASSERT_EQ (v, 0.0);
}

TEST (Transposer, OctaveUpWithEveryAlgorithm)
{
    std::vector<double> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5 * std::sin (6.283185307179586 * 440.0 * (double) i / 44100.0);
    for (const char* name : allAlgorithms)
    {
        Transposer transposer (String ("Transposer"));
        setAlgorithm (transposer, name);
        transposer.setParameter (Transposer::ShiftParameter, 1.0f);
        std::vector<double> output (tone.size());
        transposer.processDoubleLayout0 (tone.data(), output.data(), (int) tone.size());
        // The filter bank moves 440 Hz by its band's centre (431.5 Hz) rather than by 440 Hz.
        const double target = std::string (name) == Transposer::zoruDiriduAlgorithmName ? 871.5 : 880.0;
        EXPECT_GT (toneLevel (output, 16384, 16384, target), 0.2) << name;
        EXPECT_LT (toneLevel (output, 16384, 16384, 440.0), 0.05) << name;
    }
}

// A transposer rests only while it passes its input through, once a vocoder it played has been left
// for a block (a vocoder switched to again must start from silence), and with no algorithm waiting.
TEST (Transposer, RestsOnlyWhilePassingThroughWithNoAlgorithmWaiting)
{
    Transposer transposer (String ("Transposer"));
    transposer.setParameter (Transposer::ShiftParameter, 0.5f);
    transposer.setParameter (Transposer::StatusParameter, 1.0f);
    std::vector<double> silence (256, 0.0);
    transposer.processDoubleLayout0 (silence.data(), silence.data(), (int) silence.size());
    EXPECT_TRUE (transposer.restsOnSilence());

    // Choosing another algorithm is enough to end the rest at once, though the shift is still 0
    // and no block has run.
    setAlgorithm (transposer, PitchShifterAlgorithms::lowQualityName);
    EXPECT_FALSE (transposer.restsOnSilence());
    transposer.setParameter (Transposer::ShiftParameter, 0.0f);
    auto loud = noise (1024);
    transposer.processDoubleLayout0 (loud.data(), loud.data(), (int) loud.size());
    EXPECT_FALSE (transposer.restsOnSilence());

    // Returning the shift to 0 does not bring rest by itself: the vocoder has just played, and one
    // block must pass through first.
    transposer.setParameter (Transposer::ShiftParameter, 0.5f);
    EXPECT_FALSE (transposer.restsOnSilence());
    transposer.processDoubleLayout0 (silence.data(), silence.data(), (int) silence.size());
    EXPECT_TRUE (transposer.restsOnSilence());
}
