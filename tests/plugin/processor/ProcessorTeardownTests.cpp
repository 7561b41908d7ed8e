#include "framework/program/GlobalMidiBindingsFile.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MidiBindingSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

using Norvex::MidiBinding;

namespace
{
struct CountingListener : ProgramManager::Listener
{
    void banksStructureChanged (int, int, int, int, int) override { ++calls; }
    void programDataChanged() override { ++calls; }
    int calls = 0;
};

bool bindingsFileExists()
{
    std::error_code ignored;
    return std::filesystem::exists (Norvex::getGlobalMidiBindingsFile().getFullPathName().toStdString(), ignored);
}

void removeTeardownBindingsFile()
{
    std::error_code ignored;
    std::filesystem::remove (Norvex::getGlobalMidiBindingsFile().getFullPathName().toStdString(), ignored);
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A quiet sine through the whole rig, with the block's MIDI, on a thread of its own as a host's
// audio thread would; it has ended when this returns.
void playOnAudioThread (CorvaneProfilerAudioProcessor& processor, const juce::MidiBuffer& midi, int blocks)
{
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer blockMidi (midi);
            for (int block = 0; block < blocks; ++block)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, 0.2f * (float) std::sin (0.03 * (block * 256 + i)));
                processor.processBlock (buffer, blockMidi);
                blockMidi.clear();
            }
        });
    audio.join();
}
} // namespace

// A processor destroyed while work it started is still pending (actions its audio thread posted, a
// learn waiting for its completion, preset manager notifications, an asynchronous update, its
// timers) leaves nothing behind that runs later: the message loop afterwards writes no bindings
// file and tells no listener, and the instance beside it plays on with the shared pack registry,
// which goes with the last instance.
TEST (ProcessorTeardown, NothingPendingRunsAfterAPlayingProcessorIsDestroyed)
{
    removeTeardownBindingsFile();
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    auto beside = std::make_unique<CorvaneProfilerAudioProcessor>();
    const std::weak_ptr<CorvaneProfilesManager> registry = processor->getServices().packs;
    for (auto* instance : { processor.get(), beside.get() })
    {
        instance->setPlayConfigDetails (2, 2, 48000.0, 256);
        instance->prepareToPlay (48000.0, 256);
        instance->getRig().setRouting (1);
    }

    {
        CorvaneProfilerAudioProcessor::ScopedProgramChange change (*processor);
        ASSERT_TRUE (
            corvane::test::addBinding (*processor->getMidiLearnHandler(), true, false, 90, MidiBinding::presetNext));
    }
    MidiLearnRequest request;
    request.scope = MidiBinding::globalScope;
    request.target = 40;
    processor->midiLearnRequested (request);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 91, 100), 0); // taken by the learn
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 90, 127), 5); // posts the preset step
    playOnAudioThread (*processor, midi, 40);
    playOnAudioThread (*beside, {}, 4);

    CountingListener listener;
    static_cast<ProgramManager&> (*processor).addListener (&listener);
    processor->notifyListenersOfProgramDataChange();
    processor->notifyListenersOfBanksStructureChange (-1, -1, -1, -1, -1);
    processor->triggerAsyncUpdate();

    processor.reset();
    runMessageLoop (150);

    EXPECT_EQ (listener.calls, 0);
    EXPECT_FALSE (bindingsFileExists()) << "the pending learn completion ran after the processor had gone";
    EXPECT_FALSE (registry.expired()) << "the other instance still holds the pack registry";

    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 0.2f * (float) std::sin (0.03 * i));
    buffer.copyFrom (1, 0, buffer, 0, 0, 256);
    juce::MidiBuffer none;
    beside->processBlock (buffer, none);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);

    beside.reset();
    runMessageLoop (50);
    EXPECT_TRUE (registry.expired());
    removeTeardownBindingsFile();
}

// The same pending work dispatched before the processor goes does run: the test above would see it.
TEST (ProcessorTeardown, PendingWorkRunsWhileTheProcessorLives)
{
    removeTeardownBindingsFile();
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, 48000.0, 256);
    processor->prepareToPlay (48000.0, 256);

    MidiLearnRequest request;
    request.scope = MidiBinding::globalScope;
    request.target = 40;
    processor->midiLearnRequested (request);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 91, 100), 0);
    playOnAudioThread (*processor, midi, 2);

    CountingListener listener;
    static_cast<ProgramManager&> (*processor).addListener (&listener);
    processor->notifyListenersOfProgramDataChange();
    runMessageLoop (150);

    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (bindingsFileExists());
    static_cast<ProgramManager&> (*processor).removeListener (&listener);
    processor.reset();
    removeTeardownBindingsFile();
}
