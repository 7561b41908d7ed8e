/*
 * Runs the manager view's menu actions against real banks in memory and real files in a temporary
 * home. A test usually builds an item menu, passes a result id to its completion, answers the
 * dialog or question that follows, and then compares the banks, the files on disk and the recorded
 * prompts. Menus are turned into text lines so that their entries, order and enabled states
 * compare in one step. Rebuilds, dialog closings and real menus run through the message loop, so
 * the helpers wait for them. Forced file failures and the settings clipboard are shared state that
 * the fixture resets.
 */
#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"
#include "common/desktop/DesktopOpener.h"
#include "framework/core/JSON.h"
#include "support/RecordingOpener.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{
using corvane::test::BrowserWindow;
using Id = ProgramManagerComponent::MenuItemId;

// The menu as lines: "---" for a separator, " [off]" after a disabled entry, a sub-menu's entries
// after " > ".
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    // The iterator stays on one level, so a sub-menu needs the loop of its own below. next() must
    // be called before getItem().
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add ("---");
            continue;
        }
        auto line = item.text;
        if (item.subMenu != nullptr)
        {
            juce::StringArray entries;
            for (juce::PopupMenu::MenuItemIterator entry (*item.subMenu); entry.next();)
                entries.add (entry.getItem().text);
            line << " > " << entries.joinIntoString (", ");
        }
        // The mark comes after a sub-menu's entries, so a disabled sub-menu reads "Move Preset
        // To... > Blues [off]".
        if (! item.isEnabled)
            line << " [off]";
        lines.add (line);
    }
    return lines;
}

// Every file below a folder with its bytes.
std::map<juce::String, juce::MemoryBlock> filesBelow (const juce::File& folder)
{
    // The key is the path relative to the folder, so two snapshots are equal just when the same
    // files hold the same bytes. Folders themselves are not entries: an empty one does not show.
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        files[file.getRelativePathFrom (folder)] = bytes;
    }
    return files;
}

// The kind of file change that is made to fail; empty means that none does.
std::optional<ProgramManager::FileChange> failingChange;

// An empty optional equals no change, so with nothing set the installed hook lets everything
// through.
bool failForcedChange (ProgramManager::FileChange change, const juce::File&)
{
    return failingChange == change;
}

// Banks "Default" (Default), "Rock" (Default, Lead, Solo) and "Blues" (Default, Slow) in memory and
// on disk ("Default" programs have no file); "Rock" is current with "Lead" current. The view of the
// library's size stands in an editor in a window; prompts are recorded.
class ManagerActions : public corvane::test::ManagerHomeTest
{
protected:
    corvane::test::RecordingEditor editor;
    corvane::test::ScopedPrompts prompts;
    std::unique_ptr<BrowserWindow> window;

    void SetUp() override
    {
        banks.addOrReplaceBank (Norvex::ProgramBank ("Default", seed, &application), true);
        for (const auto& [bank, programs] : { std::pair<const char*, juce::StringArray> { "Rock", { "Lead", "Solo" } },
                                              std::pair<const char*, juce::StringArray> { "Blues", { "Slow" } } })
        {
            Norvex::ProgramBank programBank (bank, seed, &application);
            for (const auto& name : programs)
                programBank.addOrReplaceProgram (Norvex::Program (name.toRawUTF8(), seed), false);
            banks.addOrReplaceBank (programBank, false);
        }
        // The banks are now "Default" at 0, "Rock" at 1 and "Blues" at 2, and the tests use these
        // indices directly. In "Rock", program 0 is the seed, 1 is "Lead" and 2 is "Solo".
        banks.setDefaultBankIndex (1);
        rock().setCurrentProgramIndex (1);
        makeManager();
        // Both loops start at 1 to skip the "Default" bank and the seed program in the others,
        // which have no files.
        for (int bank = 1; bank < banks.getNumBanks(); ++bank)
            for (int program = 1; program < banks.getBank (bank).getNumPrograms(); ++program)
                ASSERT_TRUE (manager->saveProgram (bank, program, 0).wasOk());
        // The clipboard is cleared on both sides of a test, so that "Paste Settings" starts out
        // disabled whatever ran before.
        manager->getSettingsClipboard().reset();
        editor.setSize (1092, 550);
        editor.addAndMakeVisible (view);
        initialise (1092, 550);
        // The window comes last, when the editor has its size and its view. TearDown releases it
        // first, while the editor it shows still exists.
        window = std::make_unique<BrowserWindow> (editor, 1092, 550);
    }
    void TearDown() override
    {
        // The hook is installed on the class, not on this manager, so it would reach into later
        // tests if it stayed.
        ProgramManager::setFileChangeFailureForTesting (nullptr);
        failingChange.reset();
        manager->getSettingsClipboard().reset();
        window.reset();
    }

