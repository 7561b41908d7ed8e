#include "ExportTextWriter.h"
#include "HostThreads.h"
#include "common/ProcessorStateKeys.h"
#include "framework/core/Base64.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TraceDocumentWriter.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

// Each block's state has one owner at a time while the host plays freely: a host preparing and
// releasing on a thread of its own, impulse responses and presets with an external response loaded on
// the message thread, traces loaded on the message thread and the tracing session's worker, and the
// tuner the editor's views switch. Each scenario runs by count, not by time: the audio thread plays a
// fixed number of blocks while the other threads do their fixed numbers of operations, interleaved
// (InterleavedCounts), and prints both; CORVANE_STRESS_SCALE multiplies every count (the thread
// sanitizer's and the long runs).
namespace
{
using Processor = CorvaneProfilerAudioProcessor;
using corvane::test::HostAudioThread;
using corvane::test::HostPreparingThread;
using corvane::test::InterleavedCounts;
using corvane::test::stressScale;
using Norvex::Variant;

// The blocks the audio thread plays in each scenario (short ones, so that many fit in a test's time),
// and the host's preparations among them.
constexpr long playedBlocks = 50000;
constexpr int playedBlockSize = 32;
constexpr long hostPreparations = 20;

class ProcessorBlockOwnership : public ::testing::Test
{
protected:
    Processor processor;
    juce::File folder;

    void SetUp() override
    {
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
        folder = juce::File::createTempFile ("block-ownership");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        processor.prepareToPlay (48000.0, 128);
    }
    void TearDown() override { folder.deleteRecursively(); }

    // A decaying response of `length` samples at `rate`, as a user's WAV file.
    juce::String writeResponse (const char* name, double rate, int length, float decay)
    {
        const juce::File file = folder.getChildFile (name);
        juce::AudioBuffer<float> response (1, length);
        for (int i = 0; i < length; ++i)
            response.setSample (0, i, std::pow (decay, static_cast<float> (i)) * (i % 2 == 0 ? 1.0f : -0.5f));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
        if (stream == nullptr)
            return {};
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 24, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();
        writer->writeFromAudioSampleBuffer (response, 0, length);
        return file.getFullPathName();
    }

    void setMetadata (const Norvex::String& key, const juce::String& text)
    {
        processor.setProgramMetadata (key, Variant (Norvex::String (text.toRawUTF8())));
    }

