/*
 * Covers the Droptaver from its ratio mapping through its dry and wet paths to being reconfigured
 * while it plays. The single-threaded tests push whole signals through run and compare samples or
 * tone levels. The threaded ones keep the processing on the test's own thread and change
 * algorithm, rate or block size from others, which they stop and join before the block goes out of
 * scope.
 */
#include "dsp/effects/pitch/Droptaver.h"

#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/effects/pitch/PitchTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace Norvex;
using corvane::test::toneLevel;

namespace
{
std::vector<double> noise (int n)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<double> uniform (-0.5, 0.5);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

// The last block may be short: 6000 samples in blocks of 441 end with one of 267. A block of 0
// would never advance the loop.
std::vector<double> run (Droptaver& octaver, const std::vector<double>& input, int block)
{
    std::vector<double> output (input.size());
    for (size_t done = 0; done < input.size(); done += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, input.size() - done);
        octaver.processDoubleLayout0 (input.data() + done, output.data() + done, n);
    }
    return output;
}

// 2000 blocks of noise in place, as the audio thread runs them: no allocation, bounded output.
void runBlocksAsTheAudioThread (Droptaver& octaver)
{
    // The output goes back in as the next input, so a gain above 1 would build up over the 2000
    // rounds and break the limit of 10.
    auto block = noise (256);
    int allocations = 0;
    bool finite = true;
    for (int b = 0; b < 2000; ++b)
    {
        allocations += corvane::test::AllocationCounter::countOnThisThread (
            [&] { octaver.processDoubleLayout0 (block.data(), block.data(), (int) block.size()); });
        for (double v : block)
            finite = finite && std::isfinite (v) && std::abs (v) < 10.0;
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (finite);
}
} // namespace

TEST (Droptaver, ShiftsDownInSemitonesOrContinuously)
{
    struct Case
    {
        float semitoneMode;
        float shift;
        double ratio;
    };
    // The semitone cases fit 13 equal steps from -12 to 0: 0.5 falls in step 6 (-6 semitones), and
    // a position just below 12/13 still falls in step 11 (-1). The continuous case lies on a
    // straight line, 0.75 * 12 - 12 = -3.
    for (const Case& c :
         { Case { 1.0f, 0.0f, 0.5 }, Case { 1.0f, 1.0f, 1.0 }, Case { 1.0f, 0.5f, std::exp2 (-6.0 / 12.0) },
           Case { 1.0f, 12.0f / 13.0f - 0.001f, std::exp2 (-1.0 / 12.0) },
           Case { 0.0f, 0.75f, std::exp2 (-3.0 / 12.0) } })
    {
        Droptaver octaver (String ("Octaver"));
        octaver.setParameter (Droptaver::SemitoneModeParameter, c.semitoneMode);
        octaver.setParameter (Droptaver::ShiftParameter, c.shift);
        EXPECT_NEAR (octaver.getRatio(), c.ratio, 1e-6) << c.shift;
    }
}

TEST (Droptaver, DryAndWetPaths)
{
    const auto input = noise (6000);
    {
        Droptaver octaver (String ("Octaver"));
        octaver.setParameter (Droptaver::DryParameter, 1.0f);
        octaver.setParameter (Droptaver::WetParameter, 0.0f);
        octaver.setParameter (Droptaver::ShiftParameter, 0.0f);
        // Exact equality means that the dry path neither delays nor scales the input, and that the
        // muted wet path adds nothing.
        EXPECT_EQ (run (octaver, input, 441), input);
    }
    {
        // No shift, only wet: the vocoder's frame delay.
        Droptaver octaver (String ("Octaver"));
        const auto output = run (octaver, input, 441);
        for (size_t t = 2048; t < output.size(); ++t)
            ASSERT_NEAR (output[t], input[t - 1024], 1e-9) << t;
    }
}