    Norvex::ProgramBank& rock() { return banks.getBank (1); }
    juce::File fileOf (const char* bank, const char* program) const
    {
        return root.getChildFile (bank).getChildFile (juce::String (program) + ".cvup");
    }
    juce::StringArray menuFor (int bank, int program, bool withCurrentInfo = false, bool inManagerView = true)
    {
        return describe (view.createItemMenu (bank, program, withCurrentInfo, inManagerView).menu);
    }
    // Completes a menu choice without showing a menu: it builds the same target that a click would
    // and passes the chosen id on.
    void complete (int result, int bank, int program)
    {
        view.handleItemMenuResult (result, view.createItemMenu (bank, program, false, true));
    }
    // Types into the open dialog's editor and closes it with the result, as its buttons do.
    void answer (const juce::String& editorName, const juce::String& text, int result)
    {
        auto* dialog = view.activeDialog.get();
        // An ASSERT in a helper leaves just the helper. The calling test goes on, so its own
        // checks still have to notice the missing dialog.
        ASSERT_NE (dialog, nullptr);
        ASSERT_NE (dialog->getTextEditor (editorName), nullptr);
        dialog->getTextEditor (editorName)->setText (text);
        dialog->exitModalState (result);
        // Leaving the modal state does not run the completion at once. Waiting until the dialog is
        // hidden lets its result take effect before the test looks at files or banks.
        ASSERT_TRUE (BrowserWindow::pumpUntil ([dialog] { return ! dialog->isVisible(); }));
    }
    juce::String proposal (const juce::String& editorName)
    {
        return view.activeDialog != nullptr ? view.activeDialog->getTextEditorContents (editorName) : "<none>";
    }
};

TEST_F (ManagerActions, FolderDialogsProposeFreeNamesAndCleanWhatIsTyped)
{
    view.addBank();
    ASSERT_NE (view.activeDialog, nullptr);
    EXPECT_EQ (view.activeDialog->getName(), "Create New Folder");
    EXPECT_EQ (proposal ("BankName"), "New Folder");
    // The count is read before the action, so that waitForRebuild can tell a new rebuild from an
    // earlier one.
    int before = view.rebuilds;
    answer ("BankName", "New Folder", 1);
    EXPECT_TRUE (root.getChildFile ("New Folder").isDirectory());
    ASSERT_TRUE (waitForRebuild (before));
    EXPECT_TRUE (view.getTreeView()->findItem (banks.indexOfBank ("New Folder"), -1)->isSelected());

    view.addBank();
    // "New Folder" exists by now, so the proposal gets the first free number.
    EXPECT_EQ (proposal ("BankName"), "New Folder(2)");
    // Spaces and dots at the end of the typed name are removed, and so are spaces at its start.
    answer ("BankName", " Live.. ", 1);
    EXPECT_TRUE (root.getChildFile ("Live").isDirectory());
    view.addBank();
    answer ("BankName", ". .Jam. ", 1);
    EXPECT_TRUE (root.getChildFile ("Jam").isDirectory()) << "the folder reader skips names with a leading dot";

    // The snapshot is taken after the successful creations. The refused and the cancelled dialog
    // below must leave both the banks and the files as they are here.
    const auto filesBefore = filesBelow (root);
    const int banksBefore = banks.getNumBanks();
    view.addBank();
    // Dots and spaces alone leave nothing after cleaning, which is reported as an empty name.
    answer ("BankName", " .. . ", 1);
    EXPECT_EQ (prompts.errors, juce::StringArray ({ "Folder name cannot be empty" }));
    EXPECT_EQ (prompts.lastEditor, &editor);
    view.addBank();
    // Result 0 is the cancel button: the typed name is dropped without any message.
    answer ("BankName", "Cancelled", 0);
    EXPECT_FALSE (root.getChildFile ("Cancelled").exists());
    EXPECT_EQ (banks.getNumBanks(), banksBefore);
    EXPECT_EQ (filesBelow (root), filesBefore);

    // A dialog whose view goes first completes with nothing to do.
    {
        corvane::test::RecordingManagerView other;
        other.initialise (*manager, banks, root.getFullPathName(), "cvup", "Preset");
        other.addBank();
        ASSERT_NE (other.activeDialog, nullptr);
    }
    // The dialog's completion is still queued when its view is destroyed; pumping delivers it now.
    BrowserWindow::pump();
    EXPECT_EQ (banks.getNumBanks(), banksBefore);
}

