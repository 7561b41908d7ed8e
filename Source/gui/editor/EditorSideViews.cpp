#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/editor/EditorOwner.h"
#include "gui/flows/TavrelManager.h"
#include "gui/host/EditorHost.h"

#include <algorithm>

// The editor as the sidebar and the preset details strip reach it.

juce::Component& CorvaneProfilerAudioProcessorEditor::getSideView (View view)
{
    switch (view)
    {
        case View::packBrowser: return packBrowser;
        case View::traceBrowser: return traceBrowser;
        case View::favouritesBrowser: return favouritesBrowser;
        case View::libraryTabs: return libraryTabs;
        case View::neuralTracer: return neuralTracer;
        case View::assistantPopup: return assistantPopup;
        case View::discoverWindow: return discoverWindow;
        case View::updateView: return softwareUpdateView;
    }
    return softwareUpdateView;
}

void CorvaneProfilerAudioProcessorEditor::requestMyProfileScreen()
{
    discoverWindow.requestMyProfileScreen();
}

void CorvaneProfilerAudioProcessorEditor::showAccountDialog()
{
    // Opened from the settings menu, which has just closed over the window: its place is painted
    // again now and on the ticks that follow, while the dialog is up (a window manager may take the
    // menu away some ticks later).
    repaint();
    repaintTicksLeft = std::max (repaintTicksLeft, repaintTicksAfterMenu);
    processor.getExchangeSession().showAccountDialog (*this);
}

int CorvaneProfilerAudioProcessorEditor::getLibraryTabIndex() const
{
    return libraryTabs.getCurrentTabIndex();
}
