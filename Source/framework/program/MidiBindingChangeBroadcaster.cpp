#include "framework/program/MidiBindingChangeBroadcaster.h"

namespace Norvex
{

void MidiBindingChangeBroadcaster::addListener (MidiBindingChangeListener* listener)
{
    listeners.add (listener);
}

void MidiBindingChangeBroadcaster::removeListener (MidiBindingChangeListener* listener)
{
    listeners.removeFirstMatching (listener);
}

void MidiBindingChangeBroadcaster::sendBindingChange (const MidiBinding& binding, int change)
{
    // The count is read again after each call: a listener may remove itself.
    for (int i = 0; i < listeners.size(); ++i)
    {
        if (binding.scope == MidiBinding::globalScope)
            listeners[i]->globalBindingChanged (this, binding, change);
        else
            listeners[i]->presetBindingChanged (this, binding, change);
    }
}

} // namespace Norvex
