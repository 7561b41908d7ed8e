/*
 * Checks the mono player's region lengths, file loading and silence, then the half-overlapping
 * spectrum averaging, by working out expected counts and values from sample rates and frame sizes.
 * The loading test writes a 16-bit WAV to a temporary directory, sets rate and length before
 * loading, and commits the pending buffer before reading the active one. The accumulator tests
 * push samples, read the counters or the averaged result, and reset between signals.
 */
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"
#include "zezida_voradi/player/AudioPlayerMono.h"
#include "zezida_voradi/player/MagnitudeAverager.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace Norvex;

TEST (AudioPlayerMono, RegionCountsKeepTheirDurationAcrossRates)
{
    AudioPlayerMono<double> player;
    player.resizeToMs (400.0f);
    // No rate has been set yet, so this pins the 44.1 kHz default: 0.4 s × 44100 = 17640 samples.
    EXPECT_EQ (player.getActiveBuffer().length, 17640);
    player.setStartFraction (0.25f);
    EXPECT_EQ (player.getStartSample(), 4410);
    player.setSampleRate (48000.0f);
    // The stored counts scale by 48000 / 44100, so 4410 becomes 4800 and 17640 becomes 19200.
    EXPECT_EQ (player.getStartSample(), 4800);
    EXPECT_EQ (player.getLoadLength(), 19200);

    AudioPlayerMono<double> tiny;
    tiny.resizeToMs (0.02f);
    EXPECT_EQ (tiny.getLoadLength(), 1);
    tiny.setSampleRate (48000.0f);
    // The old count is what gets converted: 1 × 48000 / 44100 ≈ 1.09, hence 2, whereas 0.02 ms
    // taken afresh at 48 kHz is only 0.96 samples.
    EXPECT_EQ (tiny.getLoadLength(), 2); // rounded up
}

TEST (AudioPlayerMono, EmptyPlayerReadsSilence)
{
    AudioPlayerMono<double> player;
    // Starts at ones so that a read leaving the block untouched fails.
    std::vector<double> out (64, 1.0);
    player.readBlock (out.data(), 64);
    for (double v : out)
        EXPECT_EQ (v, 0.0);
    EXPECT_EQ (player.getLengthMs(), 0.0f);
}

TEST (AudioPlayerMono, LoadedFileIsConvertedToThePlayerRateAndCutToLength)
{
    corvane::test::TempHome home;
    struct Case
    {
        uint32_t fileRate;
        float playerRate;
    };
    for (const Case& c : { Case { 44100, 44100.0f }, Case { 48000, 96000.0f } })
    {
        corvane::test::WaveLayout layout;
        layout.sampleRate = c.fileRate;
        std::string bytes;
        const uint32_t frames = c.fileRate / 10; // 100 ms
        for (uint32_t i = 0; i < frames; ++i)
            bytes += corvane::test::littleEndian (static_cast<int64_t> (8000.0 * std::sin (0.01 * i)), 2);
        const std::string path = (home.path() / "take.wav").string();
        std::ofstream (path, std::ios::binary) << corvane::test::makeWave (layout, bytes);

        AudioPlayerMono<double> player;
        player.setSampleRate (c.playerRate);
        player.resizeToMs (200.0f);
        ASSERT_TRUE (player.loadFile (String (path.c_str())).wasOk());
        // The length reported is the file's own 100 ms, not the 200 ms region.
        EXPECT_NEAR (player.getLengthMs(), 100.0f, 1e-3f);
        player.commitPendingBuffer();
        const auto& b = player.getActiveBuffer();
        EXPECT_EQ (b.length, static_cast<int32_t> (c.playerRate / 5)) << c.fileRate;
        // The second half is padding.
        EXPECT_EQ (b.samples[static_cast<size_t> (b.length - 1)], 0.0);
        if (c.fileRate == static_cast<uint32_t> (c.playerRate))
        {
            // Only without resampling is a sample predictable exactly: frame 100 holds sin (0.01 ×
            // 100), truncated to 16 bits and scaled by 1 / 32768.
            EXPECT_DOUBLE_EQ (b.samples[100], static_cast<int16_t> (8000.0 * std::sin (1.0)) / 32768.0);
        }
    }

    AudioPlayerMono<double> player;
    EXPECT_EQ (player.loadFile (String ((home.path() / "missing.wav").string().c_str())).getMessage(),
               String ("Error loading file"));
    EXPECT_FALSE (player.loadFile (String()).wasOk());
}

TEST (SpectrumAccumulator, FramesOverlapByHalf)
{
    SpectrumAccumulator<double> accumulator (2048, 10);
    std::vector<double> x (3000, 0.0);
    accumulator.push (x.data(), 3000);
    EXPECT_EQ (accumulator.getFrameCount(), 1);
    // The first frame keeps its last 1024 samples for the next, and 3000 − 2048 = 952 follow: 1976
    // in all.
    EXPECT_EQ (accumulator.getFilled(), 1976);
    EXPECT_EQ (accumulator.samplesCovered(), 2048);
    accumulator.push (x.data(), 1024);
    EXPECT_EQ (accumulator.getFrameCount(), 2);
    // The second frame adds only its new half: 2048 + 1024.
    EXPECT_EQ (accumulator.samplesCovered(), 3072);
    accumulator.reset();
    EXPECT_EQ (accumulator.samplesCovered(), 0);
    EXPECT_EQ (accumulator.getFilled(), 0);
}

TEST (SpectrumAccumulator, AveragesWindowCorrectedMagnitudes)
{
    const int n = 2048;
    SpectrumAccumulator<double> accumulator (n, 10);
    // Room for n / 2 + 1 bins as pairs, magnitude at the even index and zero at the odd one.
    std::vector<double> result (static_cast<size_t> (n + 2));

    std::vector<double> constant (8192, 0.5);
    accumulator.push (constant.data(), 8192);
    accumulator.getResult (result.data());
    EXPECT_NEAR (result[0], 0.5 * n, 1e-6 * n);
    for (size_t i = 1; i < result.size(); i += 2)
        EXPECT_EQ (result[i], 0.0);
    EXPECT_LT (result[20], 1e-4 * result[0]);

    // A sine on bin 64 of amplitude 0.25: magnitude 0.25 × N / 2 once the window's mean is undone.
    accumulator.reset();
    std::vector<double> sine (8192);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.25 * std::sin (2.0 * 3.14159265358979323846 * 64.0 * static_cast<double> (i) / n);
    accumulator.push (sine.data(), 8192);
    accumulator.getResult (result.data());
    // Bin 64 sits at index 128; the expected magnitude is 256, within one percent.
    EXPECT_NEAR (result[128], 0.25 * n / 2.0, 0.01 * 0.25 * n / 2.0);
}
