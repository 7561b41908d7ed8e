/*
 * Drives a GuitarTuner with generated sines through its double-precision layout entries and checks
 * what it reports. The analysis results come from getTuningInfo, while getTuningPosition steps a
 * smoothed needle towards the latest position. A new tuner is bypassed and a bypassed one freezes
 * its reading, so tests that expect a pitch first set StatusParameter to 1. Pitch appears once a
 * 4096-sample window is full, which is why most feeds are 8192 samples long.
 */
#include "dsp/effects/pitch/GuitarTuner.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{
constexpr double twoPi = 6.283185307179586;

struct TunerFixture : ::testing::Test
{
    GuitarTuner tuner { String ("Guitar Tuner") };
    // Radians, carried from one feed call to the next and never set back. Feeding 4095 samples and
    // then 1 therefore makes one unbroken sine, and a change of frequency between calls causes no
    // jump.
    double phase = 0.0;

    void SetUp() override { tuner.setParameter (GuitarTuner::StatusParameter, 1.0f); }

    // Feeds `seconds` of a sine through the mono entry in 256-sample blocks; returns the last output.
    std::vector<double> feed (double hz, double rate, int numSamples, int block = 256)
    {
        std::vector<double> in ((size_t) block), out ((size_t) block);
        for (int done = 0; done < numSamples; done += block)
        {
            // The last block may be short, and then the tail of out still holds samples of the
            // block before. With 8192 samples in blocks of 256 there are 32 full blocks, so the
            // tests that inspect the output never meet this.
            const int n = std::min (block, numSamples - done);
            for (int i = 0; i < n; ++i)
            {
                in[(size_t) i] = 0.5 * std::sin (phase);
                phase += twoPi * hz / rate;
            }
            tuner.processDoubleLayout0 (in.data(), out.data(), n);
        }
        return out;
    }

    // Reads into a fresh TuningInfo each time. It does not step the needle, so it can be called
    // freely before getTuningPosition.
    TuningInfo read() const
    {
        TuningInfo info;
        tuner.getTuningInfo (info);
        return info;
    }
};
} // namespace

TEST (GuitarTuner, DeclaresItsParametersAndStartsBypassed)
{
    GuitarTuner tuner (String ("Guitar Tuner"));
    EXPECT_EQ (tuner.getNumParameters(), 4);
    EXPECT_EQ (tuner.getActiveProcessingState(), AudioProcessor::Bypassed);
    // The needle smoother starts at 500 Hz: w = 500 x 2 pi / 44100, c = w / (w + 1).
    const double w = 500.0 * twoPi / 44100.0;
    // About 0.0712 for w and 0.0665 for c: one step of the needle closes roughly 6.65 % of the
    // remaining gap.
    EXPECT_NEAR (tuner.tuner.getSmootherCoefficient(), w / (w + 1.0), 1e-12);
}

TEST (GuitarTuner, NoteTableLabelsAndBands)
{
    Tuner<double> tuner;
    // The sharp sign follows the octave number, and the octave number rises at C, three semitones
    // above the first A.
    EXPECT_TRUE (tuner.getRange (0).name == String ("A0"));
    EXPECT_TRUE (tuner.getRange (1).name == String ("A0#"));
    EXPECT_TRUE (tuner.getRange (3).name == String ("C1"));
    EXPECT_TRUE (tuner.getRange (87).name == String ("C8"));
    // Indices count semitones, so 60 of them are five octaves and entry 0 lies at 440 / 32 = 13.75
    // Hz.
    EXPECT_NEAR (tuner.getRange (60).frequency, 440.0, 1e-4);
    // Bands reach half a semitone to either side of the note: 440 x 2^(27/12) = 2093.0 Hz, times
    // 2^(1/24), gives 2154.3 Hz. Downwards, 13.75 / 2^(1/24) gives 13.36 Hz.
    EXPECT_NEAR (tuner.getRange (87).frequencyInterval.end, 2154.3, 0.05);
    EXPECT_NEAR (tuner.getRange (0).frequencyInterval.start, 13.36, 0.005);
    EXPECT_DOUBLE_EQ (tuner.getRange (5).octaveInterval.start, 4.5 / 12.0);
}

