#pragma once

#include "framework/program/MidiLearnHandler.h"

namespace corvane::test
{
// Puts a binding straight into the handler's map of its scope and kind, making the number's set
// when it has none; false when the set already binds the target. Callers that share the handler
// with an audio thread hold a program change around it.
inline bool addBinding (Norvex::MidiLearnHandler& handler, bool global, bool isPC, int number, int target,
                        float min = 0.0f, float max = 1.0f, bool tap = false, const Norvex::Variant& data = {})
{
    using Norvex::MidiBinding;
    Norvex::MidiLearnHandler::BindingMap& map = handler.getBindings (global, isPC);
    const auto key = static_cast<unsigned char> (number);
    if (! map.contains (key))
        map.set (key, Norvex::MidiLearnHandler::BindingSet());
    MidiBinding binding;
    binding.scope = global ? MidiBinding::globalScope : MidiBinding::presetScope;
    binding.target = target;
    binding.kind = isPC ? MidiBinding::programChange : MidiBinding::controlChange;
    binding.number = number;
    binding.min = min;
    binding.max = max;
    binding.tap = tap;
    binding.data = data;
    return map.get (key).add (binding);
}
} // namespace corvane::test
