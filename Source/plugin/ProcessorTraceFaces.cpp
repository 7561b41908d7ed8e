/*
 * Answers the calls of three view interfaces by reading, writing or calling the managers behind
 * them, and keeps no state of its own. Several session accessors hand out references to the
 * manager's own fields, so a view that assigns through one changes the session at once, with no
 * setter or callback in between. Other calls return values built on the spot, such as the training
 * status and the cabinet names. Enums cross the interface as plain integers, which spares the
 * views the managers' headers.
 */
#include "plugin/ProcessorTraceFaces.h"

#include "services/traces/NeuralTraceCabinetManager.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"

int32_t ProcessorTraceLibrary::getRegistrationState() const
{
    return static_cast<int32_t> (traces.getRegistrationState());
}

juce::StringArray ProcessorTraceLibrary::getFolderNamesExceptDefault() const
{
    return traces.getFolderNamesExceptDefault();
}

const Norvex::Program& ProcessorTraceLibrary::getFullProgramTemplate() const
{
    // This is the manager's own object and not a copy: a later change to the template shows
    // through a reference a view has kept.
    return traces.fullProgramTemplate;
}

const Norvex::Program& ProcessorTraceLibrary::getDefaultTraceProgram() const
{
    return traces.defaultTraceProgram;
}

int32_t& ProcessorTracingSession::sessionKind()
{
    return session.sessionKind;
}

std::vector<TracingRecordingEntry>& ProcessorTracingSession::recordings()
{
    // The vector itself is handed out, so views add and remove entries in place; a reference to
    // one entry does not survive a reallocation of the vector.
    return session.recordings;
}

Norvex::Program& ProcessorTracingSession::tracingProgram()
{
    return session.tracingProgram;
}

Norvex::String& ProcessorTracingSession::folderName()
{
    return session.folderName;
}

Norvex::String& ProcessorTracingSession::wizardText()
{
    return session.wizardText;
}

bool& ProcessorTracingSession::wizardFlag()
{
    return session.wizardFlag;
}

int32_t& ProcessorTracingSession::stoppingMode()
{
    return session.stoppingMode;
}

int ProcessorTracingSession::getTrainingBackend() const
{
    return static_cast<int> (session.trainingBackend);
}

void ProcessorTracingSession::setTrainingBackend (int backend)
{
    // The cast does no range check, so the number has to be one that getTrainingBackend could
    // return.
    session.trainingBackend = static_cast<GlobalTrainingWrapper::TrainingBackend> (backend);
}

bool ProcessorTracingSession::recordingsValid() const
{
    return session.recordingsValid;
}

const nlohmann::json& ProcessorTracingSession::modelData() const
{
    return session.modelData;
}

void ProcessorTracingSession::setModelData (nlohmann::json model)
{
    session.setModelData (std::move (model));
}

void ProcessorTracingSession::validateRecordings()
{
    session.validateRecordings();
}

void ProcessorTracingSession::applyTraceTypeToProgram()
{
    session.applyTraceTypeToProgram();
}

bool ProcessorTracingSession::traceTypeMatchesCategory (const Norvex::String& category,
                                                        const Norvex::String& traceType) const
{
    // A static function of the manager: the answer rests on the two texts and not on this
    // session's state.
    return NeuralTraceTracingManager::traceTypeMatchesCategory (category, traceType);
}

void ProcessorTracingSession::reportParameter (int index, float value)
{
    // The callback may be unset; the report is then dropped silently.
    if (session.onParameterChanged)
        session.onParameterChanged (index, value);
}

void ProcessorTracingSession::reportMetadata (const Norvex::String& key, const Norvex::Variant& value)
{
    if (session.onMetadataChanged)
        session.onMetadataChanged (key, value);
}

void ProcessorTracingSession::sendAllSettings()
{
    session.sendAllSettings();
}

void ProcessorTracingSession::reset()
{
    session.reset();
}

Norvex::String ProcessorTracingSession::startLocalTracing (int index)
{
    return session.startLocalTracing (index);
}

TracingSession::TrainingRunStatus ProcessorTracingSession::getTrainingRun() const
{
    const auto& run = *session.trainingWrapper.run;
    // The fields are filled by position, so their order must match TrainingRunStatus. Each flag is
    // loaded separately, left to right: a run that ends between two loads can show running and
    // succeeded both true in one status.
    return { run.running.load(),  run.cancelling.load(), run.succeeded.load(),
             run.progress.load(), run.errorText(),       run.backendNote() };
}

nlohmann::json ProcessorTracingSession::getTrainedModel() const
{
    return session.trainingWrapper.run->modelJson();
}

bool ProcessorTracingSession::requestTrainingStop()
{
    return session.trainingWrapper.requestStop();
}

Norvex::String ProcessorTracingSession::saveTrace (int index, int notifyMode)
{
    return session.saveTrace (index, notifyMode);
}

Norvex::String ProcessorTracingSession::startBatchTracing (void* listener)
{
    return session.startBatchTracing (listener);
}

std::atomic<int32_t>& ProcessorTracingSession::state()
{
    return session.state;
}

const std::atomic<int32_t>& ProcessorTracingSession::currentIndex() const
{
    return session.currentIndex;
}

const std::atomic<double>& ProcessorTracingSession::progress() const
{
    return session.progress;
}

const std::atomic<double>& ProcessorTracingSession::batchProgress() const
{
    return session.batchProgress;
}

bool ProcessorTracingSession::isBatchThreadRunning() const
{
    // Asks the session's own thread, a different source from the running flag in getTrainingRun.
    return session.isThreadRunning();
}

juce::StringArray ProcessorTraceCabinets::getCabinetNames() const
{
    juce::StringArray names;
    // One name per entry, in the manager's order and with duplicates kept, so position 2 in the
    // list is the entry at position 2; no entries give an empty list.
    for (const auto& entry : cabinets.getEntries())
        names.add (entry.name);
    return names;
}
