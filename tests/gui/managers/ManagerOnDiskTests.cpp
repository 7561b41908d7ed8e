#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"
#include "framework/core/JSON.h"
#include "framework/program/ProgramBankStorage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;

// Bank folders of program files in a temporary home, read by the bank folder reader into the
// banks of a real program manager, shown by a manager view of the library's size (1092 x 550).
class ManagerOnDisk : public corvane::test::ManagerHomeTest
{
protected:
    corvane::test::RecordingEditor editor;

    void writeProgram (const juce::String& folder, const juce::String& name)
    {
        Norvex::Program program (Norvex::String (name.toRawUTF8()), seed);
        program.setBank (Norvex::String (folder.toRawUTF8()));
        Norvex::Variant json;
        program.toVariant (json);
        const auto file = root.getChildFile (folder).getChildFile (name + ".cvup");
        corvane::test::writeFileBytes (file.getFullPathName().toStdString(), Norvex::JSON::write (json).toStdString());
    }
    void load (const char* currentBank)
    {
        const Norvex::PlainProgramFileDecoder decoder;
        const Norvex::ProgramBankStorage storage (&application, decoder, nullptr);
        const auto loaded =
            storage.readBankFolders (Norvex::File (root.getFullPathName().toRawUTF8()), "cvup", currentBank, seed);
        storage.addLoadedBanks (banks, loaded, seed);
        makeManager();
        editor.setSize (1092, 550);
        editor.addAndMakeVisible (view);
        initialise (1092, 550);
    }
    ProgramManagerTreeView& tree() { return *view.getTreeView(); }
    ProgramManagerTreeViewItem& folder (int row)
    {
        return *dynamic_cast<ProgramManagerTreeViewItem*> (tree().getRootItem()->getSubItem (row));
    }
    juce::StringArray folderNames()
    {
        juce::StringArray names;
        for (int row = 0; row < tree().getRootItem()->getNumSubItems(); ++row)
            names.add (folder (row).name);
        return names;
    }
};

TEST_F (ManagerOnDisk, LoadedFoldersShowInNameOrderWithoutTheSeeds)
{
    writeProgram ("Bank 2", "Song A");
    writeProgram ("bank 10", "Song B");
    ASSERT_TRUE (root.getChildFile ("Bank 1").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Default").createDirectory());
    load ("Bank 2");
    BrowserWindow window (editor, 1092, 550);

    EXPECT_EQ (folderNames(), juce::StringArray ({ "Bank 1", "Bank 2", "bank 10" }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (view.getButton (i).getPosition(), juce::Point<int> (945 + 33 * i, 27)) << i;
    EXPECT_EQ (tree().getBounds(), juce::Rectangle<int> (12, 47, 1068, 502));

    // The current folder opened onto its table, which lists its program without the seed.
    ASSERT_TRUE (folder (1).isOpen());
    // The tree wraps each item's own component.
    const auto tableOf = [this] (int row) -> ProgramManagerTreeViewTableComponent*
    {
        auto* wrapper = tree().getItemComponent (folder (row).getSubItem (0));
        if (wrapper == nullptr || wrapper->getNumChildComponents() == 0)
            return nullptr;
        return dynamic_cast<ProgramManagerTreeViewTableComponent*> (wrapper->getChildComponent (0));
    };
    ASSERT_TRUE (BrowserWindow::pumpUntil ([&] { return tableOf (1) != nullptr; }));
    auto* table = tableOf (1);
    ASSERT_EQ (table->getNumRows(), 1);
    EXPECT_EQ (table->rows->getChildElement (0)->getStringAttribute ("Name"), "Song A");

    // A folder holding only its seed is dimmed and opens onto no table.
    EXPECT_TRUE (folder (0).dimmed);
    folder (0).setOpen (true);
    ASSERT_TRUE (BrowserWindow::pumpUntil ([&] { return tableOf (0) != nullptr; }));
    EXPECT_EQ (folder (0).getSubItem (0)->getItemHeight(), 0);
    folder (0).setOpen (false);
    BrowserWindow::pump();

    // Icon colours: the closed icon's square starts at (39.1, 18.4) of a row, side 14.3; the tree
    // stands at (12, 47) and the current folder's table lies between rows 1 and 2.
    const auto dimmed = window.pixel ({ 12 + 46, 47 + 25 });
    EXPECT_NEAR (dimmed.getRed(), 0x55, 2);
    EXPECT_EQ (dimmed.getRed(), dimmed.getGreen());
    const int row2Top = folder (2).getItemPosition (true).getY();
    EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 12 + 46, 47 + 51 + 25 }), 0xff43fe65));
    EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 12 + 46, 47 + row2Top + 25 }), 0xffffffff));
}

