#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"
#include "framework/program/ProgramBank.h"
#include "gui/managers/ProgramManagerTreeView.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;

// Banks in an aggregator and the same names in the stand-in manager (rows, selection broadcasts);
// every bank holds its seed program "Default" first.
class ProgramTree : public ::testing::Test, public juce::ActionListener
{
protected:
    Norvex::ApplicationDescriptor application { true };
    const Norvex::Program seed { "Default", 3, Norvex::String() };
    Norvex::ProgramBankAggregator banks { &application };
    corvane::test::StandInManager manager;
    // Declared after the banks and the manager, so it is destroyed before the objects it holds
    // pointers to.
    std::unique_ptr<ProgramManagerTreeView> tree;
    juce::StringArray messages;

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    // The seed goes in first, so the first name in `programs` has program index 1. Aggregator and
    // manager grow together, which gives a bank the same index in both.
    void addBank (const juce::String& name, const juce::StringArray& programs)
    {
        Norvex::ProgramBank bank (Norvex::String (name.toRawUTF8()), seed, &application);
        bank.addOrReplaceProgram (Norvex::Program ("Default", seed), false);
        juce::StringArray all { "Default" };
        for (const auto& program : programs)
        {
            bank.addOrReplaceProgram (Norvex::Program (Norvex::String (program.toRawUTF8()), seed), false);
            all.add (program);
        }
        banks.addOrReplaceBank (bank, false);
        manager.banks.push_back ({ name, all });
    }
    void makeTree()
    {
        tree = std::make_unique<ProgramManagerTreeView> (&banks, &manager, &manager.broadcaster, &manager);
        tree->addActionListener (this);
        tree->setItemHeight (51);
        tree->setBounds (0, 0, 1068, 502);
        tree->rebuildItems (-1, -1, -1, -1, -1);
    }
    // Names in display order, which is sorted and so differs from the order of the addBank calls.
    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        auto* root = tree->getRootItem();
        for (int i = 0; i < root->getNumSubItems(); ++i)
            names.add (dynamic_cast<ProgramManagerTreeViewItem*> (root->getSubItem (i))->name);
        return names;
    }
    // Takes a display row, not a bank index; findItem is the lookup by bank index.
    ProgramManagerTreeViewItem& folder (int row) const
    {
        return *dynamic_cast<ProgramManagerTreeViewItem*> (tree->getRootItem()->getSubItem (row));
    }
};

TEST_F (ProgramTree, FoldersSortByNameWithoutTheSeedFolder)
{
    addBank ("Bank 2", { "A" });
    addBank ("bank 10", { "B" });
    addBank ("Default", {});
    addBank ("Bank 1", {});
    // Index 1 is "bank 10" by order of adding, which sorts to row 2.
    banks.setDefaultBankIndex (1);
    makeTree();
    ASSERT_EQ (banks.getBank (3).getNumPrograms(), 1);
    EXPECT_EQ (folderNames(), juce::StringArray ({ "Bank 1", "Bank 2", "bank 10" }));
    // "Bank 1" holds nothing but its seed, hence dimmed.
    EXPECT_TRUE (folder (0).dimmed);
    EXPECT_FALSE (folder (1).dimmed);
    EXPECT_TRUE (folder (2).isCurrentBank);
    EXPECT_EQ (folder (0).getNumSubItems(), 1);

    EXPECT_EQ (tree->findItem (-1, 0), nullptr);
    EXPECT_EQ (tree->findItem (0, -1), &folder (1));
    // A folder has a single child, the table of its programs, so each program index, even 5 in a
    // bank of two, leads to that same item.
    EXPECT_EQ (tree->findItem (0, 5), folder (1).getSubItem (0));
    EXPECT_EQ (tree->findItem (0, 0), folder (1).getSubItem (0));
    EXPECT_EQ (folder (1).getSubItem (0)->getItemIdentifierString(),
               "/ProgramBankAggregator/ProgramBank Bank 2/ProgramTable Bank 2");

    banks.setDefaultBankIndex (0);
    tree->updateCurrentBankHighlight();
    EXPECT_FALSE (folder (2).isCurrentBank);
    EXPECT_TRUE (folder (1).isCurrentBank);
}

