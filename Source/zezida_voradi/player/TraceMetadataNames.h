#pragma once

#include "framework/core/String.h"

#include <array>
#include <optional>

namespace Norvex
{

// Names of the metadata entries of the neural trace player and the tracer chain, and the texts their
// values take. They are written into every preset, pack and saved host state: one changed character
// and an entry or value no longer reads back. Comparisons with them are exact (case significant).

struct TracePlayerKeys
{
    static const String NamModelData;
    static const String TraceType;
    static const String TonestackModel;
    static const String CompensationSpectrum;
    static const String InputLevelScalingFactor;
    static const String ProcessedTracerAudioFileSpectrum;
    static const String PreviewRawTrace;
    static const String CabMatchingAudioFileStartTime;
    static const String CabMatchingAudioFileEndTime;

    // In the order the player declares them.
    static const std::array<const String*, 9> all;
};

// What a trace captured: the values of the player's "TraceType".
struct TracePlayerTraceTypes
{
    static const String Amp;
    static const String AmpCab;
    static const String Stomp;
    static const String StompAmp;
    static const String StompAmpCab;

    static const std::array<const String*, 5> all;
};

// The same five texts as the values of the tracer's "NeuralTracerAmpTraceType".
struct TracerTraceTypes
{
    static const String Amp;
    static const String AmpCab;
    static const String Stomp;
    static const String StompAmp;
    static const String StompAmpCab;

    static const std::array<const String*, 5> all;
};

struct TracerKeys
{
    static const String PreampModel;
    static const String TonestackModel;
    static const String PowerampModel;
    static const String PowerampTubes;
    static const String MatchingEq;
    static const String AudioDirect;
    static const String AudioReference;
    static const String OutputMode;
    static const String PlayerAmpType;
    static const String NeuralTracerAmpNamModelData;
    static const String NeuralTracerAmpTraceType;
    static const String NeuralTracerAmpTonestackModel;
    static const String NeuralTracerAmpCompensationSpectrum;
    static const String NeuralTracerStomp1NamModelData;
    static const String NeuralTracerStomp1TonestackModel;
    static const String NeuralTracerStomp1CompensationSpectrum;
    static const String NeuralTracerStomp2NamModelData;
    static const String NeuralTracerStomp2TonestackModel;
    static const String NeuralTracerStomp2CompensationSpectrum;
    static const String NeuralTracerStomp3NamModelData;
    static const String NeuralTracerStomp3TonestackModel;
    static const String NeuralTracerStomp3CompensationSpectrum;
    static const String NeuralTracerInputLevelScalingFactor;
    static const String NeuralTracerAmpCabIRMode1;
    static const String NeuralTracerAmpCabIRMode2;
    static const String NeuralTracerAmpExternalCabIR1;
    static const String NeuralTracerAmpExternalCabIR2;

    // In the order the tracer declares them.
    static const std::array<const String*, 27> all;
};

struct TracerPreampModelNames
{
    static const std::array<String, 11> all; // "EVH5150III" … "Veskar"
};

struct TracerTonestackModelNames
{
    static const std::array<String, 9> all; // "JCM800" … "AmpegSVT"
};

struct TracerPowerampNames
{
    static const String Default;
    static const std::array<String, 6> all; // "Default", then the five tube types
};

struct TracerOutputModeNames
{
    static const String Stream;
    static const String LoopDirect;
    static const String LoopReference;
    static const std::array<const String*, 3> all;
};

struct TracerPlayerAmpTypes
{
    static const String PlayerAmpTypeCorvaneTracer;
    static const String PlayerAmpTypeNeuralTracer;
};

struct TracerCabIRModes
{
    static const String NeuralTracerAmpCabIRModeInternal;
    static const String NeuralTracerAmpCabIRModeExternal;
};

// The thirty tone stacks of traces under the tracer's identifiers and the player's, in the same order.
struct TracerTonestackModels
{
    static const std::array<String, 30> all;
};

struct TracePlayerTonestackModels
{
    static const std::array<String, 30> all;
    static const String& MarshallJCM800; // row 1
    static const String& VoxAC30;        // row 7
};

// A trace's own tone-stack name ("TonestackModelJCM800") to the tracer's identifier; anything not
// listed gives "NeuralTracerTonestackModelJCM800".
const String& traceTonestackToTracerTonestack (const String& traceName);

// A trace's own tone-stack name to the player's identifier; anything not listed gives "MarshallJCM800".
const String& traceTonestackToPlayerTonestack (const String& traceName);

// The tracer's identifier to the player's; anything not listed gives "VoxAC30".
const String& tracerTonestackToPlayerTonestack (const String& tracerName);

// A trace's own type name ("Amp + Cab") to the player's "TraceType" value ("AmpCab"); other names,
// the merged types among them, give nothing and leave the target as it is.
std::optional<String> traceTypeFromTraceMetadata (const String& traceTypeName);

} // namespace Norvex