TEST_F (ManagerActions, RenamingAFolderMovesItsFilesAndKeepsItsOpenness)
{
    // The existing folder "live" makes the later attempt to use "LIVE" clash, since names are
    // compared without regard to letter case.
    ASSERT_TRUE (manager->createBank ("live", 0).wasOk());
    auto& lead = rock().getProgram (1);
    // The edit stays in memory and is not saved. Renaming rewrites the files, and this value shows
    // later whether an unsaved edit slipped into them.
    lead.setParameterValue (0, 0.9f);
    lead.setModified (true);
    ASSERT_TRUE (view.getTreeView()->findItem (1, -1)->isOpen());

    view.renameBank (1);
    EXPECT_EQ (view.activeDialog->getName(), "Rename Folder");
    EXPECT_EQ (proposal ("BankName"), "Rock");
    answer ("BankName", "LIVE", 1);
    EXPECT_EQ (prompts.errors,
               juce::StringArray ({ "A folder named 'LIVE' already exists.\nPlease remove it and try again or choose "
                                    "another name." }));

    // Other letter case alone: nothing changes, nothing is posted.
    const auto filesBefore = filesBelow (root);
    int before = view.rebuilds;
    view.renameBank (1);
    answer ("BankName", "ROCK", 1);
    // Nothing is expected to happen, so there is no event to wait for. The pause gives an unwanted
    // rebuild the time to show up.
    BrowserWindow::pump (100);
    EXPECT_EQ (view.rebuilds, before);
    EXPECT_EQ (filesBelow (root), filesBefore);

    view.renameBank (1);
    // The space at the end is trimmed, so the folder becomes "Stage".
    answer ("BankName", "Stage ", 1);
    ASSERT_TRUE (waitForRebuild (before));
    EXPECT_FALSE (root.getChildFile ("Rock").exists());
    for (const char* name : { "Lead", "Solo" })
    {
        Norvex::Variant stored;
        ASSERT_TRUE (Norvex::JSON::parse (fileOf ("Stage", name).loadFileAsString().toRawUTF8(), stored).wasOk());
        // The bank's name is also stored inside the program files, so moving the folder is not
        // enough: the attribute has to follow.
        EXPECT_EQ (stored.getProperty ("Attributes").getProperty ("Bank").getString().toStdString(), "Stage") << name;
    }
    EXPECT_FALSE (fileOf ("Stage", "Lead").loadFileAsString().contains ("0.9")) << "the saved values are written";
    EXPECT_FLOAT_EQ (lead.getParameter (0).value, 0.9f);
    EXPECT_TRUE (lead.isModified());
    // The rename rebuilds the tree, so the item is looked up again here and after the next rename
    // instead of keeping the pointer from before.
    auto* renamed = view.getTreeView()->findItem (1, -1);
    ASSERT_NE (renamed, nullptr);
    EXPECT_TRUE (renamed->isOpen());
    EXPECT_TRUE (renamed->isSelected());

    // A closed folder stays closed.
    renamed->setOpen (false);
    // The count is read anew; the old value would let the wait end at the rebuild that already
    // took place.
    before = view.rebuilds;
    view.renameBank (1);
    answer ("BankName", "Studio", 1);
    ASSERT_TRUE (waitForRebuild (before));
    EXPECT_FALSE (view.getTreeView()->findItem (1, -1)->isOpen());
}

