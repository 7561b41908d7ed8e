#pragma once

// The trainer of one run: its own thread trains epoch after epoch on shuffled mini-batches, validates
// after each epoch, decays the learning rate, applies the stopping rule and hands out a status line and,
// after every epoch with a finite validation loss, the model document.
//
// The owner configures the public fields only while epochsToRun is 0, then stores -1 (train until the
// stopping rule ends the run) or n > 0 (n more epochs); that store publishes the configuration to the
// trainer thread. A stop request (stopRequested, set by a cancel or by the destruction, which then joins the
// thread) is looked at before every batch: the thread ends after the batch in flight and gives up the rest
// of its epoch, so the model last handed out stays the one of the last whole epoch.

#include "zezida_voradi/training/TrainingCompute.h"
#include "zezida_voradi/training/TrainingDataSet.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

class TrainingWrapper
{
public:
    // Starts the idle thread; throws std::system_error when the system refuses it.
    TrainingWrapper();
    ~TrainingWrapper();
    TrainingWrapper (const TrainingWrapper&) = delete;
    TrainingWrapper& operator= (const TrainingWrapper&) = delete;

    // The learning rate of an epoch after `epochsDone` completed ones.
    static float learningRate (uint64_t epochsDone);
    // Clears what a run accumulates: history, validation loss, status and the finished flag; progress
    // becomes epochsDone / maximumEpochs in whole numbers.
    void resetRunState();

    static constexpr int maximumFailedAttempts = 3;
    static constexpr const char* errorText = "ERROR OCCURED";
    static constexpr const char* numericalErrorText = "Numerical error occurred during tracing";

    double overallProgress = 0.0;
    std::string statusText;
    std::unique_ptr<TrainingDataSet> dataSet;
    std::unique_ptr<TrainingCompute> compute;
    std::minstd_rand shuffleEngine;
    uint64_t epochsDone = 0;
    double validationLoss = 999999999.0;
    std::vector<float> validationLossHistory;
    uint64_t minimumEpochs = 50;
    uint64_t maximumEpochs = 170;
    double lossThreshold = 0.012;
    uint64_t segmentLength = 8192;
    uint64_t batchSize = 16;
    std::atomic<int32_t> epochsToRun { 0 };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> finished { false };
    std::function<void (nlohmann::json)> modelCallback;
    std::function<void (std::string)> statusCallback;
    // Called on the trainer's thread as it stops for good (a stop request or the destruction), so that a
    // stop that lands between epochs, where no status follows, still ends the owner's run.
    std::function<void()> stoppedCallback;

private:
    void threadBody();
    void runEpoch();
    // Stops training with the error text, telling the status callback.
    void stopWithError();
    // The validation loss of the current parameters; NaN when the pair holds fewer than a batch of
    // segments.
    float validate();

    int failedAttempts = 0;
    std::thread thread;
};
