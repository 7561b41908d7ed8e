#pragma once

#include "common/TraceSessionRecords.h"
#include "framework/core/CriticalSection.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/program/Program.h"
#include "services/traces/GlobalTrainingWrapper.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NeuralTraceManager;

// The model behind the tracer pages: one tracing session (the reference recording, the processed
// recordings, the training settings, the trace being built and its trained model) that survives the
// editor. It starts training runs, checks recordings, saves traces through the trace manager and
// traces a whole list of recordings into a new folder on its own thread. Every change of the trace's
// parameters and entries goes out through the two callbacks, so the tracer chain plays what the pages
// show; they are called on whichever thread makes the change.
//
// The manager takes no lock of its own: the pages leave the session alone while a batch runs.
class NeuralTraceTracingManager : public juce::Thread
{
public:
    // The recordings and the folder the manager reads and writes besides the trace store.
    struct TracerFiles
    {
        juce::File toneFile;       // the test signal, the reference of every recording
        juce::File tracesFolder;   // the root of the trace folders (batch error reports go there)
        juce::File whiteNoiseFile; // the matching's excitation

        // The plug-in's own: the tone and the white noise of its properties and its traces folder.
        static TracerFiles ofPlugin();
    };

    // What a training run is started with; the default starter hands it to `trainingWrapper`.
    struct TrainingRequest
    {
        std::string referencePath;
        std::string processedPath;
        int sampleRate = 0;
        std::string configurationName;
        GlobalTrainingWrapper::TrainingBackend backend = GlobalTrainingWrapper::GPU;
        std::string stoppingScenario;
    };
    using TrainingStarter = std::function<juce::String (const TrainingRequest&)>;
    using Clock = std::function<juce::Time()>;

    // A base64 text in its own zero-terminated buffer.
    struct EncodedText
    {
        std::unique_ptr<char[]> text;
        size_t length = 0;
    };

    explicit NeuralTraceTracingManager (TracerFiles files);
    ~NeuralTraceTracingManager() override;

    // Starts training the recording at `index` against `referenceFilePath`; empty when the run has
    // started, else why not. Does not wait for the run.
    Norvex::String startLocalTracing (int index);
    // Replaces the trained model and reports it; a new model drops the compensation found earlier.
    void setModelData (nlohmann::json model);
    // Checks the entries not checked yet (none while the reference is missing) and updates
    // `recordingsValid`. Replaces the run's trainer: never while a training runs.
    void validateRecordings();
    // Stores the trace built for the entry at `index` in the folder `folderName` (made when missing);
    // empty on success, else the trace store's error.
    Norvex::String saveTrace (int index, int notifyMode);
    // Empties the gear descriptions that the program's trace type does not include.
    void applyTraceTypeToProgram();
    // Makes the batch folder ("Batch " and the local start time) and starts the batch thread; empty
    // on success, else the folder error (no thread is started then).
    Norvex::String startBatchTracing (void* listener);
    // Asks a running batch to end and waits for its thread: the thread stops waiting for its training
    // or for a save on the message thread, so this may run there. Returns at once when none runs.
    void stopBatchTracing();
    // Ends the session: every member back to its starting value, then sendAllSettings.
    void reset();
    // Reports every parameter and the trace entries of `tracingProgram` to the callbacks.
    void sendAllSettings();

    // The gear descriptions ("Amplifier", "Cabinet", "Microphone", "Stomp") a trace type includes.
    static bool traceTypeMatchesCategory (const Norvex::String& category, const Norvex::String& traceType);
    // Standard base64 of the bytes, zero-terminated (four characters per started group of three).
    static EncodedText base64Encode (const void* data, size_t length);
    // Lower-case hexadecimal MD5 of a file's bytes; a missing or unreadable file counts as empty.
    static juce::String fileChecksum (const juce::File& file);

    // Replaces how runs are started and what time it is (for a host without a trainer, and tests).
    void setTrainingStarter (TrainingStarter starter);
    void setClock (Clock newClock);

    const TracerFiles& getTracerFiles() const noexcept { return tracerFiles; }

    int32_t sessionKind = 0; // 0 one recording, 1 a batch
    std::vector<TracingRecordingEntry> recordings;
    Norvex::Program tracingProgram;
    Norvex::String folderName;
    Norvex::String wizardText;
    nlohmann::json modelData;
    std::function<void (int index, float value)> onParameterChanged;
    std::function<void (const Norvex::String& key, const Norvex::Variant& value)> onMetadataChanged;
    GlobalTrainingWrapper trainingWrapper;
    GlobalTrainingWrapper::TrainingBackend trainingBackend = GlobalTrainingWrapper::GPU;
    int32_t stoppingMode = 0; // 1 the long stopping scenario, anything else the short one
    Norvex::String referenceFilePath;
    int32_t trainingSampleRate = 48000;
    int32_t configurationIndex = 2;
    bool recordingsValid = false;
    Norvex::String wizardNote;
    Norvex::CriticalSection* processorLock = nullptr;
    bool wizardFlag = true;
    // Written by the batch thread, read by the pages' timers. Setting CancelRequested is enough to cancel a
    // batch: its thread stops the training it started within a second (the pages need not destroy the trainer
    // the thread may be setting up).
    std::atomic<int32_t> state { Idle };
    std::atomic<int32_t> currentIndex { 0 };
    // Written by the batch thread; the pages copy them into the figures their progress bars show.
    std::atomic<double> progress { 0.0 };
    std::atomic<double> batchProgress { 0.0 };
    void* batchListener = nullptr;
    NeuralTraceManager* traceManager = nullptr;

    // The batch thread's body: traces every recording present when it starts (see startBatchTracing).
    void run() override;

private:
    bool isTraceableRecording (int index) const;
    // Sets an entry of `tracingProgram`, adding it when the program does not have it.
    void setProgramEntry (const juce::String& key, const Norvex::Variant& value);
    void reportEntry (const juce::String& key, const Norvex::Variant& value);
    // Index of the trace folder named `folderName` ignoring case, -1 when there is none.
    int findTraceFolder() const;
    // Waits for the current training; false when the thread was asked to exit meanwhile.
    bool waitForTraining (int count);
    void traceRecordingOfBatch (TracingRecordingEntry& entry, int count);
    void finishBatch();
    void writeErrorReport() const;

    TracerFiles tracerFiles;
    TrainingStarter trainingStarter;
    Clock clock;
};
