/*
 * Finds the bindings of an incoming message and works out what one asks for, changing neither
 * handler nor program. The result is a description for the caller to carry out.
 */
#include "framework/program/MidiBindingLookup.h"

#include "framework/program/Program.h"

#include <algorithm>

namespace Norvex::MidiBindingLookup
{
const MidiLearnHandler::BindingSet* bindingsOf (const MidiLearnHandler& handler, bool isControlChange,
                                                unsigned char number) noexcept
{
    return isControlChange ? handler.getActiveCCBindings (number) : handler.getActivePCBindings (number);
}

float controlChangeValue (float min, float max, int controllerValue) noexcept
{
    const float v = std::clamp (static_cast<float> (controllerValue) / 127.0f, 0.0f, 1.0f);
    // An inverted range falls: min 0.8 and max 0.2 give 0.8 at controller value 0 and 0.2 at 127.
    if (min > max)
        return (min - max) * (1.0f - v) + max;
    return min + (max - min) * v;
}

MidiBindingAction actionOf (const MidiBinding& binding, bool isControlChange, int controllerValue, int parameterCount,
                            const Program* program) noexcept
{
    // Special targets start at 0x10000 and are tested before the range check, which could
    // otherwise drop them as outside the parameter list.
    if (MidiBinding::isSpecialTarget (binding.target))
        return { MidiBindingAction::Kind::special };
    if (binding.tap)
        return { MidiBindingAction::Kind::tap };
    if (binding.target < 0 || binding.target >= parameterCount)
        return {};
    if (isControlChange)
        return { MidiBindingAction::Kind::parameter, binding.target,
                 controlChangeValue (binding.min, binding.max, controllerValue) };
    if (program == nullptr || binding.target >= program->getNumParameters())
        return {};
    // With 0 and 1 as the two values, a parameter at 0.3 goes to 1, and from 1 to 0.
    const float hi = std::max (binding.min, binding.max);
    const float lo = std::min (binding.min, binding.max);
    return { MidiBindingAction::Kind::parameter, binding.target,
             program->getParameter (binding.target).value >= hi ? lo : hi };
}
} // namespace Norvex::MidiBindingLookup
