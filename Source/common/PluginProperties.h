#pragma once

#include "framework/core/File.h"
#include "framework/program/ApplicationDescriptor.h"

// Who the plug-in is, for the host adapter and the banks it writes: name, maker and version as the
// build sets them for the hosts ("Tolvaris Corvane" by "Tolvaris", the project version 2.7.4), the
// number of parameters (201), and its banks under the user's documents folder. One instance per
// process, made on first use.
class PluginProperties : public Norvex::AudioApplicationDescriptor
{
public:
    static const PluginProperties& getInstance();

    // The product's short name, "Corvane", as the texts that speak of the product use it.
    static const char* getProductName() noexcept { return "Corvane"; }

    // "<documents>/Tolvaris/Corvane/Banks", fixed for the process (not built from maker and name).
    const Norvex::File& getBanksFolder() const override;

    PluginProperties (const PluginProperties&) = delete;
    PluginProperties& operator= (const PluginProperties&) = delete;

private:
    PluginProperties();
};

// The user presets: one folder per bank, one file per program.
// "<documents>/Tolvaris/Corvane/User Presets", built once, on the first call.
const Norvex::File& getUserPresetsFolder();

// The traces the Neural Tracer made and the user's own traces, in the user's documents:
// "<documents>/Tolvaris/Corvane/Tracer Traces" and ".../User Traces", built once.
const Norvex::File& getTracerTracesFolder();
const Norvex::File& getUserTracesFolder();

// The Neural Tracer's test signal and the white noise it plays, installed with the product in the
// shared data folder: "<shared data>/Tolvaris/Corvane/Audio/TracerTone.wav" and "WhiteNoise.wav".
const Norvex::File& getTracerToneFile();
const Norvex::File& getWhiteNoiseFile();
