#include "ProcessorParameterRouting.h"

#include "ProcessorParameterList.h"

namespace ProcessorParameterRouting
{
namespace
{
enum Family
{
    Chain,
    PingPongDelay,
    MultimodeDelay,
    Reverb,
    Chorus,
    MultimodeChorus,
    Flanger,
    Phaser,
    Tremolo,
    MultimodeTremolo,
    SpaceReverb,
    Doubler
};

struct Route
{
    int index;
    Family family;
    int blockParameter;
};

// Every parameter a block family receives, by index; the indexes the processor handles itself
// (switches of whole sections, positions, levels) are not here. Comments: the block's parameter.
// clang-format off
const Route routes[] = {
    { 3, Chain, 1 }, // "Stomps Status"
    { 9, Chain, 8 }, // "PostEq Status"
    { 11, Chain, 20 }, // "Compressor Status"
    { 12, Chain, 21 }, // "Compressor Threshold"
    { 13, Chain, 22 }, // "Compressor Ratio"
    { 14, Chain, 23 }, // "Compressor Attack"
    { 15, Chain, 24 }, // "Compressor Release"
    { 16, Chain, 25 }, // "Compressor Makeup Gain"
    { 17, Chain, 44 }, // "Od1 Status"
    { 18, Chain, 45 }, // "Od1 Gain"
    { 19, Chain, 46 }, // "Od1 Tone"
    { 20, Chain, 47 }, // "Od1 Level"
    { 21, Chain, 48 }, // "Od2 Status"
    { 22, Chain, 49 }, // "Od2 Gain"
    { 23, Chain, 50 }, // "Od2 Tone"
    { 24, Chain, 51 }, // "Od2 Level"
    { 25, Chain, 52 }, // "Od3 Status"
    { 26, Chain, 53 }, // "Od3 Gain"
    { 27, Chain, 54 }, // "Od3 Bass"
    { 28, Chain, 55 }, // "Od3 Treble"
    { 29, Chain, 56 }, // "Od3 Level"
    { 30, Chain, 98 }, // "Preamp Gain"
    { 31, Chain, 99 }, // "Preamp Bass"
    { 32, Chain, 100 }, // "Preamp Mids"
    { 33, Chain, 101 }, // "Preamp Treble"
    { 34, Chain, 102 }, // "Preamp Volume"
    { 35, Chain, 104 }, // "Poweramp Resonance"
    { 36, Chain, 105 }, // "Poweramp Presence"
    { 37, Chain, 106 }, // "Poweramp Bias"
    { 38, Chain, 107 }, // "Poweramp Sag"
    { 39, Chain, 108 }, // "Poweramp Level"
    { 40, Chain, 110 }, // "AmpStatus"
    { 41, Chain, 111 }, // "Cab Mic X Position"
    { 42, Chain, 112 }, // "Cab Mic Y Position"
    { 43, Chain, 113 }, // "Cab Mic Z Position"
    { 44, Chain, 114 }, // "Cab Mic Angle"
    { 45, Chain, 115 }, // "Cab Resonance"
    { 46, Chain, 116 }, // "Cab HPF"
    { 47, Chain, 117 }, // "Cab LPF"
    { 48, Chain, 118 }, // "CabLevel"
    { 49, Chain, 119 }, // "CabPhase"
    { 50, Chain, 120 }, // "CabStatus"
    { 51, Chain, 121 }, // "Cab2MicXPosition"
    { 52, Chain, 122 }, // "Cab2MicYPosition"
    { 53, Chain, 123 }, // "Cab2MicZPosition"
    { 54, Chain, 124 }, // "Cab2MicAngle"
    { 55, Chain, 125 }, // "Cab2Resonance"
    { 56, Chain, 126 }, // "Cab2HPFFrequency"
    { 57, Chain, 127 }, // "Cab2LPFFrequency"
    { 58, Chain, 128 }, // "Cab2Level"
    { 59, Chain, 129 }, // "Cab2Phase"
    { 60, Chain, 130 }, // "Cab2Status"
    { 61, Chain, 131 }, // "CabsBalance"
    { 62, Chain, 132 }, // "Post Eq Hp Freq"
    { 63, Chain, 133 }, // "Post Eq Ls Freq"
    { 64, Chain, 134 }, // "Post Eq Ls Gain"
    { 65, Chain, 135 }, // "Post Eq P1 Freq"
    { 66, Chain, 136 }, // "Post Eq P1 Gain"
    { 67, Chain, 137 }, // "Post Eq P1 Q"
    { 68, Chain, 138 }, // "Post Eq P2 Freq"
    { 69, Chain, 139 }, // "Post Eq P2 Gain"
    { 70, Chain, 140 }, // "Post Eq P2 Q"
    { 71, Chain, 141 }, // "Post Eq Hs Freq"
    { 72, Chain, 142 }, // "Post Eq Hs Gain"
    { 73, Chain, 143 }, // "Post Eq Lp Freq"
    { 74, Chain, 144 }, // "Post Eq Level"
    { 76, PingPongDelay, 1 }, // "Delay Time"
    { 76, MultimodeDelay, 2 }, // "Time"
    { 77, PingPongDelay, 2 }, // "Delay Tempo"
    { 77, MultimodeDelay, 3 }, // "Tempo"
    { 78, PingPongDelay, 3 }, // "BPM Sync"
    { 78, MultimodeDelay, 5 }, // "Bpm Sync"
    { 79, PingPongDelay, 4 }, // "Feedback"
    { 79, MultimodeDelay, 4 }, // "Feedback"
    { 80, PingPongDelay, 6 }, // "Wet Level"
    { 80, MultimodeDelay, 1 }, // "Mix"
    { 81, PingPongDelay, 8 }, // "HPF Frequency"
    { 82, PingPongDelay, 9 }, // "LPF Frequency"
    { 83, PingPongDelay, 11 }, // "Modulation Rate"
    { 84, PingPongDelay, 12 }, // "Modulation Depth"
    { 87, Reverb, 3 }, // "Wet Level"
    { 88, Reverb, 2 }, // "Dry Level"
    { 89, Reverb, 4 }, // "Pre Delay"
    { 90, Reverb, 5 }, // "Time"
    { 91, Reverb, 8 }, // "HPF Frequency"
    { 92, Reverb, 9 }, // "LPF Frequency"
    { 93, Reverb, 7 }, // "Modulation Rate"
    { 94, Reverb, 6 }, // "Modulation Depth"
    { 97, Chorus, 3 }, // "Rate"
    { 97, MultimodeChorus, 3 }, // "Rate"
    { 98, Chorus, 2 }, // "Depth"
    { 98, MultimodeChorus, 2 }, // "Depth"
    { 99, Chorus, 4 }, // "Mix"
    { 99, MultimodeChorus, 1 }, // "Mix"
    { 100, Flanger, 0 }, // "Status"
    { 101, Flanger, 4 }, // "Rate"
    { 102, Flanger, 3 }, // "Depth"
    { 103, Flanger, 5 }, // "Feedback"
    { 104, Flanger, 2 }, // "Delay"
    { 105, Flanger, 6 }, // "Mix"
    { 106, Phaser, 0 }, // "Status"
    { 107, Phaser, 3 }, // "Rate"
    { 108, Phaser, 2 }, // "Depth"
    { 109, Phaser, 4 }, // "Mix"
    { 111, Tremolo, 3 }, // "Rate"
    { 111, MultimodeTremolo, 2 }, // "Rate"
    { 112, Tremolo, 2 }, // "Depth"
    { 112, MultimodeTremolo, 1 }, // "Depth"
    { 114, Chain, 57 }, // "Boost1 Status"
    { 115, Chain, 58 }, // "Boost1 Level"
    { 116, Chain, 78 }, // "Boost2 Status"
    { 117, Chain, 79 }, // "Boost2 Band1 Level"
    { 118, Chain, 80 }, // "Boost2 Band2 Level"
    { 119, Chain, 81 }, // "Boost2 Band3 Level"
    { 120, Chain, 82 }, // "Boost2 Band4 Level"
    { 121, Chain, 83 }, // "Boost2 Band5 Level"
    { 122, Chain, 84 }, // "Boost2 Band6 Level"
    { 123, Chain, 59 }, // "Od4 Status"
    { 124, Chain, 60 }, // "Od4 Gain"
    { 125, Chain, 61 }, // "Od4 Bright"
    { 126, Chain, 62 }, // "Od4 Attack"
    { 127, Chain, 63 }, // "Od4 Level"
    { 128, Chain, 64 }, // "Dist1 Status"
    { 129, Chain, 65 }, // "Dist1 Gain"
    { 130, Chain, 66 }, // "Dist1 Low"
    { 131, Chain, 67 }, // "Dist1 High"
    { 132, Chain, 68 }, // "Dist1 Level"
    { 133, SpaceReverb, 0 }, // "Status"
    { 134, SpaceReverb, 2 }, // "Wet Level"
    { 135, SpaceReverb, 1 }, // "Dry Level"
    { 136, SpaceReverb, 3 }, // "Pre Delay"
    { 137, SpaceReverb, 6 }, // "Regeneration"
    { 138, SpaceReverb, 23 }, // "HPF Frequency"
    { 139, SpaceReverb, 24 }, // "LPF Frequency"
    { 140, SpaceReverb, 25 }, // "Pre Modulation Rate"
    { 141, SpaceReverb, 26 }, // "Pre Modulation Depth"
    { 142, SpaceReverb, 19 }, // "Shim. Factor"
    { 143, SpaceReverb, 20 }, // "Shim. Pre Delay"
    { 144, SpaceReverb, 21 }, // "Shim. Mode"
    { 145, Chain, 15 }, // "Volume Pedal Status"
    { 146, Chain, 16 }, // "Volume Pedal Level"
    { 147, Chain, 17 }, // "Wah1 Status"
    { 148, Chain, 18 }, // "Wah1 Level"
    { 149, Chain, 19 }, // "Wah1 AutoBypass"
    { 151, Chain, 10 }, // "Octaver Status"
    { 152, Chain, 11 }, // "Octaver Shift"
    { 153, Chain, 12 }, // "Octaver Semitone Mode"
    { 154, Chain, 13 }, // "Octaver Dry Level"
    { 155, Chain, 14 }, // "Octaver Wet Level"
    { 156, Doubler, 0 }, // "Status"
    { 157, Doubler, 1 }, // "Tightness"
    { 158, Doubler, 2 }, // "Spread"
    { 159, Doubler, 3 }, // "Balance"
    { 160, Doubler, 4 }, // "Focus"
    { 161, Doubler, 5 }, // "Stability"
    { 162, Chain, 26 }, // "NeuralTracerStomp1Status"
    { 163, Chain, 27 }, // "NeuralTracerStomp1Gain"
    { 164, Chain, 28 }, // "NeuralTracerStomp1Volume"
    { 165, Chain, 29 }, // "NeuralTracerStomp1Tone1"
    { 166, Chain, 30 }, // "NeuralTracerStomp1Tone2"
    { 167, Chain, 31 }, // "NeuralTracerStomp1Tone3"
    { 168, Chain, 32 }, // "NeuralTracerStomp2Status"
    { 169, Chain, 33 }, // "NeuralTracerStomp2Gain"
    { 170, Chain, 34 }, // "NeuralTracerStomp2Volume"
    { 171, Chain, 35 }, // "NeuralTracerStomp2Tone1"
    { 172, Chain, 36 }, // "NeuralTracerStomp2Tone2"
    { 173, Chain, 37 }, // "NeuralTracerStomp2Tone3"
    { 174, Chain, 38 }, // "NeuralTracerStomp3Status"
    { 175, Chain, 39 }, // "NeuralTracerStomp3Gain"
    { 176, Chain, 40 }, // "NeuralTracerStomp3Volume"
    { 177, Chain, 41 }, // "NeuralTracerStomp3Tone1"
    { 178, Chain, 42 }, // "NeuralTracerStomp3Tone2"
    { 179, Chain, 43 }, // "NeuralTracerStomp3Tone3"
    { 180, MultimodeChorus, 4 }, // "Assignable 01"
    { 181, MultimodeChorus, 5 }, // "Assignable 02"
    { 182, MultimodeChorus, 6 }, // "Assignable 03"
    { 183, MultimodeDelay, 6 }, // "Assignable 01"
    { 184, MultimodeDelay, 7 }, // "Assignable 02"
    { 185, MultimodeDelay, 8 }, // "Assignable 03"
    { 186, Tremolo, 4 }, // "Tempo"
    { 186, MultimodeTremolo, 3 }, // "Tempo"
    { 187, MultimodeTremolo, 4 }, // "Phase"
    { 188, Tremolo, 5 }, // "BpmSync"
    { 188, MultimodeTremolo, 5 }, // "Bpm Sync"
    { 189, MultimodeTremolo, 6 }, // "Assignable 01"
    { 190, MultimodeTremolo, 7 }, // "Assignable 02"
    { 191, MultimodeTremolo, 8 }, // "Assignable 03"
    { 192, Chain, 69 }, // "FuzzStatus"
    { 193, Chain, 70 }, // "FuzzLoudness"
    { 194, Chain, 71 }, // "FuzzSustain"
    { 195, Chain, 72 }, // "FuzzFilter"
    { 196, Chain, 73 }, // "FuzzScoop"
    { 197, Chain, 74 }, // "FuzzCrunch"
    { 198, Chain, 75 }, // "FuzzClip"
    { 199, Chain, 76 }, // "FuzzVoice"
    { 200, Chain, 77 }, // "FuzzImpedance"
};
// clang-format on

struct Pair
{
    int from;
    int to;
};

// The pack preset's pre-amplifier equaliser and direct level go straight to the guitar chain.
const Pair packTemplateToChain[] = { { 29, 85 }, { 30, 86 }, { 31, 87 }, { 32, 88 },  { 33, 89 },
                                     { 34, 90 }, { 35, 91 }, { 36, 92 }, { 37, 93 },  { 38, 94 },
                                     { 39, 95 }, { 40, 96 }, { 41, 97 }, { 175, 109 } };

// Trace program parameters 0 to 14 (gain, volume, tone stack, power amp, cabinet) in the list.
const Pair ampTraceToList[] = { { 0, 30 },  { 1, 34 },  { 2, 31 },  { 3, 32 },  { 4, 33 },
                                { 5, 35 },  { 6, 36 },  { 7, 39 },  { 8, 41 },  { 9, 42 },
                                { 10, 43 }, { 11, 44 }, { 12, 45 }, { 13, 46 }, { 14, 47 } };

// A stomp slot takes the first five: gain, volume, then bass, middle and treble on the slot's
// second, third and first tone control.
constexpr int stompSlotFirstIndex[3] = { 162, 168, 174 };
const Pair stompTraceToSlot[] = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 5 }, { 4, 3 } };

