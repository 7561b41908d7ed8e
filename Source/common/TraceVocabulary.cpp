#include "common/TraceVocabulary.h"

#include "framework/program/Program.h"

// Every constant lives in this one unit so that they are built in the order they are defined here:
// keys, empty value, trace types, instrument and gain types, tone-stack identifiers, the trace model
// name, the default tone-stack model and then the table.

const juce::String TraceMetadata::TraceData { "TraceData" };
const juce::String TraceMetadata::UserId { "UserId" };
const juce::String TraceMetadata::User { "User" };
const juce::String TraceMetadata::TraceQxId { "TraceQxId" };
const juce::String TraceMetadata::TraceUuid { "TraceUuid" };
const juce::String TraceMetadata::PluginSavedWith { "PluginSavedWith" };
const juce::String TraceMetadata::TraceType { "TraceType" };
const juce::String TraceMetadata::TonestackModel { "TonestackModel" };
const juce::String TraceMetadata::CompensationSpectrum { "CompensationSpectrum" };
const juce::String TraceMetadata::ProcessedTracerAudioFileSpectrum { "ProcessedTracerAudioFileSpectrum" };
const juce::String TraceMetadata::UnprocessedTracerAudioFileChecksum { "UnprocessedTracerAudioFileChecksum" };
const juce::String TraceMetadata::CabMatchingAudioFileStartTime { "CabMatchingAudioFileStartTime" };
const juce::String TraceMetadata::CabMatchingAudioFileEndTime { "CabMatchingAudioFileEndTime" };
const juce::String TraceMetadata::ProcessedTracerAudioFilePath { "ProcessedTracerAudioFilePath" };
const juce::String TraceMetadata::ProcessedTracerAudioFileChecksum { "ProcessedTracerAudioFileChecksum" };
const juce::String TraceMetadata::ProcessedTracerAudioFileHeadroomDb { "ProcessedTracerAudioFileHeadroomDb" };
const juce::String TraceMetadata::InstrumentType { "InstrumentType" };
const juce::String TraceMetadata::GainType { "GainType" };
const juce::String TraceMetadata::Notes { "Notes" };
const juce::String TraceMetadata::Amplifier { "Amplifier" };
const juce::String TraceMetadata::Cabinet { "Cabinet" };
const juce::String TraceMetadata::Microphone { "Microphone" };
const juce::String TraceMetadata::Stomp { "Stomp" };

const std::array<const juce::String*, 23> TraceMetadata::allKeys {
    &TraceData,
    &UserId,
    &User,
    &TraceQxId,
    &TraceUuid,
    &PluginSavedWith,
    &TraceType,
    &TonestackModel,
    &CompensationSpectrum,
    &ProcessedTracerAudioFileSpectrum,
    &UnprocessedTracerAudioFileChecksum,
    &CabMatchingAudioFileStartTime,
    &CabMatchingAudioFileEndTime,
    &ProcessedTracerAudioFilePath,
    &ProcessedTracerAudioFileChecksum,
    &ProcessedTracerAudioFileHeadroomDb,
    &InstrumentType,
    &GainType,
    &Notes,
    &Amplifier,
    &Cabinet,
    &Microphone,
    &Stomp,
};

const std::array<const juce::String*, 12> TraceMetadata::descriptiveKeys {
    &TraceType, &UserId, &User,      &TraceQxId, &TraceUuid,  &InstrumentType,
    &GainType,  &Notes,  &Amplifier, &Cabinet,   &Microphone, &Stomp,
};

const juce::String TraceMetadata::EmptyValue;

const juce::String TraceTypes::Amp { "Amp" };
const juce::String TraceTypes::AmpCab { "Amp + Cab" };
const juce::String TraceTypes::Stomp { "Stomp" };
const juce::String TraceTypes::StompAmp { "Stomp + Amp" };
const juce::String TraceTypes::StompAmpCab { "Stomp + Amp + Cab" };
const juce::String TraceTypes::MergedAmp { "Merged Amp" };
const juce::String TraceTypes::MergedAmpCab { "Merged Amp + Cab" };
const juce::String TraceTypes::MergedStompAmp { "Merged Stomp + Amp" };
const juce::String TraceTypes::MergedStompAmpCab { "Merged Stomp + Amp + Cab" };

const std::array<const juce::String*, 9> TraceTypes::all {
    &Amp, &AmpCab, &Stomp, &StompAmp, &StompAmpCab, &MergedAmp, &MergedAmpCab, &MergedStompAmp, &MergedStompAmpCab,
};

const juce::String InstrumentTypes::Guitar { "Guitar" };
const juce::String InstrumentTypes::Bass { "Bass" };

const juce::String GainTypes::Clean { "Clean" };
const juce::String GainTypes::LowGain { "Low Gain" };
const juce::String GainTypes::MidGain { "Mid Gain" };
const juce::String GainTypes::HighGain { "High Gain" };

using Ids = TonestackModelIds;

