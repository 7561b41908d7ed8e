/*
 * Checks which links, files and folders are handed to the desktop's opener program, and how
 * refusals and failed starts are reported. The first tests swap in a starter that only records
 * commands, so no program runs. The Linux and BSD tests go through the real starter and wait for
 * the started programs before they read what those wrote.
 */
#include "common/desktop/DesktopOpener.h"

#include "support/RecordingOpener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace
{
// Records the commands instead of starting them, for the lifetime of the object.
struct RecordedCommands
{
    // The lambda keeps a pointer to this object, so the object must not be moved or copied while
    // installed. The destructor replaces the lambda before that pointer goes stale.
    RecordedCommands()
    {
        DesktopOpener::setProgramStarter (
            [this] (const juce::StringArray& command)
            {
                commands.push_back (command);
                return starts;
            });
    }
    ~RecordedCommands() { DesktopOpener::setProgramStarter ({}); }

    std::vector<juce::StringArray> commands;
    // This is the answer the starter gives; the command is recorded either way.
    bool starts = true;
};

TEST (DesktopOpener, OpensOnlyWebAddressesThatParse)
{
    const std::pair<const char*, bool> targets[] = {
        { "https://a.b/?x=1&y=2", true },
        { "HTTP://A.B", true },
        { "https://x/$(id)", true }, // harmless once no shell reads it
        { "https://x/x\";touch${IFS}pwned;\"", true },
        { "https://a.b:8080/p#f", true },
        { "https://user@a.b/", true },
        { "https://[::1]:443/", true },
        { "https://bücher.de", true },
        { "mailto:a@b", false },
        { "file:///bin/sh", false },
        { "/usr/bin/xterm", false },
        { "-a", false },
        { "javascript:x", false },
        { "ftp://a", false },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "https://a b", false },
        { "https://a\tb", false },
        { "https://a\nb", false },
        { "https://a.b/\x7f", false },
        { "https://a$(id)b/", false },
        { "https://a.b:x/", false },
        { "https://:80/", false },
        { "https://[::1/", false },
        { "", false },
    };
    // One target has a host name outside ASCII, so the text must be read as UTF-8.
    for (const auto& [target, openable] : targets)
        EXPECT_EQ (DesktopOpener::isWebLink (juce::String::fromUTF8 (target)), openable) << target;

    // The recorder has to exist before the first openWebLink call, or the accepted links would
    // really be opened.
    RecordedCommands recorded;
    int opened = 0;
    for (const auto& [target, openable] : targets)
    {
        const auto result = DesktopOpener::openWebLink (juce::String::fromUTF8 (target));
        EXPECT_EQ (result.wasOk(), openable) << target;
        if (! openable)
        {
            EXPECT_TRUE (result.getErrorMessage().startsWith ("The link was not opened: ")) << target;
        }
        opened += openable ? 1 : 0;
    }
    // Eight targets are accepted, and each must give exactly one command. The check also makes
    // sure that the first command exists before it is read.
    ASSERT_EQ (recorded.commands.size(), (size_t) opened);
    EXPECT_EQ (recorded.commands[0], juce::StringArray ({ "xdg-open", "https://a.b/?x=1&y=2" }));
    EXPECT_EQ (DesktopOpener::openWebLink ("ftp://a").getErrorMessage(),
               "The link was not opened: only web addresses (http or https) are opened.");
}

TEST (DesktopOpener, ShowsTheFolderOfAFileAndReportsAProgramThatDidNotStart)
{
    // TemporaryFile only supplies an unused name here. The test makes a folder of that name and
    // fills it, so it also removes it with its contents at the end.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("a file");
    ASSERT_TRUE (file.create());

    RecordedCommands recorded;
    EXPECT_TRUE (DesktopOpener::showInFolder (folder).wasOk());
    EXPECT_TRUE (DesktopOpener::showInFolder (file).wasOk());
    // Neither gone nor deeper exists, so the nearest existing folder above them is shown.
    EXPECT_TRUE (DesktopOpener::showInFolder (folder.getChildFile ("gone/deeper")).wasOk());
    EXPECT_TRUE (DesktopOpener::openFile (file).wasOk());
    // Opening a file has no such fallback: a missing file is an error.
    EXPECT_TRUE (DesktopOpener::openFile (folder.getChildFile ("gone")).failed());
    EXPECT_TRUE (DesktopOpener::showInFolder (juce::File()).failed());
    const auto path = folder.getFullPathName();
    // Six calls leave four commands, because the two failing ones start nothing.
    const std::vector<juce::StringArray> expected = {
        { "xdg-open", path },
        { "xdg-open", path },
        { "xdg-open", path },
        { "xdg-open", file.getFullPathName() },
    };
    EXPECT_EQ (recorded.commands, expected);

    recorded.starts = false;
    const auto failed = DesktopOpener::showInFolder (file);
    EXPECT_EQ (failed.getErrorMessage(), "Could not open the folder: the program xdg-open could not be started.");
    folder.deleteRecursively();
}

