/*
 * Carries a pack's files between three places (the packs folder, the work folder's "new" and its
 * kept folder) and stores the plan of that move as text. The plan holds no progress: forward() and
 * back() look at where each file is now and do only the moves still missing, so a repeated call
 * continues from there. write() and read() mirror each other in line order and escaping, and
 * read() refuses a text it can't fully accept. Each rename or link of the swap first passes
 * through at(), where a test can stop it or make it fail. FolderLock supplies the lock under which
 * such a swap runs.
 */
#include "presets/PackInstallJournal.h"

#include "framework/core/File.h"
#include "framework/juce_ext/JuceText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using Norvex::juce_ext::fromJuce;

const char* const journalHeader = "corvane pack install 1";
// Atomic because the thread that sets the kill point need not be the one that runs the steps.
std::atomic<PackInstallJournal::KillPoint> killPoint { nullptr };
std::atomic<int> stepCount { 0 };

juce::String errnoText()
{
    // Reads errno as the last failed call left it, so it has to be called before anything else
    // that may set errno.
    return juce::String (std::strerror (errno));
}

bool entryExists (const juce::File& file)
{
    struct stat info
    {
    };
    // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
    // present. An entry that can't be examined counts as absent.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// A step's kill point, then the step itself: empty on success, else why (killed included).
template <typename Step>
juce::String stepAt (PackInstallStep step, Step&& run)
{
    switch (PackInstallJournal::at (step))
    {
        case PackInstallAction::kill: return PackInstallJournal::killed;
        case PackInstallAction::fail: return "Refused at a test's kill point";
        case PackInstallAction::proceed: break;
    }
    return run();
}

juce::String renameEntry (const juce::File& from, const juce::File& to)
{
    // rename replaces an existing target in one step, so a reader finds the old file or the new
    // one under that name. Both paths must be on one file system.
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return {};
    return errnoText();
}

// The installed entry is kept under a second name; where hard links are not supported it moves.
juce::String keepAside (const juce::File& installed, const juce::File& kept)
{
    // Flag 0 links a symbolic link itself instead of the file it points to.
    if (::linkat (AT_FDCWD, installed.getFullPathName().toRawUTF8(), AT_FDCWD, kept.getFullPathName().toRawUTF8(), 0)
        == 0)
        return {};
    // These errors end the step with the installed file untouched. EEXIST above all must not fall
    // through: the rename below would overwrite the copy already kept. Other errors are taken to
    // mean that links don't work here.
    if (errno == EEXIST || errno == ENOENT || errno == ENOSPC || errno == EACCES || errno == EROFS)
        return errnoText();
    return renameEntry (installed, kept);
}

juce::String escape (const juce::String& path)
{
    // "%" is escaped first, or the signs added for line breaks would be escaped again. Each path
    // thus stays on one journal line: a name holding the literal text "%0A" becomes "%250A", a
    // real line feed "%0A".
    return path.replace ("%", "%25").replace ("\n", "%0A").replace ("\r", "%0D");
}

juce::String unescape (const juce::String& text)
{
    // The reverse order of escape(): "%250A" holds no "%0A", so it passes the first two
    // replacements and ends as the literal "%0A". With "%25" replaced first it would turn into a
    // line feed.
    return text.replace ("%0D", "\r").replace ("%0A", "\n").replace ("%25", "%");
}

// A journal's path: relative, every component a plain name, leading to a place inside the folder.
bool isInside (const juce::String& path, const juce::File& folder)
{
    // Paths like "/a", "a//b" and "a/../b" are refused by their text. The last check compares full
    // paths and catches one that getChildFile takes as absolute, such as a name starting with "~".
    // No symbolic link is resolved here.
    if (path.isEmpty() || path.startsWithChar ('/'))
        return false;
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return folder.getChildFile (path).isAChildOf (folder);
}

juce::String failureFor (const juce::File& target, const juce::String& reason)
{
    return "Failed to write to target file: " + target.getFullPathName() + ": " + reason;
}
} // namespace

