/*
 * Drives a tracing session from its settings to saved trace files, alone and in batches, with a
 * recorder standing in for the trainer. A start sends a request to the recorder, which fills the
 * shared run record; the manager takes the model from there, and saving writes a full program into
 * the trace store, from which the tests read it back. A batch works on its own thread but saves on
 * the message thread, so the tests keep messages running while they wait for it. A fixed clock
 * makes the batch folder's name predictable.
 */
#include "support/MatchingSignals.h"
#include "support/MessageLoopWait.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "support/TrainingRecordings.h"

#include "common/TraceVocabulary.h"
#include "framework/core/Base64.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Norvex::String;
using Norvex::Variant;

namespace
{
const std::string testKey = "trace-test-key16";
// The key of the response the matching finds for a trace.
const juce::String& compensationKey = TraceMetadata::CompensationSpectrum;

// Null and other values that are not text get their own markers, so a recorded callback can be
// told apart from one that carried an empty string.
std::string textOf (const Variant& value)
{
    if (value.isNull())
        return "<null>";
    return value.isString() ? value.getString().toStdString() : "<other>";
}

std::string textOf (const String& text)
{
    return text.toStdString();
}

std::string entryOf (const Norvex::Program& program, const juce::String& key)
{
    const String name (key.toStdString());
    return program.hasMetadata (name) ? textOf (program.getMetadataEntry (name).value) : "<none>";
}

// The document is built on the first call and shared afterwards, so the model given to a run and
// the one compared with the saved file are the same.
const nlohmann::json& smallTrace()
{
    static const nlohmann::json document =
        corvane::test::writeTraceDocument ({ corvane::test::TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } });
    return document;
}

// Runs the message loop (the trace store saves there) until `done` or a minute has passed.
template <typename Condition>
bool runMessagesUntil (Condition done)
{
    return corvane::test::runMessageLoopUntil (done, std::chrono::seconds (60));
}

// A session over a trace store in a temporary home, with the callbacks recorded and the trainer replaced
// by a recorder that ends every run at once as `finishRun` says.
class TracingSession : public ::testing::Test
{
protected:
    using Request = NeuralTraceTracingManager::TrainingRequest;

    // The template has to be set before registerTraces, since banks and full programs are made
    // from it. The temporary home has no trace folder yet, so the store starts with an empty
    // "Default" bank.
    TracingSession()
    {
        // The processor's template: the trace summary and the trace itself.
        Norvex::Program plugin ("Default", 3, "");
        for (const auto& summary : NeuralTraceManager::summaryKeys)
            plugin.addMetadata (summary.fullProgramKey, Variant (String ("")));
        plugin.addMetadata (NeuralTraceManager::tracerAmpTraceKey, Variant (String ("")));
        plugin.setModel (String ("FullNeuralTraceModel"));
        traces.fullProgramTemplate = plugin;
        traces.registerTraces();
        manager = makeManager();
    }

    ~TracingSession() override
    {
        // The manager goes first, which ends its thread while the trace store and the recorded
        // lists still exist. The loop runs afterwards so that leftover messages are handled before
        // the store is destroyed.
        manager.reset();
        // Withdrawn saves still in the queue are dropped here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // The callbacks write into the fixture, so a second manager made by a test records into the
    // same lists. The starter keeps a plain pointer to the manager that owns it, and that pointer
    // lives exactly as long as the starter is needed.
    std::unique_ptr<NeuralTraceTracingManager> makeManager()
    {
        auto made = std::make_unique<NeuralTraceTracingManager> (NeuralTraceTracingManager::TracerFiles {
            folder ("TracerTone.wav"), folder ("Traces"), folder ("WhiteNoise.wav") });
        made->traceManager = &traces;
        made->onParameterChanged = [this] (int index, float value) { parameters.emplace_back (index, value); };
        made->onMetadataChanged = [this] (const String& key, const Variant& value)
        { entries.emplace_back (key.toStdString(), textOf (value)); };
        made->setTrainingStarter (
            [this, session = made.get()] (const Request& request)
            {
                // The request is recorded before the run is finished, so it can be read even when
                // finishRun answers with an error. finishRun is looked up at each start, which
                // lets a test replace it after the manager was made.
                requests.push_back (request);
                return finishRun (*session->trainingWrapper.run, request);
            });
        return made;
    }

    // The recorder's run: a trained small trace unless the test says otherwise.
    std::function<juce::String (GlobalTrainingWrapper::TrainingRun&, const Request&)> finishRun =
        [] (GlobalTrainingWrapper::TrainingRun& run, const Request&)
    {
        // running is cleared last: a thread that waits for it then finds the model, the progress
        // and the result in place. The empty text returned means that the start succeeded.
        run.setModelJson (smallTrace());
        run.progress.store (1.0);
        run.succeeded.store (true);
        run.running.store (false);
        return juce::String();
    };

    juce::File folder (const char* name) const
    {
        return juce::File (juce::String (home.path().string())).getChildFile (name);
    }

    String pathOf (const char* name) const { return String (folder (name).getFullPathName().toStdString()); }

    // Puts the entry straight into the list, without a check of the file. It has no check message
    // yet and does not count as valid.
    void addRecording (const char* name, const char* traceType = "Amp")
    {
        TracingRecordingEntry entry;
        entry.path = pathOf (name);
        entry.traceType = String (traceType);
        manager->recordings.push_back (entry);
    }

    // The test signal, the matching's noise and recordings of a small filter.
    void writeBatchRecordings (std::initializer_list<const char*> names)
    {
        // At 44100 samples per second the signal lasts 176400 / 44100 = 4 seconds and the noise 10
        // seconds.
        const std::vector<float> signal = corvane::test::matchingTestSignal (176400);
        corvane::test::writeFloatWave (home.path() / "TracerTone.wav", signal, 44100);
        corvane::test::writeFloatWave (home.path() / "WhiteNoise.wav", corvane::test::matchingWhiteNoise (441000, 1),
                                       44100);
        // All recordings of a batch get the same audio. A difference between their compensation
        // responses can therefore come only from their trace types.
        const std::vector<float> processed = corvane::test::throughFir (signal, { 0.6f, 0.3f, -0.1f, 0.05f });
        for (const char* name : names)
            corvane::test::writeFloatWave (home.path() / name, processed, 44100);
    }

    // The pointer leads into the store's own list, so it is for use at once, before a bank is
    // added or removed. An unknown name gives null.
    const Norvex::ProgramBank* bankNamed (const char* name)
    {
        const int index = traces.getBanks().indexOfBank (String (name));
        return index >= 0 ? &traces.getBanks().getBank (index) : nullptr;
    }

    std::vector<std::string> traceNamesIn (const char* bankName)
    {
        std::vector<std::string> names;
        if (const auto* bank = bankNamed (bankName))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                names.push_back (bank->getProgram (i).getName().toStdString());
        // Sorted, so the expected lists do not depend on the order within the bank.
        std::sort (names.begin(), names.end());
        return names;
    }

    // The full trace program read back from its file, as the registration reads it.
    std::optional<Norvex::Program> readBack (const char* bankName, const char* traceName)
    {
        // Goes through the file and not the bank in memory, so the enciphered text on disk is what
        // gets checked. A missing or unreadable file gives an empty result.
        juce::MemoryBlock bytes;
        const juce::File file =
            folder ("Traces").getChildFile (bankName).getChildFile (juce::String (traceName) + ".tolvaristrc");
        if (! file.loadFileAsData (bytes))
            return std::nullopt;
        return traces.readTraceFile (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()),
                                     traceName);
    }