TEST_F (ManagerActions, ProgramDialogsProposeFreeNamesInTheirFolder)
{
    // Bank 0 is "Default", which takes no user programs, and -1 names no bank. Both are refused
    // before a dialog opens.
    for (const int bank : { 0, -1 })
    {
        view.addProgram (rock().getProgram (1), bank, "New Preset",
                         ProgramManagerComponent::AddProgramEventType::SaveAsNew, true);
        EXPECT_EQ (view.activeDialog, nullptr) << bank;
    }
    EXPECT_EQ (prompts.errors, juce::StringArray ({ "No folder selected. Please create or open a folder.",
                                                    "No folder selected. Please create or open a folder." }));

    complete (Id::duplicateItemId, 1, 1);
    EXPECT_EQ (view.activeDialog->getName(), "Add New Preset");
    EXPECT_EQ (proposal ("ProgramName"), "Lead(2)");
    auto* folders = view.activeDialog->getComboBoxComponent ("BankIndex");
    ASSERT_NE (folders, nullptr);
    EXPECT_EQ (folders->getText(), "Rock");
    // The list leaves out the "Default" bank, so just the two user folders can be chosen.
    EXPECT_EQ (folders->getNumItems(), 2); // Blues, Rock
    answer ("ProgramName", "Lead(2)", 1);
    ASSERT_TRUE (fileOf ("Rock", "Lead(2)").existsAsFile());

    complete (Id::duplicateItemId, 1, rock().indexOfProgram ("Lead(2)"));
    // Duplicating "Lead(2)" counts on to "Lead(3)" instead of adding a second suffix.
    EXPECT_EQ (proposal ("ProgramName"), "Lead(3)");
    answer ("ProgramName", " Lead 3.. ", 1);
    EXPECT_TRUE (fileOf ("Rock", "Lead 3").existsAsFile());

    view.renameProgram (1, rock().indexOfProgram ("Lead 3"));
    EXPECT_EQ (view.activeDialog->getName(), "Rename Preset");
    EXPECT_EQ (proposal ("ProgramName"), "Lead 3");
    // Renaming moves the file: the new one must exist and the old one must be gone.
    answer ("ProgramName", "Chorus", 1);
    EXPECT_TRUE (fileOf ("Rock", "Chorus").existsAsFile());
    EXPECT_FALSE (fileOf ("Rock", "Lead 3").exists());
    // The two errors are those from the refused banks above, so none of the dialogs added one.
    EXPECT_TRUE (prompts.errors.size() == 2) << prompts.errors.joinIntoString ("|");
}

