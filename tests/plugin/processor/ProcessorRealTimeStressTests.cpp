// The host's audio thread runs free (blocks back to back, not paced by a clock) while the inputs that
// reach the processor away from the editor arrive: MIDI CCs and program changes through bindings with
// a learn armed again and again, host automation of the section switches before the callback lock (as
// JUCE's VST3 and LV2 wrappers deliver it), pack and user preset loads and state restores on the
// message thread. Each scenario alone and all together: the audio thread neither allocates nor blocks
// inside its blocks, and the processor comes apart cleanly afterwards.
//
// Each scenario runs by count, not by time: the audio thread plays a fixed number of blocks while the
// message thread does its fixed number of steps, interleaved (InterleavedCounts), and prints both;
// CORVANE_STRESS_SCALE multiplies both (the thread sanitizer's and the long Release runs).
#include "HostThreads.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/BoundedWait.h"
#include "support/MidiBindingSetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using corvane::test::AudioThreadGuard;
using corvane::test::InterleavedCounts;
using corvane::test::stressScale;

namespace
{
using Rig = Norvex::AudioRig;
constexpr double stressRate = 48000.0;
constexpr int stressBlockSize = 64;
// The blocks the audio thread plays, and the message thread's steps among them: every step passes on
// what the audio thread posted; every tenth also makes the scenario's operations.
constexpr long stressBlocks = 50000;
constexpr long stressSteps = 240;
constexpr long stepsPerOperation = 10;
const char* const stressPack = "Corvane Core Vol 01";
const char* const stressPackPreset = "00 Welcome to Corvane";
// The bound controllers: switches of effects and stomps, a level, and a program change that toggles
// a stomp.
const int boundSwitches[] = { Rig::delayStatusIndex, Rig::reverbStatusIndex, Rig::chorusStatusIndex,
                              ControlMap::hostIndex ("Octaver Status"), Rig::flangerStatusIndex };
const int boundLevel = ControlMap::hostIndex ("Reverb Wet Level");
constexpr int firstBoundNumber = 20;
constexpr int boundProgram = 7;
// The section switches the host automates.
const int automatedSwitches[] = { Rig::effectsStatusIndex, Rig::stompsStatusIndex, Rig::delayStatusIndex,
                                  Rig::tremoloStatusIndex };

struct StressScenario
{
    const char* name;
    bool midi = false;
    bool automation = false;
    bool packLoads = false;
    bool userLoads = false;
    bool restores = false;
};

std::string scenarioName (const ::testing::TestParamInfo<StressScenario>& info)
{
    return info.param.name;
}

// The host's audio thread, running free (blocks back to back, as the pace lets them): host automation
// first (outside the callback lock), then the block with its MIDI under the lock; the guard watches each
// block and the processor's parameter callback.
class FreeRunningHost
{
public:
    FreeRunningHost (CorvaneProfilerAudioProcessor& p, const StressScenario& s, InterleavedCounts& counts)
        : processor (p), scenario (s), pace (counts)
    {
        thread = std::thread ([this] { run(); });
    }
    ~FreeRunningHost() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    std::atomic<long> blocks { 0 };
    std::atomic<long> midiMessages { 0 };
    std::atomic<long> allocations { 0 };
    std::atomic<long> blockingCalls { 0 };
    std::atomic<const char*> firstBlockingCall { nullptr };

private:
    void run()
    {
        juce::AudioBuffer<float> phrase (2, stressBlockSize);
        for (int i = 0; i < stressBlockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                phrase.setSample (channel, i, 0.2f * std::sin (0.1f * static_cast<float> (i)));
        juce::AudioBuffer<float> buffer (2, stressBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        auto& parameters = processor.getParameters();
        for (long n = 0; running && pace.awaitNextBlock(); ++n)
        {
            if (scenario.automation)
            {
                // What the wrapper does before its callback lock: the value, then the listeners, of
                // which the processor's own is the product's part (watched; JUCE's list is not).
                const auto count = static_cast<long> (std::size (automatedSwitches));
                const int index = automatedSwitches[n % count];
                const float value = (n / count) % 2 == 0 ? 0.0f : 1.0f;
                parameters[index]->setValue (value);
                note (AudioThreadGuard::countOnThisThread ([&] { processor.parameterValueChanged (index, value); }));
            }
            midi.clear();
            if (scenario.midi)
            {
                // Two controllers a block and a program change every other block: more than a hundred
                // messages a second even where the blocks run slowly (under the thread sanitizer).
                const auto count = static_cast<long> (std::size (boundSwitches)) + 1;
                for (long k = 0; k < 2; ++k)
                {
                    const int number = firstBoundNumber + static_cast<int> ((2 * n + k) % count);
                    const int value = static_cast<int> (((2 * n + k) * 37) % 128);
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), static_cast<int> (k));
                }
                midiMessages.fetch_add (2);
                if (n % 2 == 0)
                {
                    midi.addEvent (juce::MidiMessage::programChange (1, boundProgram), 2);
                    midiMessages.fetch_add (1);
                }
            }
            // The same phrase again each block: the blocks change the buffer in place.
            buffer.makeCopyOf (phrase, true);
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    note (AudioThreadGuard::countOnThisThread ([&] { processor.processBlock (buffer, midi); }));
            }
            blocks.fetch_add (1);
            pace.blockPlayed();
        }
    }

