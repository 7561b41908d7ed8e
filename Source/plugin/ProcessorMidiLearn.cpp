#include "ProcessorMidiLearn.h"

namespace
{
using Norvex::MidiBinding;
using BindingMap = Norvex::MidiLearnHandler::BindingMap;

// Removes, last binding first, every binding of every set of the map that matches.
template <typename Matches>
void removeFromEverySet (BindingMap& map, Matches&& matches)
{
    for (auto& entry : map)
        for (int i = entry.value.size() - 1; i >= 0; --i)
            if (matches (entry.value[i]))
                entry.value.removeAndReturn (i);
}

// The preset steps, the preset choice, the tuner and tap tempo: the targets that are actions
// rather than parameters.
bool isActionTarget (int target)
{
    return target >= MidiBinding::presetNext && target <= MidiBinding::tapTempo;
}

bool hasReplacedBinding (const MidiBinding& replaced)
{
    return replaced.number >= 0;
}

// The bindings the new one takes the place of, in the scope's CC map and then its PC map.
void removeReplacedBindings (BindingMap& controlChanges, BindingMap& programChanges, const MidiBinding& learned,
                             const MidiBinding& replaced)
{
    const bool action = isActionTarget (learned.target);
    const bool userSelected = learned.target == MidiBinding::presetUserSelected;
    const bool replacing = hasReplacedBinding (replaced);

    for (BindingMap* map : { &controlChanges, &programChanges })
    {
        const int kind = map == &programChanges ? MidiBinding::programChange : MidiBinding::controlChange;
        if (action && ! userSelected)
        {
            // An action keeps one binding per scope.
            removeFromEverySet (
                *map, [&] (const MidiBinding& binding)
                { return binding.target == learned.target || (replacing && binding.target == replaced.target); });
        }
        else if (replacing)
        {
            if (kind == replaced.kind)
                removeFromEverySet (*map, [&] (const MidiBinding& binding)
                                    { return binding.target == replaced.target && binding.number == replaced.number; });
        }
        else if (userSelected)
        {
            // One binding per selected preset.
            removeFromEverySet (*map, [&] (const MidiBinding& binding)
                                { return binding.target == learned.target && binding.data == learned.data; });
        }
    }
}
} // namespace

namespace ProcessorMidiLearn
{
void completeLearn (Norvex::MidiLearnHandler& handler, int kind, unsigned char number)
{
    if (! handler.learning || (kind != MidiBinding::controlChange && kind != MidiBinding::programChange))
        return;
    const bool isPC = kind == MidiBinding::programChange;

    MidiBinding& learned = handler.learnBinding;
    learned.kind = kind;
    learned.number = number;
    const bool action = isActionTarget (learned.target);
    const bool global = learned.scope == MidiBinding::globalScope;

    // An action takes the number over from every global binding, whatever the scope.
    if (action)
        handler.getBindings (true, isPC).remove (number);

    if (global && ! action)
    {
        removeFromEverySet (handler.getBindings (true, isPC), [number] (const MidiBinding& binding)
                            { return isActionTarget (binding.target) && binding.number == number; });
        handler.saveGlobalBindings();
    }

    removeReplacedBindings (handler.getBindings (global, false), handler.getBindings (global, true), learned,
                            handler.replacedBinding);

    BindingMap& map = handler.getBindings (global, isPC);
    if (! map.contains (number))
        map.set (number, Norvex::MidiLearnHandler::BindingSet());
    map.get (number).add (learned); // refused when the set already binds the target

    // A failed write keeps the binding in memory; the next save of the global bindings retries.
    if (global)
        handler.saveGlobalBindings();

    const MidiBinding announced (learned);
    handler.sendBindingChange (announced, Norvex::MidiBindingChangeListener::bindingAdded);
    handler.learning = false;
}
} // namespace ProcessorMidiLearn
