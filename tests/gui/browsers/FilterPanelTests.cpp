/*
 * Tests the panel that lays filter lists side by side: where its layout comes from, how menu and
 * mouse change it, and how refills treat values and selections. A layout may come from the
 * instance, from the settings section or from factory values, and the tests pass null for the
 * sources they leave out. Layout tests compare snapshots of id, position, width and visibility.
 * Refill tests bracket addListValues between beginListsUpdate and endListsUpdate with the same
 * flags. Drag and wheel tests send their events through a real window.
 */
#include "BrowserWindow.h"
#include "RecordingFilterListener.h"
#include "gui/browsers/BrowserFilterComponent.h"
#include "presets/core/PluginGlobalSettings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;
using ListSettings = BrowserFilterComponentSettings::ListSettings;

// The ids run on from 2 in list order, so the factory index of a list is its id less 2.
const std::vector<std::pair<int, juce::String>> threeCategories { { 2, "Folder" }, { 3, "Amp" }, { 4, "Cabinet" } };

struct ListState
{
    int id, x, width;
    bool visible;
    bool operator== (const ListState& o) const
    {
        return id == o.id && x == o.x && width == o.width && visible == o.visible;
    }
    // Makes a failed comparison readable, for example "{3 x -1 w 50 hidden}".
    friend std::ostream& operator<< (std::ostream& s, const ListState& l)
    {
        return s << "{" << l.id << " x " << l.x << " w " << l.width << (l.visible ? "" : " hidden") << "}";
    }
};

std::vector<ListState> layoutOf (const BrowserFilterComponent& panel)
{
    std::vector<ListState> states;
    // Reads the list's own visible flag. A hidden list has no place in the row, so its x is given
    // as -1, while its width still counts.
    for (auto* list : panel.lists)
        states.push_back ({ list->categoryId, list->visible ? list->getX() : -1, list->width, list->visible });
    return states;
}

// A settings file in a temporary home with its filter panel section.
class FilterPanel : public ::testing::Test
{
protected:
    // The order of these members matters: the file path is built from the home, and the settings
    // are built from the file.
    corvane::test::TempHome home;
    Norvex::File settingsFile { Norvex::String ((home.path() / "Settings.json").string()) };
    std::unique_ptr<PluginGlobalSettings> settings = std::make_unique<PluginGlobalSettings> (settingsFile);
    BrowserFilterComponentSettings& section()
    {
        return *static_cast<BrowserFilterComponentSettings*> (
            settings->getSubSettings (PluginGlobalSettings::userPresetFilterPanel));
    }
    // Outlives the panels a test creates, so a second panel can take over the layout the first one
    // left here.
    BrowserFilterComponent::ListLayout instanceLayout;
};

TEST_F (FilterPanel, FactoryLayoutWithoutStoredLayouts)
{
    BrowserFilterComponent panel (threeCategories, nullptr, nullptr, nullptr);
    EXPECT_EQ (layoutOf (panel),
               (std::vector<ListState> { { 2, 0, 150, true }, { 3, 150, 150, true }, { 4, 300, 150, true } }));
    // Three lists of 150 make 450; the panel is 10 pixels higher than its lists.
    EXPECT_EQ (panel.getWidth(), 450);
    EXPECT_EQ (panel.getHeight(), 146);
    for (auto* list : panel.lists)
        EXPECT_EQ (list->getHeight(), 136);
}