    static std::string embedded (const Norvex::Program& full, const juce::String& key)
    {
        return textOf (NeuralTraceManager::getEmbeddedTraceMetadata (full, key));
    }

    const corvane::test::TempHome home;
    Norvex::ApplicationDescriptor application { true };
    NeuralTraceManager traces { &application, folder ("Traces"), testKey };
    std::vector<Request> requests;
    std::vector<std::pair<int, float>> parameters;
    std::vector<std::pair<std::string, std::string>> entries;
    std::unique_ptr<NeuralTraceTracingManager> manager;
};

// JUCE counts months from 0, so 11 is December and the folder reads "25-12-01". The 123
// milliseconds do not appear in the name.
const juce::Time batchStart (2025, 11, 1, 9, 7, 5, 123, true);
const char* const batchFolder = "Batch 25-12-01_09-07-05";
} // namespace

//==============================================================================
TEST_F (TracingSession, ANewManagerHoldsTheStartingValues)
{
    EXPECT_EQ (juce::String (manager->getThreadName()), "BatchTracingThread");
    EXPECT_EQ (manager->tracingProgram.getNumParameters(), 15);
    EXPECT_TRUE (manager->tracingProgram.getName().isEmpty());
    EXPECT_EQ (textOf (manager->referenceFilePath), folder ("TracerTone.wav").getFullPathName().toStdString());
    // A new manager has a null model, whereas reset leaves an empty object.
    EXPECT_TRUE (manager->modelData.is_null());
    EXPECT_EQ (manager->trainingBackend, GlobalTrainingWrapper::GPU);
    EXPECT_EQ (manager->trainingSampleRate, 48000);
    EXPECT_EQ (manager->configurationIndex, 2);
    EXPECT_TRUE (manager->wizardFlag);
    EXPECT_EQ (manager->state.load(), Idle);
}

TEST_F (TracingSession, StartingNeedsAProcessedRecordingFile)
{
    // Written and removed again, so the path is well formed but leads to no file.
    folder ("deleted.wav").replaceWithText ("x");
    folder ("deleted.wav").deleteFile();
    folder ("a folder.wav").createDirectory();
    struct Case
    {
        const char* what;
        const char* recording;
    };
    // An empty name marks the row for the relative path, which is put in below because
    // addRecording makes absolute ones.
    for (const Case& c : { Case { "no recording", nullptr }, Case { "deleted file", "deleted.wav" },
                           Case { "folder", "a folder.wav" }, Case { "relative path", "" } })
    {
        SCOPED_TRACE (c.what);
        manager->recordings.clear();
        if (c.recording != nullptr)
            addRecording (c.recording);
        if (c.recording != nullptr && *c.recording == '\0')
            manager->recordings.back().path = String ("processed.wav");
        // A marker model: a refused start must neither drop it nor report a change, and nothing
        // may reach the trainer.
        manager->modelData = { { "kept", 1 } };
        entries.clear();
        EXPECT_EQ (textOf (manager->startLocalTracing (0)), "Please load a processed audio file");
        EXPECT_EQ (manager->modelData, nlohmann::json ({ { "kept", 1 } }));
        EXPECT_TRUE (entries.empty());
    }
    EXPECT_TRUE (requests.empty());
}

