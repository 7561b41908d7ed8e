#include "common/ProcessorStateKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST (ProcessorStateKeys, EveryKeyAndValueText)
{
    const struct
    {
        const Norvex::String& constant;
        const char* text;
    } rows[] = {
        { reverbAlgorithmKey, "ReverbAlgorithm" },
        { routingKey, "Routing" },
        { profileReferenceKey, "ProfileReference" },
        { profileNameKey, "ProfileName" },
        { profilePackKey, "ProfilePack" },
        { midiBindingsKey, "MIDI Bindings" },
        { tempoBpmKey, "TempoBpm" },
        { ampTypeKey, "AmpType" },
        { tracerAmpTraceKey, "TracerAmpTrace" },
        { tracerStomp1TraceKey, "TracerStomp1Trace" },
        { tracerStomp2TraceKey, "TracerStomp2Trace" },
        { tracerStomp3TraceKey, "TracerStomp3Trace" },
        { tracerAmpCabIRMode1Key, "TracerAmpCabIRMode1" },
        { tracerAmpCabIRMode2Key, "TracerAmpCabIRMode2" },
        { tracerAmpInternalCabIR1Key, "TracerAmpInternalCabIR1" },
        { tracerAmpInternalCabIR2Key, "TracerAmpInternalCabIR2" },
        { tracerAmpExternalCabIR1Key, "TracerAmpExternalCabIR1" },
        { tracerAmpExternalCabIR2Key, "TracerAmpExternalCabIR2" },
        { chorusModelKey, "ChorusModel" },
        { delayModelKey, "DelayModel" },
        { tremoloModelKey, "TremoloModel" },
        { traceQxIdKey, "TraceQxId" },
        { traceTypeKey, "TraceType" },
        { traceUserIdKey, "TraceUserId" },
        { traceUserNameKey, "TraceUserName" },
        { traceUuidKey, "TraceUuid" },
        { traceInstrumentTypeKey, "TraceInstrumentType" },
        { traceGainTypeKey, "TraceGainType" },
        { traceNotesKey, "TraceNotes" },
        { traceAmplifierKey, "TraceAmplifier" },
        { traceCabinetKey, "TraceCabinet" },
        { traceMicrophoneKey, "TraceMicrophone" },
        { traceStompKey, "TraceStomp" },
        { traceNameKey, "TraceName" },
        { inputLevelKey, "InputLevel" },
        { guiScalingFactorKey, "GUIScalingFactor" },
        { profileKey, "Profile" },
        { lockedRoutingKey, "LockedRouting" },
        { sectionLockStompsKey, "SectionLockStomps" },
        { sectionLockEqKey, "SectionLockEq" },
        { sectionLockEffectsKey, "SectionLockEffects" },
        { tunerMuteKey, "TunerMute" },
        { tunerFrequencyKey, "TunerFrequency" },
        { tunerSensitivityKey, "TunerSensitivity" },
        { miniTunerStatusKey, "MiniTunerStatus" },
        { currentlyLoadedTraceBankNameKey, "CurrentlyLoadedTraceBankName" },
        { currentlyLoadedTraceProgramNameKey, "CurrentlyLoadedTraceProgramName" },
        { currentlyLoadedNeuralTraceUuidKey, "CurrentlyLoadedNeuralTraceUuid" },
        { currentlyLoadedNeuralTraceUserNameKey, "CurrentlyLoadedNeuralTraceUserName" },
        { currentlyLoadedNeuralTraceAmpKey, "CurrentlyLoadedNeuralTraceAmp" },
        { currentlyLoadedNeuralTraceCabKey, "CurrentlyLoadedNeuralTraceCab" },
        { currentlyLoadedNeuralTraceMicKey, "CurrentlyLoadedNeuralTraceMic" },
        { currentlyLoadedNeuralTraceStompKey, "CurrentlyLoadedNeuralTraceStomp" },
        { currentlyLoadedNeuralTraceNotesKey, "CurrentlyLoadedNeuralTraceNotes" },
        { tavrelViewInListModeKey, "TavrelViewInListMode" },
        { transposeShiftKey, "TransposeShift" },
        { transposeSemitoneModeKey, "TransposeSemitoneMode" },
        { transposeAlgorithmKey, "TransposeAlgorithm" },
        { lockedRoutingNone, "LockedRoutingNone" },
        { reverbAlgorithmLongPlate, "LongPlate" },
        { reverbAlgorithmPlate, "Plate" },
        { reverbAlgorithmHall, "Hall" },
        { routingMono, "Mono" },
        { routingMonoStereo, "Mono/Stereo" },
        { routingStereo, "Stereo" },
        { ampTypeCorvaneAmp, "CorvaneAmp" },
        { ampTypeTracerAmp, "TracerAmp" },
        { tracerAmpCabIRModeInternal, "TracerAmpCabIRModeInternal" },
        { tracerAmpCabIRModeExternal, "TracerAmpCabIRModeExternal" },
        { chorusModelDigital, "ChorusModelDigital" },
        { chorusModelEnsemble, "ChorusModelEnsemble" },
        { chorusModelJuno, "ChorusModelJuno" },
        { chorusModelSpring, "ChorusModelSpring" },
        { chorusModelPhaserChorus, "ChorusModelPhaserChorus" },
        { delayModelDigital, "DelayModelDigital" },
        { delayModelAnalog, "DelayModelAnalog" },
        { delayModelSlapback, "DelayModelSlapback" },
        { delayModelCassette, "DelayModelCassette" },
        { delayModel50sEcho, "DelayModel50sEcho" },
        { tremoloModelDigital, "TremoloModelDigital" },
        { tremoloModelPump, "TremoloModelPump" },
        { tremoloModelVintage, "TremoloModelVintage" },
        { tremoloModelVowel, "TremoloModelVowel" },
        { tremoloModelDoppler, "TremoloModelDoppler" },
    };
    ASSERT_EQ (std::size (rows), 84u);
    std::set<const Norvex::String*> objects;
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.constant.toStdString(), row.text);
        EXPECT_EQ (row.constant.length(), static_cast<int64_t> (std::string (row.text).size())) << row.text;
        objects.insert (&row.constant);
    }
    EXPECT_EQ (objects.size(), 84u);
}

TEST (ProcessorStateKeys, SettingsClipboardStartsEmpty)
{
    EXPECT_EQ (programSettingsClipboard, nullptr);
}
