#include "common/BlockFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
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
