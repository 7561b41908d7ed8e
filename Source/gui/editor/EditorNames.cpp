#include "gui/editor/EditorNames.h"

juce::String removeLeadingDotsAndSpaces (const juce::String& text)
{
    auto cleaned = juce::File::createLegalFileName (text).trim();
    while (cleaned.startsWithChar ('.'))
        cleaned = cleaned.trimCharactersAtStart (".").trim();
    return cleaned;
}
