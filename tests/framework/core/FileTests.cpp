/*
 * Checks how File expands text into full paths, refuses child names that leave their folder, and
 * creates, lists and replaces files on disk. Tests that write to the disk build a TempHome first
 * and compose their paths below it with homeText, then compare the outcome as plain strings
 * through pathOf, listNames and readFileBytes. The rename hook, the common data folder and the
 * environment variables are shared by the whole process, so a test that changes one puts it back
 * before the next test runs.
 */
#include "framework/core/File.h"
#include "framework/core/FileInputStream.h"
#include "framework/core/NewFileNames.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::TempHome;
using corvane::test::writeFileBytes;

namespace
{
std::string pathOf (const File& file)
{
    return file.getFullPathName().toStdString();
}

std::string homeText (const TempHome& home)
{
    return home.path().string();
}

// Walks the folder until next() returns a null File, which marks the end. Directory order is up to
// the file system, so the names are sorted to make comparisons repeatable. The "." and ".."
// entries are kept, which is why the expected lists contain them.
std::vector<std::string> listNames (const File& folder)
{
    std::vector<std::string> names;
    DirectoryIterator iterator (folder);
    for (File entry = iterator.next(); ! entry.isNull(); entry = iterator.next())
        names.push_back (entry.getFileName (true).toStdString());
    std::sort (names.begin(), names.end());
    return names;
}

// Has the signature of rename() and fails the way it does, with -1 and errno set. Installed as the
// rename hook, it makes a replacement fail at its last step, when the new content has been
// prepared but has not yet taken the target's name.
int failingRename (const char*, const char*)
{
    errno = EIO;
    return -1;
}
} // namespace

TEST (FileTests, PathVariablesAndHomeTable)
{
    TempHome home;
    const std::string h = homeText (home);
    char cwdBuffer[4096] = {};
    ASSERT_NE (::getcwd (cwdBuffer, sizeof cwdBuffer), nullptr);
    const std::string cwd = cwdBuffer;
    struct Case
    {
        const char* text;
        std::string expected;
    };
    // An unknown variable expands to nothing and names are case-sensitive, so "${foo}/x" and
    // "${DOCUMENTS}/x" both become "/x". A "${" without its closing brace is ordinary text, hence
    // a relative path below the working directory. Trailing slashes go, except for the root
    // itself, while "." and ".." inside a path stay unresolved. A "~name" with no such account is
    // left exactly as written and is not even made absolute.
    const Case cases[] = {
        { "${documents}/X/Banks", h + "/Documents/X/Banks" },
        { "${home}", h },
        { "${user_application_data}/Tolvaris", h + "/.local/share/Tolvaris" },
        { "${common_application_data}/Tolvaris", h + "/.local/share/norvex-common/Tolvaris" },
        { "${DOCUMENTS}/x", "/x" },
        { "${foo}/x", "/x" },
        { "${documents", cwd + "/${documents" },
        { "~", h },
        { "~/", h },
        { "~/a/b", h + "/a/b" },
        { "/", "/" },
        { "/a/b///", "/a/b" },
        { "/a/./b/../c", "/a/./b/../c" },
        { "relative/x", cwd + "/relative/x" },
        { "~no-such-account-here/x", "~no-such-account-here/x" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pathOf (File (c.text)), c.expected) << c.text;
}

TEST (FileTests, TildeWithAccountName)
{
    // User id 0 is looked up instead of writing an account name into the test. If it is called
    // root and lives in /root, "~root/x" must become "/root/x".
    const passwd* account = ::getpwuid (0);
    ASSERT_NE (account, nullptr);
    const std::string name = account->pw_name;
    EXPECT_EQ (pathOf (File (String (("~" + name + "/x").c_str()))), std::string (account->pw_dir) + "/x");
}

TEST (FileTests, SpecialLocationsFollowTheEnvironmentAndOverrides)
{
    TempHome home;
    const std::string h = homeText (home);
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::userHomeDirectory)), h);
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::userDocumentsDirectory)), h + "/Documents");
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::userApplicationDataDirectory)), h + "/.local/share");
    // An id outside the known locations gives an empty File, tried here just below zero and at 16.
    EXPECT_TRUE (File::getSpecialLocation (-1).isEmpty());
    EXPECT_TRUE (File::getSpecialLocation (16).isEmpty());

    // The explicit folder is tried first. Passing a null String then drops it, so that the
    // environment variable set afterwards decides; if the folder stayed in force, the next check
    // would still see "/system".
    File::setCommonApplicationDataFolder (String ((h + "/system").c_str()));
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::commonApplicationDataDirectory)), h + "/system");
    File::setCommonApplicationDataFolder (String());
    ::setenv ("NORVEX_COMMON_DATA_DIR", (h + "/from-env").c_str(), 1);
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::commonApplicationDataDirectory)), h + "/from-env");
    ::unsetenv ("NORVEX_COMMON_DATA_DIR");

    const File executable = File::getSpecialLocation (File::currentExecutableFile);
    EXPECT_TRUE (executable.existsAsFile()) << pathOf (executable);
    // In this process the host application is the test program itself, whereas
    // currentApplicationFile names the folder that holds the executable, not the executable.
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::hostApplicationPath)), pathOf (executable));
    EXPECT_EQ (pathOf (File::getSpecialLocation (File::currentApplicationFile)),
               pathOf (executable.getParentDirectory()));

    const File temp = File::getSpecialLocation (File::tempDirectory);
    // The temporary folder lies under .cache in the home and is named after the executable without
    // its extension. The test makes no call to create it, yet it must exist once the location has
    // been returned.
    EXPECT_EQ (pathOf (temp), h + "/.cache/" + executable.getFileName (false).toStdString());
    EXPECT_TRUE (temp.isDirectory());
}

