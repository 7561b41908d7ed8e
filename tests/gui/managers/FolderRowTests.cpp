#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;
using juce::ModifierKeys;

// Folders "Bank 1" (current), "Bank 2" and "Seed only" (dimmed) in a 1068-wide tree of 51-pixel rows
// under a hidden root, in a window.
class FolderRows : public ::testing::Test
{
protected:
    corvane::test::StandInManager manager;
    juce::TreeView tree;
    ProgramManagerTreeViewItem* folders[3] {};

    void SetUp() override
    {
        // The root owns its sub-items, but the tree does not take over the root it is given.
        // TearDown deletes the root through the tree, which removes the folders while the manager
        // they report to still exists.
        auto* root =
            new ProgramManagerTreeViewItem (-1, "Programs", ProgramManagerTreeViewItem::root, false, false, true);
        const char* names[] = { "Bank 1", "Bank 2", "Seed only" };
        for (int i = 0; i < 3; ++i)
        {
            folders[i] =
                new ProgramManagerTreeViewItem (i, names[i], ProgramManagerTreeViewItem::folder, i == 0, i == 2, true);
            folders[i]->setItemHeight (51);
            folders[i]->addListener (&manager);
            root->addSubItem (folders[i]);
        }
        tree.setRootItemVisible (false);
        tree.setOpenCloseButtonsVisible (false);
        tree.setRootItem (root);
        root->setOpen (true);
        tree.setBounds (0, 0, 1068, 300);
    }
    void TearDown() override { tree.deleteRootItem(); }

    // Turns a position within a row into one within the tree. The hidden root takes no space, so
    // row 2 with y = 25 gives 2 * 51 + 25 = 127.
    static juce::Point<float> inRow (int row, float x, float y) { return { x, 51.0f * (float) row + y }; }
};

TEST_F (FolderRows, IconColourShowsCurrentAndDimmedFolders)
{
    BrowserWindow window (tree, 1068, 300);
    // The closed icon's square: (39.1, 18.4), side 14.3.
    EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 46, 25 }), 0xff43fe65));
    EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 46, 51 + 25 }), 0xffffffff));
    // The dimmed icon is a neutral dark grey. The tolerance of 2 allows for rounding when it is
    // blended over the row.
    const auto dimmed = window.pixel ({ 46, 102 + 25 });
    EXPECT_NEAR (dimmed.getRed(), 0x55, 2);
    EXPECT_EQ (dimmed.getRed(), dimmed.getBlue());
    // This puts the dots at about 1068 - 24.03 - 25.5 = 1018.5, which is why the clicks at x =
    // 1030 in the other tests hit them.
    EXPECT_EQ (folders[0]->getOptionsArea().getX(), 1068.0f - 0.022501323f * 1068.0f - 25.5f);
}

TEST_F (FolderRows, ClicksToggleExceptOnTheDotsOrWithTheMenuButton)
{
    BrowserWindow window (tree, 1068, 300);
    // The rows learn where their dots are when they are painted, which a loaded display may delay.
    (void) window.window.createComponentSnapshot (window.window.getLocalBounds());
    ASSERT_FALSE (folders[0]->getOptionsArea().isEmpty());
    struct Case
    {
        juce::Point<float> at;
        int buttons;
        bool open;
        const char* call;
    };
    // The cases build on each other. The click on the dots leaves the folder closed, the left
    // click opens it, the right click leaves it open, and the last left click closes it.
    const Case cases[] = {
        { inRow (0, 1030.0f, 25.0f), ModifierKeys::leftButtonModifier, false, "clicked 0 -1 options" },
        { inRow (0, 500.0f, 25.0f), ModifierKeys::leftButtonModifier, true, "clicked 0 -1" },
        { inRow (0, 500.0f, 25.0f), ModifierKeys::rightButtonModifier, true, "clicked 0 -1" },
        { inRow (0, 500.0f, 25.0f), ModifierKeys::leftButtonModifier, false, "clicked 0 -1" },
    };
    for (const auto& c : cases)
    {
        manager.calls.clear();
        window.click (c.at, c.buttons);
        // A click can leave a popup menu open, which would take the next click instead of the row.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_EQ (folders[0]->isOpen(), c.open) << c.call;
        EXPECT_TRUE (manager.calls.contains (c.call)) << manager.calls.joinIntoString (", ");
    }
}

TEST_F (FolderRows, ReturnTogglesASelectedFolderAndNamesFindItems)
{
    BrowserWindow window (tree, 1068, 300);
    // Unpainted rows do not know their dots yet, and a click there would toggle the folder.
    (void) window.window.createComponentSnapshot (window.window.getLocalBounds());
    ASSERT_FALSE (folders[1]->getOptionsArea().isEmpty());
    window.click (inRow (1, 1030.0f, 25.0f));
    juce::PopupMenu::dismissAllActiveMenus();
    // The click on the dots must not have toggled the folder, or Return would close it instead of
    // opening it.
    ASSERT_FALSE (folders[1]->isOpen());
    folders[1]->setSelected (true, true);
    // Key presses go to the component with the focus, so the tree needs it before Return is sent.
    ASSERT_TRUE (window.focus (tree));
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (folders[1]->isOpen());

    auto* root = tree.getRootItem();
    EXPECT_EQ (root->getUniqueName(), "ProgramBankAggregator");
    EXPECT_EQ (folders[1]->getUniqueName(), "ProgramBank Bank 2");
    // The identifier is the path of unique names from the root down. Changing either prefix would
    // break lookups by a stored identifier.
    EXPECT_EQ (tree.findItemFromIdentifierString ("/ProgramBankAggregator/ProgramBank Bank 2"), folders[1]);
}
} // namespace
