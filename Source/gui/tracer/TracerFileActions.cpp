#include "gui/tracer/TracerFileActions.h"

#include "common/desktop/DesktopOpener.h"

juce::Array<juce::File> TracerFileActions::chooseWithDialog (const juce::String& title, const juce::String& pattern,
                                                             int flags)
{
    juce::FileChooser chooser (title, {}, pattern);
    if (! chooser.showDialog (flags, nullptr))
        return {};
    return chooser.getResults();
}

void TracerFileActions::revealInFileBrowser (const juce::File& file)
{
    DesktopOpener::showInFolder (file);
}