TEST (FileTests, ChildAndParentPaths)
{
    const File folder ("/a/b");
    EXPECT_EQ (pathOf (folder.getChildFile (String ("c"))), "/a/b/c");
    // Only a name that is exactly ".." climbs out of the folder. Names that merely begin with
    // dots, such as "..c" or ".hidden", are ordinary children.
    EXPECT_EQ (pathOf (folder.getChildFile (String ("..c"))), "/a/b/..c");
    EXPECT_EQ (pathOf (folder.getChildFile (String (".hidden"))), "/a/b/.hidden");
    // The root already ends in a separator, so joining must not give "//x". Going up from the root
    // stays at the root, so code that climbs parents must compare paths to know when to stop.
    EXPECT_EQ (pathOf (File ("/").getChildFile (String ("x"))), "/x");
    EXPECT_EQ (pathOf (File ("/a").getParentDirectory()), "/");
    EXPECT_EQ (pathOf (File ("/").getParentDirectory()), "/");
    EXPECT_EQ (pathOf (folder.getParentDirectory()), "/a");
}

TEST (FileTests, ChildNamesThatLeaveTheFolderAreRefused)
{
    const File folder ("/a/b");
    // A slash anywhere is refused, even a trailing one as in "c/", and so are the home shorthand
    // "~" and the empty name. getChildFile answers with an empty File, while checkChildName gives
    // the reason for the same name.
    for (const char* name : { "..", ".", "../c", "./c", "/etc", "~", "~/x", "c/d", "c/", "" })
    {
        EXPECT_TRUE (folder.getChildFile (String (name)).isEmpty()) << name;
        const Result check = File::checkChildName (String (name));
        EXPECT_TRUE (check.failed()) << name;
        // rfind with position 0 can match only at the start, so this tests for the prefix and
        // leaves the rest of the message open.
        EXPECT_TRUE (check.getMessage().toStdString().rfind ("Invalid file name", 0) == 0) << name;
    }
    EXPECT_TRUE (File::checkChildName (String ("My Preset.cvup")).wasOk());
}

// New names also keep out backslashes, control characters and a leading "-"; names that are only odd
// stay, and names of existing files keep passing the plain check.
TEST (FileTests, NewChildNamesAreStricter)
{
    // Shell punctuation such as "$(touch x)" is accepted, because it is odd but legal in a name.
    // The bytes c2 85 are the UTF-8 form of the control character U+0085, so the check has to look
    // beyond the ASCII controls and 7f. A leading "~" is refused even without a slash after it.
    const std::pair<const char*, bool> cases[] = {
        { "My Preset", true }, { "$(touch x)", true }, { "`id` 'a' \"b\" (c) [d] ;e & f", true },
        { "a-b", true },       { "..a", true },        { "..", false },
        { "a/b", false },      { "a\\b", false },      { "a\nb", false },
        { "a\tb", false },     { "a\x7f", false },     { "a\xc2\x85", false },
        { "-rf", false },      { "~x", false },        { "", false },
    };
    for (const auto& [name, accepted] : cases)
    {
        const Result check = checkNewFileName (String (name));
        EXPECT_EQ (check.wasOk(), accepted) << name;
        if (! accepted)
        {
            EXPECT_TRUE (check.getMessage().toStdString().rfind ("Invalid file name", 0) == 0) << name;
        }
    }
    for (const char* existing : { "-rf", "a\\b", "a\nb" })
        EXPECT_TRUE (File::checkChildName (String (existing)).wasOk()) << existing;
}

