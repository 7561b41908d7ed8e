/*
 * Supplies the default behaviour behind the replaceable choose and reveal members: a blocking file
 * chooser, and a jump to the desktop's file manager that falls back to a message.
 */
#include "gui/tracer/TracerFileActions.h"

#include "common/desktop/DesktopOpener.h"

juce::Array<juce::File> TracerFileActions::chooseWithDialog (const juce::String& title, const juce::String& pattern,
                                                             int flags)
{
    juce::FileChooser chooser (title, startFolder(), pattern);
    // showDialog runs a modal loop and returns once the dialog closes.
    if (! chooser.showDialog (flags, nullptr))
        return {};
    return chooser.getResults();
}

juce::File TracerFileActions::startFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::String TracerFileActions::notShownMessage (const juce::File& file)
{
    return "No file manager could show the file. It is here (the path is on the clipboard):\n" + file.getFullPathName();
}

void TracerFileActions::revealInFileBrowser (const juce::File& file)
{
    if (DesktopOpener::showInFolder (file).wasOk())
        return;
    // Without a file manager the user still learns where the file is.
    juce::SystemClipboard::copyTextToClipboard (file.getFullPathName());
    // The copy comes first because this text says the path is already on the clipboard; the box
    // itself does not block.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Locate", notShownMessage (file));
}