constexpr int traceParameterCount = 15;

// Metadata a pack preset carries into the processor's program, and into the guitar chain's own.
const char* const packProgramKeys[] = { "ReverbAlgorithm",
                                        "ChorusModel",
                                        "DelayModel",
                                        "TremoloModel",
                                        "AmpType",
                                        "TracerAmpCabIRMode1",
                                        "TracerAmpCabIRMode2",
                                        "TracerAmpInternalCabIR1",
                                        "TracerAmpInternalCabIR2",
                                        "TracerAmpExternalCabIR1",
                                        "TracerAmpExternalCabIR2" };
const char* const packChainKeys[] = { "PreampModel", "TonestackModel", "PowerampModel", "PowerampTubes", "MatchingEq" };

struct SectionRange
{
    int first;
    int last;
    Section section;
};

const SectionRange sectionRanges[] = {
    { 3, 3, stompsSection },      { 11, 29, stompsSection },    { 114, 132, stompsSection },
    { 145, 149, stompsSection },  { 151, 155, stompsSection },  { 162, 179, stompsSection },
    { 192, 200, stompsSection },  { 9, 9, eqSection },          { 62, 74, eqSection },
    { 10, 10, effectsSection },   { 75, 112, effectsSection },  { 133, 144, effectsSection },
    { 150, 150, effectsSection }, { 156, 161, effectsSection }, { 180, 191, effectsSection },
};