TEST_F (TracingSession, StartingHandsTheSettingsToTheTrainer)
{
    folder ("processed.wav").replaceWithText ("audio");
    manager->reset();
    addRecording ("processed.wav");
    // The trainer refuses each start, so its text must come back unchanged while the request is
    // still recorded.
    finishRun = [] (GlobalTrainingWrapper::TrainingRun&, const Request&) { return juce::String ("trainer says no"); };
    manager->modelData = smallTrace();

    struct Case
    {
        int32_t stoppingMode;
        const char* scenario;
    };
    // Stopping mode 1 selects the longer scenario. Mode 0, mode 2 and an unknown 7 share the other
    // one.
    for (const Case& c : { Case { 1, "ESC_SCENARIO_ALWAYS_170" }, Case { 0, "ESC_SCENARIO_ALWAYS_50" },
                           Case { 2, "ESC_SCENARIO_ALWAYS_50" }, Case { 7, "ESC_SCENARIO_ALWAYS_50" } })
    {
        manager->stoppingMode = c.stoppingMode;
        EXPECT_EQ (textOf (manager->startLocalTracing (0)), "trainer says no") << "the trainer's text comes back";
        ASSERT_FALSE (requests.empty());
        EXPECT_EQ (requests.back().stoppingScenario, c.scenario) << c.stoppingMode;
    }
    const Request& request = requests.back();
    EXPECT_EQ (request.referencePath, folder ("TracerTone.wav").getFullPathName().toStdString());
    EXPECT_EQ (request.processedPath, folder ("processed.wav").getFullPathName().toStdString());
    EXPECT_EQ (request.sampleRate, 48000);
    EXPECT_EQ (request.configurationName, "EWA_STANDARD");
    // The starting backend, GPU, reaches the request as 1.
    EXPECT_EQ (request.backend, 1);
    // The model is dropped when the training is asked for, so it is gone even though the trainer
    // refused.
    EXPECT_TRUE (manager->modelData.is_null()) << "the previous model is dropped";

    // Index 10 has a network of its own, while 11 lies past the known ones and gives the same name
    // as the starting index 2.
    manager->configurationIndex = 10;
    manager->startLocalTracing (0);
    EXPECT_EQ (requests.back().configurationName, "EWA_STANDARD_WITH_PRE_AND_POST_IR");
    manager->configurationIndex = 11;
    manager->startLocalTracing (0);
    EXPECT_EQ (requests.back().configurationName, "EWA_STANDARD") << "an unknown index trains the standard network";
}

TEST_F (TracingSession, ANewModelIsReportedAndDropsTheCompensation)
{
    manager->reset();
    // A compensation belongs to the model it was found for, so a new model, even a null one, must
    // clear it and report both changes, the model first.
    manager->tracingProgram.setMetadata (String (compensationKey.toStdString()), Variant (String ("AAAA")));
    // reset reports the whole session, so its entries are cleared before the part under test.
    entries.clear();
    manager->setModelData (nlohmann::json());
    const std::vector<std::pair<std::string, std::string>> dropped { { "TraceData", "<null>" },
                                                                     { compensationKey.toStdString(), "" } };
    EXPECT_EQ (entries, dropped);
    EXPECT_EQ (entryOf (manager->tracingProgram, compensationKey), "");

    entries.clear();
    // nlohmann::json reads a list of pairs that start with text as an object and { 0.5, -1 } as an
    // array. Its objects are sorted by key and written without spaces, which gives the exact text
    // expected below.
    const nlohmann::json model = { { "version", "0.5.4" }, { "weights", { 0.5, -1 } } };
    manager->setModelData (model);
    const std::vector<std::pair<std::string, std::string>> reported {
        { "TraceData", "{\"version\":\"0.5.4\",\"weights\":[0.5,-1]}" }, { compensationKey.toStdString(), "" }
    };
    EXPECT_EQ (entries, reported);
    EXPECT_EQ (manager->modelData, model);
}

