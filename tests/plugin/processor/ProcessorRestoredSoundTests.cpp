#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/BoundedWait.h"
#include "support/CircuitTestSignals.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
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

// The phrase at `sampleRate` (`length` samples, then `tail` of silence) through a processor as it
// stands, both channels, block by block.
std::vector<float> play (Processor& processor, double sampleRate = rate, int length = phraseLength,
                         int tail = tailLength)
{
    const std::vector<double> phrase = corvane::test::pluckedPhrase (sampleRate, length, 0.5);
    std::vector<float> out;
    out.reserve ((size_t) 2 * (length + tail));
    juce::MidiBuffer midi;
    for (int start = 0; start < length + tail; start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        for (int i = 0; i < blockSize && start + i < length; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) phrase[(size_t) (start + i)]);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return out;
}

// The phrase through a processor prepared afresh.
std::vector<float> render (Processor& processor)
{
    processor.releaseResources();
    processor.prepareToPlay (rate, blockSize);
    return play (processor);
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

// Host values as a user sets them: each parameter by its index.
void setHostValues (Processor& processor, std::span<const std::pair<int, float>> changes)
{
    for (const auto& [index, value] : changes)
        processor.getParameters()[index]->setValueNotifyingHost (value);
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
    setHostValues (processor, changes);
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

// The first sample at which two renders differ (-1: none), for the messages.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return (long) i;
    return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
}

// A user's session: both cabinets' microphones moved and the delay at a time of its own, not
// following the tempo, over the built-in program.
void makeSessionSettings (Processor& processor)
{
    const std::pair<int, float> changes[] = {
        { ControlMap::hostIndex ("Cab Mic X Position"), 0.15f }, { ControlMap::hostIndex ("Cab Mic Z Position"), 0.6f },
        { ControlMap::hostIndex ("Cab Mic Y Position"), 0.8f },  { ControlMap::hostIndex ("Cab2MicXPosition"), 0.85f },
        { ControlMap::hostIndex ("Cab2MicZPosition"), 0.3f },    { ControlMap::hostIndex ("Cab2Status"), 1.0f },
        { ControlMap::hostIndex ("Delay Status"), 1.0f },        { ControlMap::hostIndex ("Delay BPM Sync"), 0.0f },
        { ControlMap::hostIndex ("Delay Delay Time"), 0.2f },    { ControlMap::hostIndex ("Delay Feedback"), 0.4f },
        { ControlMap::hostIndex ("Delay Mix"), 0.4f },           { ControlMap::hostIndex ("Preamp Gain"), 0.7f },
    };
    setHostValues (processor, changes);
    settle (processor);
}

// The state an instance prepared at the session's rate saves after `make`.
std::string savedState (const std::function<void (Processor&)>& make)
{
    auto saving = std::make_unique<Processor>();
    saving->prepareToPlay (rate, blockSize);
    settle (*saving);
    make (*saving);
    return stateOf (*saving);
}

std::string savedSessionState()
{
    return savedState (makeSessionSettings);
}

// The hall after the amplifier, long and with a pre-delay of its own.
void makeHallSettings (Processor& processor)
{
    const std::pair<int, float> changes[] = {
        { ControlMap::hostIndex ("Reverb Status"), 1.0f },
        { ControlMap::hostIndex ("Reverb Time"), 0.8f },
        { ControlMap::hostIndex ("Reverb Pre Delay"), 0.15f },
        { ControlMap::hostIndex ("Reverb Wet Level"), 0.7f },
    };
    setHostValues (processor, changes);
    ASSERT_TRUE (processor.setProgramMetadataWithoutUndo ("ReverbAlgorithm", Norvex::Variant ("Hall")).wasOk());
    settle (processor);
}

// The space reverb with its shimmer up an octave and a fifth, over a window of its own.
void makeShimmerSettings (Processor& processor)
{
    const std::pair<int, float> changes[] = {
        { ControlMap::hostIndex ("Spaceverb Status"), 1.0f },
        { ControlMap::hostIndex ("Spaceverb Time"), 0.7f },
        { ControlMap::hostIndex ("Spaceverb Pre Delay"), 0.1f },
        { ControlMap::hostIndex ("Spaceverb Shimmer Level"), 0.8f },
        { ControlMap::hostIndex ("Spaceverb Shimmer Delay"), 0.3f },
        { ControlMap::hostIndex ("Spaceverb Shimmer Mode"), 1.0f },
        { ControlMap::hostIndex ("Spaceverb Mod Depth"), 0.4f },
    };
    setHostValues (processor, changes);
    settle (processor);
}

// However the host opens a session (the state before or after it prepares the instance, into a new
// instance or one that has played, prepared at another rate first), the session plays the same
// samples as a new instance given the state and then prepared.
TEST (ProcessorRestoredSound, ASessionPlaysTheSameSamplesInEveryOrderAHostLoadsIt)
{
    const std::string state = savedSessionState();
    auto reference = std::make_unique<Processor>();
    restore (*reference, state);
    reference->prepareToPlay (rate, blockSize);
    const std::vector<float> expected = play (*reference);
    ASSERT_GT (levelDb (expected), -60.0);

    const Case orders[] = {
        { "prepared, restored",
          [&] (Processor& p)
          {
              p.prepareToPlay (rate, blockSize);
              restore (p, state);
          } },
        { "prepared, settled, restored, the messages delivered",
          [&] (Processor& p)
          {
              p.prepareToPlay (rate, blockSize);
              settle (p);
              restore (p, state);
              ASSERT_TRUE (corvane::test::deliverPostedMessages());
          } },
        { "played, restored",
          [&] (Processor& p)
          {
              p.prepareToPlay (rate, blockSize);
              play (p);
              restore (p, state);
          } },
        { "played, restored, prepared again",
          [&] (Processor& p)
          {
              p.prepareToPlay (rate, blockSize);
              play (p);
              restore (p, state);
              p.releaseResources();
              p.prepareToPlay (rate, blockSize);
          } },
        { "prepared at another rate, restored, prepared",
          [&] (Processor& p)
          {
              p.prepareToPlay (44100.0, 1024);
              restore (p, state);
              p.releaseResources();
              p.prepareToPlay (rate, blockSize);
          } },
        { "restored, prepared at another rate, prepared",
          [&] (Processor& p)
          {
              restore (p, state);
              p.prepareToPlay (96000.0, 512);
              p.releaseResources();
              p.prepareToPlay (rate, blockSize);
          } },
    };
    for (const Case& order : orders)
    {
        SCOPED_TRACE (order.name);
        auto processor = std::make_unique<Processor>();
        order.make (*processor);
        const std::vector<float> heard = play (*processor);
        EXPECT_EQ (firstDifference (expected, heard), -1) << residualDb (expected, heard) << " dB";
    }
}

// The host's audio thread on a thread of its own, playing the phrase over and over as fast as the
// processor plays it, as an offline bounce does. From the first block in which the rig starts afresh
// (a restore taking effect) it keeps what it played, block by block, until it has `blocksKept`.
class RestoreListeningHost
{
public:
    RestoreListeningHost (Processor& p, int blocksKept) : processor (p), kept ((size_t) blocksKept)
    {
        heard.reserve (kept * 2 * (size_t) blockSize);
        startsBefore = processor.getRig().getFreshStartsPlayed();
        thread = std::thread ([this] { run(); });
    }
    ~RestoreListeningHost() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    bool waitForBlocks (long count)
    {
        return corvane::test::waitUntil ([&] { return played.load() >= count; });
    }
    bool waitUntilKept()
    {
        return corvane::test::waitUntil ([&] { return done.load(); });
    }

    // After stop: the block the fresh start played in (-1: none), what played from there, and what
    // the blocks did on the audio thread.
    long firstBlock = -1;
    std::vector<float> heard;
    corvane::test::AudioThreadGuard::Counts counts;

    // The phrase the host plays, looped: the input of a block.
    static void fillBlock (juce::AudioBuffer<float>& buffer, long block)
    {
        static const std::vector<double> phrase = corvane::test::pluckedPhrase (rate, phraseLength, 0.5);
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) phrase[(size_t) ((block * blockSize + i) % phraseLength)]);
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (long block = 0; running && ! done; ++block)
        {
            fillBlock (buffer, block);
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                const auto blockCounts =
                    corvane::test::AudioThreadGuard::countOnThisThread ([&] { processor.processBlock (buffer, midi); });
                counts.allocations += blockCounts.allocations;
                counts.blockingCalls += blockCounts.blockingCalls;
            }
            if (firstBlock < 0 && processor.getRig().getFreshStartsPlayed() != startsBefore)
                firstBlock = block;
            if (firstBlock >= 0)
                for (int c = 0; c < 2; ++c)
                    heard.insert (heard.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
            played = block + 1;
            done = heard.size() >= kept * 2 * (size_t) blockSize;
        }
    }

    Processor& processor;
    const size_t kept;
    long startsBefore = 0;
    std::atomic<bool> running { true };
    std::atomic<bool> done { false };
    std::atomic<long> played { 0 };
    std::thread thread;
};

