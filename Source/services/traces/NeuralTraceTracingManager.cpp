/*
 * Trains a model for a processed recording against a reference recording, and stores the result as
 * a trace program in a folder. A single training is started by startLocalTracing, which returns at
 * once. A batch repeats that step for one recording after another on the object's own thread,
 * polls the shared training record until the run ends, then matches the model with a player and
 * saves it. Cancelling goes through the atomic state, which the batch thread turns back to Idle,
 * while shutdown goes through the thread's exit flag. A recording that fails keeps its error text
 * and the batch moves on to the next.
 */
#include "services/traces/NeuralTraceTracingManager.h"

#include "common/PluginProperties.h"
#include "common/TraceVocabulary.h"
#include "framework/core/Base64.h"
#include "framework/juce_ext/JuceText.h"
#include "services/traces/NeuralTraceManager.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"
#include "zezida_voradi/training/RecordingCheck.h"
#include "zezida_voradi/training/TrainingArchitectures.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <utility>

using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

namespace
{
const char* const missingRecordingMessage = "Please load a processed audio file";
const char* const batchRunningMessage = "Tracing already in progress";
const char* const noTraceStoreMessage = "The trace folders are not available";

// Sizes the working program and also caps the parameters that sendAllSettings reports.
const int traceParameterCount = 15;
// Serves as both the value reset() restores and the fallback for an index out of range. The
// initial value of configurationIndex in the class is a separate 2, so change the two together.
const int standardConfigurationIndex = 2;

// A file for a stored path; a relative or empty path names no file.
juce::File fileAt (const Norvex::String& path)
{
    const juce::String text = toJuce (path);
    // juce::File expects an absolute path and asserts on a relative one in debug builds, hence the
    // test before construction.
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}

bool isRecordingFile (const Norvex::String& path)
{
    const juce::File file = fileAt (path);
    return file != juce::File() && file.existsAsFile();
}

// Compact JSON text; text that is not valid UTF-8 is replaced, so writing a model never throws.
std::string compactText (const nlohmann::json& model)
{
    return model.dump (-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "%f" without the process locale: six decimals and a '.'.
Norvex::String sixDecimals (double value)
{
    // The longest fixed form of a double is a sign, 309 digits, a point and six decimals, 317
    // characters in all, so 400 always suffice and the error code needs no test. to_chars writes
    // no terminator, so the length comes from the returned pointer. For example, -3.5 gives
    // "-3.500000".
    std::array<char, 400> text {};
    const auto written = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
    return Norvex::String (text.data(), static_cast<size_t> (written.ptr - text.data()));
}

// The entries reported by sendAllSettings, in their order: every trace key but the exchange identifier.
bool isReportedEntry (const juce::String* key)
{
    // Compares addresses, not text: this works as long as allKeys points at the TraceMetadata
    // objects themselves and not at copies of them.
    return key != &TraceMetadata::TraceQxId;
}

// The gear descriptions and the trace types that include each.
struct CategoryTypes
{
    // A row refers to the key and type strings without owning them, so these must outlive the
    // table.
    const juce::String& category;
    std::initializer_list<const juce::String*> types;
};

// Shared by the type test and by the clearing of descriptions, so a new trace type has to be added
// to the right rows here. For example, StompAmp stands in the Amplifier and Stomp rows, and so has
// neither a cabinet nor a microphone.
const std::array<CategoryTypes, 4>& categoryTable()
{
    static const std::array<CategoryTypes, 4> table { {
        { TraceMetadata::Amplifier,
          { &TraceTypes::Amp, &TraceTypes::AmpCab, &TraceTypes::StompAmp, &TraceTypes::StompAmpCab,
            &TraceTypes::MergedAmp, &TraceTypes::MergedAmpCab, &TraceTypes::MergedStompAmp,
            &TraceTypes::MergedStompAmpCab } },
        { TraceMetadata::Cabinet,
          { &TraceTypes::AmpCab, &TraceTypes::StompAmpCab, &TraceTypes::MergedAmpCab,
            &TraceTypes::MergedStompAmpCab } },
        { TraceMetadata::Microphone,
          { &TraceTypes::AmpCab, &TraceTypes::StompAmpCab, &TraceTypes::MergedAmpCab,
            &TraceTypes::MergedStompAmpCab } },
        { TraceMetadata::Stomp,
          { &TraceTypes::Stomp, &TraceTypes::StompAmp, &TraceTypes::StompAmpCab, &TraceTypes::MergedStompAmp,
            &TraceTypes::MergedStompAmpCab } },
    } };
    return table;
}

bool isKnownTraceType (const juce::String& traceType)
{
    return std::any_of (TraceTypes::all.begin(), TraceTypes::all.end(),
                        [&] (const juce::String* type) { return *type == traceType; });
}
} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// referenceFilePath is declared before tracerFiles, so it reads toneFile before `files` is moved
// from; swapping those declarations would leave it with a moved-from file.
NeuralTraceTracingManager::NeuralTraceTracingManager (TracerFiles files)
    : juce::Thread ("BatchTracingThread"),
      tracingProgram (Norvex::String (""), traceParameterCount, Norvex::String ("")),
      referenceFilePath (fromJuce (files.toneFile.getFullPathName())), tracerFiles (std::move (files))
{
}

NeuralTraceTracingManager::~NeuralTraceTracingManager()
{
    // A running batch ends before anything it uses goes: the thread stops waiting for its training or
    // for a save on the message thread (this destructor may run there), then its training is stopped.
    stopBatchTracing();
    // Comes after the join: a batch loop still alive would take the end of this run as one failed
    // recording and start the next training.
    trainingWrapper.run->cancel();
}

NeuralTraceTracingManager::TracerFiles NeuralTraceTracingManager::TracerFiles::ofPlugin()
{
    const auto juceFile = [] (const Norvex::File& file) { return juce::File (toJuce (file.getFullPathName())); };
    return { juceFile (getTracerToneFile()), juceFile (getTracerTracesFolder()), juceFile (getWhiteNoiseFile()) };
}

// Must not be called on the batch thread, which would wait for itself. This includes the two
// callbacks when a batch triggers them.
void NeuralTraceTracingManager::stopBatchTracing()
{
    signalThreadShouldExit();
    // Wakes the thread from the one-second wait in waitForTraining, so that it sees the exit flag
    // without delay.
    notify();
    // -1 waits without a limit. With a finite timeout JUCE would kill the thread when time ran
    // out, possibly in the middle of a save.
    stopThread (-1);
}

void NeuralTraceTracingManager::setTrainingStarter (TrainingStarter starter)
{
    // The batch thread calls the starter through startLocalTracing without a lock, so replace it
    // while no batch is running.
    trainingStarter = std::move (starter);
}

void NeuralTraceTracingManager::setClock (Clock newClock)
{
    clock = std::move (newClock);
}

bool NeuralTraceTracingManager::isTraceableRecording (int index) const
{
    // The sign test comes first because a negative index cast to size_t would turn into a huge
    // one. The file is looked up on disk at each call, so the answer can change while the list
    // stays the same.
    return index >= 0 && static_cast<size_t> (index) < recordings.size()
           && isRecordingFile (recordings[static_cast<size_t> (index)].path);
}

// Changes the program alone. A caller that wants the callbacks to know must also call reportEntry,
// as setModelData does.
void NeuralTraceTracingManager::setProgramEntry (const juce::String& key, const Norvex::Variant& value)
{
    const Norvex::String name = fromJuce (key);
    if (tracingProgram.hasMetadata (name))
        tracingProgram.setMetadata (name, value);
    else
        tracingProgram.addMetadata (name, value);
}

void NeuralTraceTracingManager::reportEntry (const juce::String& key, const Norvex::Variant& value)
{
    if (onMetadataChanged)
        onMetadataChanged (fromJuce (key), value);
}

//==============================================================================
Norvex::String NeuralTraceTracingManager::startLocalTracing (int index)
{
    // Tested before anything is changed, so a refused index leaves the current model in place.
    if (! isTraceableRecording (index))
        return Norvex::String (missingRecordingMessage);

    // Clears the old model and its compensation before the start is attempted, so a start that
    // fails leaves the session without a model.
    setModelData (nlohmann::json());

    TrainingRequest request;
    request.referencePath = toJuce (referenceFilePath).toStdString();
    request.processedPath = toJuce (recordings[static_cast<size_t> (index)].path).toStdString();
    request.sampleRate = trainingSampleRate;
    // An index below 0 or at trainingArchitectureCount and above would read outside the id table;
    // such values select entry 2 instead.
    const bool knownConfiguration = configurationIndex >= 0 && configurationIndex < trainingArchitectureCount;
    request.configurationName = trainingArchitectureIds[static_cast<size_t> (
        knownConfiguration ? configurationIndex : standardConfigurationIndex)];
    request.backend = trainingBackend;
    // run() sets stoppingMode to 1, so batch trainings use the first scenario.
    request.stoppingScenario = stoppingMode == 1 ? "ESC_SCENARIO_ALWAYS_170" : "ESC_SCENARIO_ALWAYS_50";

    // A custom starter replaces the call into trainingWrapper entirely. The batch still watches
    // trainingWrapper.run, so a starter used with a batch has to keep that record's running,
    // progress and succeeded values up to date.
    const juce::String error = trainingStarter
                                   ? trainingStarter (request)
                                   : trainingWrapper.initiateNewTraining (request.referencePath, request.processedPath,
                                                                          request.sampleRate, request.configurationName,
                                                                          request.backend, request.stoppingScenario);
    return fromJuce (error);
}

void NeuralTraceTracingManager::setModelData (nlohmann::json model)
{
    // The member changes before the callbacks run, so a callback that reads modelData finds the
    // new model. The old one is destroyed with the parameter on return.
    std::swap (modelData, model);
    if (onMetadataChanged)
    {
        // Without this case a missing model would be reported as the text "null" instead of a null
        // value.
        if (modelData.is_null())
            onMetadataChanged (fromJuce (TraceMetadata::TraceData), Norvex::Variant());
        else
            onMetadataChanged (fromJuce (TraceMetadata::TraceData),
                               Norvex::Variant (Norvex::String (compactText (modelData))));
    }
    // A new model makes the compensation found for the previous one meaningless.
    const Norvex::Variant empty (Norvex::String (""));
    setProgramEntry (TraceMetadata::CompensationSpectrum, empty);
    reportEntry (TraceMetadata::CompensationSpectrum, empty);
}

void NeuralTraceTracingManager::validateRecordings()
{
    // Returning here leaves recordingsValid and the entries as they were.
    if (! isRecordingFile (referenceFilePath))
        return;
    // The check replaces the run's trainer, which would stop a training in progress.
    GlobalTrainingWrapper::TrainingRun& record = *trainingWrapper.run;
    // The state test covers the gaps between two trainings of a batch, when the record itself is
    // not marked as running.
    if (record.running.load() || state.load() == Running)
        return;

    const std::string reference = toJuce (referenceFilePath).toStdString();
    for (auto& entry : recordings)
    {
        // A non-empty checkMessage marks an entry as checked. Clearing it makes the next call
        // check the entry again; a skipped entry keeps its earlier isValid.
        if (! isRecordingFile (entry.path) || ! entry.checkMessage.isEmpty())
            continue;
        RecordingCheckResult check;
        try
        {
            record.replaceTrainer (nullptr);
            // The check's own trainer: its thread and the recordings it read end with the check.
            TrainingWrapper checked;
            prepareTrainingData (check, checked, reference, toJuce (entry.path).toStdString(), trainingSampleRate);
        }
        catch (const std::exception& error)
        {
            // An exception fails this entry alone and the loop goes on. The level and headroom
            // copied below are then whatever the check had filled in before it threw.
            check.ok = false;
            check.message = error.what();
        }
        entry.isValid = check.ok;
        entry.checkMessage = Norvex::String (check.message);
        entry.levelStatus = check.levelStatus;
        entry.headroomDb = check.headroomDb;
    }
    // all_of is true for an empty list, so emptiness is tested separately: no recordings means not
    // valid.
    recordingsValid = ! recordings.empty()
                      && std::all_of (recordings.begin(), recordings.end(),
                                      [] (const TracingRecordingEntry& entry) { return entry.isValid; });
}

// Call it with no batch thread running: run() and saveTrace hold references into `recordings`,
// which clear() below would leave dangling.
void NeuralTraceTracingManager::reset()
{
    sessionKind = 0;
    // Without a trace manager the program keeps its entries, and just its name and bank are
    // cleared below.
    if (traceManager != nullptr)
        tracingProgram = traceManager->defaultTraceProgram;
    if (! tracingProgram.isReadOnly())
        tracingProgram.setName (Norvex::String (""));
    tracingProgram.setBank (Norvex::String (""));
    recordings.clear();
    folderName = Norvex::String ("");
    wizardText = Norvex::String ("");
    modelData = nlohmann::json (modelData.type());
    trainingBackend = GlobalTrainingWrapper::GPU;
    stoppingMode = 0;
    trainingSampleRate = 48000;
    recordingsValid = false;
    wizardNote = Norvex::String ("");
    configurationIndex = standardConfigurationIndex;
    trainingWrapper.run->cancel();
    wizardFlag = true;
    state.store (Idle);
    progress.store (0.0);
    batchProgress.store (0.0);
    // Comes last, so that the callbacks receive the program as it stands after the reset.
    sendAllSettings();
}

void NeuralTraceTracingManager::sendAllSettings()
{
    // The callback is tested in the loop condition, so nothing is read when none is set. The
    // program's own count guards against one with fewer than 15 parameters.
    for (int i = 0; i < traceParameterCount && i < tracingProgram.getNumParameters() && onParameterChanged; ++i)
        onParameterChanged (i, tracingProgram.getParameter (i).value);

    if (! onMetadataChanged)
        return;
    for (const juce::String* key : TraceMetadata::allKeys)
    {
        if (! isReportedEntry (key))
            continue;
        // An entry the program lacks is reported as null.
        const Norvex::String name = fromJuce (*key);
        onMetadataChanged (name, tracingProgram.hasMetadata (name) ? tracingProgram.getMetadataEntry (name).value
                                                                   : Norvex::Variant());
    }
}

//==============================================================================
NeuralTraceTracingManager::EncodedText NeuralTraceTracingManager::base64Encode (const void* data, size_t length)
{
    const std::string encoded = Norvex::base64Encode (data, length);
    EncodedText result;
    result.length = encoded.size();
    // The extra character holds the terminating zero, which `length` leaves out: 4 input bytes
    // give 8 characters, a buffer of 9 and a length of 8.
    result.text = std::make_unique<char[]> (encoded.size() + 1);
    std::memcpy (result.text.get(), encoded.c_str(), encoded.size() + 1);
    return result;
}

juce::String NeuralTraceTracingManager::fileChecksum (const juce::File& file)
{
    if (file.existsAsFile())
    {
        juce::FileInputStream stream (file);
        if (stream.openedOk())
            return juce::MD5 (stream).toHexString();
    }
    // The digest of zero bytes. A missing file and an empty one therefore give the same checksum,
    // and the result alone cannot tell them apart.
    return juce::MD5 (nullptr, 0).toHexString();
}

// The index is a position in the current bank list and may be out of date once a bank is added, so
// saveTrace looks it up again after creating the folder. The first match wins.
int NeuralTraceTracingManager::findTraceFolder() const
{
    if (traceManager == nullptr)
        return -1;
    auto& banks = traceManager->getBanks();
    for (int i = 0; i < banks.getNumBanks(); ++i)
        if (banks.getBank (i).getName().equalsIgnoreCase (folderName))
            return i;
    return -1;
}

void NeuralTraceTracingManager::applyTraceTypeToProgram()
{
    const Norvex::String typeKey = fromJuce (TraceMetadata::TraceType);
    // With the type missing, or stored as something other than a string, there is nothing to
    // decide by and the descriptions stay.
    if (! tracingProgram.hasMetadata (typeKey) || ! tracingProgram.getMetadataEntry (typeKey).value.isString())
        return;
    const Norvex::String traceType = tracingProgram.getMetadataEntry (typeKey).value.getString();
    // Types the table does not know keep every description.
    if (! isKnownTraceType (toJuce (traceType)))
        return;
    // Descriptions are set to an empty string, not removed. For StompAmp this empties Cabinet and
    // Microphone and keeps Amplifier and Stomp. The callbacks are not told.
    for (const auto& row : categoryTable())
        if (! traceTypeMatchesCategory (fromJuce (row.category), traceType))
            tracingProgram.setMetadata (fromJuce (row.category), Norvex::Variant (Norvex::String ("")));
}

bool NeuralTraceTracingManager::traceTypeMatchesCategory (const Norvex::String& category,
                                                          const Norvex::String& traceType)
{
    const juce::String categoryText = toJuce (category);
    const juce::String typeText = toJuce (traceType);
    for (const auto& row : categoryTable())
        if (row.category == categoryText)
            return std::any_of (row.types.begin(), row.types.end(),
                                [&] (const juce::String* type) { return *type == typeText; });
    // A category outside the table matches no type. Both comparisons are exact, including case.
    return false;
}

Norvex::String NeuralTraceTracingManager::saveTrace (int index, int notifyMode)
{
    if (traceManager == nullptr)
        return Norvex::String (noTraceStoreMessage);
    // Checks the index but not the file: a recording that has since gone is still saved, with the
    // checksum of empty input.
    if (index < 0 || static_cast<size_t> (index) >= recordings.size())
        return Norvex::String (missingRecordingMessage);

    if (findTraceFolder() < 0)
        if (const juce::Result made = traceManager->createBank (folderName, ProgramManager::namedStructureNotification);
            made.failed())
            return fromJuce (made.getErrorMessage());

    const TracingRecordingEntry& entry = recordings[static_cast<size_t> (index)];
    // The program stores the model as base64 of its compact JSON, whereas setModelData reports the
    // plain JSON text to the callback.
    const std::string modelText = compactText (modelData);
    const EncodedText encoded = base64Encode (modelText.data(), modelText.size());
    setProgramEntry (TraceMetadata::TraceData, Norvex::Variant (Norvex::String (encoded.text.get(), encoded.length)));
    setProgramEntry (TraceMetadata::UnprocessedTracerAudioFileChecksum,
                     Norvex::Variant (fromJuce (fileChecksum (fileAt (referenceFilePath)))));
    setProgramEntry (TraceMetadata::ProcessedTracerAudioFilePath, Norvex::Variant (entry.path));
    setProgramEntry (TraceMetadata::ProcessedTracerAudioFileChecksum,
                     Norvex::Variant (fromJuce (fileChecksum (fileAt (entry.path)))));
    // Stored as text with a '.' in every locale, so a saved trace reads the same on any system.
    setProgramEntry (TraceMetadata::ProcessedTracerAudioFileHeadroomDb,
                     Norvex::Variant (sixDecimals (entry.headroomDb)));
    // Has to run before the full program is made from tracingProgram below, or the saved trace
    // would keep descriptions its type does not include.
    applyTraceTypeToProgram();

    const Norvex::Program full = traceManager->makeFullTraceProgram (tracingProgram);
    const juce::Result saved = traceManager->saveProgramAs (full, full.getName(), findTraceFolder(), false, notifyMode);
    return saved.wasOk() ? Norvex::String ("") : fromJuce (saved.getErrorMessage());
}

//==============================================================================
Norvex::String NeuralTraceTracingManager::startBatchTracing (void* listener)
{
    if (isThreadRunning())
        return Norvex::String (batchRunningMessage);
    if (traceManager == nullptr)
        return Norvex::String (noTraceStoreMessage);

    const juce::Time now = clock ? clock() : juce::Time::getCurrentTime();
    // The name also serves as a directory name in writeErrorReport, so dashes stand where a time
    // would normally have colons, which Windows does not allow in file names.
    folderName = fromJuce ("Batch " + now.formatted ("%y-%m-%d_%H-%M-%S"));
    if (const juce::Result made = traceManager->createBank (folderName, ProgramManager::namedStructureNotification);
        made.failed())
        return fromJuce (made.getErrorMessage());

    batchListener = listener;
    // Last, because the thread saves into folderName as soon as its first recording is done; the
    // name and the folder must exist by then.
    startThread (juce::Thread::Priority::normal);
    return Norvex::String ("");
}

void NeuralTraceTracingManager::run()
{
    // Taken once and used as the divisor of the batch progress. The list must not change while the
    // thread runs, since entries are also held by reference.
    const int count = static_cast<int> (recordings.size());
    state.store (Running);
    currentIndex.store (0);
    // Stays at 1 after the batch, until reset() or a caller changes it.
    stoppingMode = 1;

    GlobalTrainingWrapper::TrainingRun& record = *trainingWrapper.run;
    for (; currentIndex.load() < count && ! threadShouldExit(); ++currentIndex)
    {
        // A cancel that lands between two trainings starts no further one.
        int32_t cancelled = CancelRequested;
        if (state.compare_exchange_strong (cancelled, Idle))
            return;

        TracingRecordingEntry& entry = recordings[static_cast<size_t> (currentIndex.load())];
        // A start that fails costs this one recording: its error is kept for the report and the
        // loop goes on.
        if (const Norvex::String error = startLocalTracing (currentIndex.load()); ! error.isEmpty())
        {
            entry.errorText = error;
            continue;
        }
        if (! waitForTraining (count))
            return;
        // A failed exchange overwrites `cancelled` with the state it found, so the expected value
        // is set again. waitForTraining returns true after a cancel and leaves the state alone; it
        // becomes Idle here. Testing this before `succeeded` keeps a cancelled training from being
        // recorded as an error.
        cancelled = CancelRequested;
        if (state.compare_exchange_strong (cancelled, Idle))
            return;
        if (! record.succeeded.load())
        {
            entry.errorText = Norvex::String (record.errorText());
            continue;
        }
        traceRecordingOfBatch (entry, count);
    }
    finishBatch();
}

bool NeuralTraceTracingManager::waitForTraining (int count)
{
    GlobalTrainingWrapper::TrainingRun& record = *trainingWrapper.run;
    // The starter must have marked the run as running before it returned. Otherwise this loop ends
    // at once and run() reads `succeeded` too early.
    while (record.running.load())
    {
        // A cancel asked for by setting the state alone stops the training here, on the thread that started it.
        if (state.load() == CancelRequested)
        {
            record.cancel();
            return true;
        }
        // Training fills 99 percent of a recording's share, and the rest is left for matching and
        // saving. At index 1 of 4 with training half done, progress is 0.495 and batchProgress is
        // 0.495 / 4 + 1 / 4 = 0.37375. The count is at least 1 here, because the loop in run()
        // requires an index below it.
        const double current = 0.99 * record.progress.load();
        progress.store (current);
        batchProgress.store (current / count + static_cast<double> (currentIndex.load()) / count);
        if (threadShouldExit())
            return false;
        // The length of this wait bounds how long a cancel through the state goes unnoticed. An
        // exit request ends it early through notify().
        wait (1000);
        if (threadShouldExit())
            return false;
    }
    return true;
}

void NeuralTraceTracingManager::traceRecordingOfBatch (TracingRecordingEntry& entry, int count)
{
    const int index = currentIndex.load();
    // Blanks the stored compensation, so it has to come before the matching results are written to
    // the program below.
    setModelData (trainingWrapper.run->modelJson());
    progress.store (0.99);
    batchProgress.store (static_cast<double> (index) / count + 0.99 / count);

    using Norvex::TracePlayerKeys;
    // A fresh player for each recording, so no settings or results carry over from the one before.
    // It is set up completely before match() is called.
    Norvex::NeuralTracePlayer player (Norvex::String ("Neural Trace Player"));
    player.setBlockSize (1024);
    player.setMetadata (TracePlayerKeys::NamModelData, Norvex::Variant (Norvex::String (compactText (modelData))));
    // A type without a player counterpart leaves the player's own setting untouched.
    if (const auto playerType = Norvex::traceTypeFromTraceMetadata (entry.traceType))
        player.setMetadata (TracePlayerKeys::TraceType, Norvex::Variant (*playerType));
    player.setMetadata (TracePlayerKeys::TonestackModel,
                        Norvex::Variant (Norvex::TracePlayerTonestackModels::MarshallJCM800));
    // Time limits that the program lacks are not passed on.
    for (const auto* key :
         { &TracePlayerKeys::CabMatchingAudioFileStartTime, &TracePlayerKeys::CabMatchingAudioFileEndTime })
        if (tracingProgram.hasMetadata (*key))
            player.setMetadata (*key, tracingProgram.getMetadataEntry (*key).value);

    const Norvex::Result matched = player.match (fromJuce (tracerFiles.whiteNoiseFile.getFullPathName()), entry.path,
                                                 fromJuce (tracerFiles.toneFile.getFullPathName()));
    // A failed match saves nothing: the entry gets the message and the batch continues with the
    // next recording.
    if (! matched.wasOk())
    {
        entry.errorText = matched.getMessage();
        return;
    }
    progress.store (1.0);
    // Counts the recording as done just before it is saved: index 1 of 4 gives 2 / 4 = 0.5.
    batchProgress.store (static_cast<double> (index + 1) / count);
    for (const auto* key :
         { &TracePlayerKeys::CompensationSpectrum, &TracePlayerKeys::ProcessedTracerAudioFileSpectrum })
        setProgramEntry (toJuce (*key), player.getMetadata (*key));
    // Must precede saveTrace, which reads this entry to decide which gear descriptions to empty.
    setProgramEntry (TraceMetadata::TraceType, Norvex::Variant (entry.traceType));
    // The trace takes the recording's file name without its extension, so "Lead.wav" becomes
    // "Lead".
    if (! tracingProgram.isReadOnly())
        tracingProgram.setName (fromJuce (fileAt (entry.path).getFileNameWithoutExtension()));
    // On success this stores an empty string, which also clears an error left from an earlier
    // attempt; finishBatch counts non-empty texts as failures.
    entry.errorText = saveTrace (index, ProgramManager::wholeStructureNotification);
}

void NeuralTraceTracingManager::finishBatch()
{
    const bool failures = std::any_of (recordings.begin(), recordings.end(),
                                       [] (const TracingRecordingEntry& entry) { return ! entry.errorText.isEmpty(); });
    // A cancel that lands at the very end wins: the batch is abandoned, no report.
    int32_t running = Running;
    // Succeeds just when the state is still Running, so a CancelRequested stored by another thread
    // is not overwritten by a finished state.
    if (state.compare_exchange_strong (running, failures ? FinishedWithErrors : Finished))
    {
        if (failures)
            writeErrorReport();
        return;
    }
    int32_t cancelled = CancelRequested;
    // Acknowledges the cancel. Any other state is left as it is.
    state.compare_exchange_strong (cancelled, Idle);
}

void NeuralTraceTracingManager::writeErrorReport() const
{
    const juce::File report =
        tracerFiles.tracesFolder.getChildFile (toJuce (folderName)).getChildFile (tracingErrorReportFileName);
    // createDirectory also succeeds when the folder already exists. If it cannot be made, the
    // report is dropped and the errors remain in the entries.
    if (! report.getParentDirectory().createDirectory().wasOk())
        return;
    // Holds one line per failed recording, in list order: the path, a colon and the error. The
    // line ends are written here as CR LF, and the nullptr passed to replaceWithText keeps them
    // unchanged.
    juce::String text;
    for (const auto& entry : recordings)
        if (! entry.errorText.isEmpty())
            text << toJuce (entry.path) << ": " << toJuce (entry.errorText) << "\r\n";
    // Written beside the report and renamed over it: a reader sees the old report or the new one.
    report.replaceWithText (text, false, false, nullptr);
}
