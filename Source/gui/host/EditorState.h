#pragma once

#include "framework/core/LinkedHashMap.h"
#include "presets/core/SettingsSections.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// What the editor shows while its window is closed: it reads these when it opens and writes some back
// when it closes (its footer view, then for each browser, profile packs, user traces, user presets and
// favourites, whether it was open, its two texts and its flag). The processor keeps one for the life of
// the plug-in instance (message thread).
struct EditorState
{
    // The slots of `values`, with their kinds and first values (EditorState.cpp). Each browser keeps
    // its search text, its previous search text and whether its filter panel shows, in that order.
    enum Slot : int
    {
        mainViewValue,        // int: the footer's view, 1 at first
        packBrowserTextValue, // text: the pack browser's scope ("All packs": every pack)
        packBrowserOpenValue,
        packSearchTextValue,
        packPreviousSearchTextValue,
        packFilterPanelValue,
        midiTabValue, // int: the MIDI settings view's last tab (0 global bindings, 1 preset bindings)
        // The tracer wizard's: whether a new session was showing and its page, for the next window to
        // reopen it there.
        tracerViewOpenValue,
        tracerPageIndexValue,
        traceBrowserOpenValue,
        traceBrowserModeValue, // int
        traceSearchTextValue,
        tracePreviousSearchTextValue,
        traceFilterPanelValue,
        userPresetBrowserOpenValue,
        presetSearchTextValue,
        presetPreviousSearchTextValue,
        presetFilterPanelValue,
        favouritesBrowserOpenValue,
        favouriteSearchTextValue,
        favouritePreviousSearchTextValue,
        favouriteFilterPanelValue,
        valueCount
    };
    EditorState();
    juce::var values[valueCount];

    // Column and filter-panel layouts of each browser, in the order profile packs, user traces,
    // user presets, favourites.
    using ColumnLayout = Norvex::LinkedHashMap<int32_t, TableSettings::ColumnSettings>;
    using FilterLayout = Norvex::LinkedHashMap<int32_t, BrowserFilterComponentSettings::ListSettings>;
    ColumnLayout packColumns;
    FilterLayout packFilters;
    ColumnLayout traceColumns;
    FilterLayout traceFilters;
    ColumnLayout presetColumns;
    FilterLayout presetFilters;
    ColumnLayout favouriteColumns;
    FilterLayout favouriteFilters;
};
