// The rack's reverbs and the ping-pong delay with every knob at an end, from a full-scale impulse:
// the output never rises more than a few dB above what went in, and it dies away below -90 dB where
// the setting does not ask for a sustaining tail. Renders stop as soon as the answer is known.
#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "dsp/reverbs/MultiReverb.h"
#include "dsp/reverbs/SpaceReverbV1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Norvex;
using PingPong = FilteredPingPongDelayEffect<double, DelayLine>;

constexpr float rate = 44100.0f;
constexpr int blockSize = 512;
const double minus90Db = std::pow (10.0, -90.0 / 20.0);
const double threeDb = std::pow (10.0, 3.0 / 20.0);

struct Tail
{
    double peak = 0.0;
    double secondsToMinus90 = -1.0; // negative: still above -90 dB when the render ended
    double lastSecondPeak = 0.0;
};

/** The stereo answer to a full-scale impulse on both inputs (or to silence, going on from an earlier
    render), for up to `seconds`. With `stopWhenQuiet` the render ends once a whole second stayed below
    -90 dB. */
Tail impulseTail (AudioProcessor& block, double seconds, bool stopWhenQuiet, bool impulse = true)
{
    // Setting the layout again would restart a running tail.
    if (block.getChannelLayout() != AudioProcessor::Stereo)
        block.setChannelLayout (AudioProcessor::Stereo);
    std::vector<double> inLeft (blockSize, 0.0), inRight (blockSize, 0.0), left (blockSize), right (blockSize);
    const auto total = static_cast<long> (seconds * rate);
    const auto second = static_cast<long> (rate);
    Tail tail;
    long lastLoud = 0;
    for (long start = 0; start < total; start += blockSize)
    {
        inLeft[0] = inRight[0] = impulse && start == 0 ? 1.0 : 0.0;
        block.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), blockSize);
        for (long i = 0; i < blockSize; ++i)
        {
            const double y = std::max (std::abs (left[(size_t) i]), std::abs (right[(size_t) i]));
            if (! std::isfinite (y))
            {
                tail.peak = y;
                return tail;
            }
            tail.peak = std::max (tail.peak, y);
            if (y > minus90Db)
                lastLoud = start + i;
            if (start + i >= total - second)
                tail.lastSecondPeak = std::max (tail.lastSecondPeak, y);
        }
        if (stopWhenQuiet && start + blockSize - lastLoud > second)
            break;
    }
    if (lastLoud < total - second)
        tail.secondsToMinus90 = static_cast<double> (lastLoud) / rate;
    return tail;
}

using Settings = std::vector<std::pair<int, float>>;

struct Extreme
{
    const char* what;
    Settings settings;
};

std::unique_ptr<SpaceReverbV1> makeShimmer (const Settings& settings)
{
    auto reverb = std::make_unique<SpaceReverbV1> (String ("Spaceverb"));
    reverb->applyFixedValues();
    reverb->setSampleRate (rate);
    reverb->setBlockSize (blockSize);
    // Wet alone, at unity (the middle of the 0 to 2 range).
    reverb->setParameter (SpaceReverbV1::DryLevelParameter, 0.0f);
    reverb->setParameter (SpaceReverbV1::WetLevelParameter, 0.5f);
    for (const auto& [index, value] : settings)
        reverb->setParameter (index, value);
    return reverb;
}

using R = SpaceReverbV1;
} // namespace

