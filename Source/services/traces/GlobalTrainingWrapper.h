#pragma once

// The front door of the trainer: starts one training run at a time on recordings and keeps the record of
// the current run, which the tracing manager polls and the tracer pages show.

#include "zezida_voradi/training/TrainingWrapper.h"

#include <juce_events/juce_events.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class GlobalTrainingWrapper : public juce::Timer
{
public:
    enum TrainingBackend : int32_t
    {
        CPU = 0,
        GPU = 1,
        GPULowPrecision = 2
    };

    // The current run. The trainer thread writes it while other threads read: the texts and the model
    // are behind the record's mutex (readers take copies), the numbers and flags are atomic.
    class TrainingRun
    {
    public:
        std::atomic<double> progress { 0.0 };
        std::atomic<bool> running { false };
        std::atomic<bool> succeeded { false };
        // A stop was asked for and the run has not ended yet; cleared when a run starts or ends.
        std::atomic<bool> cancelling { false };
        std::atomic<int32_t> backend { CPU };
        // Counts the trainers made for runs, so that a posted destruction reaches only the trainer it was
        // posted for (a newer one may live at the same address).
        std::atomic<uint64_t> trainerNumber { 0 };
        // Owned by the thread that starts and cancels runs; destroyed on the message thread at a run's end.
        // Replaced and destroyed only through replaceTrainer and destroyTrainer, which take turns, because a
        // batch starts runs on its own thread while the message thread destroys the trainer that ended.
        std::unique_ptr<TrainingWrapper> trainer;

        // Destroys the current trainer (stopping and joining its thread), then installs `next` as a newly
        // counted trainer; returns its number.
        uint64_t replaceTrainer (std::unique_ptr<TrainingWrapper> next);
        // Destroys the trainer if it is still the one counted as `number`.
        void destroyTrainer (uint64_t number);

        std::string errorText() const;
        void setErrorText (std::string text);
        // What the run's set-up changed from the request, for the page's status (empty, or for example
        // "No GPU was found: training on the CPU"); replaced when a run starts.
        std::string backendNote() const;
        void setBackendNote (std::string note);
        nlohmann::json modelJson() const;
        void setModelJson (nlohmann::json model);

        // Stops and destroys the trainer and clears progress, flags and status (the owner's cancel).
        void cancel();
        // Asks the running trainer to stop after its batch in flight, without waiting for it: the run then
        // ends as stopped and its trainer is destroyed as usual. False (and nothing changes) when no run
        // is going on.
        bool requestStop();

    private:
        mutable std::mutex mutex;
        std::mutex trainerMutex;
        std::string status;
        std::string note;
        nlohmann::json model;
    };

    GlobalTrainingWrapper();
    ~GlobalTrainingWrapper() override;

    // Starts a run on the two recordings, trained at sampleRate. Returns empty when the run has started,
    // else why not. When extraConfiguration is an object its keys ("random_state", "epochs",
    // "override_stopping_criteria", "config", ...) join the run configuration.
    juce::String initiateNewTraining (const std::string& refFilePath, const std::string& procFilePath, int sampleRate,
                                      const std::string& predefinedConfig, TrainingBackend backend,
                                      const std::string& stoppingCriteria,
                                      const nlohmann::json& extraConfiguration = nlohmann::json());

    void timerCallback() override {}

    // The current run's non-blocking stop (see TrainingRun::requestStop).
    bool requestStop() { return run->requestStop(); }

    // The run configuration initiateNewTraining builds before the network is set up.
    static nlohmann::json makeRunConfiguration (int sampleRate, const std::string& predefinedConfig,
                                                TrainingBackend backend, const std::string& stoppingCriteria,
                                                const nlohmann::json& extraConfiguration);

    // Threads used by the processor back-end of a run.
    int cpuThreads = 4;

    // Called on the starting thread with a new run's trainer, configured and about to train its first
    // epoch; empty unless set. Lets a test put its own engine around the trainer's (to hold an epoch).
    std::function<void (TrainingWrapper&)> onTrainerPrepared;

    // Shared so that a posted trainer destruction can tell whether the wrapper still exists.
    const std::shared_ptr<TrainingRun> run = std::make_shared<TrainingRun>();
};
