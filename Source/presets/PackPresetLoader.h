#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A processor that loads the presets of profile packs by pack name and preset name (the plug-in's
// processor is one). Failures: "Pack not found", "Preset not found in selected Pack".
class PackPresetLoader
{
public:
    virtual ~PackPresetLoader() = default;
    virtual juce::Result loadPackPreset (const std::string& packName, const std::string& presetName, bool firstFlag,
                                         bool secondFlag) = 0;
};
