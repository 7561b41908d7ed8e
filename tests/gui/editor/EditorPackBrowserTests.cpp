#include "../browsers/BrowserWindow.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;

// The pack browser inside a real processor's window: the mode its scope chooses, what it keeps in
// the processor between windows and how the editor reaches and closes it.
using EditorPackBrowser = EditorWindow;

TEST_F (EditorPackBrowser, TheScopeChoosesTheModeAndTheSearchOutlivesTheWindow)
{
    auto* editor = &open();
    auto* browser = &editor->packBrowser;
    EXPECT_EQ (browser->getName(), "PackBrowserComponent");
    EXPECT_EQ (browser->mode, PackBrowserComponent::currentPack);
    EXPECT_EQ (editor->getLibraryBrowser (LibraryEditorInterface::packBrowser), browser);

    editor->showPackBrowser (true);
    ASSERT_TRUE (browser->isVisible());
    // No pack preset is current: the error text, and the close button still there.
    EXPECT_TRUE (browser->emptyMessageLabel.isVisible());
    EXPECT_EQ (browser->emptyMessageLabel.getText(), PackBrowserComponent::packErrorText);
    EXPECT_TRUE (browser->closeButton->isVisible());

    browser->searchField.setText ("lead", juce::sendNotification);
    BrowserWindow::pump();
    EXPECT_EQ (browser->searchText, "lead");
    editor->selectInLibraryBrowser (LibraryEditorInterface::packBrowser, "Some Pack", "Solo");
    EXPECT_EQ (browser->selectedFolder, "Some Pack");
    EXPECT_EQ (browser->selectedName, "Solo");
    editor->showPackBrowser (false);
    close();
    EXPECT_EQ (processor.editorState.values[EditorState::packSearchTextValue].toString(), "lead");

    processor.editorState.values[EditorState::packBrowserTextValue] = "All packs";
    editor = &open();
    browser = &editor->packBrowser;
    EXPECT_EQ (browser->mode, PackBrowserComponent::allPacks);
    EXPECT_EQ (browser->searchField.getText(), "lead") << "kept by the processor";

    // Nobody is signed in: the favourites store keeps nothing, so a heart stays off.
    EXPECT_FALSE (processor.setFavouritePackPreset ("Some Pack;Solo", true));
    EXPECT_FALSE (processor.isFavouritePackPreset ("Some Pack;Solo"));

    editor->showPackBrowser (true);
    browser->closeButton->triggerClick();
    BrowserWindow::pump();
    EXPECT_FALSE (browser->isVisible());
}
} // namespace
