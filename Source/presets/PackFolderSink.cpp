/*
 * Installs an unpacked archive into the packs folder in two phases, so that a failure or a kill
 * part way can be finished or undone. Entries are first staged in a locked work folder inside the
 * packs folder, while the installed files stay untouched. The commit then plans the swap, writes a
 * journal into the work folder and lets the journal carry the swap out, or take it back when it
 * fails. A journal file still present means the swap is not settled, so its work folder must
 * survive. A later sweep locks such folders, settles them by their journal and deletes them.
 * Failures travel as text, empty for success, and one special text stands for a simulated kill.
 */
#include "presets/PackFolderSink.h"

#include "framework/core/FileOutputStream.h"
#include "framework/core/Log.h"
#include "framework/juce_ext/JuceText.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

// The constructor names work folders with this prefix and the sweep finds them by it, so with
// another prefix the folders of earlier runs would no longer be swept.
const char* const workFolderPrefix = ".corvane-pack-install-";
// Another installation's swap or sweep holds the packs folder's lock for a few renames; a process
// that keeps it longer is taken as stuck.
constexpr int packsLockWaitMs = 30000;

// Reads errno, so it has to be called straight after the call that failed: any library call in
// between may overwrite the reason.
juce::String systemReason()
{
    return juce::String (std::strerror (errno));
}

juce::String lockedFailure (const juce::File& folder)
{
    return "The packs folder is locked by another installation: " + folder.getFullPathName();
}

// What a test's kill point makes of a step that has nothing to undo: empty to go on.
juce::String stepFailure (PackInstallStep step)
{
    switch (PackInstallJournal::at (step))
    {
        case PackInstallAction::kill: return PackInstallJournal::killed;
        case PackInstallAction::fail: return "Refused at a test's kill point";
        case PackInstallAction::proceed: break;
    }
    return {};
}

void log (const juce::String& text)
{
    Norvex::writeLogLine (fromJuce (text));
}
} // namespace

// A failure here is kept in startFailure, and createFolder, writeFile and commit each return it
// before doing anything else.
PackFolderSink::PackFolderSink (const juce::File& folderToUse) : folder (folderToUse)
{
    // Made and locked under the packs folder's lock: a sweep never sees it unlocked.
    FolderLock packsLock;
    if (! packsLock.lock (folder, packsLockWaitMs))
    {
        // Returning here leaves `work` empty, which the destructor takes as nothing to delete.
        startFailure = lockedFailure (folder);
        return;
    }
    for (int attempt = 0; attempt < 16 && work == juce::File(); ++attempt)
    {
        // mkdir both tests and creates in one step, so two installations can never take the same
        // folder. A name already taken (EEXIST) leads to another random one, up to 16 tries;
        // another error would only repeat, so it ends the loop.
        const auto candidate =
            folder.getChildFile (workFolderPrefix + juce::String::toHexString (juce::Random().nextInt64()));
        if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0700) == 0)
            work = candidate;
        else if (errno != EEXIST)
            break;
    }
    staging = work.getChildFile ("new");
    // The order matters: the work folder is locked before anything is staged in it, and the lock
    // is held as long as this object lives. The sweep reads a held lock as a running installation.
    if (work == juce::File() || ! workLock.lock (work, 0) || ! staging.createDirectory())
        startFailure = "Failed to create target folder: " + folder.getFullPathName() + ": " + systemReason();
}

PackFolderSink::~PackFolderSink()
{
    // A killed installation leaves its work folder as it is; one whose undo failed keeps its
    // journal and the kept files for the next sweep.
    if (stopped || work == juce::File() || PackInstallJournal::fileIn (work).exists())
        return;
    // Reached without a journal file, so no installed file depends on what the folder holds:
    // either nothing was swapped, or the swap was completed or undone.
    if (work.isDirectory() && ! work.isSymbolicLink())
        work.deleteRecursively (false);
}

// Walks upwards from `below` to the packs folder, which is itself not checked. For a target
// a/b/c.txt with `below` at a/b, it looks at a/b and then a. A link there would lead the swap's
// files to another place.
juce::String PackFolderSink::checkParents (const juce::File& below, const juce::File& target) const
{
    for (auto current = below; current != folder && current.isAChildOf (folder); current = current.getParentDirectory())
        if (current.isSymbolicLink())
            return "Parent directory leads through symlink for target file: " + target.getFullPathName();
    return {};
}