// A state the host restores on its message thread while its audio thread keeps playing on another
// plays as saved from the block in which it takes effect: its cabinet responses (the microphones
// moved, the distance changed) are in place in that block, with nothing gliding or fading from the
// sound before. What plays from there is what a new instance given the state, then prepared, plays
// for the same input.
TEST (ProcessorRestoredSound, AStateRestoredWhileTheHostPlaysOnAnotherThreadPlaysAsSavedFromItsFirstBlock)
{
    const std::string state = savedSessionState();
    constexpr int blocksKept = 2 * (int) rate / blockSize;
    for (const bool playedBefore : { false, true })
    {
        SCOPED_TRACE (playedBefore ? "after the built-in program played" : "at once");
        auto playing = std::make_unique<Processor>();
        playing->prepareToPlay (rate, blockSize);
        // However slow the machine, the blocks wait for the responses (the test's own wait is the bound).
        playing->getRig().setLongestFreshStartWait (std::chrono::minutes (5));
        RestoreListeningHost host (*playing, blocksKept);
        ASSERT_TRUE (host.waitForBlocks (playedBefore ? 200 : 1));
        restore (*playing, state);
        const bool kept = host.waitUntilKept();
        host.stop();
        ASSERT_TRUE (kept);
        ASSERT_GE (host.firstBlock, 0);
        EXPECT_TRUE (host.counts.isClean())
            << host.counts.allocations << " allocations, " << host.counts.blockingCalls << " blocking calls";

        auto reference = std::make_unique<Processor>();
        restore (*reference, state);
        reference->prepareToPlay (rate, blockSize);
        std::vector<float> expected;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (long block = host.firstBlock; block < host.firstBlock + blocksKept; ++block)
        {
            RestoreListeningHost::fillBlock (buffer, block);
            reference->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                expected.insert (expected.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
        }
        ASSERT_GT (levelDb (expected), -60.0);
        EXPECT_EQ (firstDifference (expected, host.heard), -1) << residualDb (expected, host.heard) << " dB";
    }
}

// An instance prepared again at another rate plays as a new instance opened at that rate, with
// every reverb a user can pick: the session's plates, the hall and the space reverb's shimmer.
TEST (ProcessorRestoredSound, AnInstancePreparedAgainAtAnotherRatePlaysAsANewOneAtThatRate)
{
    const Case programs[] = {
        { "session settings", makeSessionSettings },
        { "hall", makeHallSettings },
        { "space reverb with shimmer", makeShimmerSettings },
    };
    for (const Case& program : programs)
    {
        const std::string state = savedState (program.make);
        for (const double newRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << program.name << " at " << newRate);
            const int length = (int) newRate, tail = (int) newRate / 2;
            auto fresh = std::make_unique<Processor>();
            restore (*fresh, state);
            fresh->prepareToPlay (newRate, blockSize);
            const std::vector<float> expected = play (*fresh, newRate, length, tail);

            const double otherRate = newRate == 48000.0 ? 96000.0 : 48000.0;
            auto moved = std::make_unique<Processor>();
            restore (*moved, state);
            moved->prepareToPlay (otherRate, blockSize);
            play (*moved, otherRate, blockSize * 40, blockSize * 10);
            moved->releaseResources();
            moved->prepareToPlay (newRate, blockSize);
            const std::vector<float> heard = play (*moved, newRate, length, tail);
            EXPECT_EQ (firstDifference (expected, heard), -1) << residualDb (expected, heard) << " dB";
        }
    }
}

