#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/StandaloneAudioDevices.h"
#include "plugin/StandaloneFeedbackGuard.h"
#include "support/BoundedWait.h"
#include "support/MessageLoopWait.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

#if defined(__SANITIZE_THREAD__)
#define CORVANE_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_UNDER_THREAD_SANITIZER 1
#endif
#endif

#ifdef CORVANE_UNDER_THREAD_SANITIZER
// Read by the thread sanitizer's runtime at start, so a plain run of the program (as ctest's) knows
// them. Each line names a report that is no fault of this program's code.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions()
{
    return
        // JUCE's JACK device rewrites its channel masks on the message thread (on opening, and when a
        // port's connections change) while its process callback reads them without its lock.
        "race:juce::JackAudioIODevice::updateActivePorts\n"
        // The same, when the writer's stack is older than the sanitizer's history: the JACK
        // callback's reads of those masks are the only channel masks read on an audio thread.
        "race_top:juce::BigInteger::operator[]\n"
        "race_top:juce::HeapBlock<unsigned int, false>::operator!=\n"
        // The test's second client shares port buffers with the product in JACK's shared memory;
        // the server orders the two clients' cycles through it, which the sanitizer cannot see.
        "race:exchangeSignalClientBuffers\n";
}
#endif

namespace
{
bool runsInCi()
{
    const char* ci = std::getenv ("CI");
    return ci != nullptr && juce::String (ci) == "true";
}

// A JACK server with the dummy back-end (no sound card needed), under a name of its own so that it
// never meets a user's server or another test's; the process's JACK clients find it through
// JACK_DEFAULT_SERVER. Started in the constructor, asked to stop and waited for in the destructor.
class DummyJackServer
{
public:
    DummyJackServer()
    {
        const auto jackd = juce::File ("/usr/bin/jackd");
        if (! jackd.existsAsFile())
            return;
        name = "corvane-test-" + juce::String (juce::Time::getHighResolutionTicks());
        previousServer = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        // No device reservation over D-Bus: there is no session bus in a test.
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // The library reports each look before the server is up; those lines would only fill the output.
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
        const juce::StringArray arguments {
            jackd.getFullPathName(), "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "128"
        };
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));
        argv.push_back (nullptr);
        // Its messages would only fill the test's output.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&files, 2, "/dev/null", O_WRONLY, 0);
        started = posix_spawn (&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&files);
    }

    ~DummyJackServer()
    {
        if (started && ! hasEnded())
        {
            // jackd ends on SIGTERM, closing its clients; the wait has a bound for a server that hangs.
            ::kill (pid, SIGTERM);
            if (! corvane::test::waitUntil ([this] { return hasEnded(); }, std::chrono::seconds (30)))
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }
        if (name.isNotEmpty())
        {
            if (previousServer.isEmpty())
                unsetenv ("JACK_DEFAULT_SERVER");
            else
                setenv ("JACK_DEFAULT_SERVER", previousServer.toRawUTF8(), 1);
        }
    }

    bool isRunning() const { return started; }

    // True once a client can connect (the server takes a moment to start).
    bool waitUntilReady()
    {
        return started
               && corvane::test::waitUntil (
                   [this]
                   {
                       jack_status_t status {};
                       if (auto* client = jack_client_open ("corvane-probe", JackNoStartServer, &status))
                       {
                           jack_client_close (client);
                           return true;
                       }
                       return hasEnded();
                   },
                   std::chrono::seconds (30), std::chrono::milliseconds (20))
               && ! hasEnded();
    }

    // The ports of clients whose names start with `client`.
    juce::StringArray portsOf (const juce::String& client)
    {
        juce::StringArray names;
        jack_status_t status {};
        if (auto* probe = jack_client_open ("corvane-probe", JackNoStartServer, &status))
        {
            const auto pattern = "^" + client + ":";
            if (const char** ports = jack_get_ports (probe, pattern.toRawUTF8(), nullptr, 0))
            {
                for (auto** port = ports; *port != nullptr; ++port)
                    names.add (*port);
                jack_free (ports);
            }
            jack_client_close (probe);
        }
        return names;
    }

private:
    // Reaps the server once it has exited.
    bool hasEnded()
    {
        if (! ended)
            ended = ::waitpid (pid, nullptr, WNOHANG) == pid;
        return ended;
    }

    juce::String name;
    juce::String previousServer;
    pid_t pid = -1;
    bool started = false;
    bool ended = false;
};

