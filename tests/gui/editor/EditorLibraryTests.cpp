#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
using EditorLibrary = EditorWindow;

TEST_F (EditorLibrary, TheLibraryHoldsBothLiveViewsAndFollowsTheWindowsScale)
{
    auto& editor = open();
    auto& library = editor.libraryTabs;
    EXPECT_FALSE (library.isVisible());
    EXPECT_EQ (library.getParentComponent(), &editor);
    EXPECT_EQ (editor.getUserPresetsView(), &library.userPresetsManager);
    EXPECT_EQ (editor.getTracesView(), &library.tracesManager);
    EXPECT_EQ (editor.getTraceBrowser(), &editor.traceBrowser);
    EXPECT_EQ (processor.getEditorHooks(), static_cast<CorvaneTavrelImpl::EditorHooks*> (&editor));
    ASSERT_NE (library.userPresetsManager.getTreeView(), nullptr);
    ASSERT_NE (library.tracesManager.getTreeView(), nullptr);
    EXPECT_FALSE (library.userPresetsManager.getTreeView()->isMultiSelectEnabled());
    EXPECT_TRUE (library.tracesManager.getTreeView()->isMultiSelectEnabled());
    EXPECT_EQ (library.userPresetsManager.processor, &processor);
    EXPECT_EQ (library.tracesManager.editor, &editor);
    EXPECT_EQ (library.tracesManager.getButton (ProgramManagerComponent::addProgramButton).getTooltip(),
               "Save as new Merged Trace in current folder");
    EXPECT_EQ (library.userPresetsManager.getButton (ProgramManagerComponent::addProgramButton).getTooltip(),
               "Save as new Preset in current folder");

    for (const int size : { 1, 3 })
    {
        editor.applySizeMenuChoice (size);
        const double ratio = editor.getWidth() / static_cast<double> (Editor::designWidth);
        const auto scaled = [ratio] (int value) { return static_cast<int> (value * ratio); };
        EXPECT_EQ (library.getBounds(), juce::Rectangle<int> (scaled (202), scaled (96), scaled (1092), scaled (640)))
            << size;
        EXPECT_DOUBLE_EQ (library.scale, ratio);
        EXPECT_EQ (library.baseWidth, 1092);
        EXPECT_EQ (library.tracesManager.getY(), scaled (90)) << size;
    }
}

TEST_F (EditorLibrary, ShowingSwitchingAndClosingTheLibrary)
{
    auto& editor = open();
    editor.showPackBrowser (true);
    ASSERT_TRUE (editor.packBrowser.isVisible());
    editor.showLibraryTabs();
    auto& library = editor.libraryTabs;
    EXPECT_TRUE (library.isVisible());
    EXPECT_FALSE (editor.packBrowser.isVisible());
    EXPECT_EQ (library.getCurrentTabIndex(), 0);
    EXPECT_TRUE (library.userPresetsManager.isShowing());

    library.setCurrentTabIndex (1);
    EXPECT_TRUE (library.tracesManager.isShowing());
    EXPECT_FALSE (library.userPresetsManager.isShowing());
    // The buttons follow the current trace on the window's ticks.
    editor.refresh();

    // My Traces' full browser closes the library.
    library.tracesManager.openFullBrowser();
    EXPECT_FALSE (library.isVisible());
    EXPECT_TRUE (editor.traceBrowser.isVisible());

    editor.showLibraryTabs();
    ASSERT_TRUE (library.isVisible());
    library.closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (library.isVisible());

    // Reopened, the window builds its library again.
    auto& again = reopen();
    again.showLibraryTabs();
    EXPECT_TRUE (again.libraryTabs.isVisible());
}
} // namespace
