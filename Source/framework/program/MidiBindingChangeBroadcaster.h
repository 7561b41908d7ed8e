#pragma once

#include "framework/core/Set.h"
#include "framework/program/MidiBinding.h"

namespace Norvex
{

class MidiBindingChangeBroadcaster;

// Told about every added, re-ranged or removed binding, by scope.
class MidiBindingChangeListener
{
public:
    enum Change
    {
        bindingAdded = 0,
        minimumChanged = 1,
        maximumChanged = 2,
        bindingRemoved = 4
    };

    virtual ~MidiBindingChangeListener() = default;
    virtual void presetBindingChanged (MidiBindingChangeBroadcaster* source, const MidiBinding& binding,
                                       int change) = 0;
    virtual void globalBindingChanged (MidiBindingChangeBroadcaster* source, const MidiBinding& binding,
                                       int change) = 0;
};

// Keeps its listeners (not owned) in insertion order, each at most once.
class MidiBindingChangeBroadcaster
{
public:
    virtual ~MidiBindingChangeBroadcaster() = default;
    virtual void addListener (MidiBindingChangeListener* listener);
    virtual void removeListener (MidiBindingChangeListener* listener);

    // Announces a change to every listener: preset-scope bindings through presetBindingChanged,
    // global ones through globalBindingChanged.
    void sendBindingChange (const MidiBinding& binding, int change);

private:
    PointersSet<MidiBindingChangeListener> listeners;
};

} // namespace Norvex
