#include "services/traces/GlobalTrainingWrapper.h"

#include "zezida_voradi/training/RecordingCheck.h"
#include "zezida_voradi/training/TrainingArchitectures.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>

namespace
{
constexpr uint64_t batchSize = 16;

// Reads "random_state" (a decimal string) into the shuffling generator's state; a text without a number
// leaves the state alone. The generator's own seeding maps 0 (and multiples of its modulus) to a usable
// state.
void applyRandomState (const nlohmann::json& run, TrainingWrapper& trainer)
{
    if (! run.contains ("random_state") || ! run.at ("random_state").is_string())
        return;
    const std::string text = run.at ("random_state").get<std::string>();
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long long value = std::strtoull (begin, &end, 10);
    if (end == begin)
        return;
    trainer.shuffleEngine.seed (std::minstd_rand::result_type (uint32_t (value)));
}

// What an ended trainer's engine and data took goes back to the system. The allocator keeps the
// pages of freed blocks for the process otherwise (those of the trainer's threads' arenas too): a
// run would leave its peak behind.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

// The ended trainer is destroyed on the message thread (its own thread cannot join itself).
void postTrainerDestruction (const std::weak_ptr<GlobalTrainingWrapper::TrainingRun>& weakRun, uint64_t number)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync (
        [weakRun, number]
        {
            // Only the trainer that ended: a new run may have replaced it meanwhile.
            if (auto current = weakRun.lock())
                current->destroyTrainer (number);
        });
}
} // namespace

std::string GlobalTrainingWrapper::TrainingRun::errorText() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return status;
}

void GlobalTrainingWrapper::TrainingRun::setErrorText (std::string text)
{
    const std::lock_guard<std::mutex> lock (mutex);
    status = std::move (text);
}

std::string GlobalTrainingWrapper::TrainingRun::backendNote() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return note;
}

void GlobalTrainingWrapper::TrainingRun::setBackendNote (std::string text)
{
    const std::lock_guard<std::mutex> lock (mutex);
    note = std::move (text);
}

nlohmann::json GlobalTrainingWrapper::TrainingRun::modelJson() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return model;
}

void GlobalTrainingWrapper::TrainingRun::setModelJson (nlohmann::json newModel)
{
    const std::lock_guard<std::mutex> lock (mutex);
    model = std::move (newModel);
}

uint64_t GlobalTrainingWrapper::TrainingRun::replaceTrainer (std::unique_ptr<TrainingWrapper> next)
{
    // The old trainer is joined outside the lock: its thread's callbacks never wait for it, but a slow epoch
    // should not hold up the other side either.
    std::unique_ptr<TrainingWrapper> previous;
    {
        const std::lock_guard<std::mutex> lock (trainerMutex);
        previous = std::move (trainer);
    }
    if (previous != nullptr)
    {
        previous.reset();
        returnFreedMemory();
    }
    const std::lock_guard<std::mutex> lock (trainerMutex);
    trainer = std::move (next);
    return trainerNumber.fetch_add (1) + 1;
}

void GlobalTrainingWrapper::TrainingRun::destroyTrainer (uint64_t number)
{
    std::unique_ptr<TrainingWrapper> ended;
    {
        const std::lock_guard<std::mutex> lock (trainerMutex);
        if (trainerNumber.load() == number)
            ended = std::move (trainer);
    }
    if (ended != nullptr)
    {
        ended.reset();
        returnFreedMemory();
    }
}

void GlobalTrainingWrapper::TrainingRun::cancel()
{
    replaceTrainer (nullptr);
    progress.store (0.0);
    running.store (false);
    succeeded.store (false);
    cancelling.store (false);
    setErrorText ({});
}

bool GlobalTrainingWrapper::TrainingRun::requestStop()
{
    const std::lock_guard<std::mutex> lock (trainerMutex);
    if (trainer == nullptr || ! running.load())
        return false;
    // Marked before the stop is asked for, and taken back when the run ended meanwhile: the end of a run
    // clears the mark after clearing `running`, so a mark is never left behind on an ended run.
    cancelling.store (true);
    trainer->stopRequested.store (true);
    trainer->epochsToRun.exchange (0);
    if (! running.load())
        cancelling.store (false);
    return true;
}

GlobalTrainingWrapper::GlobalTrainingWrapper() = default;

GlobalTrainingWrapper::~GlobalTrainingWrapper()
{
    // Stops the trainer (after its batch in flight) before the record its callbacks write goes away.
    run->replaceTrainer (nullptr);
}