// Checks the place in the packs folder but creates the folder in staging only. The installed side
// gets it in the swap, from the path recorded here.
Norvex::String PackFolderSink::createFolder (const Norvex::String& path)
{
    if (startFailure.isNotEmpty())
        return fromJuce (startFailure);
    const auto target = folder.getChildFile (toJuce (path));
    if (const auto failure = checkParents (target, target); failure.isNotEmpty())
        return fromJuce (failure);
    if (target.isSymbolicLink() || (target.exists() && ! target.isDirectory()))
        return fromJuce ("Failed to create target folder: " + target.getFullPathName());
    const auto staged = staging.getChildFile (toJuce (path));
    if (! staged.createDirectory())
        return fromJuce ("Failed to create target folder: " + target.getFullPathName() + ": " + systemReason());
    folders.push_back (toJuce (path));
    return {};
}

Norvex::String PackFolderSink::writeFile (const Norvex::String& path, Norvex::ZipFile& archive,
                                          const PackArchiveStep& step)
{
    if (startFailure.isNotEmpty())
        return fromJuce (startFailure);
    if (const auto failure = stepFailure (PackInstallStep::extractEntry); failure.isNotEmpty())
    {
        // Marks the sink as killed: commit then refuses to go on, and the destructor leaves the
        // work folder behind as a real kill would.
        stopped = failure == PackInstallJournal::killed;
        return fromJuce (failure);
    }
    const auto target = folder.getChildFile (toJuce (path));
    const auto parent = target.getParentDirectory();
    if (const auto failure = checkParents (parent, target); failure.isNotEmpty())
        return fromJuce (failure);
    if (parent.isSymbolicLink() || (parent.exists() && ! parent.isDirectory()) || target.isDirectory())
        return fromJuce ("Failed to create target folder: " + parent.getFullPathName());

    // An archive may list a file without listing its folders, so the staged parents are made here.
    const auto staged = staging.getChildFile (toJuce (path));
    if (! staged.getParentDirectory().createDirectory())
        return fromJuce ("Failed to write to target file: " + target.getFullPathName() + ": " + systemReason());
    // An entry named twice: the later one wins, as it did when extracted in place.
    staged.deleteFile();

    const auto failedWrite = [&target] (const Norvex::Result& status)
    { return fromJuce ("Failed to write to target file: " + target.getFullPathName() + ": ") + status.getMessage(); };
    Norvex::FileOutputStream stream (Norvex::File (fromJuce (staged.getFullPathName())), 0);
    if (! stream.isOpen())
        return failedWrite (stream.getStatus());
    const auto extracted = archive.extractEntry (step.index, stream).wasOk();
    // Closing forces the bytes to disk: a swap the journal finishes after a power loss installs whole files.
    stream.close();
    // The stream's status holds the system's reason for a failed write ("No space left on
    // device"); an entry that could not be read leaves it clear.
    if (stream.getStatus().failed())
        return failedWrite (stream.getStatus());
    if (! extracted)
        return Norvex::String ("Failed to open the zip file for reading");
    // The step counts seconds and juce::Time milliseconds: 1700000000 becomes 1700000000000. It is
    // set after the stream is closed, since a later write would change the time again.
    staged.setLastModificationTime (juce::Time (step.modificationTime * 1000));
    const auto relative = toJuce (path);
    // Each path is listed once, so an entry named twice gives one staged file and one file in the
    // journal.
    if (std::find (files.begin(), files.end(), relative) == files.end())
        files.push_back (relative);
    return {};
}

