#pragma once

#include "framework/core/String.h"
#include "framework/core/ZipFile.h"

#include <cstdint>
#include <vector>

// How a downloaded pack archive is extracted: which entries become which folders and files below
// the packs folder, in archive order, and where the extraction must stop. The archive is outside
// data, so every name is checked again here, links are refused and the whole archive is bounded.

struct PackArchiveLimits
{
    int maximumEntries = 4096;
    uint64_t maximumTotalBytes = 1ull << 30; // uncompressed, all entries together
};

struct PackArchiveStep
{
    bool isFolder = false;
    uint32_t index = 0;           // the entry's central directory index
    Norvex::String path;          // '/'-separated, relative, every component a plain child name
    int64_t modificationTime = 0; // seconds since 1970
};

struct PackArchivePlan
{
    // The entries to extract, up to the first one that must not be.
    std::vector<PackArchiveStep> steps;
    // Why the extraction stops after the steps; empty when the whole archive is extracted.
    Norvex::String failure;
};

// Where extracted entries go. Each call returns a failure text, empty on success.
class PackArchiveSink
{
public:
    virtual ~PackArchiveSink() = default;
    virtual Norvex::String createFolder (const Norvex::String& path) = 0;
    virtual Norvex::String writeFile (const Norvex::String& path, Norvex::ZipFile& archive,
                                      const PackArchiveStep& step) = 0;
};

// Plans the extraction. Failures, at the entry where they stand: "Entry " + path + " is outside the
// target directory" (also for the names the zip reader left out), "Failed to create symbolic link: "
// + the link's text. An archive beyond the limits plans nothing and fails as a whole.
PackArchivePlan planPackArchive (Norvex::ZipFile& archive, const PackArchiveLimits& limits = {});

// Plans the archive and carries the steps out through the sink, stopping at the first failure;
// returns that failure's text, empty when everything was extracted.
Norvex::String extractPackArchive (Norvex::ZipFile& archive, PackArchiveSink& sink,
                                   const PackArchiveLimits& limits = {});
