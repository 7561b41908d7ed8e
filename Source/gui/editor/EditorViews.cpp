#include "gui/editor/EditorViews.h"
#include "plugin/ProcessorAccess.h"

PackBrowserView::PackBrowserView (CorvaneProfilerAudioProcessor& owner, BrowserMode browserMode)
    : PackBrowserComponent (ProcessorAccess::library (owner), browserMode)
{
}

void PackBrowserView::applyFilters (bool refillAllLists)
{
    ++filterRuns;
    PackBrowserComponent::applyFilters (refillAllLists ? BrowserFilterComponent::refillAllLists : 0);
}

void PackBrowserView::updateColourScheme()
{
    PackBrowserComponent::updateColourScheme();
    recordColourUpdate();
}

void PackBrowserView::actionListenerCallback (const juce::String& message)
{
    lastMessage = message;
    PackBrowserComponent::actionListenerCallback (message);
}

TraceBrowserView::TraceBrowserView (CorvaneProfilerAudioProcessor& owner)
    : NeuralTraceBrowserComponent (ProcessorAccess::library (owner))
{
}

void TraceBrowserView::resetSearchAndFilters (bool resetMode)
{
    ++filterRuns;
    NeuralTraceBrowserComponent::resetSearchAndFilters (resetMode);
}

void TraceBrowserView::applyFilters (bool refillAllLists)
{
    ++filterRuns;
    NeuralTraceBrowserComponent::applyFilters (refillAllLists ? BrowserFilterComponent::refillAllLists : 0);
}

void TraceBrowserView::updateColourScheme()
{
    NeuralTraceBrowserComponent::updateColourScheme();
    recordColourUpdate();
}

void TraceBrowserView::actionListenerCallback (const juce::String& message)
{
    lastMessage = message;
    NeuralTraceBrowserComponent::actionListenerCallback (message);
}

SidebarView::SidebarView (CorvaneProfilerAudioProcessor& owner, SideViewsHost& editor)
    : SidebarComponent (owner, editor, "Sidebar")
{
}

void SidebarView::updateIcons()
{
    SidebarComponent::updateIcons();
    recordColourUpdate();
}

PresetInfoView::PresetInfoView (CorvaneProfilerAudioProcessor& owner)
    : PresetInfoComponent (owner, "PresetInfoComponent")
{
}

void PresetInfoView::clearInfo()
{
    ++clears;
    PresetInfoComponent::clearInfo();
}

void PresetInfoView::updateColourScheme()
{
    PresetInfoComponent::updateColourScheme();
    recordColourUpdate();
}
