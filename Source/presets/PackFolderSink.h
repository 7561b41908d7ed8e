#pragma once

#include "presets/PackInstallJournal.h"
#include "presets/core/PackArchivePlan.h"

#include <juce_core/juce_core.h>

#include <vector>

// Extracts a pack archive for the packs folder without touching it until the whole archive is
// out: the entries go to a hidden work folder beside the packs ("<folder>/.corvane-pack-install-
// <hex>"), which the sink keeps locked for its life, and commit() then swaps them in as the
// journal in the work folder records it (PackInstallJournal): a failure at any point, the commit's
// included, leaves the installed files exactly as they were, and a process killed at any point
// leaves for the next sweep what it needs to finish the swap or undo it. Commits and sweeps of one
// packs folder take its lock, so two installations (two processes or two threads) swap one after
// the other. Never writes outside the folder: every folder between it and an entry's file must be a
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

    // The work folders of installations that no longer run (their lock is free): a swap their
    // journal records is finished when all its new files are there, else undone; then the work
    // folder goes. A work folder without a journal never touched the packs. A running
    // installation's work folder is left alone, whatever its age. At the start and before each
    // installation.
    static void removeLeftoverWorkFolders (const juce::File& folder);

private:
    juce::String checkParents (const juce::File& below, const juce::File& target) const;
    // The commit's checks and its journal: every folder to make and every file to place.
    juce::String planSwap (PackInstallJournal& journal) const;
    // Finishes or undoes the swap a work folder records, then deletes the folder (under the packs
    // folder's lock); false when it stopped (the folder then stays for the next sweep).
    static bool settle (const juce::File& folder, const juce::File& work, juce::String& failure);
    // Deletes a finished work folder, one entry at a time (deepest first, links not followed).
    static juce::String removeWorkFolder (const juce::File& work);

    juce::File folder;
    juce::File work;
    juce::File staging;
    FolderLock workLock;
    juce::String startFailure;
    bool stopped = false;              // a kill point killed the installation: nothing more is done
    std::vector<juce::String> folders; // relative, in archive order
    std::vector<juce::String> files;   // relative, each once, in archive order
};
