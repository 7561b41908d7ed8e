/*
 * Saves a processor's state as bytes, alters parameters from a separate thread and restores the
 * bytes over and over, checking that the program count, the program name and the saved bytes stay
 * put. The helpers wrap the save, the restore and the count, so the test reads as a sequence of
 * snapshots. Each audio thread is joined before the next save or restore, so the two sides take
 * turns on the processor.
 */
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
constexpr double restoreRate = 48000.0;
constexpr int restoreBlockSize = 256;

// Sums over every bank, so an extra program shows up whichever bank receives it.
int totalPrograms (CorvaneProfilerAudioProcessor& processor)
{
    auto& banks = processor.getProgramBanks();
    int count = 0;
    for (int i = 0; i < banks.getNumBanks(); ++i)
        count += banks.getBank (i).getNumPrograms();
    return count;
}

std::string stateOf (CorvaneProfilerAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // The explicit length keeps zero bytes inside the binary state, which a plain C string would
    // cut off.
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void restore (CorvaneProfilerAudioProcessor& processor, const std::string& state)
{
    processor.setStateInformation (state.data(), static_cast<int> (state.size()));
}

// A host that delivers parameter changes with the audio (as LV2 hosts do): the change arrives on
// the audio thread and is stored into the program by the next block.
void changeInTheNextBlock (CorvaneProfilerAudioProcessor& processor, int index, float value)
{
    std::thread audio (
        [&]
        {
            processor.getParameters()[index]->setValueNotifyingHost (value);
            juce::AudioBuffer<float> buffer (2, restoreBlockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        });
    audio.join();
}
} // namespace

TEST (ProcessorStateRestore, RestoresAfterChangesInTheAudioKeepOneProgramOfOneName)
{
    CorvaneProfilerAudioProcessor processor;
    processor.prepareToPlay (restoreRate, restoreBlockSize);
    changeInTheNextBlock (processor, 3, 0.75f);
    const std::string original = stateOf (processor);
    const int programsBefore = totalPrograms (processor);

    restore (processor, original);
    const std::string placed = stateOf (processor);
    const Norvex::String placedName = processor.getCurrentProgramObject()->getName();
    // The state's program comes back to its namesake: nothing is added.
    EXPECT_EQ (placedName.toStdString(), "Default");
    EXPECT_EQ (totalPrograms (processor), programsBefore);

    constexpr int restores = 50;
    for (int round = 1; round <= restores; ++round)
    {
        SCOPED_TRACE (round);
        // Even rounds write 0.25 and odd rounds 0.5, both unlike the saved 0.75, so the check
        // below passes only if the restore took effect.
        changeInTheNextBlock (processor, 3, round % 2 == 0 ? 0.25f : 0.5f);
        changeInTheNextBlock (processor, 57, static_cast<float> (round) / restores);
        restore (processor, round % 2 == 0 ? original : placed);
        ASSERT_FLOAT_EQ (processor.getParameters()[3]->getValue(), 0.75f);
    }

    EXPECT_EQ (totalPrograms (processor), programsBefore);
    EXPECT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Default");
    // Round 50 is even and restores `original`, so equality with `placed` shows that both
    // snapshots lead to the same saved bytes.
    const std::string last = stateOf (processor);
    EXPECT_EQ (last.size(), placed.size());
    EXPECT_EQ (last, placed);
    processor.releaseResources();
}