TEST_F (ManagerActions, DeletionsAskFirstAndShowFailures)
{
    // An unsaved program: the delete question, then the warning; cancelling the second keeps it.
    Norvex::Program draft ("Draft", seed);
    // The unsaved flag is what triggers the second question, the warning about discarding.
    draft.setUnsaved (true);
    rock().addOrReplaceProgram (draft, false);
    const auto draftTarget = view.makeTarget (1, rock().indexOfProgram ("Draft"));
    prompts.answers = { true, false };
    view.deleteProgram (draftTarget);
    EXPECT_EQ (prompts.questions,
               juce::StringArray ({ "Delete Preset: Are you sure you want to delete 'Draft'?",
                                    "Warning: Current Preset is not saved and will be discarded, do you wish to "
                                    "continue?" }));
    EXPECT_EQ (prompts.lastEditor, &editor);
    EXPECT_NE (rock().indexOfProgram ("Draft"), -1);
    view.deleteProgram (draftTarget);
    EXPECT_EQ (rock().indexOfProgram ("Draft"), -1);
    EXPECT_TRUE (view.calls.contains ("current changed"));

    // Failures reach the error box and change nothing.
    const auto filesBefore = filesBelow (root);
    // The read-only flag is lifted right after the attempt, so that the next deletion gets past
    // that check and fails at the file instead.
    rock().getProgram (2).setReadOnly (true);
    view.deleteProgram (view.makeTarget (1, 2));
    rock().getProgram (2).setReadOnly (false);
    ProgramManager::setFileChangeFailureForTesting (failForcedChange);
    failingChange = ProgramManager::FileChange::deleteProgramFile;
    view.deleteProgram (view.makeTarget (1, 2));
    banks.getBank (2).setReadOnly (true);
    view.deleteBank (view.makeTarget (2, -1));
    const juce::String permissions = "Error deleting the Preset.\nPlease check your user permissions for the folder:\n"
                                     + root.getChildFile ("Rock").getFullPathName();
    // The three attempts leave their messages in order: a read-only preset, a file that could not
    // be deleted and a read-only folder.
    EXPECT_EQ (prompts.errors, juce::StringArray (juce::String ("Preset is read-only"), permissions,
                                                  juce::String ("Bank is read-only")));
    EXPECT_EQ (filesBelow (root), filesBefore);
    // "Default", "Lead" and "Solo" are still there: a program whose file could not be deleted must
    // stay in the bank too.
    EXPECT_EQ (rock().getNumPrograms(), 3);

    // Cancelling the first question deletes nothing; a folder goes with its files.
    banks.getBank (2).setReadOnly (false);
    prompts.answers = { false };
    view.deleteBank (view.makeTarget (2, -1));
    EXPECT_TRUE (root.getChildFile ("Blues").isDirectory());
    // The forced failure is still installed, but it is limited to deleteProgramFile, so removing
    // the folder goes through.
    view.deleteBank (view.makeTarget (2, -1));
    EXPECT_EQ (prompts.questions[prompts.questions.size() - 1],
               "Delete Folder: Are you sure you want to delete 'Blues'?");
    EXPECT_FALSE (root.getChildFile ("Blues").exists());
    EXPECT_EQ (banks.indexOfBank ("Blues"), -1);
}

TEST_F (ManagerActions, SeedLikeProgramsAndFoldersCanBeDeleted)
{
    // A folder holding only "default.cvup": its program replaced the seed and is no seed itself.
    Norvex::ProgramBank tiny ("Tiny", seed, &application);
    tiny.addOrReplaceProgram (Norvex::Program ("default", seed), true);
    banks.addOrReplaceBank (tiny, true);
    // The index is looked up by name, because the new bank's place in the list is not assumed.
    const int bank = banks.indexOfBank ("Tiny");
    ASSERT_TRUE (manager->saveProgram (bank, 0, 0).wasOk());
    EXPECT_TRUE (menuFor (bank, 0).contains ("Delete"));

    complete (Id::deleteItemId, bank, 0);
    EXPECT_FALSE (fileOf ("Tiny", "default").exists());
    // A bank does not run empty: when its last program goes, a fresh "Default" takes its place and
    // becomes current.
    ASSERT_EQ (banks.getBank (bank).getNumPrograms(), 1);
    EXPECT_EQ (banks.getBank (bank).getProgram (0).getName().toStdString(), "Default");
    EXPECT_EQ (banks.getBank (bank).getCurrentProgramIndex(), 0);
    EXPECT_EQ (view.getCurrentProgramName(), "Default");
}

