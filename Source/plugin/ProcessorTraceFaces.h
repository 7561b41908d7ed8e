/*
 * Declares three adapters that let the views work against abstract interfaces while the tracer's
 * managers do the work. Each adapter is bound to one manager at construction and keeps just that
 * reference, so it owns nothing and must not outlive the manager.
 */
#pragma once

#include "gui/host/TraceCabinetList.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"

// Forward declarations are enough for the reference members; the managers' full headers are needed
// only where the calls are implemented.
class NeuralTraceCabinetManager;
class NeuralTraceManager;
class NeuralTraceTracingManager;

// The window's faces of the tracer's managers: each holds the manager of the services that own it and
// passes the views' calls on unchanged. Message thread, like the views.

class ProcessorTraceLibrary : public TraceLibrary
{
public:
    explicit ProcessorTraceLibrary (NeuralTraceManager& tracesToShow) : traces (tracesToShow) {}

    int32_t getRegistrationState() const override;
    juce::StringArray getFolderNamesExceptDefault() const override;
    const Norvex::Program& getFullProgramTemplate() const override;
    const Norvex::Program& getDefaultTraceProgram() const override;

private:
    // A reference member cannot be bound to another manager later, and it leaves the class without
    // copy assignment.
    NeuralTraceManager& traces;
};

class ProcessorTracingSession : public TracingSession
{
public:
    explicit ProcessorTracingSession (NeuralTraceTracingManager& sessionToDrive) : session (sessionToDrive) {}

    // The accessors that return a non-const reference are not const, because the caller can change
    // the session through them.
    int32_t& sessionKind() override;
    std::vector<TracingRecordingEntry>& recordings() override;
    Norvex::Program& tracingProgram() override;
    Norvex::String& folderName() override;
    Norvex::String& wizardText() override;
    bool& wizardFlag() override;
    int32_t& stoppingMode() override;
    int getTrainingBackend() const override;
    void setTrainingBackend (int backend) override;
    bool recordingsValid() const override;
    const nlohmann::json& modelData() const override;
    void setModelData (nlohmann::json model) override;
    void validateRecordings() override;
    void applyTraceTypeToProgram() override;
    bool traceTypeMatchesCategory (const Norvex::String& category, const Norvex::String& traceType) const override;
    void reportParameter (int index, float value) override;
    void reportMetadata (const Norvex::String& key, const Norvex::Variant& value) override;
    void sendAllSettings() override;
    void reset() override;
    Norvex::String startLocalTracing (int index) override;
    // TrainingRunStatus is a snapshot by value: a view has to call again to see progress, whereas
    // the atomics returned further down can be kept and read again.
    TrainingRunStatus getTrainingRun() const override;
    nlohmann::json getTrainedModel() const override;
    bool requestTrainingStop() override;
    Norvex::String saveTrace (int index, int notifyMode) override;
    Norvex::String startBatchTracing (void* listener) override;
    // The one atomic that views may also write; the index and the two progress values are handed
    // out read-only.
    std::atomic<int32_t>& state() override;
    const std::atomic<int32_t>& currentIndex() const override;
    const std::atomic<double>& progress() const override;
    const std::atomic<double>& batchProgress() const override;
    bool isBatchThreadRunning() const override;

private:
    NeuralTraceTracingManager& session;
};

class ProcessorTraceCabinets : public TraceCabinetList
{
public:
    explicit ProcessorTraceCabinets (const NeuralTraceCabinetManager& cabinetsToList) : cabinets (cabinetsToList) {}

    juce::StringArray getCabinetNames() const override;

private:
    // Const, as this adapter only lists cabinets and cannot change the manager through it.
    const NeuralTraceCabinetManager& cabinets;
};