    void note (const AudioThreadGuard::Counts& counts)
    {
        allocations.fetch_add (counts.allocations);
        blockingCalls.fetch_add (counts.blockingCalls);
        const char* none = nullptr;
        if (counts.firstBlockingCall != nullptr)
            firstBlockingCall.compare_exchange_strong (none, counts.firstBlockingCall);
    }

    CorvaneProfilerAudioProcessor& processor;
    const StressScenario scenario;
    InterleavedCounts& pace;
    std::atomic<bool> running { true };
    std::thread thread;
};

class ProcessorRealTimeStress : public ::testing::TestWithParam<StressScenario>
{
};

// The processor as a user has it: bindings for the switches, a level and a program change, two more
// user presets in the current bank.
void setUpStressProcessor (CorvaneProfilerAudioProcessor& processor)
{
    processor.prepareToPlay (stressRate, stressBlockSize);
    Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
    auto& handler = *processor.getMidiLearnHandler();
    int number = firstBoundNumber;
    for (int index : boundSwitches)
        corvane::test::addBinding (handler, true, false, number++, index);
    corvane::test::addBinding (handler, true, false, number, boundLevel);
    corvane::test::addBinding (handler, true, true, boundProgram, ControlMap::hostIndex ("Octaver Status"));
    if (Norvex::ProgramBank* bank = processor.getCurrentBank())
        for (const char* name : { "Stress A", "Stress B" })
        {
            Norvex::Program preset (*processor.getCurrentProgramObject());
            preset.setName (name);
            bank->addOrReplaceProgram (preset, false);
        }
}
} // namespace

TEST_P (ProcessorRealTimeStress, TheAudioThreadKeepsTheRealTimeRule)
{
    const StressScenario& scenario = GetParam();
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    setUpStressProcessor (*processor);
    const int bankIndex = processor->getCurrentBankIndex();
    const int presets = processor->getCurrentBank() != nullptr ? processor->getCurrentBank()->getNumPrograms() : 0;

    InterleavedCounts pace (stressBlocks * stressScale());
    const int steps = pace.addStream (stressSteps * stressScale());
    FreeRunningHost host (*processor, scenario, pace);
    long learns = 0, packLoads = 0, userLoads = 0, restores = 0;
    juce::MemoryBlock state;
    pace.runStream (steps,
                    [&] (long step)
                    {
                        const long operation = step / stepsPerOperation;
                        if (step % stepsPerOperation == 0)
                        {
                            if (scenario.midi)
                            {
                                MidiLearnRequest request;
                                request.target = operation % 2 == 0 ? Rig::reverbStatusIndex : boundLevel;
                                processor->midiLearnRequested (request);
                                ++learns;
                            }
                            if (scenario.packLoads)
                            {
                                EXPECT_TRUE (
                                    processor->loadPackPreset (stressPack, stressPackPreset, false, true).wasOk());
                                ++packLoads;
                            }
                            if (scenario.userLoads && presets > 1)
                            {
                                processor->loadUserPreset (bankIndex, static_cast<int> (userLoads % presets));
                                ++userLoads;
                            }
                            if (scenario.restores)
                            {
                                state.reset();
                                processor->getStateInformation (state);
                                processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                                ++restores;
                            }
                        }
                        processor->dispatchPostedActions();
                    });
    EXPECT_TRUE (pace.waitForEnd());
    host.stop();
    processor->dispatchPostedActions();

    const long blocks = host.blocks.load();
    const long midiMessages = host.midiMessages.load();
    std::cout << scenario.name << ": " << blocks << " blocks played while the message thread made "
              << pace.operationsDone (steps) << " steps: " << midiMessages << " MIDI messages, " << learns
              << " learns, " << packLoads << " pack presets, " << userLoads << " user presets, " << restores
              << " restores; on the audio thread " << host.allocations.load() << " allocations and "
              << host.blockingCalls.load() << " blocking calls"
              << (host.firstBlockingCall.load() != nullptr ? std::string (", first ") + host.firstBlockingCall.load()
                                                           : std::string())
              << "\n";

    EXPECT_FALSE (pace.failed());
    EXPECT_EQ (blocks, pace.totalBlocks());
    EXPECT_EQ (pace.operationsDone (steps), stressSteps * stressScale());
    // Two controllers every block and a program change every other block.
    if (scenario.midi)
    {
        EXPECT_EQ (midiMessages, 2 * blocks + (blocks + 1) / 2);
    }
    EXPECT_EQ (host.allocations.load(), 0);
    if (AudioThreadGuard::countsBlockingCalls())
    {
        EXPECT_EQ (host.blockingCalls.load(), 0)
            << (host.firstBlockingCall.load() != nullptr ? host.firstBlockingCall.load() : "none");
    }
    // The undo history and the bindings survive the run: the processor comes apart cleanly.
    processor.reset();
}

INSTANTIATE_TEST_SUITE_P (Scenarios, ProcessorRealTimeStress,
                          ::testing::Values (StressScenario { .name = "MidiWithLearnArmed", .midi = true },
                                             StressScenario { .name = "HostAutomationOfSectionSwitches",
                                                              .automation = true },
                                             StressScenario { .name = "PackPresetLoads", .packLoads = true },
                                             StressScenario { .name = "UserPresetLoads", .userLoads = true },
                                             StressScenario { .name = "StateRestores", .restores = true },
                                             StressScenario { .name = "AllTogether",
                                                              .midi = true,
                                                              .automation = true,
                                                              .packLoads = true,
                                                              .userLoads = true,
                                                              .restores = true }),
                          scenarioName);