TEST_F (TunerFixture, ReadsNothingBeforeTheFirstWindow)
{
    // One sample short of the window, pushed as a single block, so no analysis has run yet.
    feed (440.0, 44100.0, 4095, 4095);
    const TuningInfo info = read();
    EXPECT_EQ (info.frequency, 0.0);
    // Index 0 is also the lowest note, so it is the frequency of 0 that marks a missing reading.
    EXPECT_EQ (info.noteIndex, 0);
    EXPECT_EQ (info.noteClass, 0);
    EXPECT_EQ (info.position, 0.0);
    // The 4096th sample completes the window, and the reading is there within the same call.
    feed (440.0, 44100.0, 1, 1);
    EXPECT_NEAR (read().frequency, 440.0, 0.5);
}

TEST_F (TunerFixture, ReadsNotesAgainstTheCalibration)
{
    struct Case
    {
        double hz;
        float calibration; // normalised: 0.6 is 440 Hz, 0.605 is 442 Hz
        int index;
        int noteClass;
        double minPosition;
        double maxPosition;
    };
    // The note class is the index modulo 12, counted from A: 31 gives 7 (E) and 87 gives 3 (C).
    // Position 0.5 is in tune. With A at 442 Hz, 440 Hz is about 0.08 semitone flat and lands near
    // 0.42; 452 Hz is 0.47 semitone sharp of 440 Hz and lands near 0.97, just inside the band.
    const Case cases[] = {
        { 440.0, 0.6f, 60, 0, 0.45, 0.55 }, { 440.0, 0.605f, 60, 0, 0.2, 0.45 }, { 3000.0, 0.6f, 87, 3, 1.0, 1.0 },
        { 82.41, 0.6f, 31, 7, 0.45, 0.65 }, { 452.0, 0.6f, 60, 0, 0.85, 0.999 },
    };
    for (const Case& c : cases)
    {
        // A new tuner for each case, so that no window mixes two tones or keeps the previous
        // calibration.
        GuitarTuner tuner (String ("Guitar Tuner"));
        tuner.setParameter (GuitarTuner::StatusParameter, 1.0f);
        tuner.setParameter (GuitarTuner::CalibrationFrequencyParameter, c.calibration);
        std::vector<double> x (8192);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5 * std::sin (twoPi * c.hz * (double) i / 44100.0);
        tuner.processDoubleLayout0 (x.data(), x.data(), (int) x.size());
        TuningInfo info;
        tuner.getTuningInfo (info);
        // 3000 Hz lies above the table's top edge of 2154.3 Hz, so there only the clamped result
        // is checked: the last note, with the position held at 1.
        if (c.hz < 2000.0)
        {
            EXPECT_NEAR (info.frequency, c.hz, 0.5) << c.hz;
        }
        EXPECT_EQ (info.noteIndex, c.index) << c.hz;
        EXPECT_EQ (info.noteClass, c.noteClass) << c.hz;
        EXPECT_GE (info.position, c.minPosition) << c.hz;
        EXPECT_LE (info.position, c.maxPosition) << c.hz;
    }
}

TEST_F (TunerFixture, NeedleSmoothsTowardsThePosition)
{
    feed (440.0, 44100.0, 8192);
    const double target = read().position;
    const double c = tuner.tuner.getSmootherCoefficient();
    // The needle starts at 0 and moves one step per call, so this exact value holds only for the
    // first call after construction.
    EXPECT_NEAR (tuner.getTuningPosition(), c * target, 1e-12);
    double needle = 0.0;
    for (int i = 0; i < 200; ++i)
        needle = tuner.getTuningPosition();
    // After 201 steps the gap is (1 - c)^201, about 1e-6 of the target. With the target near 0.5
    // that leaves about 5e-7, just within the tolerance; far fewer calls would fail.
    EXPECT_NEAR (needle, target, 1e-6);
}

