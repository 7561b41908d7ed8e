#pragma once

#include <juce_core/juce_core.h>

class WatchedEditorView;

// Hears what the editor's views do when the editor re-colours them, asks them to filter, to reset or
// to clear, or passes them a message, for whoever watches the editor. Called on the message thread.
class EditorViewWatcher
{
public:
    virtual ~EditorViewWatcher() = default;

    virtual void colourSchemeUpdated (const WatchedEditorView&) {}
    virtual void filtersRequested (const WatchedEditorView&) {}
    virtual void messageHeard (const WatchedEditorView&, const juce::String&) {}
    virtual void resetForShowing (const WatchedEditorView&) {}
    virtual void infoCleared (const WatchedEditorView&) {}
};

// A view of the editor that tells its watcher, if one is set, what it does. The watcher outlives the
// view or is cleared first.
class WatchedEditorView
{
public:
    void setWatcher (EditorViewWatcher* newWatcher) noexcept { watcher = newWatcher; }

protected:
    // Tells the watcher, if one is set, of an event of this view.
    void tell (void (EditorViewWatcher::*event) (const WatchedEditorView&)) const
    {
        if (watcher != nullptr)
            (watcher->*event) (*this);
    }
    void tellMessageHeard (const juce::String& message) const
    {
        if (watcher != nullptr)
            watcher->messageHeard (*this, message);
    }

private:
    EditorViewWatcher* watcher = nullptr;
};
