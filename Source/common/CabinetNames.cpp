#include "common/CabinetNames.h"

#include "common/HeaderConstants.h"

namespace
{
bool isBassCabinetName (const juce::String& name)
{
    for (const auto& marker : bassCabinetNameMarkers)
        if (name.contains (marker))
            return true;
    return false;
}

juce::StringArray cabinetNamesOfKind (const juce::StringArray& names, bool bass)
{
    juce::StringArray kept;
    for (const auto& name : names)
        if (isBassCabinetName (name) == bass)
            kept.addIfNotAlreadyThere (name);
    kept.sortNatural();
    return kept;
}
} // namespace

juce::StringArray filterGuitarCabinetIRNames (const juce::StringArray& names)
{
    return cabinetNamesOfKind (names, false);
}

juce::StringArray filterBassCabinetIRNames (const juce::StringArray& names)
{
    return cabinetNamesOfKind (names, true);
}

bool irNameFirstWordEquals (const juce::String& name, const juce::String& text)
{
    const int space = name.indexOfChar (' ');
    return (space < 0 ? name : name.substring (0, space)).trim() == text;
}

bool irNameMiddlePartEquals (const juce::String& name, const juce::String& text)
{
    const int start = name.indexOfChar (' ') + 1;
    const int end = name.lastIndexOfChar ('-');
    const juce::String middle = end < start ? juce::String() : name.substring (start, end);
    return middle.trim() == text;
}
