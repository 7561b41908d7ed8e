#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/CircuitTestSignals.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, and holding the tests too: the test program is built in batches of files.
namespace restored_sound
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// Three seconds of the phrase, then one of silence for the tails.
constexpr int phraseLength = 3 * 48000;
constexpr int tailLength = 48000;

using Processor = CorvaneProfilerAudioProcessor;

std::string stateOf (Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void restore (Processor& processor, const std::string& state)
{
    processor.setStateInformation (state.data(), static_cast<int> (state.size()));
}

// What the host does between a change and the next block: the posted messages are delivered and
// the processor's notes from the audio thread passed on.
void settle (Processor& processor)
{
    for (int round = 0; round < 4; ++round)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (corvane::test::deliverPostedMessages());
    }
}

// The phrase through a processor prepared afresh, both channels, block by block.
std::vector<float> render (Processor& processor)
{
    processor.releaseResources();
    processor.prepareToPlay (rate, blockSize);
    static const std::vector<double> phrase = corvane::test::pluckedPhrase (rate, phraseLength, 0.5);
    std::vector<float> out;
    out.reserve ((size_t) 2 * (phraseLength + tailLength));
    juce::MidiBuffer midi;
    for (int start = 0; start < phraseLength + tailLength; start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        for (int i = 0; i < blockSize && start + i < phraseLength; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) phrase[(size_t) (start + i)]);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return out;
}

double levelDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return 10.0 * std::log10 (sum / (double) x.size() + 1e-300);
}

// The energy of the difference against the energy of the reference, in dB.
double residualDb (const std::vector<float>& reference, const std::vector<float>& other)
{
    double difference = 0.0, energy = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const double d = (double) reference[i] - (double) other[i];
        difference += d * d;
        energy += (double) reference[i] * reference[i];
    }
    return 10.0 * std::log10 (difference / energy + 1e-300);
}

// A user's own preset made from the built-in one: another amplifier setting, both cabinets moved,
// pedals and every kind of effect on.
void makeUserPreset (Processor& processor)
{
    const std::pair<int, float> changes[] = {
        { ControlMap::hostIndex ("Preamp Gain"), 0.8f },        { ControlMap::hostIndex ("Preamp Bass"), 0.3f },
        { ControlMap::hostIndex ("Preamp Treble"), 0.7f },      { ControlMap::hostIndex ("Poweramp Presence"), 0.6f },
        { ControlMap::hostIndex ("Cab Mic X Position"), 0.2f }, { ControlMap::hostIndex ("Cab Mic Y Position"), 0.7f },
        { ControlMap::hostIndex ("Cab2Status"), 1.0f },         { ControlMap::hostIndex ("Cab2MicXPosition"), 0.8f },
        { ControlMap::hostIndex ("CabsBalance"), 0.35f },       { ControlMap::hostIndex ("Comp Status"), 1.0f },
        { ControlMap::hostIndex ("Od1 Status"), 1.0f },         { ControlMap::hostIndex ("Od1 Gain"), 0.6f },
        { ControlMap::hostIndex ("Delay Status"), 1.0f },       { ControlMap::hostIndex ("Delay Mix"), 0.3f },
        { ControlMap::hostIndex ("Reverb Status"), 1.0f },      { ControlMap::hostIndex ("Chorus Status"), 1.0f },
        { ControlMap::hostIndex ("Phaser Status"), 1.0f },      { ControlMap::hostIndex ("Post Eq Ls Gain"), 0.7f },
    };
    for (const auto& [index, value] : changes)
        processor.getParameters()[index]->setValueNotifyingHost (value);
    ASSERT_TRUE (processor.setProgramMetadataWithoutUndo ("ChorusModel", Norvex::Variant ("ChorusModelJuno")).wasOk());
    settle (processor);
}

struct Case
{
    const char* name;
    std::function<void (Processor&)> make;
};

// The built-in program and a user's preset, each as an instance that has played saves it: the
// phrase it renders and its state.
struct Saved
{
    const char* name;
    std::vector<float> before;
    std::string state;
};

std::vector<Saved> savedAfterPlaying()
{
    const Case cases[] = {
        { "built-in program", [] (Processor&) {} },
        { "user preset", makeUserPreset },
    };
    std::vector<Saved> saved;
    for (const Case& c : cases)
    {
        auto saving = std::make_unique<Processor>();
        saving->prepareToPlay (rate, blockSize);
        settle (*saving);
        c.make (*saving);
        std::vector<float> before = render (*saving);
        saved.push_back ({ c.name, std::move (before), stateOf (*saving) });
    }
    return saved;
}

// A state the plug-in saved sounds as the instance that saved it: restored into that instance or
// into a new one (before or after the host prepares it), after the host let it settle or played at
// once, the phrase renders as it did before.
TEST (ProcessorRestoredSound, ARestoredStatePlaysAsTheInstanceThatSavedIt)
{
    const Case cases[] = {
        { "built-in program", [] (Processor&) {} },
        { "user preset", makeUserPreset },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto saving = std::make_unique<Processor>();
        saving->prepareToPlay (rate, blockSize);
        settle (*saving);
        c.make (*saving);
        const std::vector<float> before = render (*saving);
        ASSERT_GT (levelDb (before), -60.0);
        const std::string state = stateOf (*saving);

        restore (*saving, state);
        settle (*saving);
        EXPECT_LT (residualDb (before, render (*saving)), -90.0) << "into the same instance";

        auto restoredFirst = std::make_unique<Processor>();
        restore (*restoredFirst, state);
        restoredFirst->prepareToPlay (rate, blockSize);
        settle (*restoredFirst);
        EXPECT_LT (residualDb (before, render (*restoredFirst)), -90.0) << "into a new instance, then prepared";

        auto preparedFirst = std::make_unique<Processor>();
        preparedFirst->prepareToPlay (rate, blockSize);
        settle (*preparedFirst);
        restore (*preparedFirst, state);
        settle (*preparedFirst);
        EXPECT_LT (residualDb (before, render (*preparedFirst)), -90.0) << "into a new prepared instance";

        // The host restores on the thread that played the last blocks and plays at once.
        auto playedFirst = std::make_unique<Processor>();
        playedFirst->prepareToPlay (rate, blockSize);
        settle (*playedFirst);
        restore (*playedFirst, state);
        EXPECT_LT (residualDb (before, render (*playedFirst)), -90.0) << "into a prepared instance, played at once";
    }
}

// A new instance that plays at once, as a host rendering offline does, sounds as one that has
// played before: what waits for its first block takes effect as if it had been there when the chain
// was prepared, with nothing to fade or glide from.
TEST (ProcessorRestoredSound, ANewInstanceThatPlaysAtOnceSoundsAsOneThatHasPlayed)
{
    const std::vector<Saved> saved = savedAfterPlaying();
    for (const Saved& s : saved)
    {
        SCOPED_TRACE (s.name);
        ASSERT_GT (levelDb (s.before), -60.0);
        auto restoredAtOnce = std::make_unique<Processor>();
        restore (*restoredAtOnce, s.state);
        EXPECT_LT (residualDb (s.before, render (*restoredAtOnce)), -90.0) << "restored, then played at once";
    }

    // The built-in program as a new instance starts on it, without any state: what lv2file plays.
    auto fresh = std::make_unique<Processor>();
    EXPECT_LT (residualDb (saved.front().before, render (*fresh)), -90.0) << "a new instance, played at once";
}
} // namespace restored_sound
