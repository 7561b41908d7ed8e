// A pack preset loaded while the guitar plays: the chain's reset is faded out and in, so the switch
// steps no more than the phrase itself does, and the host never plays a silent block for it.
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace preset_switch
{
using Processor = CorvaneProfilerAudioProcessor;

constexpr double rate = 48000.0;
constexpr int blockSize = 128;
const char* const corePack = "Corvane Core Vol 01";
const char* const corePreset = "00 Welcome to Corvane";

// A strummed riff at guitar level: a note struck every eighth of a second, cycling over six strings,
// each with its harmonics, a soft attack of a few milliseconds and a slow decay, ringing under the
// ones after it: loud from its first strum to its end, and without steps of its own.
std::vector<float> strummedPhrase (double seconds)
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    constexpr int stringCount = static_cast<int> (std::size (notes));
    const auto length = static_cast<size_t> (seconds * rate);
    const auto strumEvery = static_cast<size_t> (rate / 8.0);
    const double attack = 0.003 * rate;
    std::vector<double> phrase (length, 0.0);
    for (size_t strum = 0; strum * strumEvery < length; ++strum)
    {
        const double frequency = notes[strum % stringCount];
        for (size_t i = strum * strumEvery; i < length; ++i)
        {
            const double n = static_cast<double> (i - strum * strumEvery);
            const double t = n / rate;
            if (t > 2.0)
                break;
            const double envelope = (n < attack ? 0.5 - 0.5 * std::cos (M_PI * n / attack) : 1.0) * std::exp (-3.0 * t);
            double note = 0.0;
            for (int harmonic = 1; harmonic <= 6; ++harmonic)
                note += std::sin (2.0 * M_PI * frequency * harmonic * t) / harmonic;
            phrase[i] += envelope * note;
        }
    }
    double peak = 0.0;
    for (double value : phrase)
        peak = std::max (peak, std::abs (value));
    std::vector<float> scaled (length);
    for (size_t i = 0; i < length; ++i)
        scaled[i] = static_cast<float> (0.5 * phrase[i] / peak);
    return scaled;
}

std::unique_ptr<Processor> preparedInstance()
{
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

// One block of the phrase from `start`, as a host's wrapper plays it: under the callback lock,
// silent while the processor is suspended. Returns whether the block played (was not suspended);
// what the block did on this thread adds to `counts` when given.
bool playBlock (Processor& processor, const std::vector<float>& phrase, size_t start, std::vector<float>& left,
                std::vector<float>& right, corvane::test::AudioThreadGuard::Counts* counts = nullptr)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, start + (size_t) i < phrase.size() ? phrase[start + (size_t) i] : 0.0f);
    juce::MidiBuffer midi;
    bool played = true;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        if (processor.isSuspended())
        {
            buffer.clear();
            played = false;
        }
        else if (counts != nullptr)
        {
            const auto block =
                corvane::test::AudioThreadGuard::countOnThisThread ([&] { processor.processBlock (buffer, midi); });
            counts->allocations += block.allocations;
            counts->blockingCalls += block.blockingCalls;
        }
        else
        {
            processor.processBlock (buffer, midi);
        }
    }
    left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    return played;
}

struct Played
{
    std::vector<float> left, right;
    int silentBlocks = 0;
};

// The phrase through an instance, each block on a thread of its own (the host's audio thread, never
// the message thread's); before the blocks that start at `loadsBefore` the message thread loads the
// core pack's preset, between two blocks.
Played playWithLoadsBetweenBlocks (const std::vector<float>& phrase, const std::vector<size_t>& loadsBefore)
{
    auto processor = preparedInstance();
    Played played;
    for (size_t start = 0; start < phrase.size(); start += blockSize)
    {
        if (std::find (loadsBefore.begin(), loadsBefore.end(), start) != loadsBefore.end())
        {
            EXPECT_TRUE (processor->loadPackPreset (corePack, corePreset, false, true).wasOk());
        }
        bool blockPlayed = true;
        std::thread audio ([&] { blockPlayed = playBlock (*processor, phrase, start, played.left, played.right); });
        audio.join();
        played.silentBlocks += blockPlayed ? 0 : 1;
    }
    return played;
}

// The largest step from one sample to the next in [from, to) of either channel.
float largestStep (const Played& played, size_t from, size_t to)
{
    float largest = 0.0f;
    for (const auto* channel : { &played.left, &played.right })
        for (size_t i = std::max<size_t> (from, 1); i < std::min (to, channel->size()); ++i)
            largest = std::max (largest, std::abs ((*channel)[i] - (*channel)[i - 1]));
    return largest;
}