// Below the longest time every tail dies away, also where the shimmer's loop gain is above 1 (a short
// shimmer window with strong shimmer): the level control lets it fall within half a minute.
TEST (ReverbExtremes, ShimmerBelowTheLongestTimeStaysBoundedAndDiesAway)
{
    const Extreme extremes[] = {
        { "shortest time, strongest shimmer, longest window, fifth",
          { { R::RegenerationParameter, 0.0f },
            { R::ShimmerFactorParameter, 1.0f },
            { R::ShimmerPreDelayParameter, 1.0f },
            { R::ShimmerModeParameter, 1.0f } } },
        { "just below the longest time, strongest shimmer, shortest window",
          { { R::RegenerationParameter, 0.97f },
            { R::ShimmerFactorParameter, 1.0f },
            { R::ShimmerPreDelayParameter, 0.0f } } },
        { "just below the longest time, fifth, every other knob at its top",
          { { R::RegenerationParameter, 0.97f },
            { R::ShimmerFactorParameter, 1.0f },
            { R::ShimmerPreDelayParameter, 0.0f },
            { R::ShimmerModeParameter, 1.0f },
            { R::PreDelayParameter, 1.0f },
            { R::HighPassFrequencyParameter, 1.0f },
            { R::PreModulationRateParameter, 1.0f },
            { R::PreModulationDepthParameter, 1.0f } } },
        { "high time, half shimmer, shortest window, darkest",
          { { R::RegenerationParameter, 0.9f },
            { R::ShimmerFactorParameter, 0.5f },
            { R::ShimmerPreDelayParameter, 0.0f },
            { R::LowPassFrequencyParameter, 0.0f } } },
    };
    for (const Extreme& e : extremes)
    {
        SCOPED_TRACE (e.what);
        auto reverb = makeShimmer (e.settings);
        const Tail tail = impulseTail (*reverb, 60.0, true);
        EXPECT_LE (tail.peak, threeDb);
        EXPECT_GE (tail.secondsToMinus90, 0.0);
        EXPECT_LT (tail.secondsToMinus90, 45.0);
    }
}

// At the longest time with a short window and strong shimmer the tail sustains: it stays within
// 3 dB of the impulse that went in, and the top wet level adds no more than its own 6 dB.
TEST (ReverbExtremes, ShimmerAtTheLongestTimeSustainsBounded)
{
    for (float mode : { 0.0f, 1.0f })
        for (float wet : { 0.5f, 1.0f })
        {
            SCOPED_TRACE (std::to_string (mode) + " " + std::to_string (wet));
            auto reverb = makeShimmer ({ { R::RegenerationParameter, 1.0f },
                                         { R::ShimmerFactorParameter, 1.0f },
                                         { R::ShimmerPreDelayParameter, 0.0f },
                                         { R::ShimmerModeParameter, mode },
                                         { R::WetLevelParameter, wet } });
            const Tail tail = impulseTail (*reverb, 12.0, false);
            const double gain = 2.0 * static_cast<double> (wet);
            EXPECT_LE (tail.peak, threeDb * gain);
            EXPECT_GT (tail.lastSecondPeak, 0.25 * gain); // still sounding after 12 s
        }
}

// The sustaining loop keeps its tone: the level control rides a smooth gain (never more than 0.2 %
// per sample) and the cross-feed stays inside the soft limit's identity range, so no sample is shaped.
TEST (ReverbExtremes, ShimmerSustainIsRiddenNotClipped)
{
    using Network = SpaceReverbV1::Network;
    for (double shifterRate : { -1.0, -2.0 })
    {
        SCOPED_TRACE (shifterRate);
        auto network = std::make_unique<Network>();
        network->regeneration = 3.4;
        network->shimmerLevel = 1.0;
        network->setShimmerWindowMs (0.0);
        network->setShimmerRate (shifterRate);
        network->setSustaining (true);
        double largestStep = 0.0, smallestGain = 1.0, largestFeed = 0.0, lastSecond = 0.0;
        double previousGain = 1.0;
        const int samples = 8 * static_cast<int> (rate);
        for (int i = 0; i < samples; ++i)
        {
            const double x = i == 0 ? 1.0 : 0.0;
            network->processSample (x, x);
            largestStep = std::max (largestStep, std::abs (network->loopGain - previousGain));
            previousGain = network->loopGain;
            smallestGain = std::min (smallestGain, network->loopGain);
            largestFeed = std::max (largestFeed, network->loopPeak * network->loopGain);
            if (i >= samples - static_cast<int> (rate))
                lastSecond = std::max (
                    { lastSecond, std::abs (network->getLeftOutput()), std::abs (network->getRightOutput()) });
        }
        EXPECT_LT (smallestGain, 0.9); // the control is at work
        EXPECT_LT (largestStep, 0.002);
        EXPECT_LT (largestFeed, Network::crossFeedLinearLimit);
        EXPECT_GT (lastSecond, 0.1);
        EXPECT_LE (lastSecond, threeDb);
    }
}

namespace
{
struct RackReverbCase
{
    const char* what;
    float algorithm;
};

class ReverbExtremesOfTheRackReverb : public ::testing::TestWithParam<RackReverbCase>
{
};
} // namespace

