#include "framework/core/MemoryFile.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
TEST (MemoryFile, ReadsTheBlockAndStopsAtItsEnd)
{
    const char bytes[] = { 'a', 'b', 'c', 'd', 'e' };
    FILE* file = Norvex::openMemoryFile (bytes, 5);
    ASSERT_NE (file, nullptr);
    char buffer[8] = {};
    EXPECT_EQ (std::fread (buffer, 1, 3, file), 3u);
    EXPECT_EQ (std::string (buffer, 3), "abc");
    EXPECT_EQ (std::fread (buffer, 1, 8, file), 2u);
    EXPECT_EQ (std::string (buffer, 2), "de");
    EXPECT_EQ (std::fread (buffer, 1, 1, file), 0u);
    EXPECT_EQ (std::fclose (file), 0);
}

TEST (MemoryFile, SeeksWithinTheBlockOnly)
{
    const char bytes[] = { 'a', 'b', 'c', 'd', 'e' };
    FILE* file = Norvex::openMemoryFile (bytes, 5);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (fseeko (file, 0, SEEK_END), 0);
    EXPECT_EQ (ftello (file), 5);
    EXPECT_EQ (fseeko (file, 5, SEEK_SET), 0);
    EXPECT_NE (fseeko (file, 6, SEEK_SET), 0);
    EXPECT_EQ (ftello (file), 5);
    EXPECT_EQ (fseeko (file, 2, SEEK_SET), 0);
    EXPECT_EQ (std::fgetc (file), 'c');
    EXPECT_EQ (fseeko (file, -100, SEEK_CUR), 0);
    EXPECT_EQ (ftello (file), 0);
    EXPECT_EQ (std::fgetc (file), 'a');
    EXPECT_NE (fseeko (file, 1, SEEK_END), 0);
    EXPECT_EQ (std::fputc ('x', file), EOF); // read-only
    std::fclose (file);
}

TEST (MemoryFile, EmptyBlockOpensAndNullDoesNot)
{
    const char bytes[1] = { 0 };
    FILE* file = Norvex::openMemoryFile (bytes, 0);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (std::fgetc (file), EOF);
    std::fclose (file);
    EXPECT_EQ (Norvex::openMemoryFile (nullptr, 4), nullptr);
}
} // namespace