TEST_F (ProgramTree, RebuildKeepsOpennessSelectionAndPosition)
{
    for (int i = 0; i < 40; ++i)
        addBank ("Folder " + juce::String (i), { "Song" });
    makeTree();
    BrowserWindow window (*tree, 1068, 502);
    for (int row : { 1, 5, 30 })
        folder (row).setOpen (true);
    folder (7).setSelected (true, true);
    // Work posted by opening and selecting is done before the scroll position is set.
    BrowserWindow::pump();
    // Forty closed rows of 51 make 2040 units against a view of 502, so 600 is within the scroll
    // range.
    tree->getViewport()->setViewPosition (0, 600);
    ASSERT_EQ (tree->getViewport()->getViewPositionY(), 600);

    tree->rebuildItems (-1, -1, -1, -1, -1);
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return tree->getViewport()->getViewPositionY() == 600; }));
    for (int row = 0; row < 40; ++row)
        EXPECT_EQ (folder (row).isOpen(), row == 1 || row == 5 || row == 30) << row;
    EXPECT_TRUE (folder (7).isSelected());
}

TEST_F (ProgramTree, RevealOpensAClosedFolderAndCentresIt)
{
    for (int i = 0; i < 40; ++i)
        addBank ("Folder " + juce::String (i), { "Song" });
    makeTree();
    BrowserWindow window (*tree, 1068, 502);
    const int bank = banks.indexOfBank ("Folder 35");
    // The third and fourth arguments name the bank and program to reveal; program 1 is "Song",
    // after the seed.
    tree->rebuildItems (-1, -1, bank, 1, -1);
    // With 35 rows of 51 above it the folder starts near 1785, far below the first 502 units, so
    // revealing it must scroll.
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return tree->getViewport()->getViewPositionY() > 0; }));
    auto* revealed = tree->findItem (bank, 1);
    ASSERT_NE (revealed, nullptr);
    EXPECT_TRUE (revealed->getParentItem()->isOpen());
    // Passing false gives a position within the whole tree content, which can be compared with the
    // viewport's scroll offset.
    const int top = revealed->getItemPosition (false).getY();
    const int viewTop = tree->getViewport()->getViewPositionY();
    EXPECT_GT (top, viewTop);
    EXPECT_LT (top, viewTop + tree->getViewport()->getViewHeight());

    // Selecting with an open state opens or closes the selected folder.
    tree->rebuildItems (bank, -1, -1, -1, 0);
    // The reveal left this folder open, so the 0 passed last must have closed it.
    EXPECT_TRUE (tree->findItem (bank, -1)->isSelected());
    EXPECT_FALSE (tree->findItem (bank, -1)->isOpen());
}

TEST_F (ProgramTree, ReturnTogglesTheSelectedFolderAndRightClickAsksForTheMenu)
{
    addBank ("Live", { "Song" });
    addBank ("Rock", { "Lead" });
    makeTree();
    BrowserWindow window (*tree, 1068, 502);
    EXPECT_TRUE (tree->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // nothing selected
    // Selecting the closed folder also opens it, so the Return that follows closes it.
    tree->selectItem (1, -1, juce::dontSendNotification);
    EXPECT_TRUE (folder (1).isOpen());
    EXPECT_TRUE (tree->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (folder (1).isOpen());
    tree->closeAllFolders();
    folder (0).setOpen (true);
    tree->closeAllFolders();
    EXPECT_FALSE (folder (0).isOpen());

    // Both folders are closed and fill 102 units: y 25 hits the first row, y 400 the empty space
    // below.
    window.click ({ 500.0f, 25.0f }, juce::ModifierKeys::rightButtonModifier); // a row opens its own menu
    window.click ({ 500.0f, 400.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return ! messages.isEmpty(); }));
    // A second pump lets a surplus message arrive, so the comparison also proves that the row
    // click sent none.
    BrowserWindow::pump();
    EXPECT_EQ (messages, juce::StringArray ({ ProgramManagerTreeView::backgroundMenuMessage }));
}
} // namespace
