/*
 * Drives the user preset and favourites browsers through an editor opened on the fixture's
 * processor, calling the timer callback by hand instead of waiting for it. User preset rows depend
 * on the load of all packs, so a test that needs them waits in loadAllPacks and then ticks once. A
 * search typed with a notification becomes the browser's search text once messages are pumped. The
 * text is held by the processor, so it survives the window that close() and open() replace.
 */
#include "../browsers/BrowserWindow.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
using corvane::test::BrowserWindow;

// The My Presets and My Favorites browsers inside a real processor's window: what the library views
// find through the editor, the editor's ticks that build their rows and their close buttons.
class EditorPresetBrowsers : public EditorWindow
{
protected:
    void TearDown() override
    {
        EditorWindow::TearDown();
        // A test that ends early, for example on a failed wait, may leave the load under way, so
        // it is told to stop here.
        processor.getProfilesManager().stopLoadingAllPacks();
    }

    // ASSERT_TRUE returns only from this helper: after a timeout the calling test goes on with a
    // failure recorded, so it has to check the rows it needs.
    void loadAllPacks()
    {
        auto& packs = processor.getProfilesManager();
        packs.startLoadingAllPacks();
        ASSERT_TRUE (BrowserWindow::pumpUntil (
            [&packs] { return packs.getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
    }
};

TEST_F (EditorPresetBrowsers, TheLibraryViewsFindTheBrowsersThroughTheEditor)
{
    auto& editor = open();
    EXPECT_EQ (editor.userPresetBrowser.getName(), "UserPresetBrowserComponent");
    EXPECT_EQ (editor.favouritesBrowser.getName(), "FavouritesBrowserComponent");

    // The library views know the editor only by this base, so the addresses are compared through
    // it.
    LibraryViews& library = editor;
    EXPECT_EQ (LibraryViews::of (&editor), &library);
    EXPECT_EQ (library.getUserPresetBrowser(), &editor.userPresetBrowser);
    EXPECT_EQ (library.getFavouritesBrowser(), &editor.favouritesBrowser);
    // 3 and -1 are no known kinds and must give null, not a neighbouring browser.
    const std::pair<int, BrowserInterface*> browsers[] = {
        { LibraryEditorInterface::packBrowser, &editor.packBrowser },
        { LibraryEditorInterface::userPresetBrowser, &editor.userPresetBrowser },
        { LibraryEditorInterface::traceBrowser, &editor.traceBrowser },
        { 3, nullptr },
        { -1, nullptr },
    };
    for (const auto& [kind, browser] : browsers)
        EXPECT_EQ (library.getLibraryBrowser (kind), browser) << kind;
}

TEST_F (EditorPresetBrowsers, SelectingInTheUserPresetBrowserSetsItsSearchAside)
{
    auto& editor = open();
    // The order matters: the tick can build the user preset rows only after the load has finished.
    loadAllPacks();
    editor.timerCallback();
    auto& presets = editor.userPresetBrowser;
    ASSERT_NE (presets.visibleRows, nullptr);
    presets.searchField.setText ("clean", juce::sendNotification);
    BrowserWindow::pump();
    ASSERT_EQ (presets.searchText, "clean");

    editor.selectInLibraryBrowser (LibraryEditorInterface::userPresetBrowser, "Live", "Crunch");
    EXPECT_EQ (presets.selectedFolder, "Live");
    EXPECT_EQ (presets.selectedName, "Crunch");
    // "clean" moves to previousSearchText, so the search is set aside rather than lost.
    EXPECT_EQ (presets.searchText, "");
    EXPECT_EQ (presets.previousSearchText, "clean");

    // Another kind selects nothing anywhere.
    const auto traceSelected = editor.traceBrowser.selectedName;
    const auto packSelected = editor.packBrowser.selectedName;
    // The selections are compared with their values just before this call, so the check holds
    // whatever the other browsers had selected.
    editor.selectInLibraryBrowser (3, "Other", "Preset");
    EXPECT_EQ (presets.selectedName, "Crunch");
    EXPECT_EQ (editor.traceBrowser.selectedName, traceSelected);
    EXPECT_EQ (editor.packBrowser.selectedName, packSelected);
}

TEST_F (EditorPresetBrowsers, TheEditorsTicksBuildTheRowsOfHiddenBrowsers)
{
    auto& editor = open();
    ASSERT_FALSE (editor.userPresetBrowser.isVisible());
    ASSERT_FALSE (editor.favouritesBrowser.isVisible());
    auto& packs = processor.getProfilesManager();
    editor.timerCallback();
    EXPECT_NE (editor.favouritesBrowser.allRows, nullptr);
    // The user presets take columns from the packs' presets: their rows wait for all packs.
    if (packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished)
    {
        // Checked only while the load is unfinished, since a finished load would let the first
        // tick build these rows.
        EXPECT_EQ (editor.userPresetBrowser.allRows, nullptr);
    }

    loadAllPacks();
    editor.timerCallback();
    EXPECT_NE (editor.userPresetBrowser.allRows, nullptr);
}

TEST_F (EditorPresetBrowsers, TheCloseButtonsHideTheBrowsersThroughTheEditor)
{
    auto& editor = open();
    // The closure hides the different arguments of the two show methods, so one loop can run the
    // same steps on both.
    struct Case
    {
        PresetBrowserBase& browser;
        std::function<void()> show;
    };
    const Case cases[] = {
        { editor.userPresetBrowser, [&editor] { editor.showUserPresetBrowser (true, true); } },
        { editor.favouritesBrowser, [&editor] { editor.showFavouritesBrowser (true); } },
    };
    for (const auto& c : cases)
    {
        c.show();
        ASSERT_TRUE (c.browser.isVisible()) << c.browser.getName();
        EXPECT_EQ (c.browser.getBounds().getTopLeft(), juce::Point<int> (187, 89));
        ASSERT_NE (c.browser.closeButton, nullptr);
        // triggerClick only posts the click, so nothing is hidden until messages are pumped.
        c.browser.closeButton->triggerClick();
        BrowserWindow::pump();
        EXPECT_FALSE (c.browser.isVisible()) << c.browser.getName();
        EXPECT_FALSE (editor.isAnyBrowserVisible());
        // Closing must leave the main view its full area, with the same top left corner the
        // browser had. Both cases share one window, so the second starts from this state.
        EXPECT_EQ (editor.mainViewport.getBounds(), juce::Rectangle<int> (187, 89, 1012, 592));
    }
}

TEST_F (EditorPresetBrowsers, TheUserPresetSearchIsKeptBetweenWindows)
{
    auto* editor = &open();
    editor->userPresetBrowser.searchField.setText ("lead", juce::sendNotification);
    BrowserWindow::pump();
    ASSERT_EQ (editor->userPresetBrowser.searchText, "lead");
    close();

    editor = &open();
    EXPECT_EQ (editor->userPresetBrowser.searchField.getText(), "lead") << "kept by the processor";
    // Showing sets the restored "lead" aside and uses up the pending selection within the call,
    // without a tick.
    editor->showUserPresetBrowser (true, true);
    EXPECT_EQ (editor->userPresetBrowser.searchText, "");
    EXPECT_EQ (editor->userPresetBrowser.previousSearchText, "lead");
    EXPECT_FALSE (editor->userPresetBrowser.selectCurrentPending) << "used by the refresh the showing ran";
}
} // namespace
