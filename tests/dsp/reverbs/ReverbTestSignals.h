#pragma once

#include "support/RenderInBlocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace corvane::test
{

/** Schroeder reverberation time from an impulse response's energy: twice the time the backward
    integrated energy takes to fall from -5 dB to -35 dB (T30 scaled to 60 dB), in seconds. Returns
    a negative value when the response does not fall that far. */
inline double schroederT30 (const std::vector<double>& energyPerSample, double sampleRate)
{
    std::vector<double> remaining (energyPerSample.size() + 1, 0.0);
    for (size_t i = energyPerSample.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + energyPerSample[i];
    const double total = remaining[0];
    long start = -1, end = -1;
    for (size_t i = 0; i < energyPerSample.size(); ++i)
    {
        const double level = 10.0 * std::log10 (remaining[i] / total);
        if (start < 0 && level <= -5.0)
            start = (long) i;
        if (end < 0 && level <= -35.0)
        {
            end = (long) i;
            break;
        }
    }
    if (start < 0 || end < 0)
        return -1.0;
    return 2.0 * (double) (end - start) / sampleRate;
}

/** Uniform noise in [-1, 1) from a fixed seed. */
inline std::vector<double> uniformNoise (size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = distribution (generator);
    return x;
}

struct StereoStatistics
{
    double leftEnergy = 0.0;
    double rightEnergy = 0.0;
    double correlation = 0.0;
};

inline StereoStatistics stereoStatistics (const std::vector<double>& left, const std::vector<double>& right)
{
    StereoStatistics s;
    double cross = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        s.leftEnergy += left[i] * left[i];
        s.rightEnergy += right[i] * right[i];
        cross += left[i] * right[i];
    }
    s.correlation = cross / std::sqrt (s.leftEnergy * s.rightEnergy);
    return s;
}

struct Stereo
{
    std::vector<double> left, right;
};

inline Stereo silence (size_t n)
{
    return { std::vector<double> (n, 0.0), std::vector<double> (n, 0.0) };
}

/** Stereo in, stereo out through a block's layout-3 entry, in blocks of `block` samples. */
template <typename Block>
Stereo runStereo (Block& reverb, const Stereo& in, int block)
{
    if (reverb.getChannelLayout() != Block::Stereo)
        reverb.setChannelLayout (Block::Stereo);
    Stereo out { std::vector<double> (in.left.size()), std::vector<double> (in.left.size()) };
    forEachBlock (in.left.size(), block,
                  [&] (size_t start, int n)
                  {
                      reverb.processDoubleLayout3 (in.left.data() + start, in.right.data() + start,
                                                   out.left.data() + start, out.right.data() + start, n);
                  });
    return out;
}

/** After "Status" went off with "Tail Spillover" on (at 44.1 kHz): the input passes with the tail on
    top for 30 s (1323000 samples), then the block is bypassed. */
template <typename Block>
void expectThirtySecondTailThenBypass (Block& reverb, int block)
{
    EXPECT_EQ (reverb.getActiveProcessingState(), Block::Tail);
    const size_t total = 1323000 + 2 * (size_t) block;
    Stereo in { std::vector<double> (total, 0.25), std::vector<double> (total, -0.25) };
    const auto out = runStereo (reverb, in, block);
    EXPECT_NE (out.left[1000], 0.25);            // the tail on top of the input
    const size_t end = 1323000 + (size_t) block; // the tail ends with the block that reaches its length
    for (size_t i = end; i < total; ++i)
    {
        ASSERT_EQ (out.left[i], 0.25) << i;
        ASSERT_EQ (out.right[i], -0.25) << i;
    }
    EXPECT_EQ (reverb.getActiveProcessingState(), Block::Bypassed);
}

/** The main switch off with "Tail Spillover" on rings out 30 s, then bypasses; on again, the block
    runs as "Status" says. */
template <typename Block>
void expectMainSwitchTailAndReturn (Block& reverb, int tailSpilloverParameter, int block)
{
    reverb.setChannelLayout (Block::Stereo);
    reverb.setParameter (tailSpilloverParameter, 1.0f);
    reverb.setProcessingState (Block::Bypassed, false);
    EXPECT_EQ (reverb.getActiveProcessingState(), Block::Tail);
    runStereo (reverb, silence ((size_t) (2600 * 512)), block); // past the 30 s tail
    EXPECT_EQ (reverb.getActiveProcessingState(), Block::Bypassed);
    reverb.setProcessingState (Block::Active, false);
    EXPECT_EQ (reverb.getActiveProcessingState(), Block::Active);
}

/** A second thread sets random values of parameters 1 to `lastParameter` while blocks of noise run:
    every output stays finite. */
template <typename Block>
void expectFiniteWhileAnotherThreadSetsParameters (Block& reverb, int lastParameter)
{
    reverb.setChannelLayout (Block::Stereo);
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            std::mt19937 generator (17);
            std::uniform_real_distribution<float> v (0.0f, 1.0f);
            for (int i = 0; i < 3000; ++i)
            {
                const int parameter = 1 + (int) (v (generator) * ((float) lastParameter - 0.01f));
                reverb.setParameter (parameter, v (generator));
            }
            done = true;
        });
    const auto x = uniformNoise (512, 12);
    std::vector<double> l (512), r (512);
    int blocks = 0;
    while (! done || blocks < 100)
    {
        reverb.processDoubleLayout3 (x.data(), x.data(), l.data(), r.data(), 512);
        ++blocks;
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i]));
    }
    writer.join();
}

} // namespace corvane::test
