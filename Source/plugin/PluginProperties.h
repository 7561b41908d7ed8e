#pragma once

#include "framework/core/File.h"
#include "framework/program/ApplicationDescriptor.h"

// Who the plug-in is, for the host adapter and the banks it writes: "Tolvaris Corvane" by
// "Tolvaris", version 2.7.4, with its banks under the user's documents folder. One instance per
// process, made on first use.
class PluginProperties : public Norvex::AudioApplicationDescriptor
{
public:
    static const PluginProperties& getInstance();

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