TEST (FileTests, NamesAndExtensionsTable)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* nameWithoutExtension;
        const char* extensionWithDot;
        const char* extension;
    };
    // Only the last path component counts, so the dot in the folder "/a.b" gives "c" no extension,
    // and only its last dot splits "archive.tar.gz". A name that starts with its only dot is kept
    // whole when the extension is cut off, yet getFileExtension still reports ".hidden" for it.
    const Case cases[] = {
        { "/a/b.json", "b.json", "b", ".json", "json" },
        { "/a.b/c", "c", "c", "", "" },
        { "/a/.hidden", ".hidden", ".hidden", ".hidden", "hidden" },
        { "/a/archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz", "gz" },
        { "/", "", "", "", "" },
    };
    for (const auto& c : cases)
    {
        const File file (c.path);
        EXPECT_EQ (file.getFileName (true).toStdString(), c.name) << c.path;
        EXPECT_EQ (file.getFileName (false).toStdString(), c.nameWithoutExtension) << c.path;
        EXPECT_EQ (file.getFileExtension (true).toStdString(), c.extensionWithDot) << c.path;
        EXPECT_EQ (file.getFileExtension (false).toStdString(), c.extension) << c.path;
    }
    // A null File and a File with an empty path are told apart here: the first names itself
    // "<null>", the second gives an empty name.
    EXPECT_EQ (File().getFileName (true).toStdString(), "<null>");
    EXPECT_EQ (File ("").getFileName (true).toStdString(), "");
    EXPECT_EQ (File ("/a").addTrailingSeparator().toStdString(), "/a/");
    EXPECT_EQ (File ("/").addTrailingSeparator().toStdString(), "/");
    EXPECT_TRUE (File ("/").endsWithSeparator());
    EXPECT_FALSE (File ("").endsWithSeparator());
    EXPECT_EQ (File::separator().toStdString(), "/");
}

TEST (FileTests, CreatingFoldersAndFiles)
{
    TempHome home;
    // None of the parents "one" and "two" is created beforehand, so createDirectory has to make
    // the whole chain. The message tells a new folder, "OK", from one that was already there.
    const File deep (String ((homeText (home) + "/one/two/three").c_str()));
    const Result made = deep.createDirectory();
    EXPECT_TRUE (made.wasOk());
    EXPECT_EQ (made.getMessage().toStdString(), "OK");
    EXPECT_TRUE (deep.isDirectory());
    EXPECT_EQ (deep.createDirectory().getMessage().toStdString(), "Directory already exists");
    EXPECT_EQ (File ("/").createDirectory().getMessage().toStdString(), "Directory already exists");

    const File nested (String ((homeText (home) + "/p/q/file.txt").c_str()));
    EXPECT_TRUE (nested.create().wasOk());
    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_EQ (readFileBytes (home.path() / "p/q/file.txt"), "");

    // Content is put into the file before the second create(), which would lose it if create()
    // truncated an existing file. The call still counts as a success, and only its message
    // differs.
    writeFileBytes (home.path() / "p/q/file.txt", "keep");
    const Result again = nested.create();
    EXPECT_TRUE (again.wasOk());
    EXPECT_EQ (again.getMessage().toStdString(), "File already exists");
    EXPECT_EQ (readFileBytes (home.path() / "p/q/file.txt"), "keep");

    // A plain file where a folder is wanted fails with the system's message.
    const File blocked (String ((homeText (home) + "/p/q/file.txt/sub").c_str()));
    EXPECT_TRUE (blocked.createDirectory().failed());
    EXPECT_FALSE (File ("").exists());
    EXPECT_FALSE (File ("").isDirectory());
}

