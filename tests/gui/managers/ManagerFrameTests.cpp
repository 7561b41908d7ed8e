/*
 * Checks a program manager view against a small in-memory set of banks: button layout and
 * enabling, double clicks, name lookups, folder order and selection messages. SetUp fills the
 * banks, makes the manager and sizes the view, but leaves initialise() to each test, so a test can
 * first look at the bare view or add more banks. After that the tests change bank or view state
 * directly, call the view's methods and read back its buttons, indices and recorded calls.
 */
#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"
#include "framework/program/ProgramBank.h"
#include "gui/managers/ProgramManagerComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;

// Folders "Live" (Default, Song) and "Rock" (Default, Lead) of a program manager on a temporary home;
// the view is 1000 x 600.
class ManagerFrame : public corvane::test::ManagerHomeTest
{
protected:
    void SetUp() override
    {
        for (const char* name : { "Live", "Rock" })
        {
            // Both banks hold "Default" at index 0 and their own program at index 1; the tests
            // rely on these positions.
            Norvex::ProgramBank bank (name, seed, &application);
            bank.addOrReplaceProgram (Norvex::Program ("Default", seed), false);
            bank.addOrReplaceProgram (Norvex::Program (name[0] == 'L' ? "Song" : "Lead", seed), false);
            banks.addOrReplaceBank (bank, false);
        }
        banks.setDefaultBankIndex (0);
        banks.getBank (0).setCurrentProgramIndex (1);
        makeManager();
        view.baseWidth = 1000;
        view.baseHeight = 600;
        view.setSize (1000, 600);
    }
    // Hides the base version that takes a size, so the call inside must be qualified to reach it.
    void initialise() { ManagerHomeTest::initialise (1000, 600); }
    // Hidden buttons are skipped, so the length of the result also tells how many are showing.
    std::vector<int> buttonXs()
    {
        std::vector<int> xs;
        for (int i = 0; i < 4; ++i)
            if (view.getButton (i).isVisible())
            {
                xs.push_back (view.getButton (i).getX());
                EXPECT_EQ (view.getButton (i).getY(), 30);
            }
        return xs;
    }
};

TEST_F (ManagerFrame, ButtonsAndTreeLayOutAndTooltipsNameTheKind)
{
    EXPECT_EQ (buttonXs(), (std::vector<int> { 954, 984, 1014, 1044 }));
    EXPECT_EQ (view.getButton (2).getTooltip(), "");
    initialise();
    EXPECT_EQ (view.getButton (2).getTooltip(), "Save current Preset");
    EXPECT_EQ (view.getButton (1).getTooltip(), "Save as new Preset in current folder");
    EXPECT_EQ (view.getTreeView()->getBounds(), juce::Rectangle<int> (12, 51, 976, 548));
    EXPECT_EQ (view.getTreeView()->getItemHeight(), 51);
    // With button 2 hidden, button 3 closes the gap, moving from 1044 to 1014 once resized() lays
    // the row out again.
    view.getButton (2).setVisible (false);
    view.resized();
    EXPECT_EQ (buttonXs(), (std::vector<int> { 954, 984, 1014 }));
}

