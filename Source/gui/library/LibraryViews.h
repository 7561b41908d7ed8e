#pragma once

#include "gui/host/LibraryEditorInterface.h"

class BrowserInterface;
class FavouritesBrowserComponent;
class NeuralTraceBrowserComponent;
class ProgramManagerComponent;
class UserPresetBrowserComponent;

// The plug-in editor's library views as the browsers and manager views reach one another: the two
// manager views whose item menus the browsers' rows open and the browsers whose rows and favourites a
// change reaches. The editor implements it beside LibraryEditorInterface. Message thread.
class LibraryViews
{
public:
    virtual ~LibraryViews() = default;

    // The open editor's library views; null without an editor or for one that has none.
    static LibraryViews* of (LibraryEditorInterface* editor) { return dynamic_cast<LibraryViews*> (editor); }

    // The user presets manager view, whose item menu the browser's rows open; null without one.
    virtual ProgramManagerComponent* getUserPresetsView() = 0;
    // The trace manager view, whose item menu the trace browser's rows open; null without one.
    virtual ProgramManagerComponent* getTracesView() { return nullptr; }
    // The browser of a LibraryEditorInterface::BrowserKind; null while the editor has none.
    virtual BrowserInterface* getLibraryBrowser (int kind) = 0;
    // The My Presets and My Favorites browsers, whose rows the user presets view rebuilds after a
    // change; null while the editor has none.
    virtual UserPresetBrowserComponent* getUserPresetBrowser() { return nullptr; }
    virtual FavouritesBrowserComponent* getFavouritesBrowser() { return nullptr; }
    // The My Traces browser, whose rows the traces view rebuilds after a change; null without one.
    virtual NeuralTraceBrowserComponent* getTraceBrowser() { return nullptr; }
};
