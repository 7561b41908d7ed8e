#include "../browsers/BrowserWindow.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;

// The trace browser inside a real processor's window: how the editor shows it, what it keeps in the
// processor between windows, and the editor's ticks that build its rows.
using EditorTraceBrowser = EditorWindow;

TEST_F (EditorTraceBrowser, ShowsTheBrowserInTheAskedModeAndKeepsItsSearch)
{
    auto* editor = &open();
    auto* browser = &editor->traceBrowser;
    EXPECT_EQ (browser->getName(), "NeuralTraceBrowser");
    EXPECT_EQ (editor->getLibraryBrowser (LibraryEditorInterface::traceBrowser), browser);
    EXPECT_EQ (editor->getLibraryBrowser (LibraryEditorInterface::packBrowser), &editor->packBrowser);

    editor->showNeuralTraceBrowser (true, 2, false);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (browser->mode, 2);
    EXPECT_EQ (browser->getBounds().getTopLeft(), editor->traceBrowser.getBounds().getTopLeft());

    // The instance read its trace folders when it was built: the editor's tick builds the rows.
    editor->timerCallback();
    EXPECT_NE (browser->allRows, nullptr);

    browser->searchField.setText ("lead", juce::sendNotification);
    BrowserWindow::pump();
    EXPECT_EQ (browser->searchText, "lead");
    editor->showNeuralTraceBrowser (false, 2, false); // a window reopens a shown browser with a reset
    close();
    EXPECT_EQ (processor.editorState.values[EditorState::traceSearchTextValue].toString(), "lead");

    editor = &open();
    browser = &editor->traceBrowser;
    EXPECT_EQ (browser->searchField.getText(), "lead") << "kept by the processor";
    editor->showNeuralTraceBrowser (true, 4, true);
    EXPECT_EQ (browser->mode, 4);
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (browser->previousSearchText, "lead");
    EXPECT_FALSE (browser->selectLoadedTraceRequested) << "used by the refresh the showing ran";

    // The close button hides the browser through the editor.
    browser->closeButton->triggerClick();
    BrowserWindow::pump();
    EXPECT_FALSE (browser->isVisible());
}
} // namespace
