#pragma once

#include "presets/core/PackArchivePlan.h"

#include <juce_core/juce_core.h>

#include <vector>

// Extracts a pack archive for the packs folder without touching it until the whole archive is
// out: the entries go to a hidden work folder beside the packs ("<folder>/.corvane-pack-install-
// <hex>"), and commit() then moves each file into place, the installed file it replaces set aside
// first. A failure at any point, the commit's included, leaves the installed files exactly as they
// were. Never writes outside the folder: every folder between it and an entry's file must be a
// real folder, never a symbolic link. Used on the pack installer's thread.
class PackFolderSink : public PackArchiveSink
{
public:
    explicit PackFolderSink (const juce::File& folder);
    // Removes the work folder with whatever it still holds.
    ~PackFolderSink() override;

    Norvex::String createFolder (const Norvex::String& path) override;
    Norvex::String writeFile (const Norvex::String& path, Norvex::ZipFile& archive,
                              const PackArchiveStep& step) override;

    // Moves the extracted files into the folder; empty on success, else why nothing changed.
    Norvex::String commit();

    // Work folders that killed installations left, when at least a minute old.
    static void removeLeftoverWorkFolders (const juce::File& folder);

private:
    juce::String checkParents (const juce::File& below, const juce::File& target) const;
    // Creates the folder and the missing ones above it inside the packs folder, noting each.
    juce::String createInstalledFolder (const juce::File& target);
    void undo();

    struct Placed
    {
        juce::File target;
        juce::File staged;
        juce::File previous; // where the replaced file went; none when there was none
    };

    juce::File folder;
    juce::File work;
    juce::File staging;
    juce::File previous;
    std::vector<juce::String> folders; // relative, in archive order
    std::vector<juce::String> files;   // relative, in archive order
    std::vector<juce::File> createdFolders;
    std::vector<Placed> placed;
};