// The session with the fuzz on, at the knobs that keep the most of what it played.
void makeFuzzSettings (Processor& processor)
{
    const std::pair<int, float> changes[] = {
        { ControlMap::hostIndex ("FuzzStatus"), 0.99f }, { ControlMap::hostIndex ("FuzzImpedance"), 0.4f },
        { ControlMap::hostIndex ("FuzzSustain"), 0.9f }, { ControlMap::hostIndex ("FuzzCrunch"), 0.8f },
        { ControlMap::hostIndex ("FuzzVoice"), 0.7f },   { ControlMap::hostIndex ("FuzzScoop"), 0.8f },
    };
    setHostValues (processor, changes);
    settle (processor);
}

// An instance that has played the fuzz plays a state given to it (the one it saved, or another) as a
// new instance given that state: the fresh start leaves nothing of the fuzz's past.
TEST (ProcessorRestoredSound, AnInstanceThatPlayedTheFuzzPlaysAGivenStateAsANewInstance)
{
    const Case programs[] = {
        { "the fuzz's own state", makeFuzzSettings },
        { "another state", makeSessionSettings },
    };
    for (const Case& program : programs)
    {
        SCOPED_TRACE (program.name);
        const std::string state = savedState (program.make);
        auto reference = std::make_unique<Processor>();
        restore (*reference, state);
        reference->prepareToPlay (rate, blockSize);
        const std::vector<float> expected = play (*reference);
        ASSERT_GT (levelDb (expected), -60.0);

        auto played = std::make_unique<Processor>();
        played->prepareToPlay (rate, blockSize);
        settle (*played);
        makeFuzzSettings (*played);
        // Given the state while the phrase still sounds, with no silence between.
        const std::vector<float> withFuzz = play (*played, rate, phraseLength, 0);
        restore (*played, state);
        const std::vector<float> heard = play (*played);
        EXPECT_EQ (firstDifference (expected, heard), -1) << residualDb (expected, heard) << " dB";
        // The fuzz did play: without it the phrase sounds otherwise.
        auto withoutFuzz = std::make_unique<Processor>();
        withoutFuzz->prepareToPlay (rate, blockSize);
        settle (*withoutFuzz);
        EXPECT_GT (residualDb (play (*withoutFuzz, rate, phraseLength, 0), withFuzz), -20.0);
    }
}