TEST_F (ManagerOnDisk, NotificationsRebuildInPlaceAndNewFoldersAreSelectedAndCentred)
{
    for (int i = 0; i < 40; ++i)
        writeProgram ("Folder " + juce::String (i), "Song");
    load ("Folder 0");
    BrowserWindow window (editor, 1092, 550);
    tree().closeAllFolders();
    for (int row : { 1, 5, 30 })
        folder (row).setOpen (true);
    folder (7).setSelected (true, true);
    BrowserWindow::pump();
    tree().getViewport()->setViewPosition (0, 600);
    ASSERT_EQ (tree().getViewport()->getViewPositionY(), 600);

    // Five -1: the same folders open, the same selection, the same position.
    manager->notifyListenersOfBanksStructureChange (-1, -1, -1, -1, -1);
    ASSERT_TRUE (waitForRebuild (view.rebuilds));
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return tree().getViewport()->getViewPositionY() == 600; }));
    for (int row = 0; row < 40; ++row)
        EXPECT_EQ (folder (row).isOpen(), row == 1 || row == 5 || row == 30) << row;
    EXPECT_TRUE (folder (7).isSelected());

    // A new folder sorting below the view is selected, opened and brought to the middle.
    int before = view.rebuilds;
    ASSERT_TRUE (manager->createBank ("Folder 25a", ProgramManager::namedStructureNotification).wasOk());
    ASSERT_TRUE (waitForRebuild (before));
    auto* created = tree().findItem (banks.indexOfBank ("Folder 25a"), -1);
    ASSERT_NE (created, nullptr);
    EXPECT_TRUE (created->isSelected());
    EXPECT_FALSE (folder (7).isSelected());
    EXPECT_TRUE (created->isOpen());
    const auto* viewport = tree().getViewport();
    const auto area = created->getItemPosition (false);
    const int centred = area.getY() + area.getHeight() / 2 - viewport->getViewHeight() / 2;
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return viewport->getViewPositionY() == centred; }))
        << viewport->getViewPositionY() << " " << centred;
    EXPECT_TRUE (folder (1).isOpen() && folder (5).isOpen());

    // A program revealed in a closed folder opens that folder.
    const int bank = banks.indexOfBank ("Folder 12");
    ASSERT_FALSE (tree().findItem (bank, -1)->isOpen());
    before = view.rebuilds;
    manager->notifyListenersOfBanksStructureChange (-1, -1, bank, 1, -1);
    ASSERT_TRUE (waitForRebuild (before));
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return tree().findItem (bank, -1)->isOpen(); }));
}

TEST_F (ManagerOnDisk, ErrorBoxesAttachToTheEditor)
{
    ASSERT_TRUE (root.getChildFile ("Live").createDirectory());
    load ("Live");
    corvane::test::ScopedPrompts prompts;
    view.showErrorBox ("Preset not found");
    EXPECT_EQ (prompts.errors, juce::StringArray ({ "Preset not found" }));
    EXPECT_EQ (prompts.lastEditor, &editor);

    // A view outside any editor shows its box on its own.
    editor.removeChildComponent (&view);
    view.showErrorBox ("again");
    EXPECT_EQ (prompts.lastEditor, nullptr);
}
} // namespace
