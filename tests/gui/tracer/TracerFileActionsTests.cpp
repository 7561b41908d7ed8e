/*
 * Checks where the tracer's file chooser starts and what locating a file does with and without a
 * working file manager. A replaced program starter plays the file manager, so no program is
 * launched.
 */
#include "common/desktop/DesktopOpener.h"
#include "gui/tracer/TracerFileActions.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_file_actions_tests
{

namespace
{
using corvane::test::AlertAnswerer;

class TracerFileActionsTest : public ::testing::Test
{
protected:
    // The starter is shared by the whole process, and one set below refers to a local variable of
    // its test, so it must be cleared before another test can call it.
    void TearDown() override { DesktopOpener::setProgramStarter ({}); }
};

TEST_F (TracerFileActionsTest, TheChooserStartsInDocuments)
{
    EXPECT_EQ (TracerFileActions::startFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

TEST_F (TracerFileActionsTest, WithoutAFileManagerLocateSaysWhereTheFileIs)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Tracer Tone.wav");
    // Returning false reports that no program could be started, which leads to the alert and to
    // the path on the clipboard.
    DesktopOpener::setProgramStarter ([] (const juce::StringArray&) { return false; });
    AlertAnswerer answerer ("OK");
    TracerFileActions::revealInFileBrowser (file);
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Locate");
    EXPECT_EQ (answerer.message, TracerFileActions::notShownMessage (file));
    EXPECT_TRUE (answerer.message.contains (file.getFullPathName()));
    EXPECT_FALSE (answerer.message.contains ("Explorer"));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), file.getFullPathName());

    // With one, nothing more is said.
    juce::StringArray started;
    DesktopOpener::setProgramStarter (
        [&started] (const juce::StringArray& command)
        {
            // Records the command and reports success, so the test can see that a program was
            // asked for and that no alert followed.
            started = command;
            return true;
        });
    TracerFileActions::revealInFileBrowser (file);
    EXPECT_FALSE (started.isEmpty());
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}
} // namespace

} // namespace tracer_file_actions_tests
