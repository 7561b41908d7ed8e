#pragma once

class ProgramManagerComponent;

// The plug-in editor as the library views see it: the parent their boxes and dialogs attach to,
// found as the nearest parent component of this class, and the editor operations the views call.
class LibraryEditorInterface
{
public:
    virtual ~LibraryEditorInterface() = default;

    // Shows or hides the My Presets browser. Showing with reset first makes it select the current
    // preset at its next refresh and clears its search (set aside) and filter selections.
    virtual void showUserPresetBrowser (bool show, bool reset) = 0;
    // The user presets manager view, whose item menu the browser's rows open; null without one.
    virtual ProgramManagerComponent* getUserPresetsView() = 0;
};