TEST_F (ManagerActions, MenusFollowTheTargetAndTheOptions)
{
    // These entries close the menu of the manager's own view, after a separator.
    const juce::StringArray endItems { "Open Full Browser", "Close All Folders" };
    const juce::StringArray leadEntries { "Rename", "Move Preset To... > Blues", "Duplicate", "Delete",
                                          "Show in Explorer" };
    const auto join = [] (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;
        for (const auto& part : parts)
            all.addArray (part);
        return all;
    };
    // The pair (-1, -1) stands for the root and (bank, -1) for a folder.
    EXPECT_EQ (menuFor (-1, -1), join ({ { "New Folder", "Show in Explorer", "---" }, endItems }));
    EXPECT_EQ (menuFor (1, -1),
               join ({ { "Save To Folder", "---", "Rename", "Delete", "Show in Explorer", "---" }, endItems }));
    // The current program has an extra section for saving, reverting and copying. Moving leaves
    // out the program's own folder, so just "Blues" is listed, whereas saving may target either
    // folder.
    EXPECT_EQ (menuFor (1, 1), join ({ leadEntries,
                                       { "---", "Save [off]", "Save To Folder... > Blues, Rock", "---", "Revert [off]",
                                         "Copy Settings", "Paste Settings [off]", "---" },
                                       endItems }));
    // "Solo" is not current, so the save and settings section is missing.
    EXPECT_EQ (menuFor (1, 2, false, true),
               join ({ { "Rename", "Move Preset To... > Blues", "Duplicate", "Delete", "Show in Explorer", "---" },
                       endItems }));
    // Outside the manager's view the closing entries are left out, but the separator before them
    // remains.
    EXPECT_EQ (menuFor (1, 2, false, false), juce::StringArray ({ "Rename", "Move Preset To... > Blues", "Duplicate",
                                                                  "Delete", "Show in Explorer", "---" }));
    EXPECT_EQ (menuFor (7, -1), juce::StringArray()) << "indices naming nothing";
    EXPECT_EQ (menuFor (1, 9), juce::StringArray());
    // The text is cut before "Rename", so that just the added information lines are compared. They
    // are disabled because they inform and cannot be chosen.
    EXPECT_EQ (menuFor (1, 1, true).joinIntoString ("|").upToFirstOccurrenceOf ("|Rename", false, false),
               "Current Preset Info [off]|Folder: Rock [off]|Preset: Lead [off]|---");

    // Modified: "Save" and "Revert"; a read-only program cannot be saved.
    rock().getProgram (1).setModified (true);
    EXPECT_TRUE (menuFor (1, 1).contains ("Save"));
    EXPECT_TRUE (menuFor (1, 1).contains ("Revert"));
    rock().getProgram (1).setReadOnly (true);
    EXPECT_TRUE (menuFor (1, 1).contains ("Save [off]"));
    rock().getProgram (1).setReadOnly (false);
    rock().getProgram (1).setModified (false);

    // "Default" current: no information, its entries locked, "Save To Folder" by the option.
    rock().setCurrentProgramIndex (0);
    // The information was asked for here but is left out for "Default". Copying its settings stays
    // possible, while the entries that would change the program are off.
    EXPECT_EQ (menuFor (1, 0, true),
               join ({ { "Rename [off]", "Move Preset To... > Blues [off]", "Duplicate [off]", "Delete [off]",
                         "Show in Explorer [off]", "---", "Save [off]", "Save To Folder... > Blues, Rock", "---",
                         "Revert [off]", "Copy Settings", "Paste Settings [off]", "---" },
                       endItems }));
    EXPECT_TRUE (menuFor (1, -1).contains ("Save To Folder"));
    // These options turn off "Save To Folder" while "Default" is current. For "Lead" they enable
    // "Save" without a modification and drop the revert and settings entries.
    view.useTraceOptions();
    EXPECT_TRUE (menuFor (1, -1).contains ("Save To Folder [off]"));
    rock().setCurrentProgramIndex (1);
    EXPECT_EQ (menuFor (1, 1),
               join ({ leadEntries, { "---", "Save", "Save To Folder... > Blues, Rock", "---" }, endItems }));

    // Two selected items (the tables of two folders): only the hooks' entries.
    view.hookItems = true;
    auto& tree = *view.getTreeView();
    tree.setMultiSelectEnabled (true);
    tree.clearSelectedItems();
    // The second argument keeps the earlier selection; with true, the second call would clear the
    // first item and one would remain. The items inside the two folders are their tables.
    tree.getRootItem()->getSubItem (0)->getSubItem (0)->setSelected (true, false);
    tree.getRootItem()->getSubItem (1)->getSubItem (0)->setSelected (true, false);
    ASSERT_EQ (tree.getNumSelectedItems(), 2);
    EXPECT_EQ (menuFor (1, 1), juce::StringArray ({ "Hook current", "---", "Hook program" }));
    EXPECT_EQ (menuFor (1, 2), juce::StringArray ({ "Hook program" }));
}