// Plays the processor as the standalone's window does, counting the samples the device asked for.
struct CountingPlayer final : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        player.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
        samples.fetch_add (numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { player.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { player.audioDeviceStopped(); }

    juce::AudioProcessorPlayer player;
    std::atomic<long long> samples { 0 };
};

TEST (StandaloneAudioDevices, AFirstStartOnAJackDesktopPlaysASecondAsAJackClientAtTheServersRateAndBlock)
{
    DummyJackServer server;
    if (! server.isRunning())
    {
        if (runsInCi())
            FAIL() << "jackd (Debian jackd2) is not installed";
        GTEST_SKIP() << "jackd (Debian jackd2) is not installed";
    }
    ASSERT_TRUE (server.waitUntilReady());

    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    CountingPlayer counting;
    counting.player.setProcessor (processor.get());
    {
        juce::AudioDeviceManager devices;
        // As JUCE's standalone window starts: two inputs and two outputs, no saved settings.
        devices.initialise (2, 2, nullptr, true);
        ASSERT_TRUE (StandaloneAudioDevices::preferJackOnFirstStart (devices, false));
        EXPECT_EQ (devices.getCurrentAudioDeviceType(), StandaloneAudioDevices::jackTypeName);
        auto* device = devices.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), 128);
        EXPECT_TRUE (StandaloneAudioDevices::missingDeviceSentence (devices).isEmpty());

        devices.addAudioCallback (&counting);
        EXPECT_TRUE (
            corvane::test::waitUntil ([&] { return counting.samples.load() >= 48000; }, std::chrono::seconds (60)));
        EXPECT_EQ (processor->getSampleRate(), 48000.0);
        EXPECT_EQ (processor->getBlockSize(), 128);

        // The client's ports carry the product's name, so a patchbay shows where they belong.
        const auto ports = server.portsOf (JucePlugin_Name);
        EXPECT_TRUE (ports.contains (juce::String (JucePlugin_Name) + ":out_1")) << ports.joinIntoString (", ");
        EXPECT_TRUE (ports.contains (juce::String (JucePlugin_Name) + ":out_2")) << ports.joinIntoString (", ");

        devices.removeAudioCallback (&counting);
        devices.closeAudioDevice();
    }
    counting.player.setProcessor (nullptr);
}

// Another client on the server: a 440 Hz sine at -26.4 dBFS RMS into the product's two inputs, and the
// product's two outputs read back. Its process callback runs on the server's thread.
class SignalClient
{
public:
    SignalClient()
    {
        jack_status_t status {};
        client = jack_client_open ("corvane-signal", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto number = juce::String (channel + 1);
            sources[channel] = jack_port_register (client, ("out_" + number).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE,
                                                   JackPortIsOutput, 0);
            sinks[channel] =
                jack_port_register (client, ("in_" + number).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }
        rate = static_cast<double> (jack_get_sample_rate (client));
        jack_set_process_callback (client, exchangeSignalClientBuffers, this);
        active = jack_activate (client) == 0;
    }

    ~SignalClient()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isActive() const { return active; }

    // Connects the sine to `product`'s inputs and its outputs to this client; counting starts afresh.
    bool connectTo (const juce::String& product)
    {
        bool connected = true;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto number = juce::String (channel + 1);
            connected = connected
                        && jack_connect (client, ("corvane-signal:out_" + number).toRawUTF8(),
                                         (product + ":in_" + number).toRawUTF8())
                               == 0
                        && jack_connect (client, (product + ":out_" + number).toRawUTF8(),
                                         ("corvane-signal:in_" + number).toRawUTF8())
                               == 0;
        }
        heard = 0;
        return connected;
    }

    long long samplesHeard() const { return heard.load(); }
    // The RMS of both outputs over the samples heard after the first `skipped`.
    double outputRms() const
    {
        const auto count = measured.load();
        return count > 0 ? std::sqrt (squares.load() / static_cast<double> (count)) : 0.0;
    }

