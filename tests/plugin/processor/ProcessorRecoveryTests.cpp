#include "dsp/cabinets/IRPreparationWorker.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/BoundedWait.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Named, and holding the tests too: the test program is built in batches of files.
namespace recovery
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

using Processor = CorvaneProfilerAudioProcessor;

// The phrase, block after block, on both input channels; `poison` may change a block first.
struct Player
{
    std::unique_ptr<Processor> processor = std::make_unique<Processor>();
    std::vector<float> left;

    explicit Player (double sampleRate = rate) { processor->prepareToPlay (sampleRate, blockSize); }

    template <typename Poison>
    void play (const std::vector<double>& signal, int fromBlock, int blocks, Poison&& poison)
    {
        juce::MidiBuffer midi;
        for (int b = fromBlock; b < fromBlock + blocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                const size_t t = size_t (b) * blockSize + size_t (i);
                const float x = t < signal.size() ? (float) signal[t] : 0.0f;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            poison (b, buffer);
            processor->processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            // The cabinets' responses are prepared on a worker thread and swapped in at the first
            // block after they are ready: each block waits for them, so that the renders compared
            // do not depend on how the machine schedules the worker.
            ASSERT_TRUE (corvane::test::waitUntil ([] { return ! Norvex::IRPreparationWorker::getShared().isBusy(); }));
        }
    }

    void play (const std::vector<double>& signal, int fromBlock, int blocks)
    {
        play (signal, fromBlock, blocks, [] (int, juce::AudioBuffer<float>&) {});
    }
};

double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / double (to - from) + 1e-300);
}

// Whatever the host sends, the built-in program sounds again at its normal level: blocks 10 to 50
// after one NaN sample, or a block of infinity or of huge values, are within 1 dB of a rig that
// never had it, and no output sample is beyond +60 dBFS.
TEST (ProcessorRecovery, TheRigSoundsAgainAfterAbsurdInput)
{
    const struct
    {
        const char* name;
        float value;
        bool wholeBlock;
    } kinds[] = {
        { "one NaN sample", std::numeric_limits<float>::quiet_NaN(), false },
        { "a block of infinity", std::numeric_limits<float>::infinity(), true },
        { "a block of -infinity", -std::numeric_limits<float>::infinity(), true },
        { "a block of 1e30", 1.0e30f, true },
        { "a block of 1e38", 1.0e38f, true },
    };
    constexpr int before = 40;
    constexpr int after = 60;
    const std::vector<double> phrase = corvane::test::pluckedPhrase (rate, (before + after) * blockSize, 0.5);

    Player reference;
    reference.play (phrase, 0, before + after);
    const size_t from = size_t (before + 10) * blockSize, to = size_t (before + 51) * blockSize;
    ASSERT_GT (rmsDb (reference.left, from, to), -50.0);

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        Player player;
        player.play (phrase, 0, before + after,
                     [&] (int block, juce::AudioBuffer<float>& buffer)
                     {
                         if (block != before)
                             return;
                         for (int c = 0; c < 2; ++c)
                             for (int i = kind.wholeBlock ? 0 : 100; i < (kind.wholeBlock ? blockSize : 101); ++i)
                                 buffer.setSample (c, i, kind.value);
                     });
        for (float v : player.left)
            ASSERT_TRUE (std::abs (v) <= 1.0e3f);
        EXPECT_NEAR (rmsDb (player.left, from, to), rmsDb (reference.left, from, to), 1.0);
    }
}

// A host that releases the processor and prepares it again (at the same rate or another) hears
// nothing of what played before: the first blocks are those of an instance that never played.
TEST (ProcessorRecovery, PreparingAgainStartsFromSilence)
{
    const std::vector<double> phrase = corvane::test::pluckedPhrase (rate, 40 * blockSize, 0.5);
    const std::vector<double> silence;
    // Long echoes and a long reverb, so the old tail would still ring.
    const std::pair<int, float> tails[] = {
        { ControlMap::hostIndex ("Delay Status"), 1.0f }, { ControlMap::hostIndex ("Delay Feedback"), 0.8f },
        { ControlMap::hostIndex ("Delay Mix"), 0.6f },    { ControlMap::hostIndex ("Reverb Status"), 1.0f },
        { ControlMap::hostIndex ("Reverb Time"), 1.0f },  { ControlMap::hostIndex ("Reverb Wet Level"), 1.0f },
    };
    for (const double nextRate : { rate, 44100.0 })
    {
        SCOPED_TRACE (nextRate);
        Player played;
        Player fresh (nextRate);
        for (Player* player : { &played, &fresh })
            for (const auto& [index, value] : tails)
                player->processor->getParameters()[index]->setValueNotifyingHost (value);
        played.play (phrase, 0, 40);
        ASSERT_GT (rmsDb (played.left, 0, played.left.size()), -50.0);

        played.processor->releaseResources();
        played.processor->prepareToPlay (nextRate, blockSize);
        played.left.clear();
        played.play (silence, 0, 40);
        fresh.play (silence, 0, 40);
        EXPECT_EQ (played.left, fresh.left);
        float peak = 0.0f;
        for (float v : played.left)
            peak = std::max (peak, std::abs (v));
        EXPECT_LT (peak, 1.0e-6f);
    }
}
} // namespace recovery
