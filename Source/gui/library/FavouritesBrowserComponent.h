#pragma once

#include "gui/library/PresetBrowserBase.h"

// The My Favorites browser: every item the user marked as a favourite in one table, whatever its
// origin: presets of installed packs, traces of the user's trace folders and the user's own
// presets. A row's "Preset Type" tells its kind; loading a row and its menu go by that kind, and a
// heart cleared here is forwarded to the browser that owns the item (the row stays until the rows
// are next rebuilt). Message thread only.
class FavouritesBrowserComponent : public PresetBrowserBase
{
public:
    // The kinds of rows, from their "Preset Type" text.
    enum ItemKind
    {
        noKind = -1,
        packPresetKind = 0,
        userPresetKind = 1,
        traceKind = 2
    };

    // The entries of a row's menu, one by kind.
    enum MenuItemId
    {
        showInPackBrowserItemId = 1,
        showInTraceBrowserItemId = 2,
        showInUserPresetBrowserItemId = 3
    };

    // `settings` holds the default layouts (sections 10 and 11).
    explicit FavouritesBrowserComponent (LibraryProcessorInterface& processor,
                                         PluginGlobalSettings& settings = PluginGlobalSettings::getInstance());

    // The rows from the pack-preset favourites of the account, then the favourite traces and user
    // presets (never the "Default" seed folders and presets), then the filters with refillAllLists
    // and dropSelections.
    void buildRows();
    // The kind of the row at that index among the children of `rows`; noKind when there is none.
    static int getItemKind (const juce::XmlElement& rows, int rowIndex);
    // What the editor does before showing the browser: no row is kept selected, the search is set
    // aside, the filter selections are cleared.
    void resetForShowing();
    // The result of a row's menu for the row's kind, folder and name as they were when it opened.
    void menuResultChosen (int result, const juce::String& folder, const juce::String& name);

    // Loads the row's item by its kind: a pack preset, a user preset (asking first when an unsaved
    // new preset would be dropped) or a trace (the stomp slot for "Stomp" traces, else the amplifier).
    void loadRow (int row) override;
    void showRowMenu (int row) override;
    bool isCurrentRow (int) override { return false; }
    int getHeartKey (int row) override;
    // Forwarded by kind to the owning browser, which is not asked to tell the others.
    void setFavourite (int kind, const juce::String& folder, const juce::String& name, bool favourite,
                       bool notify) override;
    bool isFavourite (int kind, const juce::String& folder, const juce::String& name) override;

    // A favourite changed elsewhere: the rows are built again at once.
    void actionListenerCallback (const juce::String& message) override;
    void refresh() override;
    void onVisibilityChanged() override;

    // Set when a favourite was changed from here: the rows are rebuilt at the next visibility change.
    bool favouritesChanged = false;

private:
    void closeRequested() override;
    void addPackPresetRows();
    void addTraceRows();
    void addUserPresetRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavouritesBrowserComponent)
};
