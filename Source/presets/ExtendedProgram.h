#pragma once

#include "presets/ArtistPackInterface.h"

#include <string>

// One preset of a profile pack: the pack (its bank's name) and the preset's program name.
class ExtendedProgram : public ArtistPackInterface::PresetInterface
{
public:
    ExtendedProgram (std::string packName, std::string presetName);

    std::string getName() const override { return presetName; }
    // Asks a pack-preset loader (the plug-in's processor) to load it, dropping the outcome; other
    // processors are left alone.
    void loadIntoProcessor (juce::AudioProcessor* processor) override;

    const std::string& getPackName() const noexcept { return packName; }

private:
    std::string packName;
    std::string presetName;
};
