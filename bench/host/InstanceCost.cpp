// What one plug-in instance costs a host: resident memory and the time to open it, measured in a
// JUCE host program that loads the built VST3 bundle as a DAW would. The instance starts on the
// built-in program with the core pack installed in a temporary home, so its traces are loaded.
//
// Prints, for a first and a second instance: the time to open (create) it, to prepare it for
// playing, the resident memory it adds, and the page faults of its first seconds of playing (memory
// first touched on the audio thread shows up there).
//
// Usage: corvane_instance_cost [--presets N] [bundle.vst3 [folder of the core pack]], by default the bundle and
// core pack of this build.
#include "CorePackInstall.h"
#include "CpuTime.h"
#include "support/SmallPresetLibrary.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double playSeconds = 2.0;

double residentMb()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return -1.0;
}

long minorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct InstanceFigures
{
    double openSeconds = 0.0, prepareSeconds = 0.0;
    double openedMb = 0.0, preparedMb = 0.0, playedMb = 0.0;
    long playFaults = 0;
};

// Opens an instance, prepares it and plays a guitar-level tone through it; the instance is kept open
// in `instances` so that the next one is measured on top of it.
bool measureInstance (juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                      std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, InstanceFigures& figures)
{
    const double before = residentMb();
    double start = corvane::bench::processCpuSeconds();
    juce::String error;
    auto plugin = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
    figures.openSeconds = corvane::bench::processCpuSeconds() - start;
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "could not open the plug-in: %s\n", error.toRawUTF8());
        return false;
    }
    figures.openedMb = residentMb() - before;

    start = corvane::bench::processCpuSeconds();
    plugin->prepareToPlay (sampleRate, blockSize);
    figures.prepareSeconds = corvane::bench::processCpuSeconds() - start;
    figures.preparedMb = residentMb() - before;

    const long faultsBefore = minorFaults();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (playSeconds * sampleRate / blockSize);
    for (int block = 0; block < blocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (block * blockSize + i) / sampleRate;
                buffer.setSample (channel, i, static_cast<float> (0.25 * std::sin (2.0 * M_PI * 110.0 * t)));
            }
        plugin->processBlock (buffer, midi);
    }
    figures.playFaults = minorFaults() - faultsBefore;
    figures.playedMb = residentMb() - before;
    instances.push_back (std::move (plugin));
    return true;
}

void print (const char* which, const InstanceFigures& f)
{
    std::printf ("%s instance: open %.3f s, prepare %.3f s (CPU time); resident +%.1f MB opened, +%.1f MB prepared, "
                 "+%.1f MB after %.0f s of playing (%ld page faults while playing)\n",
                 which, f.openSeconds, f.prepareSeconds, f.openedMb, f.preparedMb, f.playedMb, playSeconds,
                 f.playFaults);
}
// The scan a host makes of the bundle (JUCE's VST3 scan opens an instance to describe it): its time
// and the resident memory it took at its highest.
double scanSeconds (juce::VST3PluginFormat& format, const juce::String& bundle,
                    juce::OwnedArray<juce::PluginDescription>& types)
{
    const double start = corvane::bench::processCpuSeconds();
    format.findAllTypesForFile (types, bundle);
    return corvane::bench::processCpuSeconds() - start;
}

double peakResidentMb()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return -1.0;
}
} // namespace

int main (int argc, char** argv)
{
    int presets = 0;
    std::vector<std::string> arguments (argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "--presets")
    {
        presets = std::stoi (arguments[1]);
        arguments.erase (arguments.begin(), arguments.begin() + 2);
    }
    const juce::String bundle = arguments.size() > 0 ? juce::String (arguments[0]) : juce::String (CORVANE_VST3_BUNDLE);
    const std::string packs = arguments.size() > 1 ? arguments[1] : CORVANE_CORE_PACK_DIR;

    corvane::test::TempHome home;
    // The plug-in's online session meets a closed local port instead of the exchange service.
    home.pointServiceAt ("http://127.0.0.1:1");
    corvane::test::installCorePack (home.path(), packs);
    if (presets > 0)
        corvane::test::writeSmallPresetLibrary (home.path() / "Documents" / "Tolvaris" / "Corvane" / "User Presets",
                                                presets);

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI initialiser;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        const double before = residentMb();
        const double scanned = scanSeconds (format, bundle, types);
        if (types.size() != 1)
        {
            std::fprintf (stderr, "no plug-in in %s\n", bundle.toRawUTF8());
            return 1;
        }
        std::printf (
            "%d presets; scan %.3f s (CPU time), peak resident +%.1f MB; host with the bundle scanned: %.1f MB "
            "resident\n",
            presets, scanned, peakResidentMb() - before, residentMb());

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        InstanceFigures first, second;
        if (measureInstance (format, *types[0], instances, first)
            && measureInstance (format, *types[0], instances, second))
        {
            print ("first", first);
            print ("second", second);
            result = 0;
        }
        // The editor's view, where there is a display: hasEditor() and the window's content.
        if (result == 0 && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        {
            const double editorBefore = residentMb();
            const double start = corvane::bench::processCpuSeconds();
            const bool has = instances[0]->hasEditor();
            std::unique_ptr<juce::AudioProcessorEditor> editor (has ? instances[0]->createEditor() : nullptr);
            const double made = corvane::bench::processCpuSeconds() - start;
            std::printf ("editor: %s in %.3f s (CPU time), resident +%.1f MB\n", editor != nullptr ? "made" : "none",
                         made, residentMb() - editorBefore);
            editor.reset();
        }
        std::printf ("process peak resident: %.1f MB\n", peakResidentMb());
        for (auto& instance : instances)
            instance->releaseResources();
        instances.clear();
    }
    return result;
}