TEST_F (ManagerActions, MoveListsFoldersInTreeOrderAndMovesTheFile)
{
    for (const char* name : { "A", "b10", "B2" })
        ASSERT_TRUE (manager->createBank (name, 0).wasOk());
    const int a = banks.indexOfBank ("A");
    ASSERT_TRUE (manager->saveProgramAs (seed, "Tune", a, false, 0).wasOk());
    const int tune = banks.getBank (a).indexOfProgram ("Tune");
    const auto built = view.createItemMenu (a, tune, false, true);
    // The order is natural and ignores letter case: "B2" before "b10", since 2 is less than 10,
    // then "Blues" and "Rock". The program's own folder "A" and the "Default" bank are left out.
    EXPECT_EQ (built.moveTargets, juce::StringArray ({ "B2", "b10", "Blues", "Rock" }));
    EXPECT_TRUE (describe (built.menu).contains ("Move Preset To... > B2, b10, Blues, Rock"));

    // The move entries take consecutive ids from firstMoveEntryId on, in the order of moveTargets,
    // so the first one means "B2".
    view.handleItemMenuResult (ProgramManagerComponent::firstMoveEntryId, built);
    EXPECT_FALSE (fileOf ("A", "Tune").exists());
    EXPECT_TRUE (fileOf ("B2", "Tune").existsAsFile());
    EXPECT_TRUE (view.calls.contains ("result 0 -1 -1")) << "the moved program is gone from its folder";
}

#if JUCE_LINUX
// "Show in Folder" hands a folder whose name a shell would read as commands to the opener program as
// one whole argument: one program starts per click, with the folder's full path, and no file
// appears, neither where the payloads point (the working folder) nor anywhere in the record's folder.
TEST_F (ManagerActions, ShowInFolderHandsHostileFolderNamesWholeToTheOpener)
{
    // The fixture's prompts just record what would be revealed. The standard function is put in
    // their place so that a program really starts and its arguments can be recorded.
    ProgramManagerComponent::getUserPrompts().reveal = ProgramManagerComponent::UserPrompts::standard().reveal;
    corvane::test::RecordingOpener opener;
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    const juce::File workFolder (juce::String (opener.folder().string()));
    // The payloads name a relative file, so if a shell ran one, "pwned" would appear in the
    // working folder. Pointing that at the recorder's folder keeps the check in one place.
    ASSERT_TRUE (workFolder.setAsCurrentWorkingDirectory());

    // Folders already stored under such names stay usable: they are only shown, never refused.
    const char* names[] = { "$(touch pwned)",   "`touch pwned`",     "a\"b'c;touch pwned;'",
                            "x; touch pwned &", "line\ntouch pwned", "-rf" };
    std::vector<std::string> expected;
    for (const char* name : names)
    {
        // The bank is added in memory alone, so its folder has to be created on disk as well
        // before it can be shown.
        banks.addOrReplaceBank (Norvex::ProgramBank (name, seed, &application), false);
        const auto folder = root.getChildFile (juce::String::fromUTF8 (name));
        ASSERT_TRUE (folder.createDirectory().wasOk()) << name;
        complete (Id::showInFolderItemId, banks.indexOfBank (name), -1);
        // The opener runs as a separate process, so its record is complete only after it has
        // ended.
        ASSERT_TRUE (DesktopOpener::waitForStartedPrograms (30000)) << name;
        expected.push_back (folder.getFullPathName().toStdString());
        const auto calls = opener.calls();
        // Comparing the count after each click shows that exactly one program started, and it
        // makes sure that calls.back() exists.
        ASSERT_EQ (calls.size(), expected.size()) << name;
        EXPECT_EQ (calls.back(), std::vector<std::string> { expected.back() }) << name;
    }
    EXPECT_TRUE (opener.strayFiles().empty());
    EXPECT_FALSE (workFolder.getChildFile ("pwned").exists());
    EXPECT_TRUE (prompts.errors.isEmpty()) << prompts.errors.joinIntoString ("|");
    // The working folder belongs to the whole process, so the previous one is put back for the
    // tests that follow.
    previousFolder.setAsCurrentWorkingDirectory();
}
#endif

