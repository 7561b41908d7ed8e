/*
 * Defines the template for pack presets: the metadata key names, the ordered parameter table with
 * defaults, the descriptor that identifies the packs' application, and the function that builds a
 * default program from them. The program takes its parameters by table position and its metadata
 * by key, then commits both together. The parameter count links the parts: it sizes the table,
 * bounds the loop that reads it and serves as the descriptor's tag. Reordering the table therefore
 * changes parameter indices, and renaming a key changes which stored entry is found.
 */
#include "presets/core/PackTemplate.h"

#include "common/core/DefaultCabinetName.h"
#include "framework/core/Variant.h"

const Norvex::String packPreampModelKey ("PreampModel");
const Norvex::String packTonestackModelKey ("TonestackModel");
const Norvex::String packPowerampModelKey ("PowerampModel");
const Norvex::String packPowerampTubesKey ("PowerampTubes");
const Norvex::String packRoutingKey ("Routing");
// The template adds this entry after the two audio keys, not in the order of these constants.
const Norvex::String packMatchingEqKey ("MatchingEq");
const Norvex::String packOutputModeKey ("OutputMode");
const Norvex::String packAudioReferenceKey ("AudioReference");
const Norvex::String packAudioDirectKey ("AudioDirect");
// The template starts this entry and the ten Trace entries after it, up to "TraceArtist", as
// "Unknown". PackPresetDescription::describe treats that word like an empty text and may replace
// it, so the placeholder must keep this exact spelling.
const Norvex::String packTraceGuitarKey ("TraceGuitar");
const Norvex::String packTracePickupKey ("TracePickup");
const Norvex::String packTraceAmplifierKey ("TraceAmplifier");
const Norvex::String packTraceCabinetKey ("TraceCabinet");
const Norvex::String packTraceMicrophoneKey ("TraceMicrophone");
// describe does not fill the notes, and the same holds for guitar, pickup, gain type and gain
// level. Unless something else sets them, the index line shows "Unknown" for them.
const Norvex::String packTraceNotesKey ("TraceNotes");
const Norvex::String packTraceInstrumentTypeKey ("TraceInstrumentType");
const Norvex::String packTraceGainTypeKey ("TraceGainType");
const Norvex::String packTraceGainLevelKey ("TraceGainLevel");
const Norvex::String packTracePedalsKey ("TracePedals");
// Neither filled by describe nor printed by indexLine.
const Norvex::String packTraceArtistKey ("TraceArtist");
// Starts empty, while the chorus, delay and tremolo models below start with a named digital model.
const Norvex::String packReverbAlgorithmKey ("ReverbAlgorithm");
const Norvex::String packChorusModelKey ("ChorusModel");
const Norvex::String packDelayModelKey ("DelayModel");
const Norvex::String packTremoloModelKey ("TremoloModel");
// Decides which entry names the amplifier: "TracerAmp" makes the description use "TracerAmpTrace",
// and other values use "PreampModel". The template's "CorvaneAmp" with an empty preamp model is
// therefore described as plain "Corvane Amp".
const Norvex::String packAmpTypeKey ("AmpType");
const Norvex::String packTracerAmpTraceKey ("TracerAmpTrace");
const Norvex::String packTracerStomp1TraceKey ("TracerStomp1Trace");
const Norvex::String packTracerStomp2TraceKey ("TracerStomp2Trace");
const Norvex::String packTracerStomp3TraceKey ("TracerStomp3Trace");
// One mode entry per cabinet slot. It selects whether the internal or the external response name
// of the same number describes the slot.
const Norvex::String packTracerAmpCabIRMode1Key ("TracerAmpCabIRMode1");
const Norvex::String packTracerAmpCabIRMode2Key ("TracerAmpCabIRMode2");
// Both slots start with the same default name. With both switched on, the description lists that
// cabinet once, because repeated texts are merged.
const Norvex::String packTracerAmpInternalCabIR1Key ("TracerAmpInternalCabIR1");
const Norvex::String packTracerAmpInternalCabIR2Key ("TracerAmpInternalCabIR2");
// Starts empty, so a slot set to external mode adds nothing to the cabinet text until a name is
// stored here.
const Norvex::String packTracerAmpExternalCabIR1Key ("TracerAmpExternalCabIR1");
const Norvex::String packTracerAmpExternalCabIR2Key ("TracerAmpExternalCabIR2");
// This key and the two below are not in the template's metadata list. A new template program has
// no such entries, so code that writes them must add them first, as fill does when hasMetadata
// answers false.
const Norvex::String packArtistKey ("Artist");
const Norvex::String packNotesKey ("Notes");
const Norvex::String packImageKey ("Image");

