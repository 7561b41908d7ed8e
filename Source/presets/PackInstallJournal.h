#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// An exclusive lock on a folder between processes and threads: flock(2) on the folder itself, so no
// lock file is left behind. It belongs to the open descriptor: two threads of one process exclude
// each other as two processes do, and a killed process's lock goes with it.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock (const FolderLock&) = delete;
    FolderLock& operator= (const FolderLock&) = delete;

    // Locks the folder (never through a symbolic link), trying for up to timeoutMs (0: once).
    bool lock (const juce::File& folder, int timeoutMs);
    void release();
    bool isLocked() const noexcept { return descriptor >= 0; }

private:
    int descriptor = -1;
};

// Where a pack installation stands, for the kill points of the tests.
enum class PackInstallStep
{
    extractEntry, // before an entry of the archive is written into the work folder
    writeJournal, // before the journal that starts the swap is put in place
    moveAside,    // before an installed file is kept aside in the work folder
    moveIn,       // before a new file takes its place
    moveBack,     // before a rolled-back file moves (the new one out, the kept one back)
    finishSwap,   // before the journal of a finished swap is removed
    sweepEntry    // before an entry of a finished work folder is deleted
};

// What a kill point makes of the step: go on, stop as a killed process would (nothing more is
// done, nothing is cleaned up), or fail the step as a refused rename would.
enum class PackInstallAction
{
    proceed,
    kill,
    fail
};

// The record of a pack update's swap, kept in its work folder ("<work>/journal", written whole
// beside it, forced to disk and renamed into place) for the whole swap: the files that move from
// "<work>/new" into the packs folder, the folders the swap makes there, and its direction. Forward,
// each installed file is first kept in "<work>/kept" (a hard link, so the installed name is
// never missing; a move where links are not supported) and the new file renamed over it. Back,
// every new file returns to "<work>/new" and every kept one to its place. Each file's state shows
// in which of the three places it is, so either direction can be resumed from any point, by the
// installation itself or, after a kill, by the next sweep of the packs folder. Used under the packs
// folder's lock, on the thread that installs or sweeps.
class PackInstallJournal
{
public:
    std::vector<juce::String> files;          // relative, each once, in archive order
    std::vector<juce::String> createdFolders; // relative, parents first: those the swap makes
    bool rollingBack = false;
    // Where the installed files are kept in the work folder ("previous" in the work folders of
    // earlier versions, which kept no journal).
    juce::String keptFolder = "kept";

    // Writes the journal into the work folder; empty on success, else why.
    juce::String write (const juce::File& work) const;
    // False when the work folder holds no journal; `readable` false for one that cannot be read
    // (or names a path outside the packs folder).
    static bool read (const juce::File& work, const juce::File& folder, PackInstallJournal& journal, bool& readable);
    static juce::File fileIn (const juce::File& work) { return work.getChildFile ("journal"); }

    // Whether every file is still staged or already in place: the swap can go forward.
    bool canGoForward (const juce::File& folder, const juce::File& work) const;
    // Carries the swap forward; empty on success, else why it stopped (the files as they are then).
    juce::String forward (const juce::File& folder, const juce::File& work) const;
    // Carries the swap back, the files in reverse order, then removes the folders it made while
    // they are empty; empty on success, else why.
    juce::String back (const juce::File& folder, const juce::File& work) const;

    // The kill points (tests only): called at each step with the step's count in its run.
    using KillPoint = PackInstallAction (*) (PackInstallStep step, int count);
    static void setKillPointForTesting (KillPoint killPoint);
    // The kill point's answer for the next step (counted from 0 since the kill point was set);
    // proceed without one.
    static PackInstallAction at (PackInstallStep step);
    // What an operation returns when a kill point killed it: its caller does nothing more either.
    static const char* const killed;
};