TEST_F (FilterPanel, DefaultsOrderListsAndInstanceLayoutWinsAfterRebuild)
{
    // The fields are id, index, width and visible. List 3 comes first by its index 0, and its
    // width of 20 is raised to 50. List 4 has no entry, so it follows at the factory width.
    section().lists.set (2, ListSettings { 2, 1, 300, true });
    section().lists.set (3, ListSettings { 3, 0, 20, false });
    {
        BrowserFilterComponent panel (threeCategories, nullptr, &section(), &instanceLayout);
        EXPECT_EQ (layoutOf (panel),
                   (std::vector<ListState> { { 3, -1, 50, false }, { 2, 0, 300, true }, { 4, 300, 150, true } }));
        // The hidden list takes no room: 300 + 150 = 450.
        EXPECT_EQ (panel.getWidth(), 450);
        panel.handleMenuResult (3); // shows list 3 again
    }
    ASSERT_EQ (instanceLayout.size(), 3);
    // The section still hides list 3 while the instance layout shows it, so the x positions 0, 50
    // and 350 prove that the instance layout wins.
    BrowserFilterComponent rebuilt (threeCategories, nullptr, &section(), &instanceLayout);
    EXPECT_EQ (layoutOf (rebuilt),
               (std::vector<ListState> { { 3, 0, 50, true }, { 2, 50, 300, true }, { 4, 350, 150, true } }));

    // Widths outside 50 to 1000 in the instance layout are limited.
    instanceLayout.set (2, ListSettings { 2, 0, 5000, true });
    instanceLayout.set (4, ListSettings { 4, 1, -3, true });
    BrowserFilterComponent limited (threeCategories, nullptr, nullptr, &instanceLayout);
    // List 2 is cut from 5000 to 1000 and list 4 raised from -3 to 50; list 3 still has 50 from
    // before.
    for (auto* list : limited.lists)
        EXPECT_EQ (list->width, list->categoryId == 2 ? 1000 : 50) << list->categoryId;
}

TEST_F (FilterPanel, MenuKeepsTheLastVisibleListAndFactoryResetStoresNothing)
{
    BrowserFilterComponent panel (threeCategories, nullptr, &section(), &instanceLayout);
    // Hiding lists 2 and 4 leaves list 3 as the last visible one, so its menu item must be
    // disabled.
    panel.handleMenuResult (2);
    panel.handleMenuResult (4);
    std::vector<std::pair<int, bool>> enabled;
    // Kept in a variable because the iterator refers to the menu while it runs.
    const auto menu = panel.createPanelMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID > 0 && it.getItem().itemID < 1000)
            enabled.emplace_back (it.getItem().itemID, it.getItem().isEnabled);
    EXPECT_EQ (enabled, (std::vector<std::pair<int, bool>> { { 2, true }, { 3, false }, { 4, true } }));

    panel.handleMenuResult (BrowserFilterComponent::restoreFactoryId);
    EXPECT_EQ (layoutOf (panel),
               (std::vector<ListState> { { 2, 0, 150, true }, { 3, 150, 150, true }, { 4, 300, 150, true } }));
    EXPECT_TRUE (section().lists.isEmpty());
    EXPECT_TRUE (instanceLayout.isEmpty());
    // A JUCE menu gives 0 when it is dismissed without a choice; the panel has to accept that.
    panel.handleMenuResult (0);
}

TEST_F (FilterPanel, SaveAsDefaultWritesEveryListToTheFile)
{
    {
        BrowserFilterComponent panel (threeCategories, nullptr, &section(), nullptr);
        panel.handleMenuResult (3);
        panel.handleMenuResult (BrowserFilterComponent::saveAsDefaultId);
    }
    // A second settings object reads the file again, so the values below come from disk and not
    // from the panel's memory.
    PluginGlobalSettings reread (settingsFile);
    const auto& lists = static_cast<BrowserFilterComponentSettings*> (
                            reread.getSubSettings (PluginGlobalSettings::userPresetFilterPanel))
                            ->lists;
    ASSERT_EQ (lists.size(), 3);
    for (int id : { 2, 3, 4 })
    {
        ASSERT_TRUE (lists.contains (id));
        // Ids 2, 3 and 4 give 0, 1 and 2: the hidden list 3 is saved too, with its place and
        // width.
        EXPECT_EQ (lists.get (id).index, id - 2);
        EXPECT_EQ (lists.get (id).width, 150);
        EXPECT_EQ (lists.get (id).visible, id != 3);
    }
}

// The panel at (0, 0) of a wide window; headers are the top 20 pixels of each list.
class FilterPanelWindow : public FilterPanel
{
protected:
    BrowserFilterComponent panel { threeCategories, nullptr, nullptr, nullptr };
    std::unique_ptr<BrowserWindow> window;
    void SetUp() override { window = std::make_unique<BrowserWindow> (panel, 1400, 400); }
    // Takes the window down while the panel it shows still exists.
    void TearDown() override { window.reset(); }