namespace
{
// One row of the table below; its position is the parameter's index. A row inserted before "Cab
// Status", at index 7, would move that parameter and the ones after it up by one. With fewer rows
// than the declared count, the compiler fills the rest with null names and zeros without an error,
// while a surplus row does not compile. Rows and count must change together.
struct ParameterDefault
{
    // Spelling and spaces matter, since PackPresetDescription looks parameters up by these names.
    const char* name;
    // Lies within 0 to 1, the range given to each parameter when the program is built. Switches
    // use 0 and 1, and isOn reads 0.5 or more as on.
    float value;
};

// The parameters of a pack preset in index order, with their defaults.
const ParameterDefault packParameters[packTemplateParameterCount] = {
    { "Input Level", 0.5f },
    { "Noise Gate Threshold", 0.0f },
    { "Stomps Status", 1.0f },
    { "PreEq Status", 1.0f },
    { "Preamp Status", 1.0f },
    { "Tonestack Status", 1.0f },
    { "Poweramp Status", 1.0f },
    { "Cab Status", 1.0f },
    { "PostEq Status", 1.0f },
    { "Effects Status", 1.0f },
    { "Comp Status", 0.0f },
    { "Comp Threshold", 0.5f },
    { "Comp Ratio", 0.5f },
    { "Comp Attack", 0.5f },
    { "Comp Release", 0.5f },
    { "Comp MakeupGain", 0.5f },
    { "Od1 Status", 0.0f },
    { "Od1 Gain", 0.0f },
    { "Od1 Tone", 0.5f },
    { "Od1 Level", 0.5f },
    { "Od2 Status", 0.0f },
    { "Od2 Gain", 0.0f },
    { "Od2 Tone", 0.5f },
    { "Od2 Level", 0.5f },
    { "Od3 Status", 0.0f },
    { "Od3 Gain", 0.0f },
    { "Od3 Bass", 0.5f },
    { "Od3 Treble", 0.5f },
    { "Od3 Level", 0.5f },
    { "Pre Eq Hp Freq", 0.0f },
    { "Pre Eq Ls Freq", 0.5f },
    { "Pre Eq Ls Gain", 0.5f },
    { "Pre Eq P1 Freq", 0.5f },
    { "Pre Eq P1 Gain", 0.5f },
    { "Pre Eq P1 Q", 0.5f },
    { "Pre Eq P2 Freq", 0.5f },
    { "Pre Eq P2 Gain", 0.5f },
    { "Pre Eq P2 Q", 0.5f },
    { "Pre Eq Hs Freq", 0.5f },
    { "Pre Eq Hs Gain", 0.5f },
    { "Pre Eq Lp Freq", 1.0f },
    { "Pre Eq Level", 0.5f },
    { "Preamp Gain", 0.5f },
    { "Preamp Bass", 0.5f },
    { "Preamp Mids", 0.5f },
    { "Preamp Treble", 0.5f },
    { "Preamp Volume", 0.5f },
    { "Poweramp Resonance", 0.5f },
    { "Poweramp Presence", 0.5f },
    { "Poweramp Bias", 0.5f },
    { "Poweramp Sag", 0.0f },
    { "Poweramp Level", 0.5f },
    { "AmpStatus", 1.0f },
    { "Cab Mic X Position", 0.5f },
    { "Cab Mic Y Position", 0.5f },
    { "Cab Mic Z Position", 0.0f },
    { "Cab Mic Angle", 0.0f },
    { "Cab Resonance", 0.0f },
    { "Cab HPF Freq", 0.0f },
    { "Cab LPF Freq", 1.0f },
    { "CabLevel", 0.5f },
    { "CabPhase", 0.0f },
    { "CabStatus", 1.0f },
    { "Cab2MicXPosition", 0.5f },
    { "Cab2MicYPosition", 0.5f },
    { "Cab2MicZPosition", 0.0f },
    { "Cab2MicAngle", 0.0f },
    { "Cab2Resonance", 0.0f },
    { "Cab2HPFFrequency", 0.0f },
    { "Cab2LPFFrequency", 1.0f },
    { "Cab2Level", 0.5f },
    { "Cab2Phase", 0.0f },
    { "Cab2Status", 1.0f },
    { "CabsBalance", 0.5f },
    { "Post Eq Hp Freq", 0.0f },
    { "Post Eq Ls Freq", 0.5f },
    { "Post Eq Ls Gain", 0.5f },
    { "Post Eq P1 Freq", 0.5f },
    { "Post Eq P1 Gain", 0.5f },
    { "Post Eq P1 Q", 0.5f },
    { "Post Eq P2 Freq", 0.5f },
    { "Post Eq P2 Gain", 0.5f },
    { "Post Eq P2 Q", 0.5f },
    { "Post Eq Hs Freq", 0.5f },
    { "Post Eq Hs Gain", 0.5f },
    { "Post Eq Lp Freq", 1.0f },
    { "Post Eq Level", 0.5f },
    { "Delay Status", 0.0f },
    { "Delay Delay Time", 0.5f },
    { "Delay Delay Tempo", 0.5f },
    { "Delay BPM Sync", 1.0f },
    { "Delay Feedback", 0.5f },
    { "Delay Mix", 0.5f },
    { "Delay HPF", 0.0f },
    { "Delay LPF", 1.0f },
    { "Delay Mod Rate", 0.5f },
    { "Delay Mod Depth", 0.0f },
    { "Delay Position", 1.0f },
    { "DelayAssignable1", 0.5f },
    { "DelayAssignable2", 0.5f },
    { "DelayAssignable3", 0.5f },
    { "Reverb Status", 0.0f },
    { "Reverb Wet Level", 0.5f },
    { "Reverb Dry Level", 1.0f },
    { "Reverb Pre Delay", 0.0f },
    { "Reverb Time", 0.5f },
    { "Reverb HPF", 0.0f },
    { "Reverb LPF", 1.0f },
    { "Reverb Mod Rate", 0.5f },
    { "Reverb Mod Depth", 0.0f },
    { "Reverb Position", 1.0f },
    { "Chorus Status", 0.0f },
    { "Chorus Rate", 0.5f },
    { "Chorus Depth", 0.0f },
    { "Chorus Level", 0.5f },
    { "ChorusAssignable1", 0.5f },
    { "ChorusAssignable2", 0.5f },
    { "ChorusAssignable3", 0.5f },
    { "Flanger Status", 0.0f },
    { "Flanger Rate", 0.5f },
    { "Flanger Depth", 0.0f },
    { "Flanger Feedback", 0.0f },
    { "Flanger Delay", 0.5f },
    { "Flanger Level", 0.5f },
    { "Phaser Status", 0.0f },
    { "Phaser Rate", 0.5f },
    { "Phaser Depth", 0.0f },
    { "Phaser Level", 0.5f },
    { "Tremolo Status", 0.0f },
    { "Tremolo Rate", 0.5f },
    { "Tremolo Depth", 0.0f },
    { "TremoloTempo", 0.5f },
    { "TremoloPhase", 0.5f },
    { "TremoloBpmSync", 0.0f },
    { "TremoloAssignable1", 0.5f },
    { "TremoloAssignable2", 0.5f },
    { "TremoloAssignable3", 0.5f },
    { "Output Level", 0.5f },
    { "Boost1 Status", 0.0f },
    { "Boost1 Level", 0.5f },
    { "Boost2 Status", 0.0f },
    { "Boost2 Band1 Level", 0.5f },
    { "Boost2 Band2 Level", 0.5f },
    { "Boost2 Band3 Level", 0.5f },
    { "Boost2 Band4 Level", 0.5f },
    { "Boost2 Band5 Level", 0.5f },
    { "Boost2 Band6 Level", 0.5f },
    { "Od4 Status", 0.0f },
    { "Od4 Gain", 0.0f },
    { "Od4 Bright", 0.5f },
    { "Od4 Attack", 0.0f },
    { "Od4 Level", 0.5f },
    { "Dist1 Status", 0.0f },
    { "Dist1 Gain", 0.5f },
    { "Dist1 Low", 0.5f },
    { "Dist1 High", 0.5f },
    { "Dist1 Level", 0.5f },
    { "Spaceverb Status", 0.0f },
    { "Spaceverb Wet Level", 0.5f },
    { "Spaceverb Dry Level", 1.0f },
    { "Spaceverb Pre Delay", 0.0f },
    { "Spaceverb Time", 1.0f },
    { "Spaceverb HPF", 0.0f },
    { "Spaceverb LPF", 1.0f },
    { "Spaceverb Mod Rate", 0.5f },
    { "Spaceverb Mod Depth", 0.0f },
    { "Spaceverb Shimmer Level", 0.5f },
    { "Spaceverb Shimmer Delay", 0.5f },
    { "Spaceverb Shimmer Mode", 0.0f },
    { "Volume Pedal Status", 0.0f },
    { "Volume Pedal Level", 1.0f },
    { "Wha1 Status", 0.0f },
    { "Wha1 Level", 0.5f },
    { "Wha1 AutoBypass", 0.0f },
    { "Effects Tail Spillover", 0.0f },
    { "Direct Dry Level", 0.0f },
    { "Octaver Status", 0.0f },
    { "Octaver Shift", 1.0f },
    { "Octaver Semitone Mode", 1.0f },
    { "Octaver Dry Level", 0.0f },
    { "Octaver Wet Level", 1.0f },
    { "Doubler Status", 0.0f },
    { "Doubler Tightness", 0.5f },
    { "Doubler Spread", 0.5f },
    { "Doubler Balance", 0.5f },
    { "Doubler Focus", 0.5f },
    { "Doubler Stability", 0.5f },
    { "Tracer Stomp 1 Status", 0.0f },
    { "Tracer Stomp 1 Gain", 0.5f },
    { "Tracer Stomp 1 Volume", 0.5f },
    { "NeuralTracerStomp1Tone1", 0.5f },
    { "NeuralTracerStomp1Tone2", 0.5f },
    { "NeuralTracerStomp1Tone3", 0.5f },
    { "Tracer Stomp 2 Status", 0.0f },
    { "Tracer Stomp 2 Gain", 0.5f },
    { "Tracer Stomp 2 Volume", 0.5f },
    { "NeuralTracerStomp2Tone1", 0.5f },
    { "NeuralTracerStomp2Tone2", 0.5f },
    { "NeuralTracerStomp2Tone3", 0.5f },
    { "Tracer Stomp 3 Status", 0.0f },
    { "Tracer Stomp 3 Gain", 0.5f },
    { "Tracer Stomp 3 Volume", 0.5f },
    { "NeuralTracerStomp3Tone1", 0.5f },
    { "NeuralTracerStomp3Tone2", 0.5f },
    { "NeuralTracerStomp3Tone3", 0.5f },
    { "FuzzStatus", 0.0f },
    { "FuzzLoudness", 0.5f },
    { "FuzzSustain", 0.5f },
    { "FuzzFilter", 0.5f },
    { "FuzzScoop", 0.5f },
    { "FuzzCrunch", 0.5f },
    { "FuzzClip", 0.0f },
    { "FuzzVoice", 0.0f },
    { "FuzzImpedance", 0.2f },
    { "Matching Region Start", 0.0f },
    { "Matching Region End", 1.0f },
    { "Reference Level", 0.5f },
    { "Direct Level", 0.5f },
};
} // namespace