TEST_F (TracingSession, AllSettingsGoOutInTheirOrder)
{
    manager->reset();
    // Without this callback the parameters are skipped and the metadata still goes out. Further
    // down the other callback is missing instead.
    manager->onParameterChanged = nullptr;
    entries.clear();
    parameters.clear();
    manager->sendAllSettings();
    std::vector<std::string> keys;
    for (const auto& entry : entries)
        keys.push_back (entry.first);
    const std::vector<std::string> expected {
        "TraceData",
        "UserId",
        "User",
        "TraceUuid",
        "PluginSavedWith",
        "TraceType",
        "TonestackModel",
        "CompensationSpectrum",
        "ProcessedTracerAudioFileSpectrum",
        "UnprocessedTracerAudioFileChecksum",
        "CabMatchingAudioFileStartTime",
        "CabMatchingAudioFileEndTime",
        "ProcessedTracerAudioFilePath",
        "ProcessedTracerAudioFileChecksum",
        "ProcessedTracerAudioFileHeadroomDb",
        "InstrumentType",
        "GainType",
        "Notes",
        "Amplifier",
        "Cabinet",
        "Microphone",
        "Stomp",
    };
    EXPECT_EQ (keys, expected);
    // Index 6 in the order above is "TonestackModel", which shows that the values travel with
    // their keys.
    EXPECT_EQ (entries[6].second, "TonestackModelGenericAmp");
    EXPECT_TRUE (parameters.empty());

    // The second manager was not reset, yet already has its 15 parameters. Its callbacks fill the
    // same list, which has stayed empty so far.
    auto fresh = makeManager();
    fresh->onMetadataChanged = nullptr;
    fresh->tracingProgram.setParameterValue (3, 0.25f);
    fresh->sendAllSettings();
    ASSERT_EQ (parameters.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (parameters[size_t (i)].first, i);
    EXPECT_FLOAT_EQ (parameters[3].second, 0.25f);
}

TEST_F (TracingSession, ResetEndsTheSession)
{
    folder ("processed.wav").replaceWithText ("audio");
    addRecording ("processed.wav");
    // Every value checked below is first moved away from its starting value, so a field that reset
    // forgets would show.
    manager->sessionKind = 1;
    manager->tracingProgram.setName (String ("Old"));
    manager->folderName = String ("Somewhere");
    manager->wizardText = String ("typed");
    manager->wizardNote = String ("noted");
    manager->modelData = { { "a", 1 } };
    manager->trainingBackend = GlobalTrainingWrapper::CPU;
    manager->stoppingMode = 1;
    manager->trainingSampleRate = 44100;
    manager->configurationIndex = 5;
    manager->recordingsValid = true;
    manager->wizardFlag = false;
    manager->state.store (FinishedWithErrors);
    manager->progress.store (0.5);
    manager->batchProgress.store (0.5);
    // The run record outlives a single training, so an old progress or error text would otherwise
    // show up in the next session.
    manager->trainingWrapper.run->progress.store (0.7);
    manager->trainingWrapper.run->setErrorText ("failed");
    entries.clear();

    manager->reset();
    EXPECT_EQ (manager->sessionKind, 0);
    EXPECT_TRUE (manager->recordings.empty());
    EXPECT_TRUE (manager->tracingProgram.getName().isEmpty());
    EXPECT_EQ (manager->tracingProgram.getMetadataMap().size(), 23) << "the trace store's default trace";
    EXPECT_TRUE (manager->folderName.isEmpty());
    EXPECT_TRUE (manager->wizardText.isEmpty());
    EXPECT_TRUE (manager->wizardNote.isEmpty());
    EXPECT_TRUE (manager->modelData.is_object() && manager->modelData.empty());
    EXPECT_EQ (manager->trainingBackend, GlobalTrainingWrapper::GPU);
    EXPECT_EQ (manager->stoppingMode, 0);
    EXPECT_EQ (manager->trainingSampleRate, 48000);
    EXPECT_EQ (manager->configurationIndex, 2);
    EXPECT_FALSE (manager->recordingsValid);
    EXPECT_TRUE (manager->wizardFlag);
    EXPECT_EQ (manager->state.load(), Idle);
    EXPECT_EQ (manager->progress.load(), 0.0);
    EXPECT_EQ (manager->batchProgress.load(), 0.0);
    EXPECT_EQ (manager->trainingWrapper.run->progress.load(), 0.0);
    EXPECT_EQ (manager->trainingWrapper.run->errorText(), "");
    EXPECT_EQ (entries.size(), 22u) << "and reports the session";
    // This list was not cleared in the test, so 15 also means that no parameter was sent before
    // the reset.
    EXPECT_EQ (parameters.size(), 15u);
}

TEST_F (TracingSession, RecordingsAreCheckedOnce)
{
    constexpr uint32_t rate = 8000;
    // 12 * 8000 = 96000 samples, twelve seconds. The short recording below has 8000, one second,
    // and fails on its length.
    const std::vector<float> reference = corvane::test::trainingTestSignal (12 * rate, rate, 5);
    corvane::test::writeFloatWave (home.path() / "reference.wav", reference, rate);
    corvane::test::writeFloatWave (home.path() / "good.wav", corvane::test::trainingTestDevice (reference, rate), rate);
    corvane::test::writeFloatWave (home.path() / "short.wav", std::vector<float> (rate, 0.1f), rate);
    manager->trainingSampleRate = int (rate);
    manager->referenceFilePath = pathOf ("reference.wav");
    addRecording ("good.wav");
    addRecording ("short.wav");
    addRecording ("missing.wav");
    // The same good file a second time, but with a message already set. The message alone marks an
    // entry as checked, so it is skipped and stays invalid.
    addRecording ("good.wav");
    manager->recordings.back().checkMessage = String ("checked before");

    manager->validateRecordings();
    const auto& r = manager->recordings;
    EXPECT_TRUE (r[0].isValid);
    EXPECT_NE (textOf (r[0].checkMessage).find ("dB of headroom"), std::string::npos) << textOf (r[0].checkMessage);
    EXPECT_GT (r[0].headroomDb, 0.0);
    EXPECT_FALSE (r[1].isValid);
    EXPECT_NE (textOf (r[1].checkMessage).find ("different lengths"), std::string::npos) << textOf (r[1].checkMessage);
    EXPECT_FALSE (r[2].isValid) << "a missing file is skipped";
    EXPECT_TRUE (r[2].checkMessage.isEmpty());
    EXPECT_FALSE (r[3].isValid) << "an entry with a message is not checked again";
    EXPECT_EQ (textOf (r[3].checkMessage), "checked before");
    // One entry that is not valid is enough to turn the verdict for the whole list.
    EXPECT_FALSE (manager->recordingsValid);

    // Leaves the one good recording. It is not checked again because it has its message, but the
    // verdict is worked out anew.
    manager->recordings.erase (manager->recordings.begin() + 1, manager->recordings.end());
    manager->validateRecordings();
    EXPECT_TRUE (manager->recordingsValid);

    // Without the reference nothing is checked and the verdict stays.
    addRecording ("good.wav");
    // A missing reference ends the check before it starts: the new entry gets no message, and the
    // verdict of the previous call remains although the list has grown.
    manager->referenceFilePath = pathOf ("no reference.wav");
    manager->validateRecordings();
    EXPECT_TRUE (manager->recordings.back().checkMessage.isEmpty());
    EXPECT_TRUE (manager->recordingsValid);
}

TEST_F (TracingSession, TheTraceTypeDecidesWhichGearDescriptionsStay)
{
    struct Case
    {
        const char* traceType;
        const char* kept; // A amplifier, C cabinet, M microphone, S stomp
    };
    // A merged type keeps the same descriptions as its plain form. Types are compared with their
    // letter case, so "amp", like an empty type, is unknown, and for those nothing is cleared.
    const Case cases[] = {
        { "Amp", "A" },
        { "Merged Amp", "A" },
        { "Amp + Cab", "ACM" },
        { "Merged Amp + Cab", "ACM" },
        { "Stomp", "S" },
        { "Stomp + Amp", "AS" },
        { "Merged Stomp + Amp", "AS" },
        { "Stomp + Amp + Cab", "ACMS" },
        { "Merged Stomp + Amp + Cab", "ACMS" },
        { "amp", "ACMS" },
        { "", "ACMS" },
    };
    manager->reset();
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.traceType);
        Norvex::Program& program = manager->tracingProgram;
        program.setMetadata (String ("TraceType"), Variant (String (c.traceType)));
        // The descriptions are filled in again for each row, because the row before may have
        // cleared some of them.
        std::string kept;
        for (const char* key : { "Amplifier", "Cabinet", "Microphone", "Stomp" })
            program.setMetadata (String (key), Variant (String ("described")));
        manager->applyTraceTypeToProgram();
        // The letters are collected in the order of the keys, so the expected texts have to list
        // them as A, C, M, S.
        for (const char* key : { "Amplifier", "Cabinet", "Microphone", "Stomp" })
            if (entryOf (program, key) == "described")
                kept += key[0];
            else
                EXPECT_EQ (entryOf (program, key), "") << key;
        EXPECT_EQ (kept, c.kept);
    }
}

