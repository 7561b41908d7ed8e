#pragma once

#include "framework/core/Singleton.h"
#include "framework/core/String.h"
#include "framework/program/ApplicationDescriptor.h"
#include "framework/program/Program.h"

// Metadata keys of pack presets: the rig they were made with and settings that are not host
// parameters. The first 35 are declared, with defaults, on the pack template program.
extern const Norvex::String packPreampModelKey;             // "PreampModel"
extern const Norvex::String packTonestackModelKey;          // "TonestackModel"
extern const Norvex::String packPowerampModelKey;           // "PowerampModel"
extern const Norvex::String packPowerampTubesKey;           // "PowerampTubes"
extern const Norvex::String packRoutingKey;                 // "Routing"
extern const Norvex::String packMatchingEqKey;              // "MatchingEq"
extern const Norvex::String packOutputModeKey;              // "OutputMode"
extern const Norvex::String packAudioReferenceKey;          // "AudioReference"
extern const Norvex::String packAudioDirectKey;             // "AudioDirect"
extern const Norvex::String packTraceGuitarKey;             // "TraceGuitar"
extern const Norvex::String packTracePickupKey;             // "TracePickup"
extern const Norvex::String packTraceAmplifierKey;          // "TraceAmplifier"
extern const Norvex::String packTraceCabinetKey;            // "TraceCabinet"
extern const Norvex::String packTraceMicrophoneKey;         // "TraceMicrophone"
extern const Norvex::String packTraceNotesKey;              // "TraceNotes"
extern const Norvex::String packTraceInstrumentTypeKey;     // "TraceInstrumentType"
extern const Norvex::String packTraceGainTypeKey;           // "TraceGainType"
extern const Norvex::String packTraceGainLevelKey;          // "TraceGainLevel"
extern const Norvex::String packTracePedalsKey;             // "TracePedals"
extern const Norvex::String packTraceArtistKey;             // "TraceArtist"
extern const Norvex::String packReverbAlgorithmKey;         // "ReverbAlgorithm"
extern const Norvex::String packChorusModelKey;             // "ChorusModel"
extern const Norvex::String packDelayModelKey;              // "DelayModel"
extern const Norvex::String packTremoloModelKey;            // "TremoloModel"
extern const Norvex::String packAmpTypeKey;                 // "AmpType"
extern const Norvex::String packTracerAmpTraceKey;          // "TracerAmpTrace"
extern const Norvex::String packTracerStomp1TraceKey;       // "TracerStomp1Trace"
extern const Norvex::String packTracerStomp2TraceKey;       // "TracerStomp2Trace"
extern const Norvex::String packTracerStomp3TraceKey;       // "TracerStomp3Trace"
extern const Norvex::String packTracerAmpCabIRMode1Key;     // "TracerAmpCabIRMode1"
extern const Norvex::String packTracerAmpCabIRMode2Key;     // "TracerAmpCabIRMode2"
extern const Norvex::String packTracerAmpInternalCabIR1Key; // "TracerAmpInternalCabIR1"
extern const Norvex::String packTracerAmpInternalCabIR2Key; // "TracerAmpInternalCabIR2"
extern const Norvex::String packTracerAmpExternalCabIR1Key; // "TracerAmpExternalCabIR1"
extern const Norvex::String packTracerAmpExternalCabIR2Key; // "TracerAmpExternalCabIR2"
extern const Norvex::String packArtistKey;                  // "Artist"
extern const Norvex::String packNotesKey;                   // "Notes"
extern const Norvex::String packImageKey;                   // "Image"

// The application whose banks the packs are: "Corvane - Tracer" by "Tolvaris", "2.7.4", code
// "CVTR", 218 parameters. A pack bank file must name it as its application.
class PackApplicationDescriptor : public Norvex::ApplicationDescriptor,
                                  public Norvex::Singleton<PackApplicationDescriptor>
{
public:
    PackApplicationDescriptor();
};

// Number of parameters of a pack preset.
constexpr int packTemplateParameterCount = 218;

// The program every pack preset is read onto: "Default", no model, the 218 parameters of a pack
// preset (0 to 1, with their defaults) and the 35 declared metadata entries.
Norvex::Program makePackTemplateProgram();
