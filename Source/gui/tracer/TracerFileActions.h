#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How the tracer pages ask the user for files and show a file in the system's file browser. Tests
// replace them; by default a modal file chooser and the desktop opener.
struct TracerFileActions
{
    // (title, file pattern, juce::FileBrowserComponent flags) → the chosen files, none when dismissed.
    using Chooser = std::function<juce::Array<juce::File> (const juce::String&, const juce::String&, int)>;
    using Reveal = std::function<void (const juce::File&)>;

    static juce::Array<juce::File> chooseWithDialog (const juce::String& title, const juce::String& pattern, int flags);
    // Shows the file in the desktop's file manager; without one, says where the file is and puts its
    // path on the clipboard.
    static void revealInFileBrowser (const juce::File& file);
    // Where the file chooser opens: the user's Documents.
    static juce::File startFolder();
    static juce::String notShownMessage (const juce::File& file);

    Chooser choose { &TracerFileActions::chooseWithDialog };
    Reveal reveal { &TracerFileActions::revealInFileBrowser };
};