// Recognised by comparing text, so each caller hands it on unchanged instead of wrapping it in a
// longer message.
const char* const PackInstallJournal::killed = "Stopped at a test's kill point";

//==============================================================================
FolderLock::~FolderLock()
{
    release();
}

bool FolderLock::lock (const juce::File& folder, int timeoutMs)
{
    // A lock already held is given up first, even when the new attempt then fails.
    release();
    const auto started = juce::Time::getMillisecondCounter();
    for (;;)
    {
        // The folder is opened afresh on each attempt. O_CLOEXEC keeps a program started meanwhile
        // from inheriting the descriptor, which would hold the lock beyond release of this
        // process.
        const int opened =
            ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0)
            return false;
        // Non-blocking, so that the loop and not the kernel decides how long to wait.
        if (::flock (opened, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = opened;
            return true;
        }
        ::close (opened);
        // The unsigned subtraction survives the counter's wrap: started at 4294967290 and now at
        // 10 gives 16 ms. With a timeout of 0 the first refusal already returns.
        if (static_cast<int> (juce::Time::getMillisecondCounter() - started) >= timeoutMs)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

void FolderLock::release()
{
    if (descriptor < 0)
        return;
    ::flock (descriptor, LOCK_UN);
    ::close (descriptor);
    // Makes isLocked() false and a second release() harmless, as when the destructor follows an
    // explicit call.
    descriptor = -1;
}

//==============================================================================
void PackInstallJournal::setKillPointForTesting (KillPoint function)
{
    // Reset before the function is stored, so a new kill point doesn't begin with the previous
    // one's count.
    stepCount.store (0);
    killPoint.store (function);
}

PackInstallAction PackInstallJournal::at (PackInstallStep step)
{
    const auto function = killPoint.load();
    return function != nullptr ? function (step, stepCount.fetch_add (1)) : PackInstallAction::proceed;
}

juce::String PackInstallJournal::write (const juce::File& work) const
{
    // One update may read: the header, "forward", "folder Bass", "file Bass/a.txt", each on its
    // own line. keptFolder isn't written, so a journal read back uses the default.
    juce::String text (journalHeader);
    text << "\n" << (rollingBack ? "back" : "forward") << "\n";
    for (const auto& folder : createdFolders)
        text << "folder " << escape (folder) << "\n";
    for (const auto& file : files)
        text << "file " << escape (file) << "\n";
    const Norvex::File journal (fromJuce (fileIn (work).getFullPathName()));
    if (const auto written = journal.replaceWithText (fromJuce (text)); written.failed())
        return Norvex::juce_ext::toJuce (written.getMessage());
    return {};
}

bool PackInstallJournal::read (const juce::File& work, const juce::File& folder, PackInstallJournal& journal,
                               bool& readable)
{
    // Three outcomes: false for no journal, true with readable false for a refused one, true with
    // both for a usable one. After a refusal the journal may be partly filled, so callers must
    // check readable before using it.
    readable = false;
    const auto file = fileIn (work);
    if (! entryExists (file))
        return false;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    if (lines.size() < 2 || lines[0] != journalHeader || (lines[1] != "forward" && lines[1] != "back"))
        return true;
    journal = {};
    journal.rollingBack = lines[1] == "back";
    for (int i = 2; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        if (line.isEmpty())
            continue;
        const bool isFolder = line.startsWith ("folder ");
        if (! isFolder && ! line.startsWith ("file "))
            return true;
        // Cuts at the first space only, so "file My Pack/a.txt" gives "My Pack/a.txt".
        const auto path = unescape (line.fromFirstOccurrenceOf (" ", false, false));
        // One bad path refuses the whole journal; skipping just that entry would leave a swap half
        // described.
        if (! isInside (path, folder))
            return true;
        (isFolder ? journal.createdFolders : journal.files).push_back (path);
    }
    readable = true;
    return true;
}

bool PackInstallJournal::canGoForward (const juce::File& folder, const juce::File& work) const
{
    const auto staging = work.getChildFile ("new");
    // A file gone from "new" counts as moved in when its target exists. One found in neither place
    // can't be supplied any more, so the swap has to go back.
    for (const auto& path : files)
        if (! entryExists (staging.getChildFile (path)) && ! entryExists (folder.getChildFile (path)))
            return false;
    return true;
}

juce::String PackInstallJournal::forward (const juce::File& folder, const juce::File& work) const
{
    const auto staging = work.getChildFile ("new");
    const auto kept = work.getChildFile (keptFolder);
    for (const auto& path : createdFolders)
        if (const auto target = folder.getChildFile (path); ! target.isDirectory())
            if (! target.createDirectory())
                return "Failed to create target folder: " + target.getFullPathName();
    for (const auto& path : files)
    {
        const auto staged = staging.getChildFile (path);
        if (! entryExists (staged))
            continue; // already in place
        const auto target = folder.getChildFile (path);
        const auto aside = kept.getChildFile (path);
        // A target that doesn't exist has nothing to keep. An existing kept entry comes from an
        // earlier, interrupted run and must stay: it is the old file that back() needs.
        if (entryExists (target) && ! entryExists (aside))
        {
            if (! aside.getParentDirectory().createDirectory())
                return failureFor (target, errnoText());
            if (const auto failure = stepAt (PackInstallStep::moveAside, [&] { return keepAside (target, aside); });
                failure.isNotEmpty())
                return failure == killed ? failure : failureFor (target, failure);
        }
        // Where the old file was kept by a hard link, this replaces only the installed name; the
        // kept name still leads to the old contents.
        if (const auto failure = stepAt (PackInstallStep::moveIn, [&] { return renameEntry (staged, target); });
            failure.isNotEmpty())
            return failure == killed ? failure : failureFor (target, failure);
    }
    return {};
}

juce::String PackInstallJournal::back (const juce::File& folder, const juce::File& work) const
{
    const auto staging = work.getChildFile ("new");
    const auto kept = work.getChildFile (keptFolder);
    juce::String firstFailure;
    for (auto path = files.rbegin(); path != files.rend(); ++path)
    {
        const auto staged = staging.getChildFile (*path);
        const auto target = folder.getChildFile (*path);
        const auto aside = kept.getChildFile (*path);
        // A new file in place goes back first, so that the kept one never lands on it.
        const auto failure = stepAt (PackInstallStep::moveBack,
                                     [&]
                                     {
                                         // A missing staged file means the target is the new one.
                                         // If the staged file is still there, the target is the
                                         // old file or absent and must not be moved.
                                         if (! entryExists (staged) && entryExists (target))
                                         {
                                             if (! staged.getParentDirectory().createDirectory())
                                                 return errnoText();
                                             if (const auto reason = renameEntry (target, staged); reason.isNotEmpty())
                                                 return reason;
                                         }
                                         // No kept entry means there is nothing to put back. If
                                         // the kept entry and the target are still two links to
                                         // one file, rename succeeds without doing anything and
                                         // the kept name stays in the work folder.
                                         return entryExists (aside) ? renameEntry (aside, target) : juce::String();
                                     });
        if (failure == killed)
            return failure;
        // The loop goes on after a failure, so that the other files are still restored; only the
        // first reason is reported.
        if (failure.isNotEmpty() && firstFailure.isEmpty())
            firstFailure = "A replaced pack file could not be put back: " + target.getFullPathName() + ": " + failure;
    }
    // Only the folders the swap made, and only while empty (a directory's deleteFile is rmdir).
    for (auto made = createdFolders.rbegin(); made != createdFolders.rend(); ++made)
        folder.getChildFile (*made).deleteFile();
    return firstFailure;
}