TEST (Droptaver, OctaveDownAndANewAlgorithmStartsFromSilenceAtTheNextBlock)
{
    std::vector<double> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5 * std::sin (6.283185307179586 * 440.0 * (double) i / 44100.0);
    Droptaver octaver (String ("Octaver"));
    octaver.setParameter (Droptaver::ShiftParameter, 0.0f);
    const auto down = run (octaver, tone, 256);
    // The level is measured from sample 16384 on, well past the start, so that the steady tone
    // counts: 440 Hz at a ratio of 0.5 has to appear at 220 Hz and be nearly gone at 440.
    EXPECT_GT (toneLevel (down, 16384, 16384, 220.0), 0.2);
    EXPECT_LT (toneLevel (down, 16384, 16384, 440.0), 0.05);

    ASSERT_TRUE (octaver
                     .setMetadata (String (PitchShifterAlgorithms::algorithmKey),
                                   Variant (String (PitchShifterAlgorithms::highQualityName)))
                     .wasOk());
    EXPECT_EQ (octaver.getConfiguredLatency(), 4096);
    std::vector<double> silence (4096, 0.0);
    const auto after = run (octaver, silence, 512);
    // The zeros must be exact, so any rest of the tone carried over from the old algorithm would
    // show.
    for (double v : after)
        ASSERT_EQ (v, 0.0);
    EXPECT_TRUE (octaver.setMetadata (String ("Algorithm"), Variant (1.0)).failed());
}

TEST (Droptaver, ReconfiguresFromOtherThreadsWhileBlocksRun)
{
    Droptaver octaver (String ("Octaver"));
    octaver.setParameter (Droptaver::ShiftParameter, 0.0f);
    std::atomic<bool> running { true };
    const char* names[] = { PitchShifterAlgorithms::lowQualityName, PitchShifterAlgorithms::mediumQualityName,
                            PitchShifterAlgorithms::highQualityName };
    // The offsets make the two threads begin with different names, so overlapping calls compete
    // with different algorithms.
    auto reconfigurer = [&] (int offset)
    {
        for (int i = 0; running.load(); ++i)
            octaver.setMetadata (String (PitchShifterAlgorithms::algorithmKey),
                                 Variant (String (names[(i + offset) % 3])));
    };
    std::thread first (reconfigurer, 0);
    std::thread second (reconfigurer, 1);

    runBlocksAsTheAudioThread (octaver);
    running.store (false);
    first.join();
    second.join();

    // The vocoder built last belongs to the algorithm stored last, whichever thread won.
    const Variant& stored = octaver.getMetadata (String (PitchShifterAlgorithms::algorithmKey));
    Droptaver reference (String ("Reference"));
    ASSERT_TRUE (reference.setMetadata (String (PitchShifterAlgorithms::algorithmKey), stored).wasOk());
    EXPECT_EQ (octaver.getConfiguredLatency(), reference.getConfiguredLatency()) << stored.getString().toStdString();
}

TEST (Droptaver, RateAndBlockSizeChangeFromAnotherThreadWhileBlocksRun)
{
    Droptaver octaver (String ("Octaver"));
    octaver.setParameter (Droptaver::ShiftParameter, 0.0f);
    octaver.setParameter (Droptaver::DryParameter, 0.5f);
    std::atomic<bool> running { true };
    // Every size above the previous one needs a larger dry copy while blocks keep copying into one.
    std::thread reconfigurer (
        [&]
        {
            // With a step of 17 the sizes alternate between odd and even, so the rate changes
            // every round too: 257 gives 44100, 274 gives 48000. The blocks stay at 256 samples,
            // below every size set here.
            for (int size = 257; running.load() && size < 4096; size += 17)
            {
                octaver.setBlockSize (size);
                octaver.setSampleRate (size % 2 == 0 ? 48000.0f : 44100.0f);
            }
        });

    runBlocksAsTheAudioThread (octaver);
    running.store (false);
    reconfigurer.join();
}
