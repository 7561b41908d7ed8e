#pragma once

#include "common/core/DefaultCabinetName.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Constants shared by many units: each is one inline object, built once for the whole program by
// the first unit that includes this header and read afterwards from any thread without a lock.

// Four single-precision lanes with only the sign bit set: and-not with it gives absolute values.
struct alignas (16) FloatLaneMask
{
    std::uint32_t lanes[4];
};
inline constexpr FloatLaneMask FloatSignMask { { 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u } };

// Breaks a table cell that holds several values (no quote characters).
inline const juce::String FilterValueSeparator { "," };

// Column titles of the four table browsers: a column's id is its position counted from 1, and the
// title, made into a valid XML name where needed, is the row attribute holding its value.
inline const juce::StringArray packBrowserColumnTitles { "Preset",     "Pack",      "Amplifier",  "Cabinet",
                                                         "Microphone", "Guitar",    "Pickup",     "Notes",
                                                         "Instrument", "Gain Type", "Gain Level", "Stomp",
                                                         "My Rating",  "Favourite" };
inline const juce::StringArray traceBrowserColumnTitles { "Trace Name", "Folder",    "User",    "Trace Type",
                                                          "Instrument", "Amplifier", "Cabinet", "Microphone",
                                                          "Stomp",      "Gain Type", "Notes",   "Favourite" };
inline const juce::StringArray userPresetBrowserColumnTitles {
    "Preset Name", "Folder", "Preset Type", "Artist / User", "Profile / Trace", "Instrument", "Amplifier", "Cabinet",
    "Microphone",  "Stomp",  "Gain Type",   "Guitar",        "Pickup",          "Notes",      "Favourite"
};
inline const juce::StringArray favouritesBrowserColumnTitles { "Preset Name",   "Pack / Folder",   "Preset Type",
                                                               "Artist / User", "Profile / Trace", "Instrument",
                                                               "Amplifier",     "Cabinet",         "Microphone",
                                                               "Stomp",         "Gain Type",       "Guitar",
                                                               "Pickup",        "Notes",           "Favourite" };

// Step titles of the tracer wizard's indicator: a new trace, a new batch, editing a trace.
inline const juce::StringArray newTraceStepTitles { "Welcome", "Type", "Setup", "Tracing", "Settings", "Save" };
inline const juce::StringArray batchTraceStepTitles { "Welcome", "Setup", "Tracing" };
inline const juce::StringArray traceEditorStepTitles { "Type", "Settings", "Info" };

// The favourites browser's "Preset Type" texts: artist pack, user preset, and a trace's prefix
// (followed directly by its type).
inline const juce::StringArray FavouritesTypeLabels { "Artist", "My Preset", "My Trace: " };

// Broadcast after a favourite flag changed (only when asked to notify).
inline const juce::String FavouritePresetsChangedActionMessage { "FavouritePresetsChangedActionMessage" };

// Broadcast by the tracer wizard after switching between one recording and a batch.
inline const juce::String ActionMessageQuantityModeChanged { "ActionMessageQuantityModeChanged" };

// The hint beside the training-device setting. The text is split only to keep one word whole.
inline const juce::String BackendModeInfoText {
    "In most cases, utilizing your computer's GPU will typically lead to faster Training times.\n"
    "However, if your computer has a low-s"
    "pec GPU, then using your computer's CPU may be faster.\n\n"
    "Please be aware: this choice does not impact the Trace quality."
};

// Texts that make a cabinet name a bass cabinet's (found anywhere in the name, case significant);
// every other cabinet is a guitar cabinet.
inline const juce::StringArray bassCabinetNameMarkers { "4x10 Ampere Classic -", "8x10 Origin OBC -" };

// The installed cabinet of both cabinet slots of a new setting; listed as a guitar cabinet (it holds
// no bass marker).
inline const juce::String defaultInternalCabinetName { defaultInternalCabinetNameText };