    static constexpr double amplitude = 0.0678; // -26.4 dBFS RMS
    long long skipped = 48000;

private:
    // The server's thread, once a cycle: the sine out, the product's outputs in.
    static int exchangeSignalClientBuffers (jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<SignalClient*> (self);
        const double step = 2.0 * juce::MathConstants<double>::pi * 440.0 / me.rate;
        double sum = 0.0;
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (me.sources[channel], frames));
            const auto* in = static_cast<const float*> (jack_port_get_buffer (me.sinks[channel], frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                out[i] = static_cast<float> (amplitude * std::sin (me.phase + step * static_cast<double> (i)));
                sum += static_cast<double> (in[i]) * static_cast<double> (in[i]);
            }
        }
        me.phase = std::fmod (me.phase + step * frames, 2.0 * juce::MathConstants<double>::pi);
        const auto before = me.heard.fetch_add (frames);
        if (before >= me.skipped)
        {
            me.squares.store (me.squares.load() + sum / 2.0);
            me.measured.fetch_add (frames);
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* sources[2] {};
    jack_port_t* sinks[2] {};
    double rate = 48000.0;
    double phase = 0.0;
    bool active = false;
    std::atomic<long long> heard { 0 };
    std::atomic<long long> measured { 0 };
    std::atomic<double> squares { 0.0 };
};

// The standalone's first start as its window makes it (JUCE's holder, no saved settings) on a JACK
// server: a signal into its input ports comes out of its output ports as the rig's sound, with nothing
// to untick. JUCE's guard against a feedback loop would play silence in place of the input.
TEST (StandaloneAudioDevices, AFirstStartOnJackPlaysTheSignalAtItsInputsThroughTheRig)
{
    DummyJackServer server;
    if (! server.isRunning())
    {
        if (runsInCi())
            FAIL() << "jackd (Debian jackd2) is not installed";
        GTEST_SKIP() << "jackd (Debian jackd2) is not installed";
    }
    ASSERT_TRUE (server.waitUntilReady());

    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    {
        juce::StandalonePluginHolder holder (nullptr, false);
        StandaloneFeedbackGuard guard (holder.getMuteInputValue());
        ASSERT_TRUE (StandaloneAudioDevices::preferJackOnFirstStart (holder.deviceManager, false));
        EXPECT_FALSE (guard.playInputOnJack (holder.deviceManager, false));

        SignalClient signal;
        ASSERT_TRUE (signal.isActive());
        ASSERT_TRUE (signal.connectTo (JucePlugin_Name));
        // A second to settle (the rig's muted start, the gate), then two seconds measured; the holder
        // hears of the guard's value through a message.
        EXPECT_TRUE (corvane::test::runMessageLoopUntil ([&] { return signal.samplesHeard() >= 3 * 48000; },
                                                         std::chrono::seconds (60)));
        const double rms = signal.outputRms();
        EXPECT_GT (rms, 0.001) << juce::Decibels::gainToDecibels (rms) << " dBFS";
        holder.stopPlaying();
        holder.deviceManager.closeAudioDevice();
    }
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
}

// With a JACK server running and the saved device gone, only the saved settings keep the window off
// JACK: the same device manager switches when nothing is saved.
TEST (StandaloneAudioDevices, SavedSettingsAreTheUsersChoiceAndWithoutADeviceTheWindowHasASentence)
{
    DummyJackServer server;
    if (! server.isRunning())
    {
        if (runsInCi())
            FAIL() << "jackd (Debian jackd2) is not installed";
        GTEST_SKIP() << "jackd (Debian jackd2) is not installed";
    }
    ASSERT_TRUE (server.waitUntilReady());

    juce::AudioDeviceManager devices;
    // Settings that name an ALSA device this machine does not have, as a user's may after a change of
    // interface: nothing opens, and nothing else is picked in its place.
    const auto saved = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"gone\"/>");
    devices.initialise (2, 2, saved.get(), false);
    EXPECT_FALSE (StandaloneAudioDevices::preferJackOnFirstStart (devices, true));
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_NE (devices.getCurrentAudioDeviceType(), StandaloneAudioDevices::jackTypeName);
    const auto sentence = StandaloneAudioDevices::missingDeviceSentence (devices);
    EXPECT_TRUE (sentence.startsWith ("No audio device could be opened")) << sentence;
    EXPECT_TRUE (sentence.endsWith (".")) << sentence;

    EXPECT_TRUE (StandaloneAudioDevices::preferJackOnFirstStart (devices, false));
    EXPECT_TRUE (StandaloneAudioDevices::missingDeviceSentence (devices).isEmpty());
    devices.closeAudioDevice();
}
} // namespace