const juce::String Ids::TonestackModelGenericAmp { "TonestackModelGenericAmp" };
const juce::String Ids::TonestackModelGenericStomp { "TonestackModelGenericStomp" };
const juce::String Ids::TonestackModelJCM800 { "TonestackModelJCM800" };
const juce::String Ids::TonestackModelEVH5150III { "TonestackModelEVH5150III" };
const juce::String Ids::TonestackModelPeavey5150 { "TonestackModelPeavey5150" };
const juce::String Ids::TonestackModelDiezelVH4 { "TonestackModelDiezelVH4" };
const juce::String Ids::TonestackModelBognerUberschall { "TonestackModelBognerUberschall" };
const juce::String Ids::TonestackModelMesaTripleCrown { "TonestackModelMesaTripleCrown" };
const juce::String Ids::TonestackModelVoxAC30 { "TonestackModelVoxAC30" };
const juce::String Ids::TonestackModelFenderBassman { "TonestackModelFenderBassman" };
const juce::String Ids::TonestackModelAmpegSVT { "TonestackModelAmpegSVT" };
const juce::String Ids::TonestackModelDiezelHerbertCh2 { "TonestackModelDiezelHerbertCh2" };
const juce::String Ids::TonestackModelDriftwoodPurpleNightmareClean { "TonestackModelDriftwoodPurpleNightmareClean" };
const juce::String Ids::TonestackModelDriftwoodPurpleNightmareLead { "TonestackModelDriftwoodPurpleNightmareLead" };
const juce::String Ids::TonestackModelOrangeRockerverbClean { "TonestackModelOrangeRockerverbClean" };
const juce::String Ids::TonestackModelOrangeRockerverbDirty { "TonestackModelOrangeRockerverbDirty" };
const juce::String Ids::TonestackModelSoldanoSLO100 { "TonestackModelSoldanoSLO100" };
const juce::String Ids::TonestackModelBossHM2 { "TonestackModelBossHM2" };
const juce::String Ids::TonestackModelHorizonDevicesPrecisionDrive { "TonestackModelHorizonDevicesPrecisionDrive" };
const juce::String Ids::TonestackModelMaxonOD808 { "TonestackModelMaxonOD808" };
const juce::String Ids::TonestackModelIbanezTS9 { "TonestackModelIbanezTS9" };
const juce::String Ids::TonestackModelXoticBBPreamp { "TonestackModelXoticBBPreamp" };
const juce::String Ids::TonestackModelFenderHotRodDeville { "TonestackModelFenderHotRodDeville" };
const juce::String Ids::TonestackModelFenderTwin { "TonestackModelFenderTwin" };
const juce::String Ids::TonestackModelHiwattCustom100DR103 { "TonestackModelHiwattCustom100DR103" };
const juce::String Ids::TonestackModelMarshallJTM45 { "TonestackModelMarshallJTM45" };
const juce::String Ids::TonestackModelMarshallSL100 { "TonestackModelMarshallSL100" };
const juce::String Ids::TonestackModelMesaDualRectifier2ChOrange { "TonestackModelMesaDualRectifier2ChOrange" };
const juce::String Ids::TonestackModelMesaDualRectifier2ChRed { "TonestackModelMesaDualRectifier2ChRed" };
const juce::String Ids::TonestackModelEarthQuakerDevicesPlumes { "TonestackModelEarthQuakerDevicesPlumes" };
const juce::String Ids::TonestackModelKlonCentaur { "TonestackModelKlonCentaur" };
const juce::String Ids::TonestackModelTCIntegratedPreamp { "TonestackModelTCIntegratedPreamp" };
const juce::String Ids::TonestackModelTech21BassDriverDI { "TonestackModelTech21BassDriverDI" };

const juce::String TraceMetadata::FullNeuralTraceModel { "FullNeuralTraceModel" };

// A copy, so the two share one text.
const juce::String DefaultTonestackModel { Ids::TonestackModelGenericAmp };

bool isMergedTraceTypeText (const juce::String& traceType)
{
    return traceType == TraceTypes::MergedAmp || traceType == TraceTypes::MergedAmpCab
           || traceType == TraceTypes::MergedStompAmp || traceType == TraceTypes::MergedStompAmpCab;
}

void insertTonestackModelEntry (const juce::String& id, const TonestackModelInfo& info)
{
    tonestackModelTable.try_emplace (id, info);
}

const TonestackModelInfo* findTonestackModelEntry (const juce::String& id)
{
    const auto found = tonestackModelTable.find (id);
    return found != tonestackModelTable.end() ? &found->second : nullptr;
}

const TonestackModelInfo& getTonestackModelInfo (const juce::String& tonestackModelId)
{
    if (const auto* info = findTonestackModelEntry (tonestackModelId))
        return *info;
    return *findTonestackModelEntry (Ids::TonestackModelGenericAmp);
}