    // Moves 3 pixels first and then jumps to the target, so the panel sees a drag begin near the
    // press point.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        window->press (from);
        window->dragTo (from + juce::Point<float> (3.0f, 0.0f));
        window->dragTo (to);
        window->release (to);
    }
};

TEST_F (FilterPanelWindow, HeaderEdgeDragsResizeWithinLimits)
{
    struct Case
    {
        float moved;
        int width;
    };
    for (const auto& c : { Case { 400.0f, 550 }, Case { 1000.0f, 1000 }, Case { -2000.0f, 50 } })
    {
        // Each case starts from 150 again; otherwise the width left by the case before would shift
        // the edge away from x = 147.
        panel.handleMenuResult (BrowserFilterComponent::restoreFactoryId);
        // Presses 3 pixels inside the first list's right edge. Moving by 400 gives 550, by 1000
        // would give 1150 and stops at 1000, and by -2000 stops at 50.
        drag ({ 147.0f, 10.0f }, { 147.0f + c.moved, 10.0f });
        EXPECT_EQ (panel.lists[0]->width, c.width) << c.moved;
        EXPECT_EQ (panel.lists[1]->getX(), c.width);
    }
}

TEST_F (FilterPanelWindow, HeaderDragMovesTheListAndLeavingTheBandPutsItBack)
{
    // From the middle of list 2 to x = 275, which lies over list 3, so the two change places.
    drag ({ 75.0f, 10.0f }, { 275.0f, 10.0f });
    EXPECT_EQ (layoutOf (panel),
               (std::vector<ListState> { { 3, 0, 150, true }, { 2, 150, 150, true }, { 4, 300, 150, true } }));
    EXPECT_EQ (panel.getDragOverlay(), nullptr);
    EXPECT_TRUE (panel.lists[1]->isVisible());

    // List 3 is now the first list, so this press takes hold of that one.
    window->press ({ 75.0f, 10.0f });
    window->dragTo ({ 80.0f, 10.0f });
    window->dragTo ({ 380.0f, 10.0f });
    EXPECT_NE (panel.getDragOverlay(), nullptr);
    // The order already changes during the drag: list 2 has moved to the front before the button
    // is released.
    EXPECT_EQ (panel.lists[0]->categoryId, 2);
    // 60 pixels below the panel the drag is given up at once: the overlay goes, no list counts as
    // dragged and list 3 is first again. The release that follows must change nothing.
    window->dragTo ({ 380.0f, 146.0f + 60.0f });
    EXPECT_EQ (panel.getDragOverlay(), nullptr);
    EXPECT_EQ (panel.getListIdBeingDragged(), 0);
    EXPECT_EQ (layoutOf (panel)[0].id, 3);
    window->release ({ 380.0f, 146.0f + 60.0f });
    EXPECT_EQ (layoutOf (panel),
               (std::vector<ListState> { { 3, 0, 150, true }, { 2, 150, 150, true }, { 4, 300, 150, true } }));

    // A press on the rows drags nothing.
    drag ({ 75.0f, 60.0f }, { 375.0f, 60.0f });
    EXPECT_EQ (layoutOf (panel)[0].id, 3);
}

// Texts seen before in the same refill, whole or as pieces, add nothing twice; the next refill
// starts afresh.
TEST (FilterPanelRefill, AddListValuesSplitsTrimsAndIgnores)
{
    BrowserFilterComponent panel (threeCategories, nullptr, nullptr, nullptr);
    auto& amps = *panel.lists[1];
    for (int refill = 0; refill < 2; ++refill)
    {
        panel.beginListsUpdate (BrowserFilterComponent::refillAllLists);
        // The first text gives Amp A and Amp B; its blank piece and "n/a" are dropped, as are
        // "Unknown" and "NA". "Amp C, Amp D" adds just Amp D, because Amp C came before it.
        for (const auto* text :
             { "Amp A,Amp B ,,n/a", "", " , ,", "Amp A", "Amp C", "Amp C, Amp D", " Amp E ", "Amp E", "Unknown", "NA" })
            panel.addListValues (3, text, BrowserFilterComponent::refillAllLists);
        panel.endListsUpdate (BrowserFilterComponent::refillAllLists);
        juce::StringArray shown;
        for (int row = 0; row < amps.getNumRows(); ++row)
            shown.add (*amps.getValueAt (row));
        EXPECT_EQ (shown, juce::StringArray ({ "Amp A", "Amp B", "Amp C", "Amp D", "Amp E" })) << refill;
    }
}