TEST_F (ManagerActions, SmallActionsAndStaleTargets)
{
    // Copy, then Paste onto another program: values and the favourite flag.
    auto& lead = rock().getProgram (1);
    lead.setFavourited (true);
    lead.setParameterValue (0, 0.25f);
    complete (Id::copySettingsItemId, 1, 1);
    // The menu offers the settings entries for the current program, so "Solo" is made current
    // before pasting onto it.
    rock().setCurrentProgramIndex (2);
    complete (Id::pasteSettingsItemId, 1, 2);
    EXPECT_TRUE (rock().getProgram (2).isFavourited());
    EXPECT_FLOAT_EQ (rock().getProgram (2).getParameter (0).value, 0.25f);
    EXPECT_TRUE (view.calls.contains ("current changed"));

    // Revert restores the saved values.
    rock().getProgram (2).setModified (true);
    complete (Id::revertItemId, 1, 2);
    // Pasting had set the value to 0.25; 0.5 is the value that "Solo" was saved with in SetUp.
    EXPECT_FLOAT_EQ (rock().getProgram (2).getParameter (0).value, 0.5f);

    view.saveProgram (-1, -1);
    EXPECT_EQ (prompts.errors, juce::StringArray ({ "Preset not found" }));
    complete (Id::showInFolderItemId, 1, 2);
    // For a program the file itself is revealed, not just the folder around it.
    EXPECT_EQ (prompts.revealed, juce::Array<juce::File> ({ fileOf ("Rock", "Solo") }));

    // The program a menu was opened for moved up when "Lead" went (as an unsaved preset dropped by a
    // MIDI preset change would): the completion finds it by name.
    view.calls.clear();
    auto built = view.createItemMenu (1, 2, false, true);
    // The current index moves to the seed first, so the program being removed is not the current
    // one. "Solo" then slides from index 2 to 1.
    rock().setCurrentProgramIndex (0);
    rock().removeProgram (1);
    view.handleItemMenuResult (Id::renameItemId, built);
    EXPECT_EQ (proposal ("ProgramName"), "Solo");
    // The menu was built for index 2, but the result is reported with index 1, where the name was
    // found. 16386 is the id of the rename entry.
    EXPECT_EQ (view.calls, juce::StringArray ({ "result 16386 1 1" }));
    answer ("ProgramName", "Solo", 0);

    // Gone before the menu closed, or while a question was open: nothing is deleted.
    built = view.createItemMenu (1, 1, false, true);
    // The program disappears while the question is open and the answer is yes. The target must be
    // looked up again after the question; it then names nothing, and the file stays.
    prompts.duringQuestion = [this] { rock().removeProgram (1); };
    view.handleItemMenuResult (Id::deleteItemId, built);
    EXPECT_EQ (prompts.questions.size(), 1);
    EXPECT_TRUE (fileOf ("Rock", "Solo").existsAsFile());
    EXPECT_TRUE (view.calls.contains ("result 16387 -1 -1"));
    prompts.duringQuestion = nullptr;
    // This time the target is already gone when the menu closes, so no question is asked and the
    // count stays at 1.
    view.handleItemMenuResult (Id::deleteItemId, built);
    EXPECT_EQ (prompts.questions.size(), 1);
}

TEST_F (ManagerActions, RealMenusReportTheirResult)
{
    view.showPopupMenuForItem (-1, -1, false, true);
    // The menu opens through the message loop. Dismissing it before it is on the modal stack would
    // do nothing, so the test waits for it.
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    juce::PopupMenu::dismissAllActiveMenus();
    // A dismissed menu still reports, with result 0 and no target.
    ASSERT_TRUE (BrowserWindow::pumpUntil ([this] { return view.calls.contains ("result 0 -1 -1"); }));

    // Down and Return pick the first entry, "New Folder".
    view.calls.clear();
    view.showPopupMenuForItem (-1, -1, false, true);
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    window->key (juce::KeyPress (juce::KeyPress::downKey));
    window->key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (BrowserWindow::pumpUntil ([this] { return view.calls.contains ("result 16384 -1 -1"); }))
        << view.calls.joinIntoString (", ");
    ASSERT_NE (view.activeDialog, nullptr);
    EXPECT_EQ (view.activeDialog->getName(), "Create New Folder");
    // Cancelling closes the dialog without creating a folder, so it is not left open when TearDown
    // releases the window.
    answer ("BankName", "", 0);
}
} // namespace
