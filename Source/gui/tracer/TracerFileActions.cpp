#include "gui/tracer/TracerFileActions.h"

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
    file.revealToUser();
}