TEST (FileTests, ListingAndSorting)
{
    TempHome home;
    const File root (String ((homeText (home) + "/list").c_str()));
    ASSERT_TRUE (root.createDirectory().wasOk());
    EXPECT_EQ (listNames (root), (std::vector<std::string> { ".", ".." }));

    writeFileBytes (home.path() / "list/b.txt", "b");
    writeFileBytes (home.path() / "list/a.txt", "a");
    ASSERT_TRUE (root.getChildFile (String ("A")).createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile (String ("c")).createDirectory().wasOk());
    // std::sort compares bytes, so "." comes first and the capital "A" precedes "a.txt". This is
    // the order of the helper, not of the File comparators tested below.
    EXPECT_EQ (listNames (root), (std::vector<std::string> { ".", "..", "A", "a.txt", "b.txt", "c" }));
    EXPECT_EQ (listNames (root.getChildFile (String ("a.txt"))), listNames (root)); // a file lists its folder

    Array<File> entries;
    DirectoryIterator iterator (root);
    for (File entry = iterator.next(); ! entry.isNull(); entry = iterator.next())
    {
        const auto name = entry.getFileName (true).toStdString();
        // The dot entries are folders too and would otherwise take part in the sort.
        if (name != "." && name != "..")
            entries.add (entry);
    }
    entries.sort (File::CaseInsensitiveTypeAndNameComparator::getInstance());
    std::vector<std::string> sorted;
    for (const auto& f : entries)
        sorted.push_back (f.getFileName (true).toStdString());
    // Folders come before files, and inside each group names are ordered without regard to case: A
    // and c, then a.txt and b.txt.
    EXPECT_EQ (sorted, (std::vector<std::string> { "A", "c", "a.txt", "b.txt" }));

    const auto& withoutExtension = File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::getInstance();
    // Without the extension "a.txt" and "A" are the same name, so the type has to decide: the file
    // sorts after the folder, giving 1.
    EXPECT_EQ (withoutExtension.compare (File (String ((homeText (home) + "/list/a.txt").c_str())),
                                         File (String ((homeText (home) + "/list/A").c_str()))),
               1);
    // Equality looks at the name alone. The folders "/x" and "/y" differ and so does the case, but
    // "Name" and "name" still match once the extensions are dropped. The comparator that keeps
    // extensions sees .json against .txt and says no.
    EXPECT_TRUE (withoutExtension.equals (File ("/x/Name.json"), File ("/y/name.txt")));
    EXPECT_FALSE (
        File::CaseInsensitiveTypeAndNameComparator::getInstance().equals (File ("/x/Name.json"), File ("/y/name.txt")));
    EXPECT_EQ (File::CaseInsensitiveTypeAndNameComparator::getInstance().compare (File ("/x/b"), File ("/x/A")), 1);
}

TEST (FileTests, ReplaceWithTextWritesTheWholeFile)
{
    TempHome home;
    const File file (String ((homeText (home) + "/Documents/Tolvaris/Settings.json").c_str()));
    ASSERT_TRUE (file.replaceWithText (String ("{\n}")).wasOk());
    // Text is written with Windows line ends, so the 3 characters put in become 4 bytes on disk.
    EXPECT_EQ (readFileBytes (home.path() / "Documents/Tolvaris/Settings.json"), "{\r\n}");
    ASSERT_TRUE (file.replaceWithText (String ("1")).wasOk());
    // The shorter text must leave nothing of the earlier 4 bytes behind it.
    EXPECT_EQ (readFileBytes (home.path() / "Documents/Tolvaris/Settings.json"), "1");
    const unsigned char bytes[3] = { 0, 1, 2 };
    ASSERT_TRUE (file.replaceWithData (bytes, 3).wasOk());
    // Data, unlike text, is stored byte for byte. The expected string needs its explicit length of
    // 3, because its first byte is zero and would otherwise end it at once.
    EXPECT_EQ (readFileBytes (home.path() / "Documents/Tolvaris/Settings.json"), std::string ("\0\1\2", 3));
    // Only the file itself remains in the folder: no temporary file is left behind.
    EXPECT_EQ (listNames (file.getParentDirectory()), (std::vector<std::string> { ".", "..", "Settings.json" }));
}

