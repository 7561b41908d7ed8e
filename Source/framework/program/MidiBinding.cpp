/*
 * Maps special targets to fixed names and back through one table, so both directions agree.
 */
#include "framework/program/MidiBinding.h"

namespace Norvex
{

namespace
{
// The order must follow SpecialTarget from presetNext on: index 4 is 0x10004, tapTempo.
const char* const specialTargetNames[] = { "Preset - Next", "Preset - Previous", "Preset - User selected",
                                           "Tuner - Show/Hide", "Tap Tempo" };
}

String MidiBinding::specialTargetName (int target)
{
    if (! isSpecialTarget (target))
        return {};
    return String (specialTargetNames[target - presetNext]);
}

int MidiBinding::specialTargetFromName (const String& name)
{
    for (int i = 0; i <= tapTempo - presetNext; ++i)
        if (name.equals (String (specialTargetNames[i])))
            return presetNext + i;
    return -1;
}

} // namespace Norvex
