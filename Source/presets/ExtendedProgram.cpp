/*
 * Hands the stored pack and preset names to a processor that can load pack presets.
 */
#include "presets/ExtendedProgram.h"

#include "presets/PackPresetLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

ExtendedProgram::ExtendedProgram (std::string pack, std::string preset)
    : packName (std::move (pack)), presetName (std::move (preset))
{
}

void ExtendedProgram::loadIntoProcessor (juce::AudioProcessor* processor)
{
    // A null processor fails the cast as well, so nothing happens.
    if (auto* loader = dynamic_cast<PackPresetLoader*> (processor))
        loader->loadPackPreset (packName, presetName, false, true);
}