// Parameters of the pack-preset template that the player keeps for itself.
const char* const packTemplateExceptions[] = { "Noise Gate Threshold", "Output Level" };

Norvex::ParameterBinder& binderOf (Binders& binders, Family family)
{
    Norvex::ParameterBinder* const byFamily[] = {
        &binders.chainBinder,   &binders.pingPongDelayBinder,    &binders.multimodeDelayBinder, &binders.reverbBinder,
        &binders.chorusBinder,  &binders.multimodeChorusBinder,  &binders.flangerBinder,        &binders.phaserBinder,
        &binders.tremoloBinder, &binders.multimodeTremoloBinder, &binders.spaceReverbBinder,    &binders.doublerBinder,
    };
    return *byFamily[family];
}
} // namespace

void build (Binders& binders, std::vector<int32_t>& sections)
{
    for (const Route& route : routes)
        binderOf (binders, route.family).bindIndex (route.index, route.blockParameter);

    for (const Pair& pair : packTemplateToChain)
        binders.tracerBinder.bindIndex (pair.from, pair.to);
    for (const char* key : packProgramKeys)
        binders.hostBinder.bindName (key, key);
    for (const char* key : packChainKeys)
        binders.tracerBinder.bindName (key, key);

    for (const Pair& pair : ampTraceToList)
        binders.ampTraceBinder.bindIndex (pair.from, pair.to);
    for (int slot = 0; slot < 3; ++slot)
        for (const Pair& pair : stompTraceToSlot)
            binders.stompTraceBinders[slot].bindIndex (pair.from, stompSlotFirstIndex[slot] + pair.to);
    // The preview player's parameter 0 is its switch: trace parameter k is its k + 1.
    for (int k = 0; k < traceParameterCount; ++k)
        binders.previewPlayerBinder.bindIndex (k, k + 1);

    sections.assign (ProcessorParameterList::parameterCount, noSection);
    for (const SectionRange& range : sectionRanges)
        for (int index = range.first; index <= range.last; ++index)
            sections[(size_t) index] = range.section;
}

void bindPackTemplate (Norvex::ParameterBinder& hostBinder, const Norvex::Program& packTemplate,
                       const Norvex::Program& parameterList)
{
    for (int from = 0; from < packTemplate.getNumParameters(); ++from)
    {
        const Norvex::String& identifier = packTemplate.getParameter (from).name;
        bool isException = false;
        for (const char* exception : packTemplateExceptions)
            isException = isException || identifier == exception;
        const int to = parameterList.getParameterIndex (identifier);
        if (to >= 0 && ! isException)
            hostBinder.bindIndex (from, to);
    }
}
} // namespace ProcessorParameterRouting