// What a saved state names: its program, its bank and the record of what played.
std::vector<std::string> savedNames (Processor& processor)
{
    stateOf (processor);
    const Norvex::Program* program = processor.getCurrentProgramObject();
    const Norvex::Variant& record = processor.getSessionMetadata (loadedPresetKey);
    return { program != nullptr ? program->getName().toStdString() : std::string(),
             program != nullptr ? program->getBank().toStdString() : std::string(),
             record.isString() ? record.getString().toStdString() : std::string() };
}

// A restored program keeps its name and the record of what played, restore after restore, into a
// new instance or the same one.
TEST (ProcessorRestoredSound, ARestoreKeepsTheProgramsNameAndTheRecordOfWhatPlayed)
{
    const Case cases[] = {
        { "built-in program", [] (Processor&) {} },
        { "session settings", makeSessionSettings },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto saving = std::make_unique<Processor>();
        c.make (*saving);
        const std::vector<std::string> saved = savedNames (*saving);
        const std::string state = stateOf (*saving);

        auto restoring = std::make_unique<Processor>();
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (round);
            restore (*restoring, round == 0 ? state : stateOf (*restoring));
            EXPECT_EQ (savedNames (*restoring), saved);
        }
        restore (*saving, state);
        EXPECT_EQ (savedNames (*saving), saved) << "into the instance that saved it";
    }
}
} // namespace restored_sound
