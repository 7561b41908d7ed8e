#pragma once

#include "gui/host/LibraryEditorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProgramManagerComponent;

namespace Norvex::juce_ext
{
class AudioApplicationEditor;
}

// The plug-in window as its sidebar and preset details strip see it: the views they show and hide
// directly, the Discover page the window keeps, and the navigation they call. Message thread.
class SideViewsHost : public LibraryEditorInterface
{
public:
    enum class View
    {
        packBrowser,
        traceBrowser,
        favouritesBrowser,
        libraryTabs,
        neuralTracer,
        assistantPopup,
        discoverWindow,
        updateView
    };

    ~SideViewsHost() override = default;

    virtual juce::Component& getSideView (View view) = 0;
    // The window itself, whose size the sidebar's size menu sets from its design size.
    virtual Norvex::juce_ext::AudioApplicationEditor& getHostEditor() = 0;

    // The Discover page last asked for: 0 none, 1 the landing page, 2 the user's own profile.
    virtual int getDiscoverPage() const = 0;
    virtual void setDiscoverPage (int page) = 0;
    // 0 closes Discover, 1 opens its landing page (or closes it when that page is open), 2 the profile.
    virtual void showDiscover (int page) = 0;
    // Asks for a signed-in user, then shows the user's own profile in the Discover window.
    virtual void requestMyProfileScreen() = 0;
    // The account's sign-in form in a window over the editor.
    virtual void showAccountDialog() = 0;
    // Closes Discover, the Neural Tracer and the library and shows the amplifier.
    virtual void returnToMainView() = 0;
    // Sizes the main area for whether a browser is open and lays the window out again.
    virtual void updateMainAreaLayout() = 0;
    // The library's selected tab: 0 My Presets, 1 My Traces.
    virtual int getLibraryTabIndex() const = 0;
    // The user presets manager view, which the sidebar's folder and save entries work through; null
    // without one.
    virtual ProgramManagerComponent* getUserPresetsView() = 0;
};
