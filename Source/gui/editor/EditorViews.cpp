#include "gui/editor/EditorViews.h"

#include "plugin/CorvaneProfilerAudioProcessor.h"

namespace
{
constexpr int browserWidth = 1089;
constexpr int browserHeight = 318;
constexpr int mainAreaHeight = 637;
} // namespace

PackBrowserView::PackBrowserView (CorvaneProfilerAudioProcessor& owner, BrowserMode browserMode)
    : PackBrowserComponent (owner, browserMode)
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

TraceBrowserView::TraceBrowserView (CorvaneProfilerAudioProcessor& owner) : NeuralTraceBrowserComponent (owner) {}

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

QuickSearchView::QuickSearchView (int designWidth, const juce::String& name)
    : ScaledEditorView (name, designWidth, 30), fieldHeight (30)
{
    searchField.onFocusGained = [this] (juce::Component::FocusChangeType cause)
    {
        if (cause == juce::Component::focusChangedByMouseClick && onSearchFieldClicked)
            onSearchFieldClicked();
    };
    addAndMakeVisible (searchField);
}

void QuickSearchView::setColourScheme (juce::Colour accent, juce::Colour body, juce::Colour field, juce::Colour text,
                                       juce::Colour placeholder, bool repaintNow)
{
    colours = { accent, body, field, text, placeholder };
    searchField.setColour (juce::TextEditor::backgroundColourId, field);
    searchField.setColour (juce::TextEditor::textColourId, text);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    searchField.placeholderColour = placeholder;
    searchField.placeholderText = "Quick search...";
    recordColourUpdate();
    if (repaintNow)
        repaint();
}

void QuickSearchView::resetSearch()
{
    searchField.setText ({}, false);
    searchField.updateClearButtonVisibility();
}

void QuickSearchView::setSearchFieldWidth (float fraction)
{
    fieldWidth = fraction;
    resized();
}

void QuickSearchView::setSearchFieldLeft (float fraction)
{
    fieldLeft = fraction;
    resized();
}

void QuickSearchView::setSearchFieldHeight (int height)
{
    fieldHeight = height;
}

void QuickSearchView::resized()
{
    const auto width = static_cast<double> (getWidth());
    searchField.setBounds (static_cast<int> (fieldLeft * width), 0, static_cast<int> (fieldWidth * width),
                           juce::jmin (getHeight(), static_cast<int> (fieldHeight * scale)));
}
