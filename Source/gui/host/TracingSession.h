#pragma once

#include "common/TraceSessionRecords.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/program/Program.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The Neural Tracer's session as the tracer pages and the traces view drive it: the traced program,
// the recordings, the training settings, the current training run and the batch run. The session
// outlives the window. Message thread; the batch run's figures are written by its own thread.
class TracingSession
{
public:
    // What the pages show of the current training run, read at one moment.
    struct TrainingRunStatus
    {
        bool running = false;
        bool cancelling = false;
        bool succeeded = false;
        double progress = 0.0;
        std::string errorText;
        // What the run's set-up changed from the request (for example no GPU: the CPU trains).
        std::string backendNote;
    };

    virtual ~TracingSession() = default;

    // 0 one recording, 1 a batch.
    virtual int32_t& sessionKind() = 0;
    virtual std::vector<TracingRecordingEntry>& recordings() = 0;
    virtual Norvex::Program& tracingProgram() = 0;
    // The folder the trace (or the batch) is saved in, and the new folder's name as typed.
    virtual Norvex::String& folderName() = 0;
    virtual Norvex::String& wizardText() = 0;
    // Whether the traced program plays while the wizard is open.
    virtual bool& wizardFlag() = 0;
    // 1 the long stopping scenario, anything else the short one.
    virtual int32_t& stoppingMode() = 0;
    // The training back-end: 0 the CPU, 1 the GPU, 2 the GPU at low precision.
    virtual int getTrainingBackend() const = 0;
    virtual void setTrainingBackend (int backend) = 0;
    virtual bool recordingsValid() const = 0;

    // The trained model, and its replacement (which drops the compensation found earlier).
    virtual const nlohmann::json& modelData() const = 0;
    virtual void setModelData (nlohmann::json model) = 0;
    // Checks the recordings not checked yet and updates recordingsValid.
    virtual void validateRecordings() = 0;
    // Empties the gear descriptions that the program's trace type does not include.
    virtual void applyTraceTypeToProgram() = 0;
    // Whether a trace type includes the gear description ("Amplifier", "Cabinet", "Microphone", "Stomp").
    virtual bool traceTypeMatchesCategory (const Norvex::String& category, const Norvex::String& traceType) const = 0;
    // Hands a changed parameter or metadata entry of the traced program to the tracer chain.
    virtual void reportParameter (int index, float value) = 0;
    virtual void reportMetadata (const Norvex::String& key, const Norvex::Variant& value) = 0;
    // Every parameter and trace entry of the traced program to the tracer chain.
    virtual void sendAllSettings() = 0;
    // Ends the session: everything back to its starting value, then sendAllSettings.
    virtual void reset() = 0;

    // The single run: starts training the recording at `index` (empty when started, else why not),
    // its status and trained model, and a stop without waiting (false when no run goes on).
    virtual Norvex::String startLocalTracing (int index) = 0;
    virtual TrainingRunStatus getTrainingRun() const = 0;
    virtual nlohmann::json getTrainedModel() const = 0;
    virtual bool requestTrainingStop() = 0;
    // Stores the trace built for the recording at `index` in folderName; empty, else the error.
    virtual Norvex::String saveTrace (int index, int notifyMode) = 0;

    // The batch run: its start (empty, else the folder error), its state (a TracingState; setting
    // CancelRequested cancels it), the recording it traces and its progress figures.
    virtual Norvex::String startBatchTracing (void* listener) = 0;
    virtual std::atomic<int32_t>& state() = 0;
    virtual const std::atomic<int32_t>& currentIndex() const = 0;
    virtual const std::atomic<double>& progress() const = 0;
    virtual const std::atomic<double>& batchProgress() const = 0;
    virtual bool isBatchThreadRunning() const = 0;
};