TEST_F (ManagerFrame, ButtonsFollowTheCurrentProgram)
{
    initialise();
    BrowserWindow window (view, 1000, 600);
    auto& program = banks.getBank (0).getProgram (1);
    // The first five fields are set before each update; save, addProgram and options are the
    // expected states of buttons 2, 1 and 3.
    struct Case
    {
        int current;
        bool modified, readOnly, saveAlways, saveAsNewFromDefault;
        bool save, addProgram, options;
    };
    const Case cases[] = {
        { 0, true, false, false, true, false, true, false },   // "Default" is current
        { 0, true, false, false, false, false, false, false }, // ... and may not be saved as new
        { 1, true, false, false, true, true, true, true },     // modified
        { 1, true, true, false, true, false, true, true },     // read-only and modified
        { 1, false, false, false, true, false, true, true },   // saved, unchanged
        { 1, false, false, true, true, true, true, true },     // saved, unchanged, save always offered
    };
    for (const auto& c : cases)
    {
        // Every input is set again for each row, so nothing carries over. The flags go to "Song"
        // even in the rows where "Default" is current.
        banks.getBank (0).setCurrentProgramIndex (c.current);
        program.setModified (c.modified);
        program.setReadOnly (c.readOnly);
        view.saveAlwaysEnabled = c.saveAlways;
        view.saveAsNewFromDefaultEnabled = c.saveAsNewFromDefault;
        view.updateButtonStates();
        EXPECT_EQ (view.getButton (2).isEnabled(), c.save) << &c - cases;
        EXPECT_EQ (view.getButton (1).isEnabled(), c.addProgram) << &c - cases;
        EXPECT_EQ (view.getButton (3).isEnabled(), c.options) << &c - cases;
        EXPECT_TRUE (view.getButton (0).isEnabled());
    }

    // No current program (an index outside the bank reads as -1): buttons unchanged, name empty.
    banks.getBank (0).setCurrentProgramIndex (7);
    // Button 2 was left enabled by the last row, and it must stay so.
    view.updateButtonStates();
    EXPECT_TRUE (view.getButton (2).isEnabled());
    EXPECT_EQ (view.getCurrentProgramName(), "");
    EXPECT_EQ (view.getCurrentBankName(), "Live");
}

TEST_F (ManagerFrame, DoubleClicksLoadProgramsOnlyAndLookupsIgnoreCase)
{
    initialise();
    // A program index of -1 stands for the folder row itself, which loads nothing.
    view.itemDoubleClicked (1, -1, nullptr);
    EXPECT_TRUE (view.calls.isEmpty());
    view.itemDoubleClicked (1, 1, nullptr);
    EXPECT_EQ (view.calls, juce::StringArray ({ "load 1 1", "browser" }));
    EXPECT_EQ (view.getProgramIndex (1, "LEAD"), 1);
    EXPECT_EQ (view.getProgramIndex (1, "none"), -1);
    // With two banks, index 2 is one past the end and gives an empty name.
    EXPECT_EQ (view.getBankName (2), "");
    EXPECT_EQ (view.getItemFile (1, 1), root.getChildFile ("Rock").getChildFile ("Lead.cvup"));
    EXPECT_EQ (view.getItemFile (-1, -1), root);
}

TEST_F (ManagerFrame, TargetFoldersSortNaturallyWithoutSeedFolders)
{
    for (const char* name : { "b10", "Default", "A", "B2" })
        banks.addOrReplaceBank (Norvex::ProgramBank (name, seed, &application), false);
    initialise();
    // Banks: 0 Live, 1 Rock, 2 b10, 3 Default, 4 A, 5 B2.
    EXPECT_EQ (view.getSortedBankIndices (-1), juce::Array<int> ({ 4, 5, 2, 0, 1 }));
    // The bank passed in is left out as well, here B2.
    EXPECT_EQ (view.getSortedBankIndices (5), juce::Array<int> ({ 4, 2, 0, 1 }));
}

TEST_F (ManagerFrame, SelectionIsRecordedAndBroadcastOnce)
{
    initialise();
    struct Messages : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override { received.add (m); }
        juce::StringArray received;
    } messages;
    view.addActionListener (&messages);
    view.itemSelectionChanged (1, 1, true);
    view.itemSelectionChanged (1, 1, false);
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return ! messages.received.isEmpty(); }));
    // Messages arrive asynchronously, so pumping once more gives an unwanted second one the chance
    // to show up before the count is checked.
    BrowserWindow::pump();
    EXPECT_EQ (messages.received, juce::StringArray ({ "TreeViewItemSelectionChanged" }));
    EXPECT_EQ (view.getSelectedBankIndex(), 1);
    EXPECT_EQ (view.getSelectedProgramIndex(), 1);
    // The listener is a local that dies before the view does, so it must be unregistered here.
    view.removeActionListener (&messages);
}
} // namespace