nlohmann::json GlobalTrainingWrapper::makeRunConfiguration (int sampleRate, const std::string& predefinedConfig,
                                                            TrainingBackend backend,
                                                            const std::string& stoppingCriteria,
                                                            const nlohmann::json& extraConfiguration)
{
    nlohmann::json configuration = extraConfiguration.is_object() ? extraConfiguration : nlohmann::json::object();
    configuration["predefined_config"] = predefinedConfig;
    configuration["samplerate"] = sampleRate;
    configuration["predefined_stopping_criteria"] = stoppingCriteria;
    if (backend == GPULowPrecision)
        configuration["precision"] = { { "low", true }, { "gradient_scale", 2560000.0 } };
    return configuration;
}

juce::String GlobalTrainingWrapper::initiateNewTraining (const std::string& refFilePath,
                                                         const std::string& procFilePath, int sampleRate,
                                                         const std::string& predefinedConfig, TrainingBackend backend,
                                                         const std::string& stoppingCriteria,
                                                         const nlohmann::json& extraConfiguration)
{
    if (run->running.load())
        return "Tracing already in progress";

    // The previous trainer goes before the next one is made.
    run->replaceTrainer (nullptr);
    auto next = std::make_unique<TrainingWrapper>();
    TrainingWrapper& trainer = *next;
    const uint64_t number = run->replaceTrainer (std::move (next));

    std::string backendNote;
    RecordingCheckResult check;
    prepareTrainingData (check, trainer, refFilePath, procFilePath, sampleRate);
    if (! check.ok)
        return check.message.empty() ? juce::String ("Unknown Error") : juce::String::fromUTF8 (check.message.c_str());

    try
    {
        nlohmann::json configuration =
            makeRunConfiguration (sampleRate, predefinedConfig, backend, stoppingCriteria, extraConfiguration);
        if (configuration.contains ("samplerate"))
            trainer.segmentLength = uint64_t (configuration.at ("samplerate").get<double>() / 48000.0 * 8192.0);
        configuration["config"] = chooseNetworkConfiguration (configuration);
        auto compute = std::make_unique<TrainingGraphGGML> (configuration, trainer.segmentLength, batchSize,
                                                            backend != CPU, cpuThreads);
        backendNote = compute->mStatusNote;
        trainer.compute = std::move (compute);
        applyRandomState (configuration, trainer);
        trainer.epochsDone = configuration.contains ("epochs") ? configuration.at ("epochs").get<uint64_t>() : 0;
        applyStoppingCriteria (configuration, trainer);
    }
    catch (const std::exception& error)
    {
        trainer.compute.reset();
        const std::string text = error.what();
        return juce::String::fromUTF8 ((text.empty() ? std::string ("Unknown Error") : text).c_str());
    }
    trainer.batchSize = batchSize;
    trainer.resetRunState();

    const std::weak_ptr<TrainingRun> weakRun = run;
    TrainingRun* const record = run.get();
    TrainingWrapper* const owner = &trainer;
    trainer.modelCallback = [record, owner] (nlohmann::json model)
    {
        record->setModelJson (std::move (model));
        record->progress.store (owner->overallProgress);
    };
    trainer.statusCallback = [record, owner, weakRun, number] (std::string status)
    {
        record->setErrorText (std::move (status));
        const bool ended = owner->finished.load() || owner->epochsToRun.load() == 0;
        if (! ended)
            return;
        // A cancelled run starts the next one from nothing: its progress goes before it is seen as ended.
        if (owner->stopRequested.load())
            record->progress.store (0.0);
        record->running.store (false);
        record->succeeded.store (owner->finished.load());
        record->cancelling.store (false);
        postTrainerDestruction (weakRun, number);
    };

    // A stop between epochs ends the run here: no status follows it. Only while this trainer is the run's.
    trainer.stoppedCallback = [record, weakRun, number]
    {
        if (record->trainerNumber.load() != number || ! record->running.load())
            return;
        record->progress.store (0.0);
        record->running.store (false);
        record->succeeded.store (false);
        record->cancelling.store (false);
        postTrainerDestruction (weakRun, number);
    };

    run->running.store (true);
    run->succeeded.store (false);
    run->cancelling.store (false);
    run->setErrorText ("Local Tracing in progress...");
    run->setBackendNote (std::move (backendNote));
    run->progress.store (0.0);
    run->backend.store (backend);
    if (onTrainerPrepared)
        onTrainerPrepared (trainer);
    trainer.epochsToRun.store (-1);
    return {};
}
