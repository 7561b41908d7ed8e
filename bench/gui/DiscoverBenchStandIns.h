/*
 * Answers two Discover interfaces with constants, so that components can be built and painted
 * without a real browser or pack files. Name, description and the amp flag come from the pack's
 * constructor; its other answers are fixed, which keeps the painted content the same from run to
 * run.
 */
#pragma once

#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "presets/ArtistPackInterface.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The Discover benches' stand-ins: a preset browser that ignores every call, and an installed pack,
// loaded, of 24 presets by one author, without cover or presets to read.
struct BenchPresetBrowser : PresetListBrowserInterface
{
    void hidePackBrowser() override {}
    void showPackInBrowser (const std::string&) override {}
    void showAllPacksInBrowser (std::optional<std::string>) override {}
    void prepareForItemKind (int) override {}
};

struct BenchArtistPack : ArtistPackInterface
{
    BenchArtistPack (std::string packName, bool amp, std::string packDescription = {})
        : name (std::move (packName)), description (std::move (packDescription)), ampPack (amp)
    {
    }

    std::string getName() const override { return name; }
    // No cover here and a null image below, so whatever draws the pack has to cope without a
    // picture.
    CachedResampledImage* getCoverImage() const override { return nullptr; }
    juce::Image getDefaultImage() const override { return {}; }
    int32_t getLoadState() const override { return loaded; }
    std::string getAuthor() const override { return "Mara Quill"; }
    std::string getCaption() const override { return "Twelve amps for long nights"; }
    std::string getDescription() const override { return description; }
    // Returns at once, in keeping with getLoadState, which reports loaded from the start.
    void waitUntilLoaded() const override {}
    // Only a number to show: getPresets returns an empty list, so this count must not be used to
    // index it.
    int32_t getNumPresets() const override { return 24; }
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override { return {}; }
    bool isAmpExpansion() const override { return ampPack; }
    std::string getReleaseDate() const override { return {}; }
    // Hands out a reference to the member, so it is valid only as long as the pack lives.
    double& getProgress() override { return progress; }
    void reload() override {}

    std::string name;
    std::string description;
    bool ampPack;
    double progress = 0.0;
};