// Only fills in the journal and changes nothing on disk. The checks made while staging are
// repeated because the packs folder may have changed since; commit holds its lock from here to the
// end of the swap.
juce::String PackFolderSink::planSwap (PackInstallJournal& journal) const
{
    std::set<juce::String> planned;
    // The folders missing between the packs folder and `target` (itself included), parents first.
    const auto planFolders = [&] (const juce::File& target) -> juce::String
    {
        std::vector<juce::File> missing;
        for (auto current = target; current != folder; current = current.getParentDirectory())
        {
            if (! current.isAChildOf (folder) || current.isSymbolicLink()
                || (current.exists() && ! current.isDirectory()))
                return "Failed to create target folder: " + current.getFullPathName();
            if (current.isDirectory())
                break;
            missing.push_back (current);
        }
        // Collected from the deepest up, hence reversed. With only a present and a/b/c wanted,
        // `missing` holds a/b/c, a/b and the journal gets a/b, a/b/c. `planned` keeps a folder
        // shared by several files from being listed twice.
        for (auto made = missing.rbegin(); made != missing.rend(); ++made)
            if (const auto relative = made->getRelativePathFrom (folder); planned.insert (relative).second)
                journal.createdFolders.push_back (relative);
        return {};
    };
    for (const auto& path : folders)
    {
        const auto target = folder.getChildFile (path);
        if (const auto linked = checkParents (target, target); linked.isNotEmpty())
            return linked;
        if (const auto failure = planFolders (target); failure.isNotEmpty())
            return failure;
    }
    for (const auto& path : files)
    {
        const auto target = folder.getChildFile (path);
        if (const auto linked = checkParents (target.getParentDirectory(), target); linked.isNotEmpty())
            return linked;
        if (const auto failure = planFolders (target.getParentDirectory()); failure.isNotEmpty())
            return failure;
        // No system call has failed here, so the reason is taken from EISDIR itself rather than
        // from errno.
        if (target.isDirectory() && ! target.isSymbolicLink())
            return "Failed to write to target file: " + target.getFullPathName() + ": "
                   + juce::String (std::strerror (EISDIR));
    }
    journal.files = files;
    return {};
}

// Called once all entries are staged. An empty result means that the new pack is in place, even if
// the clean-up after it failed and was only logged.
Norvex::String PackFolderSink::commit()
{
    if (startFailure.isNotEmpty())
        return fromJuce (startFailure);
    if (stopped)
        return PackInstallJournal::killed;
    FolderLock packsLock;
    if (! packsLock.lock (folder, packsLockWaitMs))
        return fromJuce (lockedFailure (folder));
    PackInstallJournal journal;
    // A refusal at this point needs no undo: no journal is written yet and no installed file has
    // moved.
    if (const auto failure = planSwap (journal); failure.isNotEmpty())
        return fromJuce (failure);

    auto failure = stepFailure (PackInstallStep::writeJournal);
    if (failure.isEmpty())
        failure = journal.write (work);
    if (failure.isEmpty())
        failure = journal.forward (folder, work);
    // Without a journal file the swap never began, and after a simulated kill everything must stay
    // as it lies; in both cases nothing is undone.
    if (failure.isNotEmpty() && failure != PackInstallJournal::killed && PackInstallJournal::fileIn (work).exists())
    {
        // Back to the installed files; the journal says so first, so a kill meanwhile is undone too.
        journal.rollingBack = true;
        auto undone = journal.write (work);
        if (undone.isEmpty())
            undone = journal.back (folder, work);
        if (undone.isEmpty())
            undone = stepFailure (PackInstallStep::finishSwap);
        // Once the undo is complete the journal has to go, otherwise the destructor would keep the
        // work folder. `failure` still holds the reason the swap failed, which is what the caller
        // gets; trouble with the undo is only logged.
        if (undone.isEmpty() && ! PackInstallJournal::fileIn (work).deleteFile())
            undone = "The installation's journal could not be removed: " + work.getFullPathName();
        if (undone == PackInstallJournal::killed)
            failure = undone;
        else if (undone.isNotEmpty())
            log (undone + " (the next installation tries again)");
    }
    if (failure == PackInstallJournal::killed)
        stopped = true;
    if (failure.isNotEmpty())
        return fromJuce (failure);

    // The new pack is whole: only now may the kept files go.
    failure = stepFailure (PackInstallStep::finishSwap);
    // The journal is deleted before the files it names. In the other order, a kill during the
    // clean-up would leave a journal whose files are partly gone.
    if (failure.isEmpty() && ! PackInstallJournal::fileIn (work).deleteFile())
        failure = "The installation's journal could not be removed: " + work.getFullPathName();
    if (failure.isEmpty())
        failure = removeWorkFolder (work);
    if (failure == PackInstallJournal::killed)
    {
        stopped = true;
        return fromJuce (failure);
    }
    // The pack is installed; what is left of the work folder goes with the next sweep.
    if (failure.isNotEmpty())
        log (failure);
    return {};
}

