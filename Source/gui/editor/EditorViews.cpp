#include "gui/editor/EditorViews.h"
#include "gui/host/EditorHost.h"

PackBrowserView::PackBrowserView (EditorHost& owner, BrowserMode browserMode)
    : PackBrowserComponent (owner.library(), browserMode)
{
}

void PackBrowserView::applyFilters (bool refillAllLists)
{
    tell (&EditorViewWatcher::filtersRequested);
    PackBrowserComponent::applyFilters (refillAllLists ? BrowserFilterComponent::refillAllLists : 0);
}

void PackBrowserView::updateColourScheme()
{
    PackBrowserComponent::updateColourScheme();
    tell (&EditorViewWatcher::colourSchemeUpdated);
}

void PackBrowserView::actionListenerCallback (const juce::String& message)
{
    tellMessageHeard (message);
    PackBrowserComponent::actionListenerCallback (message);
}

TraceBrowserView::TraceBrowserView (EditorHost& owner) : NeuralTraceBrowserComponent (owner.library()) {}

void TraceBrowserView::resetSearchAndFilters (bool resetMode)
{
    tell (&EditorViewWatcher::filtersRequested);
    NeuralTraceBrowserComponent::resetSearchAndFilters (resetMode);
}

void TraceBrowserView::applyFilters (bool refillAllLists)
{
    tell (&EditorViewWatcher::filtersRequested);
    NeuralTraceBrowserComponent::applyFilters (refillAllLists ? BrowserFilterComponent::refillAllLists : 0);
}

void TraceBrowserView::updateColourScheme()
{
    NeuralTraceBrowserComponent::updateColourScheme();
    tell (&EditorViewWatcher::colourSchemeUpdated);
}

void TraceBrowserView::actionListenerCallback (const juce::String& message)
{
    tellMessageHeard (message);
    NeuralTraceBrowserComponent::actionListenerCallback (message);
}

SidebarView::SidebarView (EditorHost& owner, SideViewsHost& editor) : SidebarComponent (owner, editor, "Sidebar") {}

void SidebarView::updateIcons()
{
    SidebarComponent::updateIcons();
    tell (&EditorViewWatcher::colourSchemeUpdated);
}

PresetInfoView::PresetInfoView (EditorHost& owner) : PresetInfoComponent (owner, "PresetInfoComponent") {}

void PresetInfoView::clearInfo()
{
    tell (&EditorViewWatcher::infoCleared);
    PresetInfoComponent::clearInfo();
}

void PresetInfoView::updateColourScheme()
{
    PresetInfoComponent::updateColourScheme();
    tell (&EditorViewWatcher::colourSchemeUpdated);
}