    // The state as the host saves it, for a restore.
    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }
    void restore (const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    // A trace's export text with the model given (JSON) and a compensation response.
    Norvex::String traceText (const char* name, const std::string& model)
    {
        Norvex::Program trace (processor.getServices().traceManager.defaultTraceProgram);
        trace.setName (name);
        trace.setMetadata ("TraceData", Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
        trace.setMetadata ("TraceType", Variant ("Amp + Cab"));
        trace.setMetadata ("TonestackModel", Variant ("TonestackModelIbanezTS9"));
        return corvane::test::writeExportText (trace, processor.getServices().exportKey);
    }

    void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

    // One change of the tracing session's worker: the preview player's model, tone stack and
    // compensation, and a tracing parameter.
    void changeTracing (const std::string& model, long i)
    {
        auto& slots = processor.getTraceSlots();
        const char* tonestacks[] = { "TonestackModelIbanezTS9", "TonestackModelGenericAmp" };
        slots.onTracingMetadataChanged ("TraceData", Variant (Norvex::String (i % 2 == 0 ? model : "")));
        slots.onTracingMetadataChanged ("TonestackModel", Variant (tonestacks[i % 2]));
        slots.onTracingMetadataChanged ("CompensationSpectrum", Variant (""));
        slots.onTracingParameterChanged (0, i % 3 == 0 ? 0.0f : 1.0f);
    }

    // The end of a counted run: every block played and every operation done, the counts printed.
    void expectCountedRun (InterleavedCounts& pace, HostAudioThread& audio, HostPreparingThread& host,
                           const std::string& operations)
    {
        EXPECT_TRUE (pace.waitForEnd());
        audio.stop();
        host.stop();
        std::cout << audio.blocksPlayed() << " blocks played while " << operations << " and " << host.preparations()
                  << " preparations\n";
        EXPECT_FALSE (pace.failed());
        EXPECT_EQ (audio.blocksPlayed(), pace.totalBlocks());
        EXPECT_EQ (host.preparations(), hostPreparations * stressScale());
        EXPECT_TRUE (audio.playedOnlyFiniteSamples());
        EXPECT_EQ (audio.allocationsInBlocks(), 0);
        EXPECT_EQ (audio.blockingCallsInBlocks(), 0);
    }
};

// Preparations on the host's thread, external responses changed and state restores that carry one on
// the message thread, while the audio plays: every block plays finite samples, nothing crashes, and
// after the last preparation the chosen response is the one in the program.
TEST_F (ProcessorBlockOwnership, PreparationsWhileImpulseResponsesAndRestoresLoad)
{
    const juce::String responses[] = { writeResponse ("room.wav", 48000.0, 2400, 0.998f),
                                       writeResponse ("hall.wav", 44100.0, 4000, 0.999f) };
    ASSERT_FALSE (responses[0].isEmpty());
    ASSERT_FALSE (responses[1].isEmpty());
    setMetadata (tracerAmpCabIRMode1Key, tracerAmpCabIRModeExternal.toStdString());
    setMetadata (tracerAmpExternalCabIR1Key, responses[1]);
    const juce::MemoryBlock withResponse = savedState();

    InterleavedCounts pace (playedBlocks * stressScale());
    const int changes = pace.addStream (300 * stressScale());
    const int preparations = pace.addStream (hostPreparations * stressScale());
    HostAudioThread audio (processor, pace, playedBlockSize);
    HostPreparingThread host (processor, audio, pace, preparations);
    pace.runStream (changes,
                    [&] (long i)
                    {
                        setMetadata (tracerAmpExternalCabIR1Key, responses[i % 2]);
                        if (i % 5 == 4)
                            restore (withResponse);
                        if (i % 25 == 24)
                        {
                            processor.setCurrentProgram ((processor.getCurrentProgram() + 1)
                                                         % std::max (1, processor.getNumPrograms()));
                            processor.applyCurrentProgram();
                            setMetadata (tracerAmpCabIRMode1Key, tracerAmpCabIRModeExternal.toStdString());
                        }
                        runMessages();
                    });
    expectCountedRun (pace, audio, host, std::to_string (pace.operationsDone (changes)) + " response changes");
    setMetadata (tracerAmpExternalCabIR1Key, responses[0]);
    EXPECT_EQ (processor.getProgramMetadata (tracerAmpExternalCabIR1Key).getString().toStdString(),
               responses[0].toStdString());
}

// Traces loaded into the slots on the message thread and the tracing session's model, tone stack and
// compensation changed on a worker, while the host prepares and the audio plays: every block plays
// finite samples and the preview player ends in the state its last model and "Status" ask for.
TEST_F (ProcessorBlockOwnership, TraceLoadsOnTheMessageThreadAndAWorker)
{
    const std::string model = corvane::test::writeTraceDocument (corvane::test::standardTraceStages()).dump();
    const Norvex::String traces[] = { traceText ("Crunch", model), Norvex::String() };
    auto& slots = processor.getTraceSlots();
    auto& rig = processor.getRig();
    auto& preview = rig.blocks().previewTracePlayer;
    constexpr int previewStatus = Norvex::NeuralTracePlayer::StatusParameter;
    // The block function plays the preview player, as with the tracer's "Preview Trace" on.
    processor.getRigMonitor().setTracePreviewOn (true);
    InterleavedCounts pace (playedBlocks * stressScale());
    const int loads = pace.addStream (40 * stressScale());
    const int sessionChanges = pace.addStream (400 * stressScale());
    const int preparations = pace.addStream (hostPreparations * stressScale());
    HostAudioThread audio (processor, pace, playedBlockSize);
    HostPreparingThread host (processor, audio, pace, preparations);
    std::thread worker ([&] { pace.runStream (sessionChanges, [&] (long i) { changeTracing (model, i); }); });
    pace.runStream (loads,
                    [&] (long i)
                    {
                        slots.loadAmp (traces[i % 2], true);
                        slots.loadStomp (tracerStomp1TraceKey, traces[(i + 1) % 2], true);
                        rig.setBlockParameter (preview, previewStatus, i % 2 == 0 ? 1.0f : 0.0f);
                        runMessages();
                    });
    worker.join();
    expectCountedRun (pace, audio, host,
                      std::to_string (pace.operationsDone (loads)) + " slot loads, "
                          + std::to_string (pace.operationsDone (sessionChanges)) + " session changes");

    // A model loaded on the worker while the audio thread applies "Status": the player ends playing.
    HostAudioThread playing (processor, false);
    std::thread lastModel ([&] { slots.onTracingMetadataChanged ("TraceData", Variant (Norvex::String (model))); });
    rig.setBlockParameter (preview, previewStatus, 1.0f);
    lastModel.join();
    ASSERT_TRUE (playing.waitForBlocks (4));
    playing.stop();
    EXPECT_TRUE (preview.getModelSlot().hasModel());
    EXPECT_NE (preview.getActiveProcessingState(), Norvex::AudioProcessor::Bypassed);
    EXPECT_EQ (playing.allocationsInBlocks(), 0);
}

// The editor's views switch the tuner through the monitor while the audio plays and the host
// prepares: the tuner ends on the last status and mute handed over, as the view reads them.
TEST_F (ProcessorBlockOwnership, TheTunerSwitchedByTheViewsEndsOnTheLastSettings)
{
    RigMonitor& monitor = processor.getRigMonitor();
    InterleavedCounts pace (playedBlocks * stressScale());
    const int switches = pace.addStream (2000 * stressScale());
    const int preparations = pace.addStream (hostPreparations * stressScale());
    HostAudioThread audio (processor, pace, playedBlockSize);
    HostPreparingThread host (processor, audio, pace, preparations);
    Norvex::TuningInfo info;
    pace.runStream (switches,
                    [&] (long i)
                    {
                        monitor.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, i % 3 == 0 ? 0.0f : 1.0f);
                        monitor.handOverTunerParameter (Norvex::GuitarTuner::MuteParameter, i % 2 == 0 ? 0.0f : 1.0f);
                        monitor.getTuner().getTuningInfo (info);
                        monitor.advanceTuningPosition();
                        (void) monitor.getTuner().getAppliedSetting (Norvex::GuitarTuner::StatusParameter);
                    });
    expectCountedRun (pace, audio, host, std::to_string (pace.operationsDone (switches)) + " tuner switches");

    HostAudioThread playing (processor, false);
    monitor.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 1.0f);
    monitor.handOverTunerParameter (Norvex::GuitarTuner::MuteParameter, 0.0f);
    ASSERT_TRUE (playing.waitForBlocks (4));
    playing.stop();
    EXPECT_EQ (monitor.getTuner().getAppliedSetting (Norvex::GuitarTuner::StatusParameter), 1.0f);
    EXPECT_EQ (monitor.getTuner().getAppliedSetting (Norvex::GuitarTuner::MuteParameter), 0.0f);
    EXPECT_EQ (playing.allocationsInBlocks(), 0);
}

