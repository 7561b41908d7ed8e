#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/StandaloneAudioDevices.h"
#include "support/BoundedWait.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
