/*
 * Checks how a pack archive is turned into a list of extraction steps and how those steps are then
 * carried out. Zip archives are built in memory from short entry lists, planned, and the plan is
 * flattened to one line of text, so a table row can state steps and failure together. The
 * extraction test swaps the file system for a sink that records each call and can fail at a chosen
 * path. Steps and failure are not exclusive: a plan keeps the steps that came before the entry it
 * refused.
 */
#include "presets/core/PackArchivePlan.h"
#include "support/ZipWriter.h"

#include "framework/core/MemoryOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::test::ZipWriter;

namespace
{
// In a zip entry made on Unix the upper 16 bits of the external attributes hold the file mode.
// Octal 0120000 is the file type of a symbolic link and 0777 its permissions, hence the shift by
// 16.
constexpr uint32_t symbolicLinkAttributes = 0120777u << 16;

struct Named
{
    std::string name;
    std::string content = "x";
    uint32_t externalAttributes = 0;
};

// Adds the entries in the order given. The tests depend on that order, because what stands before
// a refused entry is planned and what stands after it is not.
std::string archiveOf (const std::vector<Named>& entries)
{
    ZipWriter writer;
    for (const auto& entry : entries)
    {
        ZipWriter::Options options;
        options.externalAttributes = entry.externalAttributes;
        writer.add (entry.name, entry.content, options);
    }
    return writer.finish();
}

// What a plan does, as text: "+path" for a file, "+path/" for a folder, then "!failure".
std::string describe (const PackArchivePlan& plan)
{
    std::string text;
    // Every step ends in a space, so a plan without a failure ends in one too, and the expected
    // strings must carry it.
    for (const auto& step : plan.steps)
        text.append ("+").append (step.path.toStdString()).append (step.isFolder ? "/ " : " ");
    if (! plan.failure.isEmpty())
        text.append ("!").append (plan.failure.toStdString());
    return text;
}

// Records what reaches it; fails when told to at one path.
class RecordingSink : public PackArchiveSink
{
public:
    Norvex::String createFolder (const Norvex::String& path) override
    {
        // The path is recorded before the failure is returned, so the path that failed is still
        // the last item in the list.
        written.push_back (path.toStdString().append ("/"));
        return failAt == path.toStdString() ? Norvex::String ("no folder") : Norvex::String();
    }

    Norvex::String writeFile (const Norvex::String& path, Norvex::ZipFile& archive,
                              const PackArchiveStep& step) override
    {
        Norvex::HeapBlock<unsigned char> block;
        Norvex::MemoryOutputStream stream (block);
        // Extracting inside the sink proves that the step's index leads to the right entry of the
        // archive, not just that the path is right.
        EXPECT_TRUE (archive.extractEntry (step.index, stream).wasOk());
        // The block is raw bytes without a terminating zero, so the stream position after
        // extraction serves as the length.
        written.push_back (path.toStdString().append ("=").append (reinterpret_cast<const char*> (block.getData()),
                                                                   static_cast<size_t> (stream.getPosition())));
        return failAt == path.toStdString() ? Norvex::String ("no file") : Norvex::String();
    }

    std::string failAt;
    std::vector<std::string> written;
};
} // namespace