// Everything at once: the host prepares, the message thread changes the external response, restores
// a state with one, loads traces into the slots and switches the tuner, and the tracing worker changes
// the preview player, while the audio plays the preview and the rig.
TEST_F (ProcessorBlockOwnership, EverythingAtOnce)
{
    const juce::String responses[] = { writeResponse ("room.wav", 48000.0, 2400, 0.998f),
                                       writeResponse ("hall.wav", 44100.0, 4000, 0.999f) };
    ASSERT_FALSE (responses[1].isEmpty());
    setMetadata (tracerAmpCabIRMode1Key, tracerAmpCabIRModeExternal.toStdString());
    setMetadata (tracerAmpExternalCabIR1Key, responses[1]);
    const juce::MemoryBlock withResponse = savedState();
    const std::string model = corvane::test::writeTraceDocument (corvane::test::standardTraceStages()).dump();
    const Norvex::String traces[] = { traceText ("Crunch", model), Norvex::String() };
    RigMonitor& monitor = processor.getRigMonitor();

    InterleavedCounts pace (playedBlocks * stressScale());
    const int rounds = pace.addStream (30 * stressScale());
    const int sessionChanges = pace.addStream (400 * stressScale());
    const int preparations = pace.addStream (hostPreparations * stressScale());
    HostAudioThread audio (processor, pace, playedBlockSize);
    HostPreparingThread host (processor, audio, pace, preparations);
    std::thread worker ([&] { pace.runStream (sessionChanges, [&] (long i) { changeTracing (model, i); }); });
    pace.runStream (rounds,
                    [&] (long i)
                    {
                        setMetadata (tracerAmpExternalCabIR1Key, responses[i % 2]);
                        if (i % 5 == 4)
                            restore (withResponse);
                        processor.getTraceSlots().loadAmp (traces[i % 2], true);
                        monitor.setTracePreviewOn (i % 4 < 2);
                        monitor.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, i % 3 == 0 ? 0.0f : 1.0f);
                        runMessages();
                    });
    worker.join();
    expectCountedRun (pace, audio, host,
                      std::to_string (pace.operationsDone (rounds)) + " rounds, "
                          + std::to_string (pace.operationsDone (sessionChanges)) + " session changes");
}
} // namespace