// The first sample at or after `from` where the two differ (their length when they never do).
size_t firstDifference (const Played& a, const Played& b, size_t from)
{
    const size_t length = std::min (a.left.size(), b.left.size());
    for (size_t i = from; i < length; ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return i;
    return length;
}

// The starts of the blocks in which the unswitched output peaks, one in each of `count` equal parts
// of the phrase after its first second.
std::vector<size_t> loudestBlocks (const Played& unswitched, int count)
{
    const size_t first = static_cast<size_t> (rate), length = unswitched.left.size();
    std::vector<size_t> starts;
    for (int part = 0; part < count; ++part)
    {
        const size_t from = first + (length - first) * (size_t) part / (size_t) count;
        const size_t to = first + (length - first) * (size_t) (part + 1) / (size_t) count;
        size_t loudest = from;
        for (size_t i = from; i < to; ++i)
            if (std::abs (unswitched.left[i]) > std::abs (unswitched.left[loudest]))
                loudest = i;
        starts.push_back (loudest / blockSize * blockSize);
    }
    return starts;
}

// What the switch may touch: from the first changed sample to well past the fade back in.
constexpr size_t switchWindow = static_cast<size_t> (0.06 * rate);
} // namespace preset_switch

// Loads between two blocks, each at one of the phrase's loudest moments: around every switch no
// step from one sample to the next exceeds the largest of the same phrase played without a switch,
// and no block is silent.
TEST (ProcessorPresetSwitch, ALoadBetweenBlocksFadesTheResetOutAndIn)
{
    using namespace preset_switch;
    const auto phrase = strummedPhrase (4.0);
    const Played unswitched = playWithLoadsBetweenBlocks (phrase, {});
    const float largestWithoutSwitch = largestStep (unswitched, 0, unswitched.left.size());
    ASSERT_GT (largestWithoutSwitch, 0.0f);

    const auto switches = loudestBlocks (unswitched, 3);
    const Played switched = playWithLoadsBetweenBlocks (phrase, switches);
    EXPECT_EQ (switched.silentBlocks, 0);
    for (const size_t at : switches)
    {
        SCOPED_TRACE (at);
        const size_t changed = firstDifference (switched, unswitched, at);
        // The block after the load is the first that sounds different: the fade out of the old state.
        EXPECT_EQ (changed, at);
        EXPECT_LE (largestStep (switched, changed, changed + switchWindow), largestWithoutSwitch);
    }
}

// The host's audio thread plays on its own, as the wrappers run it, while the message thread loads
// the preset once the phrase is at its loudest: no block is silent (nothing suspends the processing
// for the load) and no step exceeds the largest of the phrase played without a switch.
TEST (ProcessorPresetSwitch, ALoadWhileTheAudioThreadPlaysNeverSilencesABlock)
{
    using namespace preset_switch;
    // Long enough that the load ends well inside it however slow the machine; the audio stops half a
    // second after the load.
    const auto phrase = strummedPhrase (30.0);
    const auto loadAt = loudestBlocks (playWithLoadsBetweenBlocks (strummedPhrase (2.0), {}), 1).front();

    auto processor = preparedInstance();
    Played played;
    corvane::test::AudioThreadGuard::Counts counts;
    std::atomic<size_t> position { 0 };
    std::atomic<size_t> stopAt { phrase.size() };
    std::thread audio (
        [&]
        {
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> (blockSize / rate));
            auto due = std::chrono::steady_clock::now();
            for (size_t start = 0; start < stopAt.load(); start += blockSize)
            {
                // In real time, as a host's device asks for its blocks.
                due += period;
                std::this_thread::sleep_until (due);
                played.silentBlocks +=
                    playBlock (*processor, phrase, start, played.left, played.right, &counts) ? 0 : 1;
                position = start + blockSize;
            }
        });
    ASSERT_TRUE (corvane::test::waitUntil ([&] { return position.load() >= loadAt; }, std::chrono::seconds (30),
                                           std::chrono::milliseconds (0)));
    EXPECT_TRUE (processor->loadPackPreset (corePack, corePreset, false, true).wasOk());
    stopAt = std::min (phrase.size(), position.load() + static_cast<size_t> (rate / 2.0));
    audio.join();

    EXPECT_EQ (played.silentBlocks, 0);
    // The fade, like every block, neither allocates nor blocks on the audio thread.
    EXPECT_TRUE (counts.isClean()) << counts.allocations << " allocations, " << counts.blockingCalls
                                   << " blocking calls";
    // The same blocks without the switch.
    auto unswitchedProcessor = preparedInstance();
    Played unswitched;
    for (size_t start = 0; start < played.left.size(); start += blockSize)
    {
        std::thread block ([&] { playBlock (*unswitchedProcessor, phrase, start, unswitched.left, unswitched.right); });
        block.join();
    }
    const float largestWithoutSwitch = largestStep (unswitched, 0, unswitched.left.size());
    const size_t changed = firstDifference (played, unswitched, 0);
    ASSERT_LT (changed, played.left.size()) << "the load changed nothing";
    EXPECT_GE (changed, loadAt);
    EXPECT_LE (largestStep (played, changed, changed + switchWindow), largestWithoutSwitch);
    EXPECT_LE (largestStep (played, 0, played.left.size()), largestWithoutSwitch);
}
