#pragma once

#include "gui/discover/quicksearch/GlobalSearchComponent.h"
#include "gui/editor/EditorViewWatcher.h"
#include "gui/editor/MainPanels.h"
#include "gui/host/EditorHost.h"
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

// The profile pack browser (one pack or all packs), telling its watcher of its colour updates, its
// filter passes asked for and the messages it hears.
class PackBrowserView : public PackBrowserComponent, public WatchedEditorView
{
public:
    PackBrowserView (EditorHost& processor, BrowserMode browserMode);

    // refillAllLists also refills the filter list the user is working in.
    void applyFilters (bool refillAllLists);
    void updateColourScheme() override;
    void actionListenerCallback (const juce::String& message) override;
};

// The user trace browser (modes: 0 all traces, 1 to 3 stomp traces for that slot, 4 amplifier
// traces, 5 the listing used from the preset information strip), telling its watcher of its
// colour updates, its filter passes asked for and the messages it hears.
class TraceBrowserView : public NeuralTraceBrowserComponent, public WatchedEditorView
{
public:
    explicit TraceBrowserView (EditorHost& processor);

    void resetSearchAndFilters (bool resetMode);
    // refillAllLists also refills the filter list the user is working in.
    void applyFilters (bool refillAllLists);
    void updateColourScheme() override;
    void actionListenerCallback (const juce::String& message) override;
};

// The My Presets or My Favorites browser, telling its watcher of its colour updates, its resets for
// showing and the messages it hears.
template <typename Browser>
class WatchedPresetBrowser : public Browser, public WatchedEditorView
{
public:
    explicit WatchedPresetBrowser (EditorHost& processor) : Browser (processor.library()) {}

    void resetForShowing()
    {
        tell (&EditorViewWatcher::resetForShowing);
        Browser::resetForShowing();
    }
    void updateColourScheme() override
    {
        Browser::updateColourScheme();
        tell (&EditorViewWatcher::colourSchemeUpdated);
    }
    void actionListenerCallback (const juce::String& message) override
    {
        tellMessageHeard (message);
        Browser::actionListenerCallback (message);
    }
};

using UserPresetBrowserView = WatchedPresetBrowser<UserPresetBrowserComponent>;
using FavouritesBrowserView = WatchedPresetBrowser<FavouritesBrowserComponent>;

// The MIDI settings view (main view 4).
using MidiSettingsView = MidiSettingsComponent;

// The sidebar on the left, telling its watcher of its icon updates.
class SidebarView : public SidebarComponent, public WatchedEditorView
{
public:
    SidebarView (EditorHost& processor, SideViewsHost& editor);
    void updateIcons();
};

// The strip above the main area with the current preset's details, telling its watcher of its colour
// updates and of the times it was told the program changed.
class PresetInfoView : public PresetInfoComponent, public WatchedEditorView
{
public:
    explicit PresetInfoView (EditorHost& processor);
    void clearInfo();
    void updateColourScheme();
};

// The quick search in the top bar, telling its watcher of its colour updates.
class QuickSearchView : public GlobalSearchComponent, public WatchedEditorView
{
public:
    using GlobalSearchComponent::GlobalSearchComponent;

    void setColourScheme (juce::Colour accent, juce::Colour background, juce::Colour selection, juce::Colour text,
                          juce::Colour secondaryText, bool repaintNow)
    {
        GlobalSearchComponent::setColourScheme (accent, background, selection, text, secondaryText, repaintNow);
        tell (&EditorViewWatcher::colourSchemeUpdated);
    }
};