TEST (PackArchivePlan, EntriesBecomePlainPathsUpToTheFirstRefusal)
{
    struct Case
    {
        std::vector<Named> entries;
        std::string plan;
    };
    // Backslashes become slashes before the check, as the message for a\..\..\evil.cvt shows. "./"
    // and doubled slashes vanish, and an entry with nothing left, such as "./" or "", gives no
    // step and no failure. Where B.cvt follows a refused entry, its absence shows that planning
    // stops there instead of skipping.
    const Case cases[] = {
        { { { "A.cvt" }, { "A.cvi" } }, "+A.cvt +A.cvi " },
        { { { "covers/" }, { "covers\\A.cvpn" }, { "./B.cvt" }, { "x//y.cvt" } },
          "+covers/ +covers/A.cvpn +B.cvt +x/y.cvt " },
        { { { "./" }, { "" } }, "" },
        { { { "A.cvt" }, { "../evil.cvt" }, { "B.cvt" } },
          "+A.cvt !Entry ../evil.cvt is outside the target directory" },
        { { { "a\\..\\..\\evil.cvt" } }, "!Entry a/../../evil.cvt is outside the target directory" },
        { { { "/etc/passwd" } }, "!Entry /etc/passwd is outside the target directory" },
        { { { "~/x.cvt" } }, "!Entry ~/x.cvt is outside the target directory" },
        { { { "A.cvt" }, { "link", "/etc/passwd", symbolicLinkAttributes }, { "B.cvt" } },
          "+A.cvt !Failed to create symbolic link: /etc/passwd" },
        // A folder entry with link bits is a folder: only files can be links.
        { { { "dir/", "", symbolicLinkAttributes } }, "+dir/ " },
    };
    for (const auto& c : cases)
    {
        // Kept in a variable of its own because the archive is handed a pointer to these bytes and
        // must not outlive them.
        const auto bytes = archiveOf (c.entries);
        Norvex::ZipFile archive (bytes.data(), static_cast<int64_t> (bytes.size()));
        EXPECT_EQ (describe (planPackArchive (archive)), c.plan) << c.entries.front().name;
    }
}

// Both limits are inclusive. The contents are 600 + 400 = 1000 bytes in 2 entries, so limits of 2
// and 1000 pass, while 1 entry or 999 bytes is refused. A breach leaves no steps at all, unlike a
// refused path.
TEST (PackArchivePlan, ArchivesBeyondTheLimitsPlanNothing)
{
    const auto bytes = archiveOf ({ { "A.cvt", std::string (600, 'a') }, { "B.cvt", std::string (400, 'b') } });
    Norvex::ZipFile archive (bytes.data(), static_cast<int64_t> (bytes.size()));

    struct Case
    {
        int entries;
        uint64_t bytes;
        std::string plan;
    };
    for (const auto& c :
         { Case { 2, 1000, "+A.cvt +B.cvt " }, Case { 1, 1000, "!The archive holds more than 1 entries" },
           Case { 2, 999, "!The archive's content is too large" } })
        EXPECT_EQ (describe (planPackArchive (archive, { c.entries, c.bytes })), c.plan) << c.entries << " " << c.bytes;

    // Entries the zip reader refused count too.
    const auto withRefused = archiveOf ({ { "A.cvt" }, { "../B.cvt" } });
    Norvex::ZipFile refused (withRefused.data(), static_cast<int64_t> (withRefused.size()));
    // One good entry and one refused entry make 2, which is over the limit of 1. The limit is
    // reported in place of the path, so the count is judged first.
    EXPECT_EQ (describe (planPackArchive (refused, { 1, 1000 })), "!The archive holds more than 1 entries");
}

TEST (PackArchivePlan, ExtractionStopsAtTheFirstFailure)
{
    const auto bytes = archiveOf ({ { "d/" }, { "d/A.cvt", "pack" }, { "B.cvt", "other" }, { "../C.cvt" } });
    struct Case
    {
        std::string failAt;
        std::vector<std::string> written;
        std::string failure;
    };
    // The first row runs all steps and then reports the failure the plan itself ended with. In the
    // other rows the sink's own message comes back and nothing later is written: failing at "d"
    // leaves one record, failing at "d/A.cvt" leaves two.
    const Case cases[] = {
        { "", { "d/", "d/A.cvt=pack", "B.cvt=other" }, "Entry ../C.cvt is outside the target directory" },
        { "d", { "d/" }, "no folder" },
        { "d/A.cvt", { "d/", "d/A.cvt=pack" }, "no file" },
    };
    for (const auto& c : cases)
    {
        Norvex::ZipFile archive (bytes.data(), static_cast<int64_t> (bytes.size()));
        RecordingSink sink;
        sink.failAt = c.failAt;
        EXPECT_EQ (extractPackArchive (archive, sink).toStdString(), c.failure) << c.failAt;
        EXPECT_EQ (sink.written, c.written) << c.failAt;
    }
}