// Deletes entry by entry, so that a test can stop it between any two files, and ends at the first
// failure. Links are deleted as such and never entered.
juce::String PackFolderSink::removeWorkFolder (const juce::File& work)
{
    // Listed in full first, so that the deletions do not disturb the running iteration.
    std::vector<juce::File> entries;
    for (const auto& entry : juce::RangedDirectoryIterator (work, false, "*", juce::File::findFilesAndDirectories))
        entries.push_back (entry.getFile());
    for (const auto& entry : entries)
    {
        if (entry.isDirectory() && ! entry.isSymbolicLink())
        {
            if (const auto failure = removeWorkFolder (entry); failure.isNotEmpty())
                return failure;
            continue;
        }
        if (const auto failure = stepFailure (PackInstallStep::sweepEntry); failure.isNotEmpty())
            return failure;
        if (! entry.deleteFile())
            return "A pack installation's work file could not be deleted: " + entry.getFullPathName();
    }
    // A folder that is already gone (ENOENT) counts as deleted.
    if (::rmdir (work.getFullPathName().toRawUTF8()) != 0 && errno != ENOENT)
        return "A pack installation's work folder could not be deleted: " + work.getFullPathName();
    return {};
}

// Brings one abandoned installation to an end, forward if its journal allows and otherwise back,
// then deletes its work folder. The caller holds the locks of both folders. False comes with the
// reason in `failure`, and the work folder may then remain for another sweep.
bool PackFolderSink::settle (const juce::File& folder, const juce::File& work, juce::String& failure)
{
    PackInstallJournal journal;
    bool readable = false;
    if (PackInstallJournal::read (work, folder, journal, readable))
    {
        if (! readable)
        {
            failure = "A pack installation's journal cannot be read; its files stay: " + work.getFullPathName();
            return false;
        }
        bool finished = false;
        // A journal marked as rolling back is never taken forward: some installed files may
        // already be back in place.
        if (! journal.rollingBack && journal.canGoForward (folder, work))
        {
            failure = journal.forward (folder, work);
            if (failure == PackInstallJournal::killed)
                return false;
            finished = failure.isEmpty();
        }
        // Also reached when going forward was tried and failed. The new direction is written to
        // disk before the undo starts, so a kill during it is continued as an undo.
        if (! finished && ! journal.rollingBack)
        {
            // The new pack cannot be completed: the installed one comes back whole.
            journal.rollingBack = true;
            if (failure = journal.write (work); failure.isNotEmpty())
                return false;
        }
        if (! finished)
            if (failure = journal.back (folder, work); failure.isNotEmpty())
                return false;
        if (failure = stepFailure (PackInstallStep::finishSwap); failure.isNotEmpty())
            return false;
        if (! PackInstallJournal::fileIn (work).deleteFile())
        {
            failure = "A pack installation's journal could not be removed: " + work.getFullPathName();
            return false;
        }
    }
    else if (const auto kept = work.getChildFile ("previous"); kept.isDirectory())
    {
        // An earlier version's installation, killed in its swap, left no journal: the files it kept
        // aside go back to their places.
        PackInstallJournal undo;
        undo.keptFolder = kept.getFileName();
        for (const auto& entry : juce::RangedDirectoryIterator (kept, true, "*", juce::File::findFiles))
            undo.files.push_back (entry.getFile().getRelativePathFrom (kept));
        if (failure = undo.back (folder, work); failure.isNotEmpty())
            return false;
    }
    // With neither a journal nor kept files, the installation ended before its swap, and only
    // staged files are thrown away.
    failure = removeWorkFolder (work);
    return failure.isEmpty();
}

void PackFolderSink::removeLeftoverWorkFolders (const juce::File& folder)
{
    FolderLock packsLock;
    if (! packsLock.lock (folder, packsLockWaitMs))
        return log (lockedFailure (folder) + " (no leftovers were swept)");
    // Gathered before any is settled, since settling deletes folders from the directory being
    // listed.
    std::vector<juce::File> workFolders;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, juce::String (workFolderPrefix) + "*",
                                                            juce::File::findDirectories))
        if (! entry.getFile().isSymbolicLink())
            workFolders.push_back (entry.getFile());
    for (const auto& work : workFolders)
    {
        // Locked: its installation still runs.
        FolderLock workLock;
        // Does not wait: a running installation holds its work lock while it waits for the packs
        // lock in commit, so waiting here would block both.
        if (! workLock.lock (work, 0))
            continue;
        juce::String failure;
        if (settle (folder, work, failure))
            continue;
        // A simulated kill ends the whole sweep, as a real one would; any other failure is logged
        // and the remaining folders still get their turn.
        if (failure == PackInstallJournal::killed)
            return;
        log (failure);
    }
}