// Every algorithm of the rack reverb at both ends of its time, with the modulation, filters and
// pre-delay at their ends and the wet level at its top: bounded and below -90 dB within half a minute.
TEST_P (ReverbExtremesOfTheRackReverb, StaysBoundedAndDiesAway)
{
    using M = MultiReverb;
    const Settings ends[] = {
        { { M::TimeParameter, 0.0f },
          { M::ModulationDepthParameter, 1.0f },
          { M::ModulationRateParameter, 1.0f },
          { M::LowPassFrequencyParameter, 1.0f } },
        { { M::TimeParameter, 1.0f },
          { M::ModulationDepthParameter, 1.0f },
          { M::ModulationRateParameter, 1.0f },
          { M::LowPassFrequencyParameter, 1.0f } },
        { { M::TimeParameter, 1.0f },
          { M::PreDelayParameter, 1.0f },
          { M::HighPassFrequencyParameter, 1.0f },
          { M::LowPassFrequencyParameter, 0.0f } },
    };
    for (const Settings& settings : ends)
    {
        M reverb (String ("Reverb"));
        reverb.setSampleRate (rate);
        reverb.setBlockSize (blockSize);
        reverb.setParameter (M::AlgorithmParameter, GetParam().algorithm);
        reverb.setParameter (M::DryLevelParameter, 0.0f);
        reverb.setParameter (M::WetLevelParameter, 1.0f);
        for (const auto& [index, value] : settings)
            reverb.setParameter (index, value);
        const Tail tail = impulseTail (reverb, 60.0, true);
        EXPECT_LE (tail.peak, 1.0);
        EXPECT_GE (tail.secondsToMinus90, 0.0);
        EXPECT_LT (tail.secondsToMinus90, 35.0);
    }
}

INSTANTIATE_TEST_SUITE_P (ReverbExtremes, ReverbExtremesOfTheRackReverb,
                          ::testing::Values (RackReverbCase { "LongPlate", 0.0f }, RackReverbCase { "Plate", 0.4f },
                                             RackReverbCase { "Hall", 0.7f }),
                          [] (const auto& info) { return std::string (info.param.what); });

// The ping-pong delay at its ends: never above the impulse by more than a few dB. Below the top
// feedback the repeats die away (at the shortest time within seconds; at the longest each second
// is quieter than the one before); at the top feedback the loop is lossless and the repeats hold.
TEST (ReverbExtremes, PingPongAtItsEndsStaysBounded)
{
    const auto makeDelay = [] (float feedback, float time, float modulation, float lowPass)
    {
        auto delay = std::make_unique<PingPong> ("Filtered Ping Pong Delay");
        delay->setSampleRate (rate);
        delay->setBlockSize (blockSize);
        delay->setParameter (PingPong::DryLevelParameter, 0.0f);
        delay->setParameter (PingPong::WetLevelParameter, 1.0f);
        delay->setParameter (PingPong::FeedbackParameter, feedback);
        delay->setParameter (PingPong::DelayTimeParameter, time);
        delay->setParameter (PingPong::ModulationDepthParameter, modulation);
        delay->setParameter (PingPong::ModulationRateParameter, modulation);
        delay->setParameter (PingPong::LowPassFrequencyParameter, lowPass);
        return delay;
    };
    for (float modulation : { 0.0f, 1.0f })
        for (float lowPass : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (std::to_string (modulation) + " " + std::to_string (lowPass));
            auto shortest = makeDelay (0.9f, 0.0f, modulation, lowPass);
            const Tail dying = impulseTail (*shortest, 30.0, true);
            EXPECT_LE (dying.peak, threeDb);
            EXPECT_GE (dying.secondsToMinus90, 0.0);
            EXPECT_LT (dying.secondsToMinus90, 10.0);

            auto longest = makeDelay (0.9f, 1.0f, modulation, lowPass);
            const Tail first = impulseTail (*longest, 3.0, false);
            const Tail later = impulseTail (*longest, 3.0, false, false); // the next 3 s
            EXPECT_LE (first.peak, threeDb);
            EXPECT_LT (later.lastSecondPeak, first.lastSecondPeak);

            auto held = makeDelay (1.0f, 0.0f, modulation, lowPass);
            const Tail holding = impulseTail (*held, 5.0, false);
            EXPECT_LE (holding.peak, threeDb);
            EXPECT_TRUE (std::isfinite (holding.lastSecondPeak));
        }
}
