#pragma once

#include "PackFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// Complete installed packs for tests and benchmarks built with JUCE (the cover is a PNG image).
namespace corvane::test
{
// A one-colour PNG cover of that size.
inline std::string packCoverBytes (int width = 4, int height = 3)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

// The files of an installed pack with its bank, cover and metadata.
inline PackFilesOnDisk
completePackFiles (const std::string& name, const std::vector<PackPreset>& presets = { { "Lead" } },
                   const std::string& metadata = "Search;;artist;;2021-06-01;;105;;2.3.6;;Jane;;Cap;;Desc")
{
    PackFilesOnDisk pack;
    pack.name = name;
    pack.pack = packBankText (name, presets);
    pack.cover = packCoverBytes();
    pack.metadata = metadata;
    return pack;
}
} // namespace corvane::test
