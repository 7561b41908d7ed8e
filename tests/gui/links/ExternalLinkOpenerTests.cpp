/*
 * Checks which link targets may be opened and how an accepted one reaches the viewer program. The
 * first test swaps the function that starts programs for a recorder, then puts the default back.
 * The second, on Linux, uses that default with a script in place of the real viewer.
 */
#include "gui/links/ExternalLinkOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The same table is run through the check and through open, so both must agree on what is refused.
TEST (ExternalLinkOpener, OpensOnlyWebAndMailAddresses)
{
    // The scheme is matched without regard to case. Spaces, tabs and line breaks refuse a target
    // even with a good scheme, and so does an empty text.
    const std::pair<const char*, bool> targets[] = {
        { "https://a.b/?x=1&y=2", true }, { "HTTP://A.B", true },
        { "mailto:a@b", true },           { "https://x/$(id)", true }, // harmless once no shell reads it
        { "file:///bin/sh", false },      { "/usr/bin/xterm", false },
        { "javascript:x", false },        { "ftp://a", false },
        { "https://a b", false },         { "https://a\tb", false },
        { "https://a\nb", false },        { "", false },
    };
    for (const auto& [target, openable] : targets)
        EXPECT_EQ (ExternalLinkOpener::isOpenable (target), openable) << target;

    std::vector<juce::StringArray> started;
    // The recorder reports success, so a false from open can only come from the refusal. It holds
    // a reference to the local list.
    ExternalLinkOpener::setProgramStarter (
        [&] (const juce::StringArray& command)
        {
            started.push_back (command);
            return true;
        });
    for (const auto& [target, openable] : targets)
        EXPECT_EQ (ExternalLinkOpener::open (target), openable) << target;
    // An empty function brings back the system's starter. It must happen before the list dies, and
    // the next test needs that starter.
    ExternalLinkOpener::setProgramStarter ({});

    // Four targets in the table are openable; refused ones must not reach the starter.
    ASSERT_EQ (started.size(), 4u);
    // The program and the target, each as one item.
    for (const auto& command : started)
        EXPECT_EQ (command.size(), 2);
    EXPECT_EQ (started[0], juce::StringArray ({ "xdg-open", "https://a.b/?x=1&y=2" }));
}

#if JUCE_LINUX
// The system's starter hands the target to the viewer as one argument, with no shell in between:
// a stand-in viewer on PATH records exactly what it received.
TEST (ExternalLinkOpener, SystemStarterPassesTheTargetWithoutAShell)
{
    // Used for a unique name; a folder is made at that path.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto viewer = folder.getChildFile ("xdg-open");
    const auto received = folder.getChildFile ("received");
    // The script writes to a ".part" file and then renames it, so once "received" exists it is
    // complete. Line ends are plain "\n", because a carriage return after /bin/sh would spoil the
    // first line.
    ASSERT_TRUE (viewer.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + received.getFullPathName()
                                             + ".part\" && mv \"" + received.getFullPathName() + ".part\" \""
                                             + received.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (viewer.setExecutePermission (true));

    const juce::String oldPath (std::getenv ("PATH"));
    // The folder goes in front, so the script is found before an installed xdg-open. The old path
    // stays behind it because the script needs mv.
    setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    // A shell would run id twice here and trip over the lone quote.
    const juce::String target = "https://x/$(id)`id`\"";
    const auto opened = ExternalLinkOpener::open (target);
    // Restored before the check, so a failure does not leave the changed path to later tests.
    setenv ("PATH", oldPath.toRawUTF8(), 1);
    ASSERT_TRUE (opened);

    // The viewer runs on its own; a loaded machine may start it late.
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    // Looks every 10 ms for up to 30 seconds. After that the comparison below fails on an empty
    // text.
    while (! received.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    EXPECT_EQ (received.loadFileAsString(), target);
    folder.deleteRecursively();
}
#endif
} // namespace
