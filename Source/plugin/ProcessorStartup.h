#pragma once

#include "framework/core/File.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBankAggregator.h"

#include "services/traces/NeuralTraceManager.h"
#include <functional>

// Steps of the processor's start-up that work on the trace registry and the user's old files.
namespace ProcessorStartup
{
// The trace registry's full-rig template becomes a copy of the processor's template program (named
// "Default", model "FullNeuralTraceModel", amplifier "TracerAmp", no pack, routing, external cabinets or MIDI
// bindings), and its "Default" bank, found ignoring case and replaced where it stands or else
// appended, is built on it and made current.
void prepareTraceRegistry (NeuralTraceManager& traces, const Norvex::Program& templateProgram,
                           const Norvex::ApplicationDescriptor* application);

// Banks of the older one-file layout (".bank" files in `banksFolder`) become preset folders under
// `presetsFolder`. The old folder is then kept aside beside it as "Banks (Legacy)" (or the next free
// "Banks (Legacy)(n)") and removed only once the copy holds every entry with its type and size;
// symbolic links are copied as links and never followed. On any failure everything stays in place
// and the next start tries again. True when the old folder was converted and removed.
bool convertLegacyBanks (Norvex::juce_ext::AudioApplication& application, const Norvex::File& banksFolder,
                         const Norvex::File& presetsFolder, const Norvex::Program& templateProgram);

// Presets of earlier versions carried their amplifier trace inside ("TracerAmpTrace"). Every preset
// outside a bank named exactly "Default", and not itself named exactly "Default", that belongs to no
// pack and names no trace owner gets the embedded trace's description (type, owner, identifier,
// kinds, notes, gear and name) in its own entries. The text is read through `decode` (null: nothing
// to read), onto a copy of `traceTemplate`; an unreadable text leaves the preset as it is. The
// presets are marked modified, not written. Returns how many presets took a description.
int convertEmbeddedTraces (Norvex::ProgramBankAggregator& presets, const Norvex::Program& traceTemplate,
                           const std::function<Norvex::Variant (const Norvex::String&)>& decode);

// The session's starting values: input level, window scale, routing and section locks, tuner, the
// loaded trace's description, the list mode of the online views and the transposer, in this order.
void setSessionDefaults (Norvex::juce_ext::AudioApplication& application);
} // namespace ProcessorStartup
