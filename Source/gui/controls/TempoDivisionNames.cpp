/*
 * Converts the framework's UTF-8 division names to JUCE strings once, into a function-local static
 * whose reference stays valid between calls.
 */
#include "TempoDivisionNames.h"

#include "framework/program/ParameterCurves.h"

const juce::StringArray& getTempoDivisionNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        for (int index = 0; index < Norvex::TempoDivisions::count; ++index)
            list.add (juce::String::fromUTF8 (Norvex::TempoDivisions::getName (index)));
        return list;
    }();
    return names;
}