TEST (FileTests, InterruptedReplaceLeavesTheOldFileIntact)
{
    TempHome home;
    writeFileBytes (home.path() / "bank/program.cvup", "old program");
    const File file (String ((homeText (home) + "/bank/program.cvup").c_str()));

    File::setRenameFunctionForTesting (&failingRename);
    const Result result = file.replaceWithText (String ("new program that never lands"));
    // The hook is cleared before the checks, so the real rename is back for later tests whatever
    // the checks find.
    File::setRenameFunctionForTesting (nullptr);

    EXPECT_TRUE (result.failed());
    // The message names the target file, not the temporary one whose rename failed.
    EXPECT_EQ (result.getMessage().toStdString(), "Error writing file: " + pathOf (file));
    EXPECT_EQ (readFileBytes (home.path() / "bank/program.cvup"), "old program");
    // A failed replacement must also clean up after itself: the folder holds the old file and no
    // temporary one.
    EXPECT_EQ (listNames (file.getParentDirectory()), (std::vector<std::string> { ".", "..", "program.cvup" }));
}

TEST (FileTests, ReplaceThatCannotWriteReportsFailure)
{
    TempHome home;
    writeFileBytes (home.path() / "blocker", "a file, not a folder");
    // The parent of this path is a plain file, so neither the folder nor a file inside it can be
    // made. The attempt must fail without turning "blocker" into a folder, and a null File has
    // nowhere to write at all.
    const File file (String ((homeText (home) + "/blocker/inside.json").c_str()));
    const Result result = file.replaceWithText (String ("x"));
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getMessage().toStdString(), "Error writing file: " + pathOf (file));
    EXPECT_TRUE (File (String (homeText (home).c_str())).getChildFile (String ("blocker")).existsAsFile());
    EXPECT_TRUE (File().replaceWithText (String ("x")).failed());
}

TEST (FileTests, ReaderKeepsTheContentItOpened)
{
    TempHome home;
    writeFileBytes (home.path() / "data.txt", "before");
    const File file (String ((homeText (home) + "/data.txt").c_str()));
    // The reader opens the file before it is replaced. Replacing renames a new file over the old
    // name, and on POSIX an open descriptor goes on reading the file it opened, so the reader
    // still sees "before". Writing into the existing file in place would break this.
    FileInputStream reader (file);
    ASSERT_TRUE (file.replaceWithText (String ("after, and longer")).wasOk());
    EXPECT_EQ (reader.readRemainingText().toStdString(), "before");
}

TEST (FileTests, NoFileHasNoChildrenAndListsNothing)
{
    // Joining an empty path with "etc" must not produce "/etc", and an empty path must not list
    // the working directory or the root.
    EXPECT_TRUE (File ("").getChildFile (String ("etc")).isEmpty());
    EXPECT_TRUE (File().getChildFile (String ("etc")).isEmpty());
    DirectoryIterator iterator { File ("") };
    EXPECT_TRUE (iterator.next().isNull());
    DirectoryIterator missing { File ("/no/such/folder/anywhere") };
    EXPECT_TRUE (missing.next().isNull());
}

// A developer's own location variables change nothing while a temporary home is in place, and
// come back afterwards.
TEST (FileLocations, TemporaryHomeHidesTheDevelopersLocations)
{
    struct Variable
    {
        const char* name;
        int location;
        const char* belowHome;
    };
    const Variable variables[] = {
        { "NORVEX_COMMON_DATA_DIR", File::commonApplicationDataDirectory, "/.local/share/norvex-common" },
        { "NORVEX_SHARED_DATA_DIR", File::commonDocumentsDirectory, "/.local/share/norvex-shared" },
        { "XDG_MUSIC_DIR", File::userMusicDirectory, "/Music" },
        { "XDG_DESKTOP_DIR", File::userDesktopDirectory, "/Desktop" },
    };
    // The variables are set before the TempHome exists, since it has to find them in order to hide
    // them and bring them back. The inner block ends its lifetime ahead of the last loop, which
    // checks that the values have returned and then removes them.
    for (const auto& variable : variables)
        ::setenv (variable.name, "/nonexistent/developer", 1);
    {
        TempHome home;
        for (const auto& variable : variables)
            EXPECT_EQ (pathOf (File::getSpecialLocation (variable.location)), homeText (home) + variable.belowHome)
                << variable.name;
    }
    for (const auto& variable : variables)
    {
        // ASSERT stops the test here if the variable is missing, before the text comparison below.
        ASSERT_NE (std::getenv (variable.name), nullptr) << variable.name;
        EXPECT_STREQ (std::getenv (variable.name), "/nonexistent/developer");
        ::unsetenv (variable.name);
    }
}