TEST (TraceTypeCategories, MatchTheGearTheTypeIncludes)
{
    struct Case
    {
        const char* category;
        const char* traceType;
        bool matches;
    };
    // An unknown type matches no gear here, although applyTraceTypeToProgram keeps every
    // description for it. An unknown category matches nothing, and letter case counts for both
    // names.
    const Case cases[] = {
        { "Cabinet", "Stomp + Amp", false },
        { "Amplifier", "Merged Stomp + Amp", true },
        { "Amplifier", "Stomp", false },
        { "Microphone", "Merged Amp + Cab", true },
        { "Microphone", "Amp", false },
        { "Stomp", "Stomp + Amp + Cab", true },
        { "Stomp", "Merged Amp", false },
        { "Amplifier", "amp", false },
        { "Gear", "Amp", false },
        { "amplifier", "Amp", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ (NeuralTraceTracingManager::traceTypeMatchesCategory (String (c.category), String (c.traceType)),
                   c.matches)
            << c.category << " / " << c.traceType;
}

TEST (TraceSavingText, Base64IsZeroTerminatedAndPaddedToWholeGroups)
{
    struct Case
    {
        const char* bytes;
        const char* text;
    };
    // Each started group of three bytes becomes four characters: "M" fills two and is padded with
    // two equals signs, and the five bytes of "Many!" give eight characters.
    for (const Case& c : { Case { "M", "TQ==" }, Case { "Ma", "TWE=" }, Case { "Man", "TWFu" }, Case { "", "" },
                           Case { "Many!", "TWFueSE=" } })
    {
        const auto encoded = NeuralTraceTracingManager::base64Encode (c.bytes, std::strlen (c.bytes));
        // Even an empty input yields a buffer, which holds just the closing zero. The length does
        // not count that zero.
        ASSERT_NE (encoded.text, nullptr);
        EXPECT_EQ (encoded.length, std::strlen (c.text));
        EXPECT_STREQ (encoded.text.get(), c.text);
    }
}

TEST (TraceSavingText, ChecksumsAreTheFilesMd5)
{
    const corvane::test::TempHome home;
    const juce::File root (juce::String (home.path().string()));
    root.getChildFile ("abc.wav").replaceWithText ("abc");
    struct Case
    {
        juce::File file;
        const char* md5;
    };
    // The second value is the MD5 of no data. A missing file and a folder both give it, so a
    // caller cannot tell them from an empty file by the checksum.
    for (const Case& c : { Case { root.getChildFile ("abc.wav"), "900150983cd24fb0d6963f7d28e17f72" },
                           Case { root.getChildFile ("missing.wav"), "d41d8cd98f00b204e9800998ecf8427e" },
                           Case { root, "d41d8cd98f00b204e9800998ecf8427e" } })
        EXPECT_EQ (NeuralTraceTracingManager::fileChecksum (c.file), c.md5) << c.file.getFileName();
}

TEST_F (TracingSession, ASavedTraceReadsBackWithItsModelAndSources)
{
    // The two sources have different known contents, "abc" and nothing, so swapped checksums would
    // be noticed.
    folder ("reference.wav").replaceWithText ("abc");
    folder ("Bright Amp.wav").replaceWithText ("");
    manager->reset();
    manager->referenceFilePath = pathOf ("reference.wav");
    addRecording ("Bright Amp.wav", "Amp + Cab");
    manager->recordings[0].headroomDb = 6.5;
    manager->tracingProgram.setName (String ("Bright"));
    manager->tracingProgram.setMetadata (String ("TraceType"), Variant (String ("Amp + Cab")));
    manager->tracingProgram.setMetadata (String ("Stomp"), Variant (String ("a fuzz")));
    manager->tracingProgram.setMetadata (String ("Cabinet"), Variant (String ("4x12")));
    manager->setModelData (smallTrace());
    // The bank exists in small letters while the session asks for "My Traces". The save has to
    // reuse it, so the number of banks must not grow.
    ASSERT_TRUE (traces.createBank (String ("my traces"), 0).wasOk());
    const int banks = traces.getBanks().getNumBanks();
    manager->folderName = String ("My Traces");

    EXPECT_EQ (textOf (manager->saveTrace (0, 3)), "");
    EXPECT_EQ (traces.getBanks().getNumBanks(), banks) << "the folder is found ignoring case";
    // "Default" is the program that createBank puts into a new bank.
    EXPECT_EQ (traceNamesIn ("my traces"), (std::vector<std::string> { "Bright", "Default" }));

    const auto full = readBack ("my traces", "Bright");
    ASSERT_TRUE (full.has_value());
    // The model is stored as Base64 text of its JSON, so it is decoded and parsed before the
    // comparison, which then ignores formatting.
    const auto model = Norvex::base64Decode (embedded (*full, "TraceData"));
    ASSERT_TRUE (model.has_value());
    EXPECT_EQ (nlohmann::json::parse (model->begin(), model->end()), smallTrace());
    EXPECT_EQ (embedded (*full, "UnprocessedTracerAudioFileChecksum"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ (embedded (*full, "ProcessedTracerAudioFileChecksum"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ (embedded (*full, "ProcessedTracerAudioFilePath"), textOf (pathOf ("Bright Amp.wav")));
    // The headroom is written as text with six decimals, so 6.5 becomes "6.500000".
    EXPECT_EQ (embedded (*full, "ProcessedTracerAudioFileHeadroomDb"), "6.500000");
    EXPECT_EQ (embedded (*full, "Cabinet"), "4x12");
    EXPECT_EQ (embedded (*full, "Stomp"), "") << "an amplifier and cabinet trace has no pedal";
    EXPECT_EQ (embedded (*full, "PluginSavedWith"), "Tolvaris Corvane");

    // The name is taken now: the store's error comes back, the entries written stay.
    manager->recordings[0].headroomDb = -1.25;
    EXPECT_NE (textOf (manager->saveTrace (0, 3)).find ("already exists"), std::string::npos);
    EXPECT_EQ (entryOf (manager->tracingProgram, "ProcessedTracerAudioFileHeadroomDb"), "-1.250000");
}

TEST_F (TracingSession, SavingNeedsAFolderNameAndAnEntry)
{
    folder ("processed.wav").replaceWithText ("audio");
    manager->reset();
    addRecording ("processed.wav");
    manager->tracingProgram.setName (String ("Trace"));
    const int banks = traces.getBanks().getNumBanks();
    // The folder name is checked before anything is written; after a reset it is empty.
    EXPECT_EQ (textOf (manager->saveTrace (0, 3)), "Folder name cannot be empty");
    EXPECT_EQ (traces.getBanks().getNumBanks(), banks);
    EXPECT_EQ (entryOf (manager->tracingProgram, "ProcessedTracerAudioFilePath"), "") << "nothing else changes";

    manager->folderName = String ("Folder");
    // With the folder name set, the index is what fails: 1 is one past the single entry and -1
    // lies before it.
    EXPECT_EQ (textOf (manager->saveTrace (1, 3)), "Please load a processed audio file");
    EXPECT_EQ (textOf (manager->saveTrace (-1, 3)), "Please load a processed audio file");
}

//==============================================================================
TEST_F (TracingSession, ABatchTracesEveryRecordingAndReportsTheFailures)
{
    writeBatchRecordings ({ "First.wav", "Second.wav", "Third.wav" });
    manager->reset();
    manager->sessionKind = 1;
    addRecording ("First.wav", "Amp + Cab");
    addRecording ("Second.wav", "Amp");
    addRecording ("Third.wav", "Merged Amp");
    manager->setClock ([] { return batchStart; });
    // The second recording fails in the middle of the batch, so the third shows that the work goes
    // on after a failure.
    finishRun = [] (GlobalTrainingWrapper::TrainingRun& run, const Request& request)
    {
        const bool fails = request.processedPath.find ("Second") != std::string::npos;
        run.setModelJson (fails ? nlohmann::json() : smallTrace());
        // A successful run leaves a text too. "done" must not end up as the recording's error,
        // which is why success is decided by the flag.
        run.setErrorText (fails ? "Training failed: the loss is not finite" : "done");
        run.progress.store (1.0);
        run.succeeded.store (! fails);
        run.running.store (false);
        return juce::String();
    };

    ASSERT_EQ (textOf (manager->startBatchTracing (this)), "");
    EXPECT_EQ (textOf (manager->folderName), batchFolder);
    EXPECT_EQ (manager->batchListener, this);
    // Saving happens on the message thread, which is this one. Waiting without running messages
    // would leave the batch stuck at its first save.
    ASSERT_TRUE (runMessagesUntil ([&] { return ! manager->isThreadRunning(); }));

    EXPECT_EQ (manager->state.load(), FinishedWithErrors);
    // The index ends one past the last recording, that is at their number.
    EXPECT_EQ (manager->currentIndex.load(), 3);
    // The reset above set this to 0; the batch itself changes it to 1, the mode with the longer
    // scenario.
    EXPECT_EQ (manager->stoppingMode, 1);
    ASSERT_EQ (requests.size(), 3u);
    for (const Request& request : requests)
        EXPECT_EQ (request.stoppingScenario, "ESC_SCENARIO_ALWAYS_170");
    EXPECT_EQ (manager->progress.load(), 1.0);
    EXPECT_EQ (manager->batchProgress.load(), 1.0);
    EXPECT_EQ (textOf (manager->recordings[0].errorText), "");
    EXPECT_EQ (textOf (manager->recordings[1].errorText), "Training failed: the loss is not finite");
    EXPECT_EQ (textOf (manager->recordings[2].errorText), "");
    // Each trace takes its name from its recording's file, without the extension. The failed one
    // leaves no program behind.
    EXPECT_EQ (traceNamesIn (batchFolder), (std::vector<std::string> { "Default", "First", "Third" }));

    const auto first = readBack (batchFolder, "First");
    const auto third = readBack (batchFolder, "Third");
    ASSERT_TRUE (first.has_value() && third.has_value());
    EXPECT_EQ (embedded (*first, "TraceType"), "Amp + Cab");
    EXPECT_EQ (embedded (*third, "TraceType"), "Merged Amp");
    EXPECT_EQ (embedded (*third, "ProcessedTracerAudioFilePath"), textOf (pathOf ("Third.wav")));
    EXPECT_GT (embedded (*first, compensationKey).size(), 1000u);
    // A merged type leaves the matching player at its own type, an amplifier with its cabinet: the
    // same response as the first recording's.
    EXPECT_EQ (embedded (*third, compensationKey), embedded (*first, compensationKey));

    const juce::File report = folder ("Traces").getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (report.loadFileAsData (bytes));
    // The report has one line per failed recording, with the full path, a colon and the error,
    // closed by a carriage return and a line feed.
    EXPECT_EQ (bytes.toString().toStdString(),
               textOf (pathOf ("Second.wav")) + ": Training failed: the loss is not finite\r\n");
}

TEST_F (TracingSession, ABatchFolderIsMadeOncePerSecond)
{
    manager->reset();
    manager->setClock ([] { return batchStart; });
    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    ASSERT_TRUE (runMessagesUntil ([&] { return ! manager->isThreadRunning(); }));
    EXPECT_EQ (manager->state.load(), Finished) << "an empty batch has nothing to fail";
    EXPECT_FALSE (folder ("Traces").getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt").exists());

    // The finished state stays until someone clears it. Set to Idle here, it shows below that the
    // refused start did not change it.
    manager->state.store (Idle);
    // 123 + 800 = 923 milliseconds is still within the same second, so the folder gets the same
    // name and the store refuses it.
    manager->setClock ([] { return batchStart + juce::RelativeTime::milliseconds (800); });
    const std::string error = textOf (manager->startBatchTracing (nullptr));
    EXPECT_NE (error.find ("A folder named"), std::string::npos) << error;
    EXPECT_NE (error.find (batchFolder), std::string::npos) << error;
    EXPECT_FALSE (manager->isThreadRunning());
    EXPECT_EQ (manager->state.load(), Idle) << "no thread was started";
}

TEST_F (TracingSession, ACancelledBatchKeepsItsTracesAndWritesNoReport)
{
    writeBatchRecordings ({ "One.wav", "Two.wav", "Three.wav" });
    manager->reset();
    addRecording ("One.wav", "Amp");
    addRecording ("Two.wav", "Amp + Cab");
    addRecording ("Three.wav", "Stomp");
    // An old error text in the list must not lead to a report when the batch is cancelled.
    manager->recordings[2].errorText = String ("an earlier error");
    manager->setClock ([] { return batchStart; });
    // A copy, since finishRun itself is replaced on the next line and the new function still needs
    // the default for the first two recordings.
    const auto defaultFinish = finishRun;
    finishRun = [defaultFinish] (GlobalTrainingWrapper::TrainingRun& run, const Request& request)
    {
        if (request.processedPath.find ("Three") == std::string::npos)
            return defaultFinish (run, request);
        // The third training stays at half its progress and does not end by itself, which holds
        // the batch at a known point.
        run.progress.store (0.5);
        run.running.store (true);
        return juce::String();
    };

    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    auto& record = *manager->trainingWrapper.run;
    // The index alone is not enough: the progress has to have left the 1.0 of a finished
    // recording.
    ASSERT_TRUE (
        runMessagesUntil ([&] { return manager->currentIndex.load() == 2 && manager->progress.load() < 0.9; }));
    // The run's 0.5 counts as 0.5 * 0.99 = 0.495 of the recording. With two of three recordings
    // done, the batch stands at (2 + 0.495) / 3, about 0.832.
    EXPECT_NEAR (manager->progress.load(), 0.495, 1e-12);
    EXPECT_NEAR (manager->batchProgress.load(), 0.495 / 3 + 2.0 / 3, 1e-12);
    // The pages' cancel: the state, then the run.
    manager->state.store (CancelRequested);
    record.cancel();
    ASSERT_TRUE (runMessagesUntil ([&] { return ! manager->isThreadRunning(); }));

    EXPECT_EQ (manager->state.load(), Idle);
    EXPECT_FALSE (folder ("Traces").getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt").exists());
    EXPECT_EQ (traceNamesIn (batchFolder), (std::vector<std::string> { "Default", "One", "Two" }));
    const auto one = readBack (batchFolder, "One");
    const auto two = readBack (batchFolder, "Two");
    ASSERT_TRUE (one.has_value() && two.has_value());
    // Both recordings hold the same audio, so only the types "Amp" and "Amp + Cab" can make the
    // two responses differ.
    EXPECT_NE (embedded (*one, compensationKey), embedded (*two, compensationKey))
        << "each recording's own type reaches the matching player";
}

TEST_F (TracingSession, SettingTheCancelStateAloneStopsTheTraining)
{
    writeBatchRecordings ({ "Endless.wav", "Never.wav" });
    manager->reset();
    addRecording ("Endless.wav");
    addRecording ("Never.wav");
    manager->setClock ([] { return batchStart; });
    // This run has no end of its own. Since the test sets just the state and leaves the run alone,
    // the batch thread has to notice the request and stop the training itself.
    finishRun = [] (GlobalTrainingWrapper::TrainingRun& run, const Request&)
    {
        run.progress.store (0.25);
        run.running.store (true);
        return juce::String();
    };
    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    auto& record = *manager->trainingWrapper.run;
    // Waits until the training has begun, so that the cancel meets a running one and not a batch
    // still on its way there.
    ASSERT_TRUE (runMessagesUntil ([&] { return record.running.load(); }));
    manager->state.store (CancelRequested);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! manager->isThreadRunning(); }));

    EXPECT_EQ (manager->state.load(), Idle);
    EXPECT_FALSE (record.running.load());
    EXPECT_EQ (record.progress.load(), 0.0) << "the run record is cleared";
    EXPECT_EQ (requests.size(), 1u) << "no further training starts";
    // The batch folder is made at the start and stays after the cancel, with nothing but its first
    // program.
    EXPECT_EQ (traceNamesIn (batchFolder), (std::vector<std::string> { "Default" }));
}

// Stopping a batch that waits for its training ends its thread and keeps the manager; with no batch
// running it returns at once.
TEST_F (TracingSession, StoppingABatchEndsItsThread)
{
    writeBatchRecordings ({ "Endless.wav" });
    manager->reset();
    addRecording ("Endless.wav");
    manager->setClock ([] { return batchStart; });
    finishRun = [] (GlobalTrainingWrapper::TrainingRun& run, const Request&)
    {
        run.running.store (true);
        return juce::String();
    };
    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    ASSERT_TRUE (runMessagesUntil ([&] { return manager->trainingWrapper.run->running.load(); }));
    // Called while the batch thread waits for a training that would not end by itself. The call
    // comes back after the thread has ended, and no messages are run in between.
    manager->stopBatchTracing();
    EXPECT_FALSE (manager->isThreadRunning());
    manager->stopBatchTracing();
    EXPECT_FALSE (manager->isThreadRunning());
}

TEST_F (TracingSession, ClosingDuringABatchEndsItsThreadAndTraining)
{
    writeBatchRecordings ({ "Endless.wav", "Saved.wav" });
    manager->reset();
    addRecording ("Endless.wav");
    manager->setClock ([] { return batchStart; });
    // Kept for the second half, which needs a training that ends.
    const auto defaultFinish = finishRun;
    finishRun = [] (GlobalTrainingWrapper::TrainingRun& run, const Request&)
    {
        run.running.store (true);
        return juce::String();
    };
    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    ASSERT_TRUE (runMessagesUntil ([&] { return manager->trainingWrapper.run->running.load(); }));
    const auto closing = std::chrono::steady_clock::now();
    manager.reset();
    // The training would run on without end, so a short closing time shows that the wait was
    // broken off. The limit leaves room for a slow machine.
    EXPECT_LT (std::chrono::steady_clock::now() - closing, std::chrono::seconds (5)) << "a waiting batch ends at once";

    // A batch waiting for its save on the message thread, which is busy closing the manager, gives up.
    finishRun = defaultFinish;
    // The new manager works over the same trace store, which still has the first batch's bank.
    manager = makeManager();
    manager->reset();
    addRecording ("Saved.wav");
    // One second later, because the folder of the first batch already has the name for 09-07-05.
    // This one is called 09-07-06.
    manager->setClock ([] { return batchStart + juce::RelativeTime::seconds (1.0); });
    ASSERT_EQ (textOf (manager->startBatchTracing (nullptr)), "");
    // This wait runs no messages, unlike runMessagesUntil, so the save stays in the queue and
    // cannot be carried out before the manager closes.
    corvane::test::waitUntil ([&] { return manager->progress.load() >= 1.0; }, std::chrono::seconds (60));
    ASSERT_EQ (manager->progress.load(), 1.0);
    // Gives the batch thread time to get from its last progress to the wait for the save.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    // Closing joins a thread that waits for a save on this very thread. If that wait could not be
    // given up, neither side would go on.
    manager.reset();
    // Runs whatever is still queued. The withdrawn save must do nothing now, which the missing
    // file confirms.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (
        folder ("Traces").getChildFile ("Batch 25-12-01_09-07-06").getChildFile ("Saved.tolvaristrc").exists());
}