// Rows of (folder, amp); the browser keeps the rows whose folder is selected.
TEST (FilterPanelRefill, SelectionsSurviveRefillsByFlag)
{
    const std::vector<std::pair<int, juce::String>> categories { { 1, "Folder" }, { 2, "Amp" } };
    BrowserFilterComponent panel (categories, nullptr, nullptr, nullptr);
    auto& folders = *panel.lists[0];
    auto& amps = *panel.lists[1];
    const auto refill = [&panel] (std::initializer_list<std::pair<const char*, const char*>> rows, int flags)
    {
        panel.beginListsUpdate (flags);
        for (const auto& [folder, amp] : rows)
        {
            panel.addListValues (1, folder, flags);
            panel.addListValues (2, amp, flags);
        }
        panel.endListsUpdate (flags);
    };
    refill ({ { "Rock", "Lead" }, { "Jazz", "Clean" }, { "Blues", "Crunch" } }, 257);
    // Rows are sorted, so Blues, Jazz, Rock puts Rock at 2, and Clean, Crunch, Lead puts Clean at
    // 0.
    folders.listBox.selectRow (2); // Rock
    // Set by hand, as no click does it here; it makes the refill with flags 0 leave this list
    // alone.
    folders.active = true;
    amps.listBox.selectRow (0); // Clean

    // Flags 0: the active Folder list stays; Amp narrows but keeps its selected value.
    refill ({ { "Rock", "Lead" } }, 0);
    EXPECT_EQ (folders.getNumRows(), 3);
    EXPECT_EQ (folders.selectedValues, juce::StringArray ({ "Rock" }));
    // Lead comes from the refill; Clean stays because it is selected, although no row brings it.
    EXPECT_EQ (amps.getNumRows(), 2);
    EXPECT_EQ (amps.selectedValues, juce::StringArray ({ "Clean" }));

    // Flags 1: Folder is refilled too and re-selects its value, ignoring case.
    refill ({ { "rock", "Lead" } }, BrowserFilterComponent::refillAllLists);
    // The selected "Rock" is kept, and the new "rock" matches it without regard to case, so both
    // are selected.
    EXPECT_EQ (folders.selectedValues, juce::StringArray ({ "Rock", "rock" }));

    // Flags 257: every list refilled, nothing selected.
    refill ({ { "Rock", "Lead" } }, 257);
    EXPECT_EQ (folders.getNumRows(), 1);
    EXPECT_FALSE (folders.hasSelection());
    EXPECT_FALSE (amps.hasSelection());
}

TEST (FilterViewport, HorizontalWheelScrollsByStepUnlessCommandHeld)
{
    BrowserFilterComponent panel (threeCategories, nullptr, nullptr, nullptr);
    BrowserFilterViewport viewport;
    // With false the viewport does not own the panel, which stays a local of this test.
    viewport.setViewedComponent (&panel, false);
    viewport.setScrollBarsShown (false, true, false, false);
    viewport.setBounds (0, 0, 200, 160);
    BrowserWindow window (viewport, 200, 160);
    // The panel is 450 wide in a view of 200, so from 100 it can scroll either way.
    viewport.setViewPosition (100, 0);
    // Over the rows of a list: the list box cannot scroll sideways and passes the wheel up.
    window.wheel ({ 60.0f, 80.0f }, 0.05f, 0.0f);
    // A positive delta scrolls left, here by 11 pixels.
    EXPECT_EQ (viewport.getViewPositionX(), 89);
    window.wheel ({ 60.0f, 80.0f }, 0.05f, 0.0f, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (viewport.getViewPositionX(), 89);
    viewport.setViewedComponent (nullptr, false);
}
} // namespace
