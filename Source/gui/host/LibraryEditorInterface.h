#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The plug-in editor as the library views see it: the parent their boxes and dialogs attach to,
// found as the nearest parent component of this class, and the editor operations the views call.
// The processor hands it out (LibraryProcessorInterface::getActiveLibraryEditor); the views
// themselves, which the editor holds, are reached through the library's own face of the editor
// (gui/library/LibraryViews.h).
class LibraryEditorInterface
{
public:
    virtual ~LibraryEditorInterface() = default;

    // Shows or hides the My Presets browser. Showing with reset first makes it select the current
    // preset at its next refresh and clears its search (set aside) and filter selections.
    virtual void showUserPresetBrowser (bool show, bool reset) = 0;

    // The browsers of the three kinds of favourites, numbered as the favourites browser numbers
    // its rows: 0 pack presets, 1 user presets, 2 traces.
    enum BrowserKind
    {
        packBrowser = 0,
        userPresetBrowser = 1,
        traceBrowser = 2
    };
    // Selects the item in the browser of that kind, its search (set aside) and filter selections
    // cleared first; nothing without that browser.
    virtual void selectInLibraryBrowser (int kind, const juce::String& folder, const juce::String& name) = 0;

    // Shows the favourites browser with its search set aside and its filter selections cleared,
    // or hides it.
    virtual void showFavouritesBrowser (bool show) = 0;
    virtual void showNeuralTraceBrowser (bool show, int mode, bool reset) = 0;
    // Loads a trace of the user's folders into a player: 1 the stomp slot, 4 the amplifier slot.
    virtual void loadNeuralTrace (const juce::String& folder, const juce::String& name, int playerType) = 0;
    // Shows the pack browser (hiding the other browsers and the library) or hides it.
    virtual void showPackBrowser (bool show) = 0;
    // Shows the library tabs on their first tab, or hides them when they show it already.
    virtual void showLibraryTabs() = 0;
    // Sets the pack browser to the pack and shows it.
    virtual void openPackBrowserOnPack (const juce::String& packName, const juce::StringArray& presets) = 0;
    // Selects the user's trace whose "TraceUuid" is that identifier in the trace browser; an empty
    // identifier, or one no trace has, resets the browser's search and filters. Nothing without a
    // trace browser.
    virtual void showTraceById (const juce::String& traceUuid) = 0;
    // After a program was loaded: the MIDI binding tables, the preset information and the open
    // browser.
    virtual void refreshAfterProgramChange() = 0;
    // Runs `replace`, which would put another preset in place of an edited sound, once the user has
    // agreed to drop the edits. The question is asked from a message of its own; a request made while
    // it is open takes the place of the one waiting, and Cancel (or the window going) drops it.
    virtual void askBeforeReplacingSound (std::function<void()> replace) { replace(); }
    // Hides the library, the tab bar that holds the two manager views.
    virtual void hideLibraryTabs() = 0;
    // Opens the Neural Tracer in a display mode (0 a new capture, 1 the trace editor, 2 the Save page,
    // 3 the Save page over the listed traces) on traces of the trace manager, each entry the folder
    // index in its low 32 bits and the trace index in its high 32 bits (makeTraceListEntry).
    virtual void showNeuralTracerOnTraces (int displayMode, const juce::Array<juce::int64>& traceList) = 0;

    static juce::int64 makeTraceListEntry (int folderIndex, int traceIndex)
    {
        return static_cast<juce::int64> ((static_cast<juce::uint64> (static_cast<juce::uint32> (traceIndex)) << 32)
                                         | static_cast<juce::uint32> (folderIndex));
    }
    static int folderOfTraceListEntry (juce::int64 entry)
    {
        return static_cast<int> (static_cast<juce::uint32> (entry));
    }
    static int traceOfTraceListEntry (juce::int64 entry)
    {
        return static_cast<int> (static_cast<juce::uint32> (static_cast<juce::uint64> (entry) >> 32));
    }
};
