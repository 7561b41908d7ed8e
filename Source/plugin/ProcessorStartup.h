#pragma once

#include "framework/core/File.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"
#include "zezida_voradi/managers/NeuralTraceManager.h"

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
} // namespace ProcessorStartup