const TonestackModelInfo& getTonestackModelInfo (const Norvex::Program& program)
{
    const Norvex::String key (TraceMetadata::TonestackModel.toRawUTF8());
    if (! program.hasMetadata (key))
        return getTonestackModelInfo (juce::String());
    const auto& value = program.getMetadataEntry (key).value;
    return getTonestackModelInfo (juce::String::fromUTF8 (value.getString().toUTF8()));
}

const TonestackModelTable::value_type* findTonestackModelByItemId (int itemId)
{
    for (const auto& entry : tonestackModelTable)
        if (entry.second.index + 1 == itemId)
            return &entry;
    return nullptr;
}

void destroyTonestackModelTable()
{
    TonestackModelTable().swap (tonestackModelTable);
}

namespace
{
TonestackModelTable buildTable()
{
    struct Row
    {
        const juce::String& id;
        int32_t index;
        const char* displayName;
        int32_t isStompModel;
        int32_t extraToneControls;
    };

    // Insertion order; the index is the position in the model lists.
    const Row rows[] = {
        { Ids::TonestackModelGenericAmp, 0, "Generic Amp", 0, 2 },
        { Ids::TonestackModelGenericStomp, 1, "Generic Stomp", 1, 0 },
        { Ids::TonestackModelJCM800, 3, "JCM800", 0, 2 },
        { Ids::TonestackModelEVH5150III, 6, "5150 III", 0, 2 },
        { Ids::TonestackModelPeavey5150, 7, "5150", 0, 2 },
        { Ids::TonestackModelDiezelVH4, 9, "VH4", 0, 2 },
        { Ids::TonestackModelBognerUberschall, 5, "Uberschall", 0, 2 },
        { Ids::TonestackModelMesaTripleCrown, 8, "Triple Crown", 0, 2 },
        { Ids::TonestackModelVoxAC30, 4, "AC30", 0, 2 },
        { Ids::TonestackModelFenderBassman, 2, "Bassman", 0, 2 },
        { Ids::TonestackModelAmpegSVT, 10, "SVT", 0, 2 },
        { Ids::TonestackModelDiezelHerbertCh2, 11, "Herbert - Channel 2", 0, 2 },
        { Ids::TonestackModelDriftwoodPurpleNightmareClean, 12, "Purple Nightmare - Clean Channel", 0, 2 },
        { Ids::TonestackModelDriftwoodPurpleNightmareLead, 13, "Purple Nightmare - Lead Channel", 0, 2 },
        { Ids::TonestackModelOrangeRockerverbClean, 14, "Rockerverb - Clean Channel", 0, 1 },
        { Ids::TonestackModelOrangeRockerverbDirty, 15, "Rockerverb - Dirty Channel", 0, 2 },
        { Ids::TonestackModelSoldanoSLO100, 16, "SLO-100", 0, 2 },
        { Ids::TonestackModelBossHM2, 17, "HM-2", 1, 1 },
        { Ids::TonestackModelHorizonDevicesPrecisionDrive, 18, "Precision Drive", 1, 0 },
        { Ids::TonestackModelMaxonOD808, 19, "OD808", 1, 0 },
        { Ids::TonestackModelIbanezTS9, 20, "TS9", 1, 0 },
        { Ids::TonestackModelXoticBBPreamp, 21, "BB Preamp", 1, 1 },
        { Ids::TonestackModelFenderHotRodDeville, 22, "Hot Rod DeVille", 0, 2 },
        { Ids::TonestackModelFenderTwin, 23, "Twin", 0, 2 },
        { Ids::TonestackModelHiwattCustom100DR103, 24, "Custom 100 DR103", 0, 2 },
        { Ids::TonestackModelMarshallJTM45, 25, "JTM45", 0, 2 },
        { Ids::TonestackModelMarshallSL100, 26, "SL100", 0, 2 },
        { Ids::TonestackModelMesaDualRectifier2ChOrange, 27, "Dual Rectifier 2Ch - Orange Channel", 0, 2 },
        { Ids::TonestackModelMesaDualRectifier2ChRed, 28, "Dual Rectifier 2Ch - Red Channel", 0, 2 },
        { Ids::TonestackModelEarthQuakerDevicesPlumes, 29, "Plumes", 1, 0 },
        { Ids::TonestackModelKlonCentaur, 30, "Centaur", 1, 0 },
        { Ids::TonestackModelTCIntegratedPreamp, 31, "Integrated Preamplifier", 1, 1 },
        { Ids::TonestackModelTech21BassDriverDI, 32, "Bass Driver DI", 1, 1 },
    };

    TonestackModelTable table;
    table.max_load_factor (1.0f);
    for (const auto& row : rows)
        table.try_emplace (row.id,
                           TonestackModelInfo { row.index, row.displayName, row.isStompModel, row.extraToneControls });
    return table;
}
} // namespace

TonestackModelTable tonestackModelTable = buildTable();

// The tuner and the unused placeholders, the noise gate threshold, the output level and the effects
// tail spillover.
const juce::Array<int> GlobalParameterIndices = []
{
    juce::Array<int> indices;
    indices.ensureStorageAllocated (24);
    indices.addArray ({ 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150 });
    return indices;
}();
