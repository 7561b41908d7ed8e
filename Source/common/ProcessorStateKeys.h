#pragma once

#include "framework/core/String.h"
#include "framework/program/Program.h"

#include <memory>

// Names of the entries the processor keeps outside its parameter list, and the texts some of them
// hold. One object each for the whole program: every reader names them through these, never a copy
// of its own.

// Program metadata keys: every program of the processor carries these entries.
extern const Norvex::String reverbAlgorithmKey;
extern const Norvex::String routingKey;
extern const Norvex::String profileReferenceKey;
extern const Norvex::String profileNameKey;
extern const Norvex::String profilePackKey;
extern const Norvex::String midiBindingsKey;
extern const Norvex::String tempoBpmKey;
extern const Norvex::String ampTypeKey;
extern const Norvex::String tracerAmpTraceKey;
extern const Norvex::String tracerStomp1TraceKey;
extern const Norvex::String tracerStomp2TraceKey;
extern const Norvex::String tracerStomp3TraceKey;
extern const Norvex::String tracerAmpCabIRMode1Key;
extern const Norvex::String tracerAmpCabIRMode2Key;
extern const Norvex::String tracerAmpInternalCabIR1Key;
extern const Norvex::String tracerAmpInternalCabIR2Key;
extern const Norvex::String tracerAmpExternalCabIR1Key;
extern const Norvex::String tracerAmpExternalCabIR2Key;
extern const Norvex::String chorusModelKey;
extern const Norvex::String delayModelKey;
extern const Norvex::String tremoloModelKey;
extern const Norvex::String traceQxIdKey;
extern const Norvex::String traceTypeKey;
extern const Norvex::String traceUserIdKey;
extern const Norvex::String traceUserNameKey;
extern const Norvex::String traceUuidKey;
extern const Norvex::String traceInstrumentTypeKey;
extern const Norvex::String traceGainTypeKey;
extern const Norvex::String traceNotesKey;
extern const Norvex::String traceAmplifierKey;
extern const Norvex::String traceCabinetKey;
extern const Norvex::String traceMicrophoneKey;
extern const Norvex::String traceStompKey;
extern const Norvex::String traceNameKey;

// Session metadata keys, saved with the host state rather than with a program.
extern const Norvex::String inputLevelKey;
extern const Norvex::String guiScalingFactorKey;
extern const Norvex::String profileKey;
// Which pack or user preset plays and whether it was edited (see LoadedPreset).
extern const Norvex::String loadedPresetKey;
extern const Norvex::String lockedRoutingKey;
extern const Norvex::String sectionLockStompsKey;
extern const Norvex::String sectionLockEqKey;
extern const Norvex::String sectionLockEffectsKey;
extern const Norvex::String tunerMuteKey;
extern const Norvex::String tunerFrequencyKey;
extern const Norvex::String tunerSensitivityKey;
extern const Norvex::String miniTunerStatusKey;
extern const Norvex::String currentlyLoadedTraceBankNameKey;
extern const Norvex::String currentlyLoadedTraceProgramNameKey;
extern const Norvex::String currentlyLoadedNeuralTraceUuidKey;
extern const Norvex::String currentlyLoadedNeuralTraceUserNameKey;
extern const Norvex::String currentlyLoadedNeuralTraceAmpKey;
extern const Norvex::String currentlyLoadedNeuralTraceCabKey;
extern const Norvex::String currentlyLoadedNeuralTraceMicKey;
extern const Norvex::String currentlyLoadedNeuralTraceStompKey;
extern const Norvex::String currentlyLoadedNeuralTraceNotesKey;
extern const Norvex::String tavrelViewInListModeKey;
extern const Norvex::String transposeShiftKey;
extern const Norvex::String transposeSemitoneModeKey;
extern const Norvex::String transposeAlgorithmKey;

// Texts the entries above hold.
extern const Norvex::String lockedRoutingNone;
extern const Norvex::String reverbAlgorithmLongPlate;
extern const Norvex::String reverbAlgorithmPlate;
extern const Norvex::String reverbAlgorithmHall;
extern const Norvex::String routingMono;
extern const Norvex::String routingMonoStereo;
extern const Norvex::String routingStereo;
extern const Norvex::String ampTypeCorvaneAmp;
extern const Norvex::String ampTypeTracerAmp;
extern const Norvex::String tracerAmpCabIRModeInternal;
extern const Norvex::String tracerAmpCabIRModeExternal;
extern const Norvex::String chorusModelDigital;
extern const Norvex::String chorusModelEnsemble;
extern const Norvex::String chorusModelJuno;
extern const Norvex::String chorusModelSpring;
extern const Norvex::String chorusModelPhaserChorus;
extern const Norvex::String delayModelDigital;
extern const Norvex::String delayModelAnalog;
extern const Norvex::String delayModelSlapback;
extern const Norvex::String delayModelCassette;
extern const Norvex::String delayModel50sEcho;
extern const Norvex::String tremoloModelDigital;
extern const Norvex::String tremoloModelPump;
extern const Norvex::String tremoloModelVintage;
extern const Norvex::String tremoloModelVowel;
extern const Norvex::String tremoloModelDoppler;

// What "Copy Settings" of the processor's program view copied, null until it is first used. It is built
// after the texts above and so released before any of them.
extern std::unique_ptr<Norvex::Program> programSettingsClipboard;
