#pragma once

#include "framework/program/MidiLearnHandler.h"

// How the processor turns an armed MIDI learn into a binding, on the message thread, once the
// audio thread has taken the first CC or PC message for it.
namespace ProcessorMidiLearn
{
// Binds the learn request to the message (kind 0 CC, 1 PC, and its number) under the processor's
// rules: an action target (preset steps and choice, tuner, tap tempo) drops every global binding of that number and keeps one binding per
// scope (one per selected preset for "Preset - User selected"); a global parameter binding drops
// the action bindings of its number; the binding it replaces goes. Then it stores the binding
// (a set keeps the existing binding of the same target), saves the global bindings of a global
// learn, tells the handler's listeners and ends the learn. Nothing happens when no learn is armed.
void completeLearn (Norvex::MidiLearnHandler& handler, int kind, unsigned char number);
} // namespace ProcessorMidiLearn
