#pragma once

#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <cstdint>

namespace Norvex
{

// Ties one MIDI control-change or program-change number to a target: a parameter index or one
// of the special actions. A default-constructed binding is the empty binding.
struct MidiBinding
{
    enum Scope : int32_t
    {
        presetScope = 0,
        globalScope = 1
    };

    enum Kind : int32_t
    {
        controlChange = 0,
        programChange = 1,
        noMessage = 3
    };

    // Special targets; any other non-negative target is a parameter index.
    enum SpecialTarget : int32_t
    {
        presetNext = 0x10000,
        presetPrevious = 0x10001,
        presetUserSelected = 0x10002,
        tunerShowHide = 0x10003,
        tapTempo = 0x10004
    };

    static bool isSpecialTarget (int target) { return target >= presetNext && target <= tapTempo; }
    // The JSON name of a special target, the null String for any other target.
    static String specialTargetName (int target);
    // The special target named exactly `name` (case-sensitive), -1 when there is none.
    static int specialTargetFromName (const String& name);

    // Bindings are equal when they drive the same target: a set of the bindings of one number
    // thereby holds each target at most once.
    bool operator== (const MidiBinding& other) const { return target == other.target; }
    bool operator!= (const MidiBinding& other) const { return ! (*this == other); }

    int32_t scope = presetScope;
    int32_t target = -1;
    int32_t kind = noMessage;
    int32_t number = -1;
    float min = 0.0f;
    float max = 1.0f;
    Variant data;
    bool tap = false;
};

} // namespace Norvex
