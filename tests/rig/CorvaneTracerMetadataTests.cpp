/*
 * Drives a CorvaneTracer through its text entries and numeric parameters and checks what arrives
 * at the two cores, the players, the matching equalisers and the cabinet sections. Most entries go
 * in through setText, which stores the text and then applies the pending selections, so the
 * assertions see a settled state. Parameters set directly are settled by an applyPendingSelections
 * call, either their own or the one inside the next setText. Many checks are made on both cores or
 * both sides, because one entry drives the pair. Tests that need audio files write them into a
 * temporary home and pass their paths on.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "rig/CorvaneTracer.h"
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"
#include "zezida_voradi/player/TraceTonestacks.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace Norvex;

namespace
{
// Only for entries that must be accepted. On a refusal the ASSERT records the failure and leaves
// this helper alone: nothing is applied and the calling test runs on. Tests that expect a refusal
// call setMetadata themselves and look at its Result.
void setText (CorvaneTracer& tracer, const String& key, const char* text)
{
    ASSERT_TRUE (tracer.setMetadata (key, Variant (String (text))).wasOk()) << key.toStdString() << " = " << text;
    tracer.applyPendingSelections();
}

// Needs an FMVTonestack in slot 0 of the core. The reference is to the live filter, so values to
// be compared across a model change must be taken out first, as fmvComponents does.
FMVTonestack& fmvOf (CorvaneTracer& tracer, int core)
{
    return *dynamic_cast<FMVTonestack*> (tracer.getCore (core).tonestacks[0]->getFilter());
}

// The Baxandall circuit sits in slot 2, the same number getTonestackIndex reports once "AmpegSVT"
// is selected.
BaxandallTonestack& baxandallOf (CorvaneTracer& tracer, int core)
{
    return *dynamic_cast<BaxandallTonestack*> (tracer.getCore (core).tonestacks[2]->getFilter());
}

// Copies the values into a fixed order, eight resistances and then four capacitances, so that two
// circuits can be compared with one exact ==. A list of expected values must follow the same
// order. Knob tapers and the circuit mode are not included and need their own checks.
std::vector<double> fmvComponents (const FMVTonestack& f)
{
    return { f.sourceResistance, f.shuntResistance,   f.slopeResistance,       f.trebleResistance,
             f.bassResistance,   f.middleResistance,  f.trebleBleedResistance, f.volumeResistance,
             f.shuntCapacitance, f.trebleCapacitance, f.bassCapacitance,       f.middleCapacitance };
}

// A mono 16-bit WAV at 44.1 kHz of constant value `level` (in steps of 1/32768).
std::string writeConstant (const std::filesystem::path& folder, const char* name, double seconds, int level)
{
    std::string bytes;
    // The sample count is truncated to a whole number: 12.0 seconds give 529200 samples of two
    // bytes each.
    for (int i = 0; i < static_cast<int> (44100 * seconds); ++i)
        bytes += corvane::test::littleEndian (level, 2);
    const auto path = (folder / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream (path, std::ios::binary) << corvane::test::makeWave (corvane::test::WaveLayout {}, bytes);
    return path;
}
} // namespace

TEST (CorvaneTracerMetadata, PreampNamesSelectTheirModels)
{
    CorvaneTracer tracer;
    EXPECT_EQ (tracer.getCore (0).getPreampIndex(), 3); // "EVH5150III" at construction
    struct Case
    {
        const char* name;
        int index;
    };
    // One tracer runs through all the rows, so the order counts. "FenderBassman" comes straight
    // after "Wizard", so its 0 is a move away from 1 and not a value left standing. "veskar"
    // differs from "Veskar" only in case and gives 0 instead of 10: names are matched
    // case-sensitively.
    for (const Case& c :
         { Case { "Veskar", 10 }, Case { "Wizard Low", 2 }, Case { "AmpegSVT", 9 }, Case { "Wizard", 1 },
           Case { "FenderBassman", 0 }, Case { "JCM800", 0 }, Case { "veskar", 0 } })
    {
        setText (tracer, TracerKeys::PreampModel, c.name);
        EXPECT_EQ (tracer.getCore (0).getPreampIndex(), c.index) << c.name;
        EXPECT_EQ (tracer.getCore (1).getPreampIndex(), c.index) << c.name;
    }
}

TEST (CorvaneTracerMetadata, TonestackNamesWriteTheirCircuits)
{
    CorvaneTracer tracer;
    // "JCM800" at construction: FMV voicing 1.
    EXPECT_EQ (tracer.getCore (0).getTonestackIndex(), 0);
    EXPECT_EQ (tracer.getCore (0).getVoicingIndex(), 1);

    setText (tracer, TracerKeys::TonestackModel, "BognerUberschall");
    EXPECT_EQ (fmvOf (tracer, 0).knobTapers[2], 1);
    EXPECT_EQ (fmvOf (tracer, 1).circuitMode, 3);
    // A copy by value, taken while the Bogner set is in place, so that any later write to the FMV
    // circuit shows up as a difference.
    const auto bogner = fmvComponents (fmvOf (tracer, 0));

    // The bass amplifier: the Baxandall circuit with its set, FMV values untouched.
    setText (tracer, TracerKeys::TonestackModel, "AmpegSVT");
    for (int core = 0; core < 2; ++core)
    {
        EXPECT_EQ (tracer.getCore (core).getTonestackIndex(), 2);
        EXPECT_EQ (tracer.getCore (core).getVoicingIndex(), 8);
        EXPECT_EQ (fmvComponents (fmvOf (tracer, core)), bogner);
        EXPECT_EQ (baxandallOf (tracer, core).bassWiperResistance, 120000.0);
        EXPECT_EQ (baxandallOf (tracer, core).trebleFootCapacitance, 470e-12);
    }

    setText (tracer, TracerKeys::TonestackModel, "JCM800");
    // The taper was 1 under "BognerUberschall", so a 0 here shows that a model writes its tapers
    // as well as its components.
    EXPECT_EQ (fmvOf (tracer, 0).knobTapers[2], 0);

    setText (tracer, TracerKeys::TonestackModel, "Peavey5150");
    EXPECT_EQ (tracer.getCore (1).getTonestackIndex(), 1);
    EXPECT_EQ (tracer.getCore (1).getVoicingIndex(), 5);
    // Starts from tonestack index 1, so the checks below also cover the way back to the FMV
    // circuit at index 0.
    setText (tracer, TracerKeys::TonestackModel, "FenderBassman");
    for (int core = 0; core < 2; ++core)
    {
        EXPECT_EQ (tracer.getCore (core).getTonestackIndex(), 0);
        EXPECT_EQ (tracer.getCore (core).getVoicingIndex(), 0);
        // In the order of fmvComponents: source 0, shunt 1e7, slope 56000, treble 250000, bass
        // 1e6, middle 25000, treble bleed 1e9 and volume 1e6 for the resistances, then shunt,
        // treble, bass and middle capacitance.
        const std::vector<double> bassman { 0, 1e7, 56000, 250000, 1e6, 25000, 1e9, 1e6, 1e-15, 250e-12, 22e-9, 22e-9 };
        EXPECT_EQ (fmvComponents (fmvOf (tracer, core)), bassman);
        EXPECT_EQ (fmvOf (tracer, core).circuitMode, 0);
    }

    // Names outside the list change nothing.
    setText (tracer, TracerKeys::TonestackModel, "Wizard Low");
    // "Wizard Low" is a preamp name, not a tonestack name. The entry itself is accepted, since
    // setText asserts that, but the voicing stays at the 0 of "FenderBassman".
    EXPECT_EQ (tracer.getCore (0).getVoicingIndex(), 0);
}

TEST (CorvaneTracerMetadata, PowerAmpTubesAndModel)
{
    CorvaneTracer tracer;
    struct Case
    {
        const char* tubes;
        int stage;
    };
    // "EL34" follows "EL84", so its 0 is a real change from stage 4. "6V6" gives stage 0 as well.
    for (const Case& c : { Case { "6L6", 1 }, Case { "KT88", 2 }, Case { "KT77", 3 }, Case { "EL84", 4 },
                           Case { "EL34", 0 }, Case { "6V6", 0 } })
    {
        setText (tracer, TracerKeys::PowerampTubes, c.tubes);
        EXPECT_EQ (tracer.getCore (0).powerampModels[0]->getPowerStage(), c.stage) << c.tubes;
        EXPECT_EQ (tracer.getCore (1).powerampModels[0]->getPowerStage(), c.stage) << c.tubes;
    }
    setText (tracer, TracerKeys::PowerampModel, "Boutique");
    EXPECT_EQ (tracer.getCore (0).getPowerampIndex(), 0);
}

TEST (CorvaneTracerMetadata, OutputModes)
{
    CorvaneTracer tracer;
    struct Case
    {
        const char* text;
        TracerOutputMode mode;
    };
    // "loopReference" differs from "LoopReference" only in its first letter and does not select
    // that mode; the tracer reports LoopDirect.
    for (const Case& c :
         { Case { "LoopDirect", TracerOutputMode::LoopDirect }, Case { "loopReference", TracerOutputMode::LoopDirect },
           Case { "LoopReference", TracerOutputMode::LoopReference }, Case { "Stream", TracerOutputMode::Stream } })
    {
        setText (tracer, TracerKeys::OutputMode, c.text);
        EXPECT_EQ (tracer.getOutputMode(), c.mode) << c.text;
    }
}

TEST (CorvaneTracerMetadata, AmplifierAndCabinetConfiguration)
{
    // The first five fields are what the tracer is given; the last two say whether the circuit's
    // cabinets and the neural player's cabinet sections should be active.
    struct Row
    {
        bool neural;
        const char* traceType;
        float cabinetStatus, cabStatus, cab2Status;
        bool circuitCabinets, sections;
    };
    // With the circuit amplifier, cabinetStatus alone decides: the third row has it at 0 and both
    // others at 1, and everything is bypassed. With the neural amplifier the circuit cabinets stay
    // off, and the sections run only for "Amp" or "StompAmp" with at least one of cabStatus and
    // cab2Status on. So { "StompAmp", 0, 0, 1 } turns them on although cabinetStatus is 0, while {
    // "Amp", 1, 0, 0 } does not.
    const Row rows[] = {
        { false, "Amp", 1.0f, 0.0f, 0.0f, true, false },         { false, "AmpCab", 1.0f, 1.0f, 1.0f, true, false },
        { false, "Amp", 0.0f, 1.0f, 1.0f, false, false },        { true, "Amp", 1.0f, 1.0f, 0.0f, false, true },
        { true, "StompAmp", 0.0f, 0.0f, 1.0f, false, true },     { true, "Amp", 1.0f, 0.0f, 0.0f, false, false },
        { true, "AmpCab", 1.0f, 1.0f, 1.0f, false, false },      { true, "Stomp", 1.0f, 1.0f, 1.0f, false, false },
        { true, "StompAmpCab", 1.0f, 1.0f, 1.0f, false, false }, { true, "", 1.0f, 1.0f, 1.0f, false, false },
    };
    for (const Row& row : rows)
    {
        // A new tracer for each row, so no status or trace type carries over from the row before.
        CorvaneTracer tracer;
        setText (tracer, TracerKeys::PlayerAmpType,
                 row.neural ? "PlayerAmpTypeNeuralTracer" : "PlayerAmpTypeCorvaneTracer");
        setText (tracer, TracerKeys::NeuralTracerAmpTraceType, row.traceType);
        tracer.setParameter (CorvaneTracer::CabinetStatusId, row.cabinetStatus);
        tracer.setParameter (CorvaneTracer::CabStatusId, row.cabStatus);
        tracer.setParameter (CorvaneTracer::Cab2StatusId, row.cab2Status);
        // The selections applied inside setText came before the three statuses were set, so they
        // have to be applied once more.
        tracer.applyPendingSelections();
        const auto circuit = row.circuitCabinets ? AudioProcessor::Active : AudioProcessor::Bypassed;
        const auto sections = row.sections ? AudioProcessor::Active : AudioProcessor::Bypassed;
        SCOPED_TRACE (std::string (row.neural ? "neural " : "circuit ") + row.traceType);
        EXPECT_EQ (tracer.matchingEqLeft.getActiveProcessingState(), circuit);
        EXPECT_EQ (tracer.matchingEqRight.getActiveProcessingState(), circuit);
        EXPECT_EQ (tracer.cabinetLeft.getActiveProcessingState(), circuit);
        EXPECT_EQ (tracer.cabinetRight.getActiveProcessingState(), circuit);
        EXPECT_EQ (tracer.cabinetSectionLeft.getActiveProcessingState(), sections);
        EXPECT_EQ (tracer.cabinetSectionRight.getActiveProcessingState(), sections);
        // The two amplifiers exclude each other: the core's own path is on exactly when the neural
        // player's status is 0.
        EXPECT_EQ (tracer.getCore (0).isAmplifierPathOn(), ! row.neural);
        EXPECT_EQ (tracer.ampPlayer.getParameterValue (NeuralTracePlayer::StatusParameter), row.neural ? 1.0f : 0.0f);
    }
}

TEST (CorvaneTracerMetadata, NeuralAmplifierFollowsAmpStatus)
{
    CorvaneTracer tracer;
    setText (tracer, TracerKeys::PlayerAmpType, "PlayerAmpTypeNeuralTracer");
    // A status of 0.4 counts as off, and the player receives exactly 0 rather than 0.4.
    tracer.setParameter (CorvaneTracer::AmpStatusId, 0.4f);
    tracer.applyPendingSelections();
    EXPECT_EQ (tracer.ampPlayer.getParameterValue (NeuralTracePlayer::StatusParameter), 0.0f);
    for (int core = 0; core < 2; ++core)
    {
        // Switching the neural amplifier off does not bring the circuit amplifier back; the path
        // follows the amplifier type.
        EXPECT_FALSE (tracer.getCore (core).isAmplifierPathOn());
        EXPECT_EQ (tracer.getCore (core).getParameterValue (2), 0.0f);
    }
    // The cores' pre-equaliser is not reached while the neural amplifier plays.
    tracer.setParameter (CorvaneTracer::PreEqStatusId, 1.0f);
    tracer.applyPendingSelections();
    EXPECT_EQ (tracer.getCore (0).getParameterValue (2), 0.0f);

    setText (tracer, TracerKeys::PlayerAmpType, "PlayerAmpTypeCorvaneTracer");
    // AmpStatusId is still 0.4 here, so this path being on depends on the selected type and not on
    // that status.
    EXPECT_TRUE (tracer.getCore (1).isAmplifierPathOn());
    // The pre-equaliser status set earlier was kept by the tracer and reaches the cores now that
    // the circuit amplifier is selected again.
    EXPECT_EQ (tracer.getCore (1).getParameterValue (2), 1.0f);
}

TEST (CorvaneTracerMetadata, UnknownTraceTypeKeepsThePlayersTypeButRevisitsTheCabinets)
{
    CorvaneTracer tracer;
    setText (tracer, TracerKeys::PlayerAmpType, "PlayerAmpTypeNeuralTracer");
    setText (tracer, TracerKeys::NeuralTracerAmpTraceType, "Amp");
    EXPECT_EQ (tracer.ampPlayer.getMetadata (TracePlayerKeys::TraceType).getString(), String ("Amp"));
    // No cabinet status is set in this test, so the values from construction are enough to make
    // the section active.
    EXPECT_EQ (tracer.cabinetSectionLeft.getActiveProcessingState(), AudioProcessor::Active);
    setText (tracer, TracerKeys::NeuralTracerAmpTraceType, "Amp + Cab");
    EXPECT_EQ (tracer.ampPlayer.getMetadata (TracePlayerKeys::TraceType).getString(), String ("Amp"));
    // The player still reports "Amp", which had the section active above, so the cabinet decision
    // follows the tracer's own entry and not the type the player kept.
    EXPECT_EQ (tracer.cabinetSectionLeft.getActiveProcessingState(), AudioProcessor::Bypassed);
}

TEST (CorvaneTracerMetadata, TracesReachTheirPlayers)
{
    CorvaneTracer tracer;
    const String trace (
        corvane::test::writeTraceDocument ({ corvane::test::TraceStage { 1, 1, 1, 4, 3, { 1 }, false } })
            .dump()
            .c_str());
    // Stored without applying pending selections: the model is in its slot as soon as setMetadata
    // returns. Keys count the stomps from 1 and the array from 0, so Stomp2 is stompPlayers[1].
    ASSERT_TRUE (tracer.setMetadata (TracerKeys::NeuralTracerStomp2NamModelData, Variant (trace)).wasOk());
    EXPECT_TRUE (tracer.stompPlayers[1]->getModelSlot().hasModel());
    EXPECT_FALSE (tracer.stompPlayers[0]->getModelSlot().hasModel());
    setText (tracer, TracerKeys::NeuralTracerStomp3TonestackModel, "NeuralTracerTonestackModelMesaTripleCrown");
    // The tracer's long name is translated into the player's own name for the model, so the two
    // texts differ.
    EXPECT_EQ (tracer.stompPlayers[2]->getMetadata (TracePlayerKeys::TonestackModel).getString(),
               String ("MesaBoogieTripleCrown"));
    setText (tracer, TracerKeys::NeuralTracerAmpTonestackModel, "Unknown");
    EXPECT_EQ (tracer.ampPlayer.getMetadata (TracePlayerKeys::TonestackModel).getString(), String ("VoxAC30"));
    // One entry feeds every stomp player and the amplifier player, so all of them must read the
    // same 0.5.
    ASSERT_TRUE (tracer.setMetadata (TracerKeys::NeuralTracerInputLevelScalingFactor, Variant (0.5)).wasOk());
    for (auto& player : tracer.stompPlayers)
        EXPECT_EQ (player->getMetadata (TracePlayerKeys::InputLevelScalingFactor).getDouble(), 0.5);
    EXPECT_EQ (tracer.ampPlayer.getMetadata (TracePlayerKeys::InputLevelScalingFactor).getDouble(), 0.5);
}

TEST (CorvaneTracerMetadata, MatchingEqualiserLoadsBothConvolvers)
{
    CorvaneTracer tracer;
    setText (tracer, TracerKeys::MatchingEq, "AEQsRwAAgD8AAAAAAAAAAA==");
    for (auto* eq : { &tracer.matchingEqLeft, &tracer.matchingEqRight })
    {
        ASSERT_EQ (eq->getStoredImpulseResponseLength(), 3);
        EXPECT_EQ (eq->getStoredImpulseResponseSampleRate(), 44100.0f);
        EXPECT_EQ (eq->getStoredImpulseResponse()[0], 1.0f);
        EXPECT_EQ (eq->getStoredImpulseResponse()[2], 0.0f);
    }
    // The first text is the accepted one with a single "=" missing. Each refusal gives the same
    // message and leaves both the stored entry and the loaded response of length 3 in place.
    for (const char* bad : { "AEQsRwAAgD8AAAAAAAAAAA=", "AEQsRw==", "AAAAAAAAgD8=", "not base64" })
    {
        const Result result = tracer.setMetadata (TracerKeys::MatchingEq, Variant (String (bad)));
        EXPECT_EQ (result.getMessage(), String ("Invalid matching equaliser")) << bad;
        EXPECT_EQ (tracer.getMetadata (TracerKeys::MatchingEq).getString(), String ("AEQsRwAAgD8AAAAAAAAAAA=="));
        EXPECT_EQ (tracer.matchingEqLeft.getStoredImpulseResponseLength(), 3);
    }
    setText (tracer, TracerKeys::MatchingEq, "");
    for (auto* eq : { &tracer.matchingEqLeft, &tracer.matchingEqRight })
    {
        ASSERT_EQ (eq->getStoredImpulseResponseLength(), 64);
        EXPECT_EQ (eq->getStoredImpulseResponse()[0], 1.0f);
        EXPECT_EQ (eq->getStoredImpulseResponse()[1], 0.0f);
    }
}

TEST (CorvaneTracerMetadata, ExternalCabinetResponsesAndModes)
{
    corvane::test::TempHome home;
    corvane::test::WaveLayout layout;
    // Format 3 is IEEE float in a WAV header. It has to agree with the 32 bits and with the float
    // bytes written below, or the samples would be read as something else.
    layout.format = 3;
    layout.bitsPerSample = 32;
    std::string bytes;
    // A unit impulse: 1.0 followed by 255 zeros, 1024 bytes in all.
    for (int i = 0; i < 256; ++i)
        bytes += corvane::test::floatLittleEndian (i == 0 ? 1.0f : 0.0f);
    const auto path = (home.path() / "cabinet.wav").string();
    std::ofstream (path, std::ios::binary) << corvane::test::makeWave (layout, bytes);

    CorvaneTracer tracer;
    setText (tracer, TracerKeys::NeuralTracerAmpExternalCabIR2, path.c_str());
    // One entry reaches both sides. Keys count from 1, so CabIR2 lands in processor 1, and
    // processor 0 must still have no path.
    for (auto* section : { &tracer.cabinetSectionLeft, &tracer.cabinetSectionRight })
    {
        EXPECT_EQ (section->getExternalIRProcessor (1).getMetadata (String ("IRPath0")).getString(),
                   String (path.c_str()));
        EXPECT_EQ (section->getExternalIRProcessor (0).getMetadata (String ("IRPath0")).getString(), String());
    }

    setText (tracer, TracerKeys::NeuralTracerAmpCabIRMode1, "NeuralTracerAmpCabIRModeExternal");
    // Set to external first, so that the 0 expected for the second mode is a change back and not
    // just its starting value.
    setText (tracer, TracerKeys::NeuralTracerAmpCabIRMode2, "NeuralTracerAmpCabIRModeExternal");
    setText (tracer, TracerKeys::NeuralTracerAmpCabIRMode2, "NeuralTracerAmpCabIRModeInternal");
    for (auto* section : { &tracer.cabinetSectionLeft, &tracer.cabinetSectionRight })
    {
        EXPECT_EQ (section->getCabinetIRMode (0), 1);
        EXPECT_EQ (section->getCabinetIRMode (1), 0);
    }
    // Only the first letter's case differs from the accepted name. The mode drops from 1 to 0, so
    // an unknown name selects mode 0 instead of keeping the current one.
    setText (tracer, TracerKeys::NeuralTracerAmpCabIRMode1, "neuralTracerAmpCabIRModeExternal");
    EXPECT_EQ (tracer.cabinetSectionRight.getCabinetIRMode (0), 0);
}

// A file the external convolver refuses is refused however its path is written (the home and
// location variables expanded as the convolver expands them): the entry keeps naming the response
// that plays. A missing file stays named.
TEST (CorvaneTracerMetadata, ARefusedExternalResponseKeepsTheEntry)
{
    // Must outlive the tracer's use of the paths: "~" and "${home}" resolve to this folder, which
    // makes the three refused spellings below name the same text.wav.
    corvane::test::TempHome home;
    const auto good = (home.path() / "good.wav").string();
    std::ofstream (good, std::ios::binary) << corvane::test::makeWave ({}, corvane::test::littleEndian (1000, 2));
    const auto text = (home.path() / "text.wav").string();
    std::ofstream (text, std::ios::binary) << "this is not audio at all";

    CorvaneTracer tracer;
    setText (tracer, TracerKeys::NeuralTracerAmpExternalCabIR1, good.c_str());
    for (const std::string& refused : { text, std::string ("~/text.wav"), std::string ("${home}/text.wav") })
    {
        SCOPED_TRACE (refused);
        // Calls setMetadata directly because setText would report the expected refusal as a
        // failure.
        EXPECT_TRUE (tracer.setMetadata (TracerKeys::NeuralTracerAmpExternalCabIR1, Variant (String (refused.c_str())))
                         .failed());
        EXPECT_EQ (tracer.getMetadata (TracerKeys::NeuralTracerAmpExternalCabIR1).getString(), String (good.c_str()));
    }
    setText (tracer, TracerKeys::NeuralTracerAmpExternalCabIR1, "~/missing.wav");
}

TEST (CorvaneTracerMetadata, RecordingsShareOneLengthAndKeepTheRegion)
{
    corvane::test::TempHome home;
    const auto direct = writeConstant (home.path(), "direct.wav", 12.0, 1000);
    const auto reference = writeConstant (home.path(), "reference.wav", 10.0, 2000);
    CorvaneTracer tracer;
    tracer.setSampleRate (44100.0f);
    tracer.setBlockSize (256);
    // Set before any recording is loaded, so the checks on playStart show that loading keeps the
    // region.
    tracer.setParameter (CorvaneTracer::RegionStartId, 0.5f);
    setText (tracer, TracerKeys::AudioDirect, direct.c_str());
    setText (tracer, TracerKeys::AudioReference, reference.c_str());
    EXPECT_EQ (tracer.getProcessingState(), AudioProcessor::Active);

    const auto& d = tracer.directPlayer.getActiveBuffer();
    const auto& r = tracer.referencePlayer.getActiveBuffer();
    // The files are at the tracer's rate of 44.1 kHz, so seconds turn directly into samples: both
    // buffers hold 529200, the length of the longer recording.
    ASSERT_EQ (d.length, 12 * 44100);
    ASSERT_EQ (r.length, 12 * 44100);
    // The reference ends after 441000 samples. Index 440999 is its last recorded value, and from
    // 441000 to the end at 529199 it is filled with silence.
    EXPECT_EQ (r.samples[10 * 44100 - 1], 2000.0 / 32768.0);
    EXPECT_EQ (r.samples[10 * 44100], 0.0);
    EXPECT_EQ (r.samples[12 * 44100 - 1], 0.0);
    EXPECT_EQ (d.samples[12 * 44100 - 1], 1000.0 / 32768.0);
    // The region is a fraction of the shared length: 0.5 of 529200 is 264600, or 6 seconds. Taken
    // from the reference's own 10 seconds it would be 5.
    EXPECT_EQ (r.playStart, 6 * 44100);
    EXPECT_EQ (r.position, r.playStart);
    // playEnd is the index of the last sample played, 529199, and not one past it.
    EXPECT_EQ (r.playEnd, 12 * 44100 - 1);

    // A header that cannot be read leaves everything as it was.
    const auto text = (home.path() / "text.wav").string();
    std::ofstream (text) << "not audio";
    // Calls the change handler itself, so the check covers how it deals with an unreadable file
    // without depending on setMetadata's result.
    tracer.metadataChanged (TracerKeys::AudioReference, Variant (String (text.c_str())));
    EXPECT_EQ (tracer.referencePlayer.getActiveBuffer().length, 12 * 44100);
    EXPECT_EQ (tracer.referencePlayer.getActiveBuffer().samples[0], 2000.0 / 32768.0);
    EXPECT_EQ (tracer.getProcessingState(), AudioProcessor::Active);
}
