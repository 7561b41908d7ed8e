#pragma once

#include "framework/core/Variant.h"

#include <cstdint>

// What a MIDI-aware control asks for when the user picks one of its learn menu entries.
struct MidiLearnRequest
{
    int32_t scope = 0;   // 0 a binding of the current preset, 1 a global binding
    int32_t target = -1; // parameter index or special target code
    float min = 0.0f;
    float max = 1.0f;
    Norvex::Variant data;
    bool tap = false;
};

// Receives the learn requests of MIDI-aware controls (the host adapter implements it).
class MidiLearnListener
{
public:
    virtual ~MidiLearnListener() = default;
    // Message thread (a control's learn menu).
    virtual void midiLearnRequested (const MidiLearnRequest& request) = 0;
};
