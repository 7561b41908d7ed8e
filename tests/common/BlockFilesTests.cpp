#include "common/BlockFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using corvane::test::TempHome;

namespace
{
std::string blockText (const Norvex::HeapBlock<unsigned char>& block)
{
    return std::string (reinterpret_cast<const char*> (block.getData()), static_cast<size_t> (block.getCapacity()));
}
} // namespace

TEST (BlockFilesTest, WritingReplacesTheWholeFileReadableByTheOwnerOnly)
{
    const TempHome home;
    const juce::File file (juce::String (home.path().string()) + "/creds");
    corvane::test::writeFileBytes (home.path() / "creds", "a much longer old content");

    Norvex::HeapBlock<unsigned char> block;
    copyStringToBlock (juce::String::fromUTF8 ("n\xc3\xa9w"), block);
    EXPECT_EQ (block.getCapacity(), 4);
    ASSERT_TRUE (writeBlockToFile (file, block).wasOk());
    EXPECT_EQ (corvane::test::readFileBytes (home.path() / "creds"), "n\xc3\xa9w");

    struct stat status
    {
    };
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
        << "no temporary file is left behind";

    Norvex::HeapBlock<unsigned char> empty;
    ASSERT_TRUE (writeBlockToFile (file, empty).wasOk());
    EXPECT_EQ (file.getSize(), 0);
}

TEST (BlockFilesTest, AMissingFolderFailsAndCreatesNothing)
{
    const TempHome home;
    const juce::File file (juce::String (home.path().string()) + "/missing/creds");
    Norvex::HeapBlock<unsigned char> block;
    copyStringToBlock ("x", block);
    EXPECT_TRUE (writeBlockToFile (file, block).failed());
    EXPECT_FALSE (file.getParentDirectory().exists());
}

TEST (BlockFilesTest, ReadingGivesTheFileOrNothing)
{
    const TempHome home;
    corvane::test::writeFileBytes (home.path() / "data", std::string ("a\0b", 3));
    Norvex::HeapBlock<unsigned char> block;
    block.allocate (64);
    readFileToBlock (juce::File (juce::String ((home.path() / "data").string())), block);
    EXPECT_EQ (blockText (block), std::string ("a\0b", 3));

    readFileToBlock (juce::File (juce::String ((home.path() / "none").string())), block);
    EXPECT_EQ (block.getCapacity(), 0);
}

namespace
{
std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}

void fill (Norvex::HeapBlock<unsigned char>& block, const std::string& bytes)
{
    block.allocate (static_cast<std::int64_t> (bytes.size()));
    if (! bytes.empty())
        std::memcpy (block.getData(), bytes.data(), bytes.size());
}

int filesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}
} // namespace

TEST (BlockFilesTest, EachWriteLeavesExactlyTheNewBytes)
{
    const TempHome home;
    const juce::File folder (juce::String (home.path().string()));
    const auto file = folder.getChildFile ("details.bin");
    Norvex::HeapBlock<unsigned char> block;
    // Longer, shorter (old tail gone), empty (file left empty), binary.
    for (const std::string& bytes : { std::string ("a longer first content"), std::string ("short"), std::string(),
                                      std::string ("\0\x01\xff\x7f", 4) })
    {
        fill (block, bytes);
        const auto result = writeBlockToFile (file, block);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        Norvex::HeapBlock<unsigned char> read;
        readFileToBlock (file, read);
        EXPECT_EQ (blockText (read), bytes);
        EXPECT_EQ (filesIn (folder), 1); // no temporary left behind
    }
}

TEST (BlockFilesTest, FailuresSayWhyAndKeepTheOldContent)
{
    const TempHome home;
    const juce::File folder (juce::String (home.path().string()));
    Norvex::HeapBlock<unsigned char> block;
    fill (block, std::string (4096, 'x'));

    const auto missing = folder.getChildFile ("absent").getChildFile ("file.bin");
    EXPECT_EQ (writeBlockToFile (missing, block).getErrorMessage(), juce::String (std::strerror (ENOENT)));

    const auto file = folder.getChildFile ("kept.bin");
    ASSERT_TRUE (file.replaceWithText ("the old content"));
    // A file-size limit makes the write itself fail, whoever runs the test.
    struct rlimit saved
    {
    };
    ::getrlimit (RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    const auto result = writeBlockToFile (file, block);
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Error writing file: " + file.getFullPathName());
    EXPECT_EQ (contentOf (file), "the old content");
    EXPECT_EQ (filesIn (folder), 1);
}

TEST (BlockFilesTest, CopiesTheUtf8BytesWithoutTerminator)
{
    Norvex::HeapBlock<unsigned char> block;
    fill (block, "previous");
    copyStringToBlock (juce::String(), block);
    EXPECT_EQ (block.getCapacity(), 0);

    // Two, three and four bytes per character.
    copyStringToBlock (juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8"), block);
    EXPECT_EQ (blockText (block), std::string ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8"));
}