#if JUCE_LINUX || JUCE_BSD
// The system's starter hands the target to the opener program as one argument, with no shell in
// between, and reaps it: a stand-in program first on PATH records exactly what it received.
TEST (DesktopOpener, SystemStarterPassesTheWholeTargetWithoutAShell)
{
    corvane::test::RecordingOpener opener;
    const auto stray = juce::String (opener.folder().string()) + "/pwned";
    // The path is wrapped in each form a shell would act on: a substitution, backquotes, and a
    // command after a closing quote. ${IFS} gives a shell its separator without a literal space in
    // the link.
    const juce::String target =
        "https://x/$(touch${IFS}" + stray + ")`touch${IFS}" + stray + "`\"';touch${IFS}" + stray + "\"";
    ASSERT_TRUE (DesktopOpener::openWebLink (target).wasOk());
    // The recording is written by another process, so it can only be read once that process has
    // ended.
    ASSERT_TRUE (DesktopOpener::waitForStartedPrograms (30000));
    const auto calls = opener.calls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], std::vector<std::string> { target.toStdString() });
    EXPECT_TRUE (opener.strayFiles().empty());
}

// A file and a socket the host opened without close-on-exec are not open in the started program: a
// stand-in program reports which of the two descriptors it finds open.
TEST (DesktopOpener, StartedProgramsInheritNoDescriptorBeyondTheStandardThree)
{
    corvane::test::RecordingOpener opener; // a fresh folder that is removed afterwards
    const auto report = opener.folder() / "descriptors.report";
    const auto program = opener.folder() / "report-descriptors";
    {
        // The inner scope closes the stream, which writes out the script. Linux also refuses to
        // run a file that is still open for writing.
        std::ofstream out (program);
        out << "#!/bin/sh\n"
               "for d in 40 41; do if [ -e /proc/$$/fd/$d ]; then echo \"$d open\"; else echo \"$d closed\"; fi; done"
               " > \"$1\"\n";
    }
    // A newly written file has no execute permission, so it is added here.
    std::filesystem::permissions (program, std::filesystem::perms::owner_all);

    const int file = ::open (program.c_str(), O_RDONLY);   // no O_CLOEXEC
    const int socket = ::socket (AF_INET, SOCK_STREAM, 0); // no SOCK_CLOEXEC
    ASSERT_GE (file, 0);
    ASSERT_GE (socket, 0);
    // The script looks for fixed numbers, so both descriptors are copied to 40 and 41. A copy made
    // by dup2 never carries the close-on-exec flag.
    ASSERT_EQ (::dup2 (file, 40), 40);
    ASSERT_EQ (::dup2 (socket, 41), 41);
    ::close (file);
    ::close (socket);
    // If the flag were set, the system itself would close the descriptors and the test would pass
    // without proving anything about the starter.
    ASSERT_EQ (::fcntl (40, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ (::fcntl (41, F_GETFD) & FD_CLOEXEC, 0);

    // Both results are kept and asserted later, so that 40 and 41 are closed before a failing
    // ASSERT can leave the test.
    const auto started =
        DesktopOpener::startProgram ({ juce::String (program.string()), juce::String (report.string()) });
    const auto ended = DesktopOpener::waitForStartedPrograms (30000);
    ::close (40);
    ::close (41);
    ASSERT_TRUE (started);
    ASSERT_TRUE (ended);

    std::ifstream in (report);
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    EXPECT_EQ (text, "40 closed\n41 closed\n");
}

TEST (DesktopOpener, AProgramMissingFromPathIsReportedAsNotStarted)
{
    // A program that cannot be found is reported by the return value itself, and so is an empty
    // command.
    EXPECT_FALSE (DesktopOpener::startProgram ({ "corvane-no-such-program-anywhere", "x" }));
    EXPECT_FALSE (DesktopOpener::startProgram ({}));
    EXPECT_TRUE (DesktopOpener::waitForStartedPrograms (30000));
}
#endif
} // namespace
