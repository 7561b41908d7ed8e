#pragma once

#include "gui/discover/quicksearch/GlobalSearchComponent.h"
#include "gui/editor/MainPanels.h"
#include "gui/library/FavouritesBrowserComponent.h"
#include "gui/library/NeuralTraceBrowserComponent.h"
#include "gui/library/PackBrowserComponent.h"
#include "gui/library/UserPresetBrowserComponent.h"
#include "gui/views/MidiSettingsComponent.h"
#include "gui/views/PresetInfoComponent.h"
#include "gui/views/SidebarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TavrelMainComponent;

// The views around the main area in their least form: each has its name, its design size and the
// operations the editor calls on it, with the state those operations touch, so the editor's
// navigation works before the full views exist. A full view takes its member's place and keeps these
// operations.

// Counts colour-scheme updates across the views, so the order in which the editor re-colours them
// can be read back.
class ColourUpdateRecord
{
public:
    void recordColourUpdate() noexcept { order = ++sequence; }
    int getColourUpdateOrder() const noexcept { return order; }

private:
    int order = 0;
    inline static int sequence = 0;
};

// The profile pack browser (one pack or all packs), with the editor's records of its colour
// updates, its filter passes asked for and the last message it heard.
class PackBrowserView : public PackBrowserComponent, public ColourUpdateRecord
{
public:
    PackBrowserView (CorvaneProfilerAudioProcessor& processor, BrowserMode browserMode);

    // refillAllLists also refills the filter list the user is working in.
    void applyFilters (bool refillAllLists);
    void updateColourScheme() override;
    void actionListenerCallback (const juce::String& message) override;

    juce::String lastMessage;
    int filterRuns = 0;
};

// The user trace browser (modes: 0 all traces, 1 to 3 stomp traces for that slot, 4 amplifier
// traces, 5 the listing used from the preset information strip), with the editor's records of its
// colour updates, its filter passes asked for and the last message it heard.
class TraceBrowserView : public NeuralTraceBrowserComponent, public ColourUpdateRecord
{
public:
    explicit TraceBrowserView (CorvaneProfilerAudioProcessor& processor);

    void resetSearchAndFilters (bool resetMode);
    // refillAllLists also refills the filter list the user is working in.
    void applyFilters (bool refillAllLists);
    void updateColourScheme() override;
    void actionListenerCallback (const juce::String& message) override;

    juce::String lastMessage;
    int filterRuns = 0;
};

// The My Presets or My Favorites browser, with the editor's records of its colour updates, its
// resets for showing and the messages it heard.
template <typename Browser>
class RecordedPresetBrowser : public Browser, public ColourUpdateRecord
{
public:
    explicit RecordedPresetBrowser (CorvaneProfilerAudioProcessor& processor) : Browser (processor) {}

    void resetForShowing()
    {
        ++resets;
        Browser::resetForShowing();
    }
    void updateColourScheme() override
    {
        Browser::updateColourScheme();
        recordColourUpdate();
    }
    void actionListenerCallback (const juce::String& message) override
    {
        messages.add (message);
        Browser::actionListenerCallback (message);
    }

    juce::StringArray messages;
    int resets = 0;
};

using UserPresetBrowserView = RecordedPresetBrowser<UserPresetBrowserComponent>;
using FavouritesBrowserView = RecordedPresetBrowser<FavouritesBrowserComponent>;

// The MIDI settings view (main view 4).
using MidiSettingsView = MidiSettingsComponent;

// The sidebar on the left, with the editor's record of its icon updates.
class SidebarView : public SidebarComponent, public ColourUpdateRecord
{
public:
    SidebarView (CorvaneProfilerAudioProcessor& processor, SideViewsHost& editor);
    void updateIcons();
};

// The strip above the main area with the current preset's details, with the editor's records of its
// colour updates and of the times it was told the program changed.
class PresetInfoView : public PresetInfoComponent, public ColourUpdateRecord
{
public:
    explicit PresetInfoView (CorvaneProfilerAudioProcessor& processor);
    void clearInfo();
    void updateColourScheme();
    int clears = 0;
};

// The quick search in the top bar, with the editor's record of its colour updates.
class QuickSearchView : public GlobalSearchComponent, public ColourUpdateRecord
{
public:
    using GlobalSearchComponent::GlobalSearchComponent;

    void setColourScheme (juce::Colour accent, juce::Colour background, juce::Colour selection, juce::Colour text,
                          juce::Colour secondaryText, bool repaintNow)
    {
        GlobalSearchComponent::setColourScheme (accent, background, selection, text, secondaryText, repaintNow);
        recordColourUpdate();
    }
};
