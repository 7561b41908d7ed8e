#include "dsp/effects/PeakMeters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace Norvex;

TEST (PeakDetector, StartsAtOneMillisecondAndRecomputesForRateAndTime)
{
    PeakDetector<float> detector;
    EXPECT_EQ (detector.sampleRate, 44100.0f);
    EXPECT_EQ (detector.timeMs, 1.0f);
    EXPECT_NEAR (detector.coefficient, 0.0224206f, 1e-7f);
    EXPECT_EQ (detector.getLevel(), 0.0f);

    struct Case
    {
        float rate;
        float coefficient;
    };
    detector.timeMs = 200.0f;
    for (const Case& c :
         { Case { 44100.0f, 0.000113372f }, Case { 48000.0f, 0.000104161f }, Case { 96000.0f, 0.0000520820f } })
    {
        detector.setSampleRate (c.rate);
        EXPECT_NEAR (detector.coefficient, c.coefficient, c.coefficient * 1e-5f) << c.rate;
    }
}

TEST (PeakDetector, AttacksAtOnceAndReleasesExponentially)
{
    PeakDetector<float> detector;
    detector.setState (0.5f);
    EXPECT_EQ (detector.process (0.8f), 0.8f);
    EXPECT_EQ (detector.process (0.8f), 0.8f); // equal input: release branch, unchanged

    detector.timeMs = 200.0f;
    detector.setSampleRate (44100.0f);
    detector.setState (1.0f);
    std::vector<float> zeros (44100, 0.0f), out (zeros.size());
    detector.processBlock (zeros.data(), out.data(), (int) zeros.size());
    EXPECT_NEAR (out.back(), 0.0067379f, 2e-5f);
    EXPECT_EQ (detector.getLevel(), out.back());

    detector.reset();
    const float negative[] = { -0.9f };
    float magnitude = 0.0f;
    detector.processBlockAbs (negative, &magnitude, 1);
    EXPECT_EQ (magnitude, 0.9f);
    EXPECT_EQ (detector.processAbs (-1.5f), 1.5f);
    detector.reset();
    EXPECT_EQ (detector.process (0.0f), 0.0f);

    // A caller-held state follows the same step and leaves the detector's own level alone.
    float held = 0.25f;
    EXPECT_EQ (detector.process (&held, 0.75f), 0.75f);
    EXPECT_EQ (detector.getLevel(), 0.0f);
}

TEST (PeakHolder, KeepsTheLargestMagnitudeUntilCleared)
{
    PeakHolder<float> holder;
    const float block[] = { 0.1f, -0.7f, 0.3f };
    holder.raiseToBlockPeak (block, 3);
    EXPECT_EQ (holder.get(), 0.7f);
    holder.raise (0.2f);
    EXPECT_EQ (holder.get(), 0.7f);
    holder.raise (0.9f);
    EXPECT_EQ (holder.get(), 0.9f);
    holder.clear();
    EXPECT_EQ (holder.get(), 0.0f);
}

TEST (PeakHolder, ClearFromAnotherThreadIsNeverUndoneByAnOlderPeak)
{
    // The audio thread raises with small values while the editor clears once: afterwards the held
    // value is at most the largest value raised after the clear, never the large one from before.
    PeakHolder<float> holder;
    holder.raise (1.0f);
    std::atomic<bool> cleared { false };
    std::thread editor (
        [&]
        {
            holder.clear();
            cleared.store (true);
        });
    while (! cleared.load())
        holder.raise (0.5f);
    editor.join();
    holder.raise (0.5f);
    EXPECT_EQ (holder.get(), 0.5f);
}

// A block followed at once gives the level, bit for bit, that following it sample by sample gives,
// from a zero level over leading zeros and from a falling level alike.
TEST (PeakDetector, FollowingABlockMatchesFollowingItsSamples)
{
    const std::vector<float> blocks[] = {
        std::vector<float> (128, 0.0f),
        { 0.0f, -0.0f, 0.0f, 0.25f, -0.5f, 0.0f, 0.125f },
        std::vector<float> (300, 0.0f),
        { -0.0f, 1.0e-30f, 0.0f },
    };
    PeakDetector<float> byBlock, bySample;
    for (auto* detector : { &byBlock, &bySample })
        detector->setSampleRate (48000.0f);
    for (const auto& block : blocks)
    {
        byBlock.followBlockAbs (block.data(), int (block.size()));
        for (float x : block)
            bySample.processAbs (x);
        const float a = byBlock.getLevel(), b = bySample.getLevel();
        EXPECT_EQ (0, std::memcmp (&a, &b, sizeof (float))) << a << " " << b;
    }
}