TEST_F (TunerFixture, MuteSilencesWhileReadingAndBypassFreezes)
{
    tuner.setParameter (GuitarTuner::MuteParameter, 1.0f);
    // Muted but switched on is Silent, not Bypassed: the output is zero while the analysis goes
    // on.
    EXPECT_EQ (tuner.getActiveProcessingState(), AudioProcessor::Silent);
    const auto out = feed (440.0, 44100.0, 8192);
    for (double v : out)
        EXPECT_EQ (v, 0.0);
    EXPECT_NEAR (read().frequency, 440.0, 0.5);

    // Silent stereo layouts keep analysing too.
    for (auto layout : { AudioProcessor::MonoToStereo, AudioProcessor::Stereo })
    {
        tuner.reset();
        tuner.setChannelLayout (layout);
        // The outputs start at 1.0, so the zeros found below must have been written by the tuner.
        std::vector<double> l (8192), r (8192), outL (8192, 1.0), outR (8192, 1.0);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = 0.5 * std::sin (twoPi * 220.0 * (double) i / 44100.0);
        if (layout == AudioProcessor::MonoToStereo)
            tuner.processDoubleLayout2 (l.data(), outL.data(), outR.data(), 8192);
        else
            tuner.processDoubleLayout3 (l.data(), r.data(), outL.data(), outR.data(), 8192);
        EXPECT_EQ (outL[100], 0.0);
        EXPECT_EQ (outR[8000], 0.0);
        EXPECT_NEAR (read().frequency, 220.0, 0.5) << layout;
    }

    // feed uses the mono entry, so the layout has to return to Mono first.
    tuner.setChannelLayout (AudioProcessor::Mono);
    tuner.setParameter (GuitarTuner::MuteParameter, 0.0f);
    tuner.setParameter (GuitarTuner::StatusParameter, 0.0f);
    const auto passed = feed (660.0, 44100.0, 8192);
    EXPECT_NE (passed[10], 0.0);
    // The 660 Hz tone would fill two windows, yet the reading is still the 220 Hz left by the
    // stereo pass: bypass passes audio on without analysing it.
    EXPECT_NEAR (read().frequency, 220.0, 0.5);
}

TEST_F (TunerFixture, ActiveEntriesPassTheSignalUnchanged)
{
    // Different signals left and right, so that swapped or mixed channels would show. The three
    // calls total 3000 samples, less than one window.
    std::vector<double> l (1000), r (1000), outL (1000), outR (1000);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = std::sin (0.01 * (double) i);
        r[i] = std::cos (0.02 * (double) i);
    }
    tuner.processDoubleLayout0 (l.data(), outL.data(), 1000);
    EXPECT_EQ (outL, l);
    tuner.setChannelLayout (AudioProcessor::MonoToStereo);
    tuner.processDoubleLayout2 (l.data(), outL.data(), outR.data(), 1000);
    EXPECT_EQ (outL, l);
    EXPECT_EQ (outR, l);
    tuner.setChannelLayout (AudioProcessor::Stereo);
    tuner.processDoubleLayout3 (l.data(), r.data(), outL.data(), outR.data(), 1000);
    EXPECT_EQ (outL, l);
    EXPECT_EQ (outR, r);
}

TEST_F (TunerFixture, RateChangeKeepsTheSmoothingCutoffAndReadsTheNewRate)
{
    tuner.setSampleRate (48000.0f);
    const double w = 500.0 * twoPi / 48000.0;
    // The cutoff stays at 500 Hz, so the coefficient has to drop with the higher rate, to about
    // 0.0614.
    EXPECT_NEAR (tuner.tuner.getSmootherCoefficient(), w / (w + 1.0), 1e-7);
    feed (440.0, 48000.0, 8192);
    // Had the tuner kept converting with 44100 Hz, this tone would read 440 x 44100 / 48000 = 404
    // Hz and land on index 59.
    EXPECT_NEAR (read().frequency, 440.0, 0.5);
    EXPECT_EQ (read().noteIndex, 60);
}

