#include "ForbiddenCalls.h"
#include "IncludeRules.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Links, files and folders reach the desktop only through the product's desktop opener: none of
// JUCE's calls that build a shell command line from a path or an address is used anywhere in Source/.
TEST (ForbiddenCalls, NoSourceFileUsesJucesShellBuildingOpeners)
{
    const auto found = corvane::test::findCalls (CORVANE_SOURCE_DIR, corvane::test::shellBuildingCalls);
    EXPECT_TRUE (found.empty()) << corvane::test::joinedLines (found);
}

// The trace player's network plays on its own kernels: nothing under the network, the players or
// the rig names the BLAS, whose calls may lock, allocate or start threads on the audio thread (the
// trainer keeps it).
TEST (ForbiddenCalls, NoBlasWhereTracesPlay)
{
    const std::vector<std::string> blas { "cblas", "cblas_sgemm", "openblas_set_num_threads" };
    for (const char* folder : { "zezida_voradi/network", "zezida_voradi/player", "rig" })
    {
        const auto found = corvane::test::findCalls (std::string (CORVANE_SOURCE_DIR) + "/" + folder, blas);
        EXPECT_TRUE (found.empty()) << folder << ":\n" << corvane::test::joinedLines (found);
    }
}

// No product thread is ever killed: JUCE's pool kills its threads after a timeout when it is deleted,
// and a JUCE thread given a time limit to stop is killed when it has not stopped by then (its unwind
// then meets JUCE's catch-all and the process aborts). The product's pools are CooperativeJobPool,
// (over JUCE's job type), and every stop is asked for and waited for without limit.
TEST (ForbiddenCalls, NoThreadIsEverStoppedByForce)
{
    const std::vector<std::string> killing { "ThreadPool", "TimeSliceThread", "killThread" };
    const auto found = corvane::test::findCalls (CORVANE_SOURCE_DIR, killing);
    EXPECT_TRUE (found.empty()) << corvane::test::joinedLines (found);
    const auto timed = corvane::test::findTimedThreadStops (CORVANE_SOURCE_DIR);
    EXPECT_TRUE (timed.empty()) << corvane::test::joinedLines (timed);
}

// A small tree shows what the scan reports: whole words in any source file, comments included.
TEST (ForbiddenCalls, TheScanReportsEveryWholeWordUse)
{
    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    const std::pair<const char*, const char*> files[] = {
        { "a/A.cpp", "void f (juce::File f)\n{\n    f.revealToUser();\n}\n" },
        { "a/B.h", "// launchInDefaultBrowser would run a shell\nint startAsProcessCount;\n" },
        { "b/C.mm", "juce::Process::openDocument (x, {});\n" },
        { "b/notes.txt", "revealToUser\n" },
        { "b/D.cpp", "void myrevealToUser();\n" },
    };
    for (const auto& [path, text] : files)
        corvane::test::writeFileBytes (root / path, text);

    const std::vector<std::string> expected = {
        "a/A.cpp:3: revealToUser",
        "a/B.h:1: launchInDefaultBrowser",
        "b/C.mm:1: openDocument",
    };
    EXPECT_EQ (corvane::test::findCalls (root, corvane::test::shellBuildingCalls), expected);
}

// A stop with a time limit is found whatever its spacing; one without limit, or with a named limit, is
// not.
TEST (ForbiddenCalls, TheTimedStopScanFindsALimitGivenInMilliseconds)
{
    corvane::test::TempHome home;
    const auto root = home.path() / "Source";
    corvane::test::writeFileBytes (root / "A.cpp", "stopThread (-1);\n"
                                                   "thread.stopThread(5000);\n"
                                                   "waitForThreadToExit ( 500 );\n"
                                                   "stopThread (stopWithoutLimit);\n"
                                                   "waitForThreadToExit (-1);\n");
    const std::vector<std::string> expected = { "A.cpp:2: stopThread(5000)", "A.cpp:3: waitForThreadToExit ( 500 )" };
    EXPECT_EQ (corvane::test::findTimedThreadStops (root), expected);
}
