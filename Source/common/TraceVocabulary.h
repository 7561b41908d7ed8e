#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Norvex
{
class Program;
}

// The words a trace is stored with: its metadata keys, the texts of its type, instrument and gain,
// and its tone-stack models. They are written into every saved trace, pack and host state, so one
// changed character and a trace no longer reads back. All are single objects for the whole program,
// built in one unit in the order below and read afterwards from any thread without a lock.
// Comparisons with them are exact (case and spaces count).

struct TraceMetadata
{
    static const juce::String TraceData;
    static const juce::String UserId;
    static const juce::String User;
    static const juce::String TraceQxId;
    static const juce::String TraceUuid;
    static const juce::String PluginSavedWith;
    static const juce::String TraceType;
    static const juce::String TonestackModel;
    static const juce::String CompensationSpectrum;
    static const juce::String ProcessedTracerAudioFileSpectrum;
    static const juce::String UnprocessedTracerAudioFileChecksum;
    static const juce::String CabMatchingAudioFileStartTime;
    static const juce::String CabMatchingAudioFileEndTime;
    static const juce::String ProcessedTracerAudioFilePath;
    static const juce::String ProcessedTracerAudioFileChecksum;
    static const juce::String ProcessedTracerAudioFileHeadroomDb;
    static const juce::String InstrumentType;
    static const juce::String GainType;
    static const juce::String Notes;
    static const juce::String Amplifier;
    static const juce::String Cabinet;
    static const juce::String Microphone;
    static const juce::String Stomp;

    // The value of an unset key: JUCE's one shared empty text.
    static const juce::String EmptyValue;

    // The model name of the program that holds the plug-in's full parameter set as a trace.
    static const juce::String FullNeuralTraceModel;

    // Every key, in the order a new trace program holds them.
    static const std::array<const juce::String*, 23> allKeys;

    // The keys that describe a trace, in the order they are copied from one trace program to another.
    static const std::array<const juce::String*, 12> descriptiveKeys;
};

// What a trace captured. The four merged types are one class (see isMergedTraceTypeText).
struct TraceTypes
{
    static const juce::String Amp;
    static const juce::String AmpCab;
    static const juce::String Stomp;
    static const juce::String StompAmp;
    static const juce::String StompAmpCab;
    static const juce::String MergedAmp;
    static const juce::String MergedAmpCab;
    static const juce::String MergedStompAmp;
    static const juce::String MergedStompAmpCab;

    // In the order of definition: the exchange service numbers the types by these positions.
    static const std::array<const juce::String*, 9> all;
};

// True for the four merged trace types only (exact texts).
bool isMergedTraceTypeText (const juce::String& traceType);

struct InstrumentTypes
{
    static const juce::String Guitar;
    static const juce::String Bass;
};

struct GainTypes
{
    static const juce::String Clean;
    static const juce::String LowGain;
    static const juce::String MidGain;
    static const juce::String HighGain;
};

// The tone-stack model identifiers stored under TraceMetadata::TonestackModel.
struct TonestackModelIds
{
    static const juce::String TonestackModelGenericAmp;
    static const juce::String TonestackModelGenericStomp;
    static const juce::String TonestackModelJCM800;
    static const juce::String TonestackModelEVH5150III;
    static const juce::String TonestackModelPeavey5150;
    static const juce::String TonestackModelDiezelVH4;
    static const juce::String TonestackModelBognerUberschall;
    static const juce::String TonestackModelMesaTripleCrown;
    static const juce::String TonestackModelVoxAC30;
    static const juce::String TonestackModelFenderBassman;
    static const juce::String TonestackModelAmpegSVT;
    static const juce::String TonestackModelDiezelHerbertCh2;
    static const juce::String TonestackModelDriftwoodPurpleNightmareClean;
    static const juce::String TonestackModelDriftwoodPurpleNightmareLead;
    static const juce::String TonestackModelOrangeRockerverbClean;
    static const juce::String TonestackModelOrangeRockerverbDirty;
    static const juce::String TonestackModelSoldanoSLO100;
    static const juce::String TonestackModelBossHM2;
    static const juce::String TonestackModelHorizonDevicesPrecisionDrive;
    static const juce::String TonestackModelMaxonOD808;
    static const juce::String TonestackModelIbanezTS9;
    static const juce::String TonestackModelXoticBBPreamp;
    static const juce::String TonestackModelFenderHotRodDeville;
    static const juce::String TonestackModelFenderTwin;
    static const juce::String TonestackModelHiwattCustom100DR103;
    static const juce::String TonestackModelMarshallJTM45;
    static const juce::String TonestackModelMarshallSL100;
    static const juce::String TonestackModelMesaDualRectifier2ChOrange;
    static const juce::String TonestackModelMesaDualRectifier2ChRed;
    static const juce::String TonestackModelEarthQuakerDevicesPlumes;
    static const juce::String TonestackModelKlonCentaur;
    static const juce::String TonestackModelTCIntegratedPreamp;
    static const juce::String TonestackModelTech21BassDriverDI;
};

// The tone-stack model of a new trace, and of a trace slot that holds none.
extern const juce::String DefaultTonestackModel;

struct TonestackModelInfo
{
    // Position in the model lists; a menu item's id is index + 1.
    int32_t index = 0;
    juce::String displayName;
    // 1 for a pedal's tone circuit, 0 for an amplifier tone stack.
    int32_t isStompModel = 0;
    // Tone controls besides the first: 0 one control (treble), 1 bass and treble, 2 all three.
    int32_t extraToneControls = 0;
};

struct TonestackModelIdHash
{
    size_t operator() (const juce::String& text) const noexcept { return static_cast<size_t> (text.hashCode64()); }
};

using TonestackModelTable = std::unordered_map<juce::String, TonestackModelInfo, TonestackModelIdHash>;

// The table of every tone-stack model by identifier, filled at load time and read-only afterwards.
extern TonestackModelTable tonestackModelTable;

// Adds a row unless its identifier is present already (the first row of an identifier stays).
void insertTonestackModelEntry (const juce::String& id, const TonestackModelInfo& info);

// The row of an identifier, or null.
const TonestackModelInfo* findTonestackModelEntry (const juce::String& id);

// The row named by a model identifier, or the generic amplifier's row when the table does not hold it.
const TonestackModelInfo& getTonestackModelInfo (const juce::String& tonestackModelId);

// The row named by a program's TraceMetadata::TonestackModel, with the same fallback.
const TonestackModelInfo& getTonestackModelInfo (const Norvex::Program& program);

// The row whose menu item id (index + 1) is itemId, with its identifier; null when none has it.
const TonestackModelTable::value_type* findTonestackModelByItemId (int itemId);

// Empties the table and frees its storage (at program exit).
void destroyTonestackModelTable();

// The flat parameters that belong to the plug-in instance rather than to a program: their changes are
// never written into the current program, and a merged trace leaves them as they are.
extern const juce::Array<int> GlobalParameterIndices;