TEST_F (TunerFixture, ProcessingAllocatesNothingAndReadoutsRunAlongside)
{
    std::atomic<bool> running { true };
    std::thread reader (
        [&]
        {
            while (running.load())
            {
                TuningInfo info;
                tuner.getTuningInfo (info);
                EXPECT_GE (info.noteIndex, 0);
                EXPECT_LE (info.noteIndex, 87);
                tuner.getTuningPosition();
            }
        });
    std::vector<double> block (128);
    // Counts this thread only, so whatever the reader thread allocates does not enter the result.
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            for (int b = 0; b < 400; ++b)
            {
                // Processing is in place, so the block is refilled every time. The phase comes
                // from the absolute sample number, which joins the blocks into one tone.
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = 0.5 * std::sin (twoPi * 330.0 * (double) (b * 128 + (int) i) / 44100.0);
                tuner.processDoubleLayout0 (block.data(), block.data(), 128);
                // Changes the calibration after every block, while the reader thread is asking for
                // notes. These calls are inside the counted region too, so they may not allocate
                // either.
                tuner.setParameter (GuitarTuner::CalibrationFrequencyParameter, b % 2 == 0 ? 0.6f : 0.61f);
            }
        });
    // Must come before join, or the reader would loop for ever.
    running.store (false);
    reader.join();
    EXPECT_EQ (allocations, 0);
}

// On silence the tuner rests once its window and its last analysis hold only zeros, playing or
// muted. Skipped, its analyses keep their places, so that a tone after the silence reads, block by
// block, what continuous play reads.
TEST (GuitarTuner, RestsOnSilenceAndReadsAsContinuousPlayAfterIt)
{
    for (const bool muted : { false, true })
    {
        SCOPED_TRACE (muted ? "muted" : "playing");
        // One frequency per block: entry 0 from continuous play, entry 1 from the run that may
        // rest.
        std::vector<double> readings[2];
        int blocksToRest = -1;
        for (const bool resting : { false, true })
        {
            GuitarTuner tuner { String ("Guitar Tuner") };
            tuner.setParameter (GuitarTuner::StatusParameter, 1.0f);
            tuner.setParameter (GuitarTuner::MuteParameter, muted ? 1.0f : 0.0f);
            tuner.setSampleRate (48000.0f);
            tuner.setBlockSize (100);
            std::vector<double> in (100), out (100);
            // Advances only while a tone plays and starts at 0 in both runs, so both get identical
            // samples.
            int64_t t = 0;
            bool rests = false;
            const auto play = [&] (double hz, int blocks)
            {
                for (int b = 0; b < blocks; ++b)
                {
                    for (double& x : in)
                        x = hz > 0.0 ? 0.4 * std::sin (twoPi * hz * (double) t++ / 48000.0) : 0.0;
                    // An active tuner is asked whether it may begin to rest, a resting one whether
                    // it may stay so. The answer to the first question is kept in rests for the
                    // next block.
                    if (hz == 0.0 && resting
                        && (rests ? tuner.staysAtRestOnSilence() : (rests = tuner.restsOnSilence())))
                    {
                        // Stands in for processing this block: the tuner is told how many samples
                        // went by, which keeps its later analyses in place.
                        tuner.skipSilence (100);
                        if (blocksToRest < 0)
                            blocksToRest = b + 1;
                    }
                    else
                    {
                        // After any processed block the tuner has to qualify for rest afresh.
                        rests = false;
                        tuner.processDoubleLayout0 (in.data(), out.data(), 100);
                    }
                    TuningInfo info;
                    tuner.getTuningInfo (info);
                    readings[resting ? 1 : 0].push_back (info.frequency);
                }
            };
            play (196.0, 200);
            play (0.0, 1000);
            // A block length that does not divide the hop: the analyses fall inside the blocks.
            play (330.0, 200);
        }
        EXPECT_GT (blocksToRest, 0);
        // Clearing 4096 samples takes 41 blocks of 100, so the limit leaves room for the analysis
        // that must follow.
        EXPECT_LE (blocksToRest, 100); // the window (4096 samples) and a hop after it
        // Exact equality for all 1400 blocks: an analysis moved by a single block would already
        // show here.
        EXPECT_EQ (readings[0], readings[1]);
        // Block 1199 is the last silent one, after 200 blocks of tone and 1000 of silence.
        EXPECT_EQ (readings[0][1199], 0.0); // the silence reads no pitch
        EXPECT_NEAR (readings[1].back(), readings[0].back(), 0.05);
        EXPECT_NEAR (readings[0].back(), 330.0, 2.0);
    }
}
