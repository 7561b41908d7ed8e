/*
 * Prepares a program's named settings in layers: default entries for the keys, the embedded
 * program read over a program, and the entries that tie it to its pack preset. declareProfileKeys
 * copies the program's name as it stands at the call, so the name has to be final by then. The
 * pack preset load builds its references through makeProfileReference too, which keeps both in one
 * format.
 */
#include "ProcessorMetadata.h"

#include "EmbeddedResources.h"
#include "common/HeaderConstants.h"
#include "common/ProcessorStateKeys.h"
#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"

namespace ProcessorMetadata
{
const char* const builtInPackName = "Corvane Core Vol 01";

void declareProgramKeys (Norvex::Program& program)
{
    // An empty text rather than a void value: the skip test for trace slots in
    // ProcessorMetadataApplication matches only a string that is empty.
    const Norvex::String empty ("");
    program.addMetadata (reverbAlgorithmKey, reverbAlgorithmLongPlate);
    program.addMetadata (routingKey, routingMono);
    program.addMetadata (midiBindingsKey, Norvex::Variant());
    program.addMetadata (tempoBpmKey, 120.0);
    program.addMetadata (ampTypeKey, ampTypeCorvaneAmp);
    for (const Norvex::String* key :
         { &tracerAmpTraceKey, &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey })
        program.addMetadata (*key, empty);
    program.addMetadata (tracerAmpCabIRMode1Key, tracerAmpCabIRModeInternal);
    program.addMetadata (tracerAmpCabIRMode2Key, tracerAmpCabIRModeInternal);
    const Norvex::String defaultCabinet = Norvex::juce_ext::fromJuce (defaultInternalCabinetName);
    program.addMetadata (tracerAmpInternalCabIR1Key, defaultCabinet);
    program.addMetadata (tracerAmpInternalCabIR2Key, defaultCabinet);
    program.addMetadata (tracerAmpExternalCabIR1Key, empty);
    program.addMetadata (tracerAmpExternalCabIR2Key, empty);
    program.addMetadata (chorusModelKey, chorusModelDigital);
    program.addMetadata (delayModelKey, delayModelDigital);
    program.addMetadata (tremoloModelKey, tremoloModelDigital);
    for (const Norvex::String* key : { &traceQxIdKey, &traceTypeKey, &traceUserIdKey, &traceUserNameKey, &traceUuidKey,
                                       &traceInstrumentTypeKey, &traceGainTypeKey, &traceNotesKey, &traceAmplifierKey,
                                       &traceCabinetKey, &traceMicrophoneKey, &traceStompKey, &traceNameKey })
        program.addMetadata (*key, empty);
}

Norvex::String getBuiltInProgramText()
{
    return Norvex::String (EmbeddedResources::builtInProgram, EmbeddedResources::builtInProgramSize);
}

Norvex::Result applyBuiltInProgram (Norvex::Program& program)
{
    Norvex::Variant json = Norvex::Variant::makeObject();
    const Norvex::Result parsed = Norvex::JSON::parse (getBuiltInProgramText(), json);
    // Text that does not parse leaves the program as it was, since fromVariant is not reached.
    if (parsed.failed())
        return parsed;
    return program.fromVariant (json, nullptr);
}

Norvex::String makeProfileReference (const Norvex::String& packName, const Norvex::String& programName)
{
    // The base64 alphabet has no bar, so the bar between the parts stays unambiguous even when a
    // name contains one: pack "Ab" and program "C" give "QWI=|Qw==".
    const std::string reference = Norvex::base64Encode (packName.toUTF8(), packName.getSizeInBytes()) + "|"
                                  + Norvex::base64Encode (programName.toUTF8(), programName.getSizeInBytes());
    return Norvex::String (reference);
}

void declareProfileKeys (Norvex::Program& program)
{
    const Norvex::String packName (builtInPackName);
    // Reference, name and pack come from the same two values, so the three entries agree.
    program.addMetadata (profileReferenceKey, makeProfileReference (packName, program.getName()));
    program.addMetadata (profileNameKey, program.getName());
    program.addMetadata (profilePackKey, packName);
}
} // namespace ProcessorMetadata