// Fills in the identity of the application that the packs belong to. The values are fixed, so two
// descriptors made here carry the same ones.
PackApplicationDescriptor::PackApplicationDescriptor() : Norvex::ApplicationDescriptor (true)
{
    // Packs four characters into one integer, the first in the highest byte: 'C' 0x43, 'V' 0x56,
    // 'T' 0x54 and 'R' 0x52 give 0x43565452. The top bit stays clear, so the value is positive in
    // a 32-bit int.
    setCode (('C' << 24) | ('V' << 16) | ('T' << 8) | 'R');
    setName ("Corvane - Tracer");
    setDescription ("Corvane - Tracer");
    setMaker ("Tolvaris");
    setVersion ("2.7.4");
    // The tag is the parameter count itself, so adding or removing a table row together with the
    // count changes the descriptor too.
    setTag (packTemplateParameterCount);
}

// Builds a new program on each call and returns it by value, so a caller can change its own
// without affecting the next. Left unchanged, it describes a rig with the built-in amplifier, both
// cabinet slots on and no pedal: the stomp board is on, but the pedal switches start at 0, so
// describe gives "None".
Norvex::Program makePackTemplateProgram()
{
    // The count passed here must match the loop below, which adds one parameter for each index
    // from 0 up to it.
    Norvex::Program program ("Default", packTemplateParameterCount, Norvex::String (""));
    // The index passed on is the table position: 0 is "Input Level", 2 is "Stomps Status". The
    // loop runs to the declared count, not to the number of rows written, and so relies on a fully
    // filled table.
    for (int index = 0; index < packTemplateParameterCount; ++index)
        program.addParameter (index, packParameters[index].name, Norvex::ParameterRange (0.0f, 1.0f), Norvex::String(),
                              packParameters[index].value);

    struct MetadataDefault
    {
        // Points to one of the constants above instead of copying it. Those are set up during
        // static initialisation, so this function must not run from another source file's static
        // initialiser, where they may not exist yet.
        const Norvex::String* key;
        const char* value;
    };
    // Lists the entries that a new program has from the start, even those with an empty value. For
    // a listed key hasMetadata is therefore true, and fill takes its setMetadata branch. A key
    // added above appears in new programs only once it gets a row here.
    const MetadataDefault metadata[] = {
        { &packPreampModelKey, "" },
        { &packTonestackModelKey, "" },
        { &packPowerampModelKey, "" },
        { &packPowerampTubesKey, "" },
        { &packRoutingKey, "" },
        { &packOutputModeKey, "" },
        { &packAudioReferenceKey, "" },
        { &packAudioDirectKey, "" },
        { &packMatchingEqKey, "" },
        { &packTraceGuitarKey, "Unknown" },
        { &packTracePickupKey, "Unknown" },
        { &packTraceAmplifierKey, "Unknown" },
        { &packTraceCabinetKey, "Unknown" },
        { &packTraceMicrophoneKey, "Unknown" },
        { &packTraceNotesKey, "Unknown" },
        { &packTraceInstrumentTypeKey, "Unknown" },
        { &packTraceGainTypeKey, "Unknown" },
        { &packTraceGainLevelKey, "Unknown" },
        { &packTracePedalsKey, "Unknown" },
        { &packTraceArtistKey, "Unknown" },
        { &packReverbAlgorithmKey, "" },
        { &packChorusModelKey, "ChorusModelDigital" },
        { &packDelayModelKey, "DelayModelDigital" },
        { &packTremoloModelKey, "TremoloModelDigital" },
        { &packAmpTypeKey, "CorvaneAmp" },
        { &packTracerAmpTraceKey, "" },
        { &packTracerStomp1TraceKey, "" },
        { &packTracerStomp2TraceKey, "" },
        { &packTracerStomp3TraceKey, "" },
        { &packTracerAmpCabIRMode1Key, "TracerAmpCabIRModeInternal" },
        { &packTracerAmpCabIRMode2Key, "TracerAmpCabIRModeInternal" },
        { &packTracerAmpInternalCabIR1Key, defaultInternalCabinetNameText },
        { &packTracerAmpInternalCabIR2Key, defaultInternalCabinetNameText },
        { &packTracerAmpExternalCabIR1Key, "" },
        { &packTracerAmpExternalCabIR2Key, "" },
    };
    for (const auto& entry : metadata)
        program.addMetadata (*entry.key, Norvex::Variant (entry.value));
    // Committed once, after parameters and metadata are both complete, just as describe commits
    // after its last fill.
    program.commitChanges();
    return program;
}
