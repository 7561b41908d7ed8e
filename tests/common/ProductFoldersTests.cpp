#include "common/ProductFolders.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (ProductFoldersTest, TheOnlineFilesLiveInTheUsersSharedDataFolder)
{
    const corvane::test::TempHome home;
    const juce::String root (home.path().string());
    const auto folder = ProductFolders::getSharedProductFolder().getFullPathName();
    EXPECT_TRUE (folder.startsWith (root)) << folder;
    EXPECT_TRUE (folder.endsWith ("/Tolvaris/Tolvaris Corvane")) << folder;
    EXPECT_EQ (ProductFolders::credentialFilePath(), folder + "/.qx");
    EXPECT_EQ (ProductFolders::databaseFilePath(), folder + "/.dbqx");
    EXPECT_EQ (ProductFolders::imageCacheFolder(), folder + "/img_cache");

    ::setenv ("NORVEX_SHARED_DATA_DIR", (root + "/machine").toRawUTF8(), 1);
    EXPECT_EQ (ProductFolders::credentialFilePath(), root + "/machine/Tolvaris/Tolvaris Corvane/.qx");
    ::unsetenv ("NORVEX_SHARED_DATA_DIR");

    EXPECT_EQ (ProductFolders::getUserDocumentsProductFolder().getFullPathName(),
               root + "/Documents/Tolvaris/Tolvaris Corvane");
}
