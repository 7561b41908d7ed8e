#include "presets/PackFolderSink.h"

#include "framework/core/FileOutputStream.h"
#include "framework/core/Log.h"
#include "framework/juce_ext/JuceText.h"
#include "presets/LeftoverFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

const char* const workFolderPrefix = ".corvane-pack-install-";

juce::String systemReason()
{
    return juce::String (std::strerror (errno));
}

// A rename that says why it failed (the same file system: no data is copied, no space is needed).
juce::String moveFile (const juce::File& from, const juce::File& to)
{
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return {};
    return systemReason();
}
} // namespace

PackFolderSink::PackFolderSink (const juce::File& folderToUse) : folder (folderToUse)
{
    work = folder.getNonexistentChildFile (workFolderPrefix + juce::String::toHexString (juce::Random().nextInt64()),
                                           "", false);
    staging = work.getChildFile ("new");
    previous = work.getChildFile ("previous");
}

PackFolderSink::~PackFolderSink()
{
    if (work.isDirectory() && ! work.isSymbolicLink())
        work.deleteRecursively (false);
}

juce::String PackFolderSink::checkParents (const juce::File& below, const juce::File& target) const
{
    for (auto current = below; current != folder && current.isAChildOf (folder); current = current.getParentDirectory())
        if (current.isSymbolicLink())
            return "Parent directory leads through symlink for target file: " + target.getFullPathName();
    return {};
}

Norvex::String PackFolderSink::createFolder (const Norvex::String& path)
{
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
    const auto target = folder.getChildFile (toJuce (path));
    const auto parent = target.getParentDirectory();
    if (const auto failure = checkParents (parent, target); failure.isNotEmpty())
        return fromJuce (failure);
    if (parent.isSymbolicLink() || (parent.exists() && ! parent.isDirectory()) || target.isDirectory())
        return fromJuce ("Failed to create target folder: " + parent.getFullPathName());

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
    stream.close();
    // The stream's status holds the system's reason for a failed write ("No space left on
    // device"); an entry that could not be read leaves it clear.
    if (stream.getStatus().failed())
        return failedWrite (stream.getStatus());
    if (! extracted)
        return Norvex::String ("Failed to open the zip file for reading");
    staged.setLastModificationTime (juce::Time (step.modificationTime * 1000));
    files.push_back (toJuce (path));
    return {};
}

juce::String PackFolderSink::createInstalledFolder (const juce::File& target)
{
    if (target.isDirectory())
        return {};
    if (target == folder || ! target.isAChildOf (folder))
        return "Failed to create target folder: " + target.getFullPathName();
    if (const auto failure = createInstalledFolder (target.getParentDirectory()); failure.isNotEmpty())
        return failure;
    if (target.isSymbolicLink() || target.exists() || ! target.createDirectory())
        return "Failed to create target folder: " + target.getFullPathName();
    createdFolders.push_back (target);
    return {};
}

Norvex::String PackFolderSink::commit()
{
    juce::String failure;
    for (const auto& path : folders)
        if (failure.isEmpty())
        {
            const auto target = folder.getChildFile (path);
            if (const auto linked = checkParents (target, target); linked.isNotEmpty())
                failure = linked;
            else
                failure = createInstalledFolder (target);
        }
    for (const auto& path : files)
    {
        if (failure.isNotEmpty())
            break;
        Placed step { folder.getChildFile (path), staging.getChildFile (path), {} };
        if (const auto linked = checkParents (step.target.getParentDirectory(), step.target); linked.isNotEmpty())
        {
            failure = linked;
            break;
        }
        if (const auto made = createInstalledFolder (step.target.getParentDirectory()); made.isNotEmpty())
        {
            failure = made;
            break;
        }
        // The installed file (or a link in its place) goes aside first; the entry never writes
        // through a link.
        if (step.target.exists() || step.target.isSymbolicLink())
        {
            const auto aside = previous.getChildFile (path);
            if (! aside.getParentDirectory().createDirectory())
            {
                failure = "Failed to write to target file: " + step.target.getFullPathName() + ": " + systemReason();
                break;
            }
            if (const auto reason = moveFile (step.target, aside); reason.isNotEmpty())
            {
                failure = "Failed to write to target file: " + step.target.getFullPathName() + ": " + reason;
                break;
            }
            step.previous = aside;
        }
        if (const auto reason = moveFile (step.staged, step.target); reason.isNotEmpty())
        {
            placed.push_back (step); // its previous file comes back with the others
            failure = "Failed to write to target file: " + step.target.getFullPathName() + ": " + reason;
            break;
        }
        placed.push_back (step);
    }
    if (failure.isNotEmpty())
    {
        undo();
        return fromJuce (failure);
    }
    placed.clear();
    createdFolders.clear();
    return {};
}

void PackFolderSink::undo()
{
    for (auto step = placed.rbegin(); step != placed.rend(); ++step)
    {
        if (step->target.existsAsFile() && ! step->staged.exists())
            moveFile (step->target, step->staged);
        if (step->previous != juce::File() && moveFile (step->previous, step->target).isNotEmpty())
            Norvex::writeLogLine (
                fromJuce ("A replaced pack file could not be put back: " + step->target.getFullPathName()));
    }
    placed.clear();
    // Only the folders this commit made, and only while empty (a directory's deleteFile is rmdir).
    for (auto created = createdFolders.rbegin(); created != createdFolders.rend(); ++created)
        created->deleteFile();
    createdFolders.clear();
}

void PackFolderSink::removeLeftoverWorkFolders (const juce::File& folder)
{
    removeLeftovers (folder, juce::String (workFolderPrefix) + "*", juce::File::findDirectories);
}
