/*
 * Checks that blocks of bytes survive a trip through a file and that a failed write does no
 * damage. The fixture gives each test its own folder, so tests can count entries to detect stray
 * temporaries. Small helpers convert between strings, blocks and file contents, and the tests
 * compare the results as strings. The last test needs no folder, as it checks only the conversion
 * from text to a block.
 */
#include "gui/controls/BlockFileHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
using Block = Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>;

void fill (Block& block, const std::string& bytes)
{
    // The capacity is the exact byte count, because the tests read it back as the content's
    // length. An empty string allocates nothing to copy into, so the copy is skipped.
    block.allocate (static_cast<std::int64_t> (bytes.size()));
    if (! bytes.empty())
        std::memcpy (block.getData(), bytes.data(), bytes.size());
}

std::string bytesOf (const Block& block)
{
    // An empty block may hold a null pointer, which must not reach the string constructor.
    return block.getCapacity() == 0 ? std::string()
                                    : std::string (reinterpret_cast<const char*> (block.getData()),
                                                   static_cast<size_t> (block.getCapacity()));
}

std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}

mode_t permissionsOf (const juce::File& file)
{
    struct stat status
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &status);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so the result
    // compares directly with octal modes such as 0600.
    return status.st_mode & 07777;
}

class BlockFileHelpers : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        // TemporaryFile only supplies an unused name here; the test turns that path into a folder
        // and removes it with its contents afterwards.
        folder = folderName.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }
};
} // namespace

TEST_F (BlockFileHelpers, WritesReplaceTheWholeContent)
{
    const auto file = folder.getChildFile ("details.bin");
    // One block serves all passes, so each fill must also change the capacity left by the previous
    // one.
    Block block;
    // Longer, shorter (old tail gone), empty (file left empty), binary.
    for (const std::string& bytes : { std::string ("a longer first content"), std::string ("short"), std::string(),
                                      std::string ("\0\x01\xff\x7f", 4) })
    {
        fill (block, bytes);
        const auto result = writeBlockToFile (file, block);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (file.getSize(), static_cast<juce::int64> (bytes.size()));
        Block read;
        readFileToBlock (file, read);
        EXPECT_EQ (bytesOf (read), bytes);
        EXPECT_EQ (filesInFolder(), 1); // no temporary left behind
    }
}

TEST_F (BlockFileHelpers, NewFilesAreOwnerOnlyAndReplacedFilesKeepTheirBits)
{
    Block block;
    fill (block, "secret");
    const auto fresh = folder.getChildFile ("fresh.bin");
    ASSERT_TRUE (writeBlockToFile (fresh, block).wasOk());
    EXPECT_EQ (permissionsOf (fresh), 0600u);

    const auto shared = folder.getChildFile ("shared.bin");
    ASSERT_TRUE (shared.replaceWithText ("old"));
    ::chmod (shared.getFullPathName().toRawUTF8(), 0640);
    ASSERT_TRUE (writeBlockToFile (shared, block).wasOk());
    // The old file's 0640 must win over the 0600 that a new file gets, even though the content is
    // replaced.
    EXPECT_EQ (permissionsOf (shared), 0640u);
    EXPECT_EQ (contentOf (shared), "secret");
}

TEST_F (BlockFileHelpers, AMissingFolderFailsAndIsNotCreated)
{
    Block block;
    fill (block, "data");
    const auto missing = folder.getChildFile ("absent").getChildFile ("file.bin");
    const auto result = writeBlockToFile (missing, block);
    EXPECT_TRUE (result.failed());
    // The message is the system's own text for the error, unlike the fixed message with the path
    // that a failed write gives.
    EXPECT_EQ (result.getErrorMessage(), juce::String (std::strerror (ENOENT)));
    EXPECT_FALSE (missing.getParentDirectory().exists());
}

TEST_F (BlockFileHelpers, AFailedWriteKeepsTheOldContent)
{
    const auto file = folder.getChildFile ("kept.bin");
    ASSERT_TRUE (file.replaceWithText ("the old content"));
    Block block;
    // 4096 bytes exceed the 1024-byte limit set below, so the write cannot complete.
    fill (block, std::string (4096, 'x'));

    // A file-size limit makes the write itself fail, whoever runs the test.
    struct rlimit saved
    {
    };
    ::getrlimit (RLIMIT_FSIZE, &saved);
    // By default this signal ends the process. Ignoring it lets the write return an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    const auto result = writeBlockToFile (file, block);
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Error writing file: " + file.getFullPathName());
    EXPECT_EQ (contentOf (file), "the old content");
    EXPECT_EQ (filesInFolder(), 1);
}

TEST_F (BlockFileHelpers, ReadsSizeTheBlockToTheFile)
{
    Block block;
    fill (block, "a block longer than the file");
    const auto file = folder.getChildFile ("small.bin");
    ASSERT_TRUE (file.replaceWithText ("tiny"));
    readFileToBlock (file, block);
    // The 28-byte block must shrink to 4 bytes; a leftover tail would appear in this comparison.
    EXPECT_EQ (bytesOf (block), "tiny");

    // A missing file must also discard the "tiny" held from the previous read.
    readFileToBlock (folder.getChildFile ("missing.bin"), block);
    EXPECT_EQ (block.getCapacity(), 0);
    EXPECT_EQ (block.getData(), nullptr);
}

TEST (CopyStringToBlock, HoldsTheUtf8BytesWithoutTerminator)
{
    Block block;
    fill (block, "previous");
    copyStringToBlock (juce::String(), block);
    EXPECT_EQ (block.getCapacity(), 0);

    // Two, three and four bytes per character.
    const auto text = juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8");
    copyStringToBlock (text, block);
    // Three characters give 2 + 3 + 4 = 9 bytes, and a stored terminator would make it ten.
    EXPECT_EQ (bytesOf (block), std::string ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8"));
}
