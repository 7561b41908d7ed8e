/*
 * Turns a zip archive's entry list into an ordered list of folder and file steps, then carries
 * them out through a sink. Planning checks the entry count and the total stated size first, then
 * walks the entries, cleans each path and stops at the first one it must refuse. The steps
 * collected before that point stay in the plan beside the failure text, so extraction still
 * performs them and reports the failure last. File contents are left to the sink; planning itself
 * unpacks only a refused link's text.
 */
#include "presets/core/PackArchivePlan.h"

#include "framework/core/File.h"
#include "framework/core/MemoryOutputStream.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t unixFileTypeMask = 0170000;
constexpr uint32_t unixSymbolicLink = 0120000;
// Longer link texts are not read back for the message.
constexpr uint64_t maximumLinkTextBytes = 4096;

bool isSymbolicLink (const Norvex::ZipFile::Entry& entry)
{
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes. A link with mode
    // 0120777 masks to 0120000, while a regular file's 0100644 gives 0100000.
    return ((entry.externalAttributes >> 16) & unixFileTypeMask) == unixSymbolicLink;
}

Norvex::String outside (const std::string& path)
{
    return Norvex::String ("Entry ") + Norvex::String (path) + " is outside the target directory";
}

// The path with '\' read as '/', and its plain components joined again ("." and empty ones
// dropped). False when a component could leave the folder.
bool normalisePath (const std::string& path, std::string& normalised)
{
    normalised.clear();
    size_t start = 0;
    // `<=` admits one last round at the end of the text, where the component is empty and dropped:
    // "/a//b/" becomes "a/b".
    while (start <= path.size())
    {
        const auto end = std::min (path.find ('/', start), path.size());
        const auto component = path.substr (start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (Norvex::File::checkChildName (Norvex::String (component)).failed())
            return false;
        normalised += (normalised.empty() ? "" : "/") + component;
    }
    return true;
}

Norvex::String linkText (Norvex::ZipFile& archive, const Norvex::ZipFile::Entry& entry)
{
    // A link's content is its target path. An empty result only shortens the failure message; the
    // link is refused either way.
    if (entry.uncompressedSize > maximumLinkTextBytes)
        return {};
    Norvex::HeapBlock<unsigned char> block;
    Norvex::MemoryOutputStream stream (block);
    if (archive.extractEntry (entry.index, stream).failed())
        return {};
    return Norvex::String (reinterpret_cast<const char*> (block.getData()), static_cast<size_t> (stream.getPosition()));
}
} // namespace

PackArchivePlan planPackArchive (Norvex::ZipFile& archive, const PackArchiveLimits& limits)
{
    PackArchivePlan plan;
    const auto& entries = archive.getEntries();
    const auto& refused = archive.getRefusedEntries();
    if (static_cast<int64_t> (entries.size()) + static_cast<int64_t> (refused.size()) > limits.maximumEntries)
    {
        plan.failure = Norvex::String ("The archive holds more than ")
                       + Norvex::String (std::to_string (limits.maximumEntries)) + " entries";
        return plan;
    }
    uint64_t total = 0;
    for (int i = 0; i < entries.size(); ++i)
    {
        // Each size is capped at one above the limit, so a huge stated size still exceeds it but
        // cannot wrap the sum. With a limit of 100, sizes 60 and 2^63 add up to 60 + 101 = 161 and
        // fail.
        total += std::min<uint64_t> (entries[i]->uncompressedSize, limits.maximumTotalBytes + 1);
        if (total > limits.maximumTotalBytes)
        {
            plan.failure = "The archive's content is too large";
            return plan;
        }
    }

    // Listed and refused entries together, in central directory order.
    size_t nextRefused = 0;
    // The extra round past the last entry has a null `entry`, so that a refused entry standing
    // after all listed ones is still found. With 0, 1 and 3 listed and 2 refused, the steps for 0
    // and 1 are kept and the plan stops before 3.
    for (int i = 0; i <= entries.size(); ++i)
    {
        const auto* entry = i < entries.size() ? entries[i] : nullptr;
        if (nextRefused < refused.size() && (entry == nullptr || refused[nextRefused].index < entry->index))
        {
            auto path = refused[nextRefused].name;
            std::replace (path.begin(), path.end(), '\\', '/');
            plan.failure = outside (path);
            return plan;
        }
        if (entry == nullptr)
            break;

        auto path = entry->name.toStdString();
        std::replace (path.begin(), path.end(), '\\', '/');
        if (path.empty())
            continue;
        std::string normalised;
        if (! normalisePath (path, normalised))
        {
            plan.failure = outside (path);
            return plan;
        }
        // Taken from the uncleaned path, because normalisePath drops the trailing '/' that marks a
        // folder.
        const bool isFolder = path.back() == '/';
        if (! isFolder && isSymbolicLink (*entry))
        {
            plan.failure = Norvex::String ("Failed to create symbolic link: ") + linkText (archive, *entry);
            return plan;
        }
        if (normalised.empty())
        {
            if (isFolder)
                continue; // "./": the target folder itself
            plan.failure = outside (path);
            return plan;
        }
        plan.steps.push_back ({ isFolder, entry->index, Norvex::String (normalised), entry->modificationTime });
    }
    return plan;
}

Norvex::String extractPackArchive (Norvex::ZipFile& archive, PackArchiveSink& sink, const PackArchiveLimits& limits)
{
    const auto plan = planPackArchive (archive, limits);
    for (const auto& step : plan.steps)
    {
        const auto failure = step.isFolder ? sink.createFolder (step.path) : sink.writeFile (step.path, archive, step);
        if (! failure.isEmpty())
            return failure;
    }
    // Reached once every step succeeded; a sink failure has returned earlier and hides the planned
    // one.
    return plan.failure;
}
