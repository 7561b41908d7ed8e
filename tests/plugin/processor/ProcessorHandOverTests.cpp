#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Processor = CorvaneProfilerAudioProcessor;
using corvane::test::waitUntil;

// Knobs turned through the host's parameters on the message thread while another thread plays, as a
// host's audio thread does. CORVANE_HAND_OVER_SECONDS turns them for that long instead of a fixed
// number of rounds (the thread sanitizer's stress run).
namespace
{
constexpr double handOverRate = 48000.0;
constexpr int handOverBlockSize = 128;

// The host's audio thread: its wrapper holds the callback lock for each block and keeps a suspended
// processor silent.
class HostAudioThread
{
public:
    explicit HostAudioThread (Processor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }
    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    bool waitForBlocks (long count)
    {
        const long target = played.load() + count;
        return waitUntil ([&] { return played.load() >= target; });
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, handOverBlockSize);
        juce::MidiBuffer midi;
        long sample = 0;
        while (running)
        {
            for (int i = 0; i < handOverBlockSize; ++i, ++sample)
            {
                const auto tone = static_cast<float> (0.2 * std::sin (0.03 * static_cast<double> (sample)));
                buffer.setSample (0, i, tone);
                buffer.setSample (1, i, tone);
            }
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }
            ++played;
        }
    }

    Processor& processor;
    std::atomic<bool> running { true };
    std::atomic<long> played { 0 };
    std::thread thread;
};

// The rack blocks that receive a host parameter, by receiver.
std::vector<Norvex::AudioRig::Block*> rackReceiversOf (Norvex::AudioRig& rig, ControlMap::HostBlock receiver)
{
    using ControlMap::HostBlock;
    switch (receiver)
    {
        case HostBlock::PingPongDelay:
            return { &rig.pingPongDelayPreLeft, &rig.pingPongDelayPreRight, &rig.pingPongDelayPost };
        case HostBlock::MultimodeDelay:
            return { &rig.multimodeDelayPreLeft, &rig.multimodeDelayPreRight, &rig.multimodeDelayPost };
        case HostBlock::Reverb: return { &rig.reverbPreLeft, &rig.reverbPreRight, &rig.reverbPost };
        case HostBlock::Chorus: return { &rig.chorusLeft, &rig.chorusRight };
        case HostBlock::MultimodeChorus: return { &rig.multimodeChorus };
        case HostBlock::Flanger: return { &rig.flangerLeft, &rig.flangerRight };
        case HostBlock::Phaser: return { &rig.phaserLeft, &rig.phaserRight };
        case HostBlock::Tremolo: return { &rig.tremoloLeft, &rig.tremoloRight };
        case HostBlock::MultimodeTremolo: return { &rig.multimodeTremolo };
        case HostBlock::SpaceReverb: return { &rig.spaceReverb };
        case HostBlock::Doubler: return { &rig.doubler };
        default: return {};
    }
}

// The host parameters the rack blocks receive, less the switches (which also switch sections and
// models on the message thread): the delays', modulation effects' and reverbs' controls.
std::vector<int> rackControls()
{
    std::vector<int> indexes;
    for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
    {
        const ControlMap::Control* control = ControlMap::atHost (index);
        if (control == nullptr)
            continue;
        const bool rack = control->receiver != ControlMap::HostBlock::None
                          && control->receiver != ControlMap::HostBlock::Processor
                          && control->receiver != ControlMap::HostBlock::Chain;
        if (rack && static_cast<int> (control->receiverParameter) != Norvex::AudioRig::blockStatusParameter)
            indexes.push_back (index);
    }
    return indexes;
}

double handOverTurningSeconds()
{
    const char* text = std::getenv ("CORVANE_HAND_OVER_SECONDS");
    return text != nullptr ? std::atof (text) : 0.0;
}
} // namespace

// While the host plays, the message thread turns every delay, modulation and reverb control and the
// output level, switches the effects' models, applies programs and restores states: once the
// turning stops and a block has started, each receiving block holds the last value of every control.
TEST (ProcessorHandOver, KnobsTurnedWhileTheHostPlaysEndOnTheirLastValues)
{
    Processor processor;
    processor.prepareToPlay (handOverRate, handOverBlockSize);
    auto& parameters = processor.getParameters();
    const auto set = [&] (int index, float value) { parameters[index]->setValueNotifyingHost (value); };
    set (Norvex::AudioRig::effectsStatusIndex, 1.0f);
    set (Norvex::AudioRig::delayStatusIndex, 1.0f);

    const std::vector<int> controls = rackControls();
    ASSERT_GT (controls.size(), 50u);
    std::map<int, float> last;
    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    HostAudioThread audio (processor);
    ASSERT_TRUE (audio.waitForBlocks (2));
    const double seconds = handOverTurningSeconds();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    uint32_t seed = 99;
    for (int round = 0; round < 60 || std::chrono::steady_clock::now() < end; ++round)
    {
        for (int index : controls)
        {
            seed = seed * 1664525u + 1013904223u;
            const float value = static_cast<float> (seed >> 8) / static_cast<float> (1u << 24);
            set (index, value);
            last[index] = value;
        }
        seed = seed * 1664525u + 1013904223u;
        set (Norvex::AudioRig::outputLevelIndex, static_cast<float> (seed >> 8) / static_cast<float> (1u << 24));
        if (round % 10 == 3)
            processor.setProgramMetadata ("ChorusModel",
                                          Norvex::Variant (round % 20 == 3 ? "ChorusModelJuno" : "ChorusModelDigital"));
        if (round % 10 == 7)
            processor.applyCurrentProgram();
        if (round % 20 == 9)
        {
            processor.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
            last.clear();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // The last values, after the last restore.
    for (int index : controls)
    {
        seed = seed * 1664525u + 1013904223u;
        const float value = static_cast<float> (seed >> 8) / static_cast<float> (1u << 24);
        set (index, value);
        last[index] = value;
    }
    set (Norvex::AudioRig::outputLevelIndex, 0.25f);
    ASSERT_TRUE (audio.waitForBlocks (2));
    audio.stop();

    auto& rig = processor.getRig();
    EXPECT_FALSE (rig.hasPendingChanges());
    for (const auto& [index, value] : last)
    {
        const ControlMap::Control* control = ControlMap::atHost (index);
        for (auto* block : rackReceiversOf (rig, control->receiver))
            EXPECT_EQ (block->getParameterValue (control->receiverParameter), value)
                << control->identifier << " on " << block->getName().toStdString();
        for (auto* block : rackReceiversOf (rig, control->twin))
            EXPECT_EQ (block->getParameterValue (control->twinParameter), value)
                << control->identifier << " on the twin " << block->getName().toStdString();
    }
    EXPECT_NEAR (20.0 * std::log10 (rig.outputGain.load()), -12.0, 1e-4);
}
