#pragma once

#include "framework/program/Program.h"

#include <string>

// What a pack preset plays, in the metadata the preset strip and the pack browser show: the
// amplifier, the cabinets and their microphones and the stomp pedals that are on, read from the
// preset's own values. Used by the tools that write the product's packs; any thread.
namespace PackPresetDescription
{
// Fills "TraceAmplifier", "TraceCabinet", "TraceMicrophone", "TracePedals" and
// "TraceInstrumentType" where the preset leaves them empty or "Unknown"; an entry the preset
// already fills keeps its text.
void describe (Norvex::Program& preset, const std::string& instrument);

// The pack index line of the preset (values separated by ';', no line end): preset, pack,
// amplifier, cabinet, microphone, guitar, pickup, notes, instrument, gain type, gain level, stomp.
std::string indexLine (const Norvex::Program& preset, const std::string& packName);
} // namespace PackPresetDescription
