#pragma once

#include "framework/program/MidiBinding.h"
#include "framework/program/MidiLearnHandler.h"

namespace Norvex
{
class Program;

// What one binding of an incoming CC or PC message asks for, as the host adapter's block function
// looks it up (audio thread): neither allocates nor locks, and reads the handler's maps and the
// program only inside the adapter's hand-over read.
struct MidiBindingAction
{
    enum class Kind
    {
        ignored,   // a target outside the parameter list
        special,   // a special target: posted to the message thread
        tap,       // a tap binding: posted to the message thread
        parameter, // set `target` to `value`
    };

    Kind kind = Kind::ignored;
    int target = -1;
    float value = 0.0f;
};

namespace MidiBindingLookup
{
// The bindings a CC or PC number has: the preset's when it has any, else the global ones; null when
// neither has one.
const MidiLearnHandler::BindingSet* bindingsOf (const MidiLearnHandler& handler, bool isControlChange,
                                                unsigned char number) noexcept;

// A CC value on the binding's range: v = 0 gives min, v = 1 gives max, in either order.
float controlChangeValue (float min, float max, int controllerValue) noexcept;

// The action of one binding: a CC sets the parameter on the binding's range; a PC toggles between the
// binding's two values from the value the program holds now (nothing without a program that has it).
MidiBindingAction actionOf (const MidiBinding& binding, bool isControlChange, int controllerValue, int parameterCount,
                            const Program* program) noexcept;
} // namespace MidiBindingLookup
} // namespace Norvex
