#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"

#include "gui/host/EditorHost.h"
#include "services/ProcessorServices.h"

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
    processor.getServices().tavrelManager.showAccountDialog (*this);
}

int CorvaneProfilerAudioProcessorEditor::getLibraryTabIndex() const
{
    return libraryTabs.getCurrentTabIndex();
}
