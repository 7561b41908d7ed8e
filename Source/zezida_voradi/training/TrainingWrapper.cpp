/*
 * A background thread polls epochsToRun and, while it is not 0, runs one epoch at a time: it
 * shuffles the training segments, feeds whole batches to compute, then validates. The loss,
 * history and epoch count change only once validation has gone through, and the callbacks run on
 * that same thread. Exceptions from an epoch are caught in the thread's loop, which tries again
 * until the limit of failures in a row. dataSet and compute must be set before epochsToRun, since
 * an epoch without them ends the run with the error text.
 */
#include "zezida_voradi/training/TrainingWrapper.h"

#include "zezida_voradi/training/LibraryFailures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <numeric>
#include <sstream>
#include <system_error>

namespace
{
std::string epochStatus (int64_t seconds, double validationLoss, uint64_t epochsDone)
{
    // For example "12 seconds for step, validation loss: 0.034500, steps: 7"; the last number
    // counts epochs, not batches.
    std::ostringstream text;
    text << seconds << " seconds for step, validation loss: " << std::fixed << std::setprecision (6) << validationLoss
         << ", steps: " << epochsDone;
    return text.str();
}
} // namespace

TrainingWrapper::TrainingWrapper()
{
    try
    {
        thread = std::thread ([this] { threadBody(); });
    }
    catch (const std::system_error& error)
    {
        throw std::system_error (error.code(), "thread constructor failed");
    }
}

TrainingWrapper::~TrainingWrapper()
{
    // The flag must be set before the join: the thread's loop has no other exit, so the join would
    // wait forever.
    stopRequested.store (true);
    if (thread.joinable())
        thread.join();
}

float TrainingWrapper::learningRate (uint64_t epochsDone)
{
    // Exponential decay: 0.004 for the first epoch, 0.004 * 0.993^100, about 0.00198, after 100
    // completed ones.
    return 0.004f * float (std::pow (double (0.993f), double (epochsDone)));
}

void TrainingWrapper::resetRunState()
{
    validationLossHistory.clear();
    validationLoss = 999999999.0;
    overallProgress = maximumEpochs == 0 ? 0.0 : double (epochsDone / maximumEpochs);
    statusText.clear();
    finished.store (false);
    failedAttempts = 0;
}

void TrainingWrapper::threadBody()
{
    // A failed check of the tensor library fails the epoch, not the process.
    const LibraryFailuresThrow failuresThrow;
    while (! stopRequested.load())
    {
        if (epochsToRun.load() == 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            continue;
        }
        try
        {
            runEpoch();
            failedAttempts = 0;
        }
        catch (const std::exception& error)
        {
            std::cout << "Caught exception \"" << error.what() << "\"" << std::endl;
            // An epoch that keeps failing would otherwise be retried for as long as the trainer lives.
            if (++failedAttempts >= maximumFailedAttempts)
            {
                // Cleared so that the next run starts with its full number of attempts.
                failedAttempts = 0;
                stopWithError();
            }
        }
    }
    if (stoppedCallback)
        stoppedCallback();
}

void TrainingWrapper::stopWithError()
{
    epochsToRun.store (0);
    statusText = errorText;
    if (statusCallback)
        statusCallback (statusText);
}

void TrainingWrapper::runEpoch()
{
    // A missing part is not an exception: the run stops at once, without the retries a throwing
    // epoch gets.
    if (dataSet == nullptr || compute == nullptr || ! dataSet->training.has_value() || ! dataSet->validation.has_value()
        || segmentLength == 0 || batchSize == 0)
    {
        stopWithError();
        return;
    }
    const auto started = std::chrono::steady_clock::now();

    const TrainingDataPair& training = *dataSet->training;
    const uint64_t segments = segmentCount (training.length(), segmentLength);
    const uint64_t batches = segments / batchSize;
    std::vector<int> order (segments);
    std::iota (order.begin(), order.end(), 0);
    std::shuffle (order.begin(), order.end(), shuffleEngine);
    // Drops the incomplete last batch after the shuffle, so the segments left out vary: with 100
    // segments and batches of 16, 6 batches use 96 of them.
    order.resize (batches * batchSize);

    if (segments >= batchSize)
    {
        const float rate = learningRate (epochsDone);
        for (uint64_t b = 0; b < batches; ++b)
        {
            // Counts optimizer steps from 1 across epochs: with 6 batches an epoch, the first
            // batch after 2 completed epochs is step 13.
            const int32_t step = int32_t (epochsDone) * int32_t (batches) + int32_t (b) + 1;
            // A stop (a cancel, the owner's destruction) ends the run after the batch in flight: the epoch is
            // given up, and the model of the last whole epoch stays the run's.
            if (stopRequested.load())
                return;
            compute->setStepParameters (rate, float (step));
            for (uint64_t j = 0; j < batchSize; ++j)
                compute->fillSlot (training, int (j), order[b * batchSize + j]);
            compute->trainBatch();
        }
    }

    const float loss = validate();
    // A stop can cut validation short, and its sum would still be divided by the full batch count,
    // so the value is dropped before it reaches the history.
    if (stopRequested.load())
        return;
    validationLoss = double (loss);
    validationLossHistory.push_back (loss);
    ++epochsDone;
    compute->readBackParameters();
    overallProgress = double (epochsDone) / double (maximumEpochs);

    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - started).count();
    statusText = epochStatus (int64_t (nanoseconds / 1000000000), validationLoss, epochsDone);

    const bool finite = std::isfinite (validationLoss);
    if (! finite)
    {
        // A NaN or infinite loss ends either kind of run; finished stays false and no model is
        // handed out.
        epochsToRun.store (0);
        statusText = numericalErrorText;
    }
    else if (epochsToRun.load() == -1 && epochsDone >= minimumEpochs
             && (validationLoss < lossThreshold || epochsDone >= maximumEpochs))
    {
        // With the defaults, a loss of 0.010 at epoch 30 does not end the run, but at epoch 50 it
        // does; epoch 170 ends it whatever the loss.
        epochsToRun.store (0);
        finished.store (true);
        overallProgress = 1.0;
    }
    // Counts down an n-epoch run, 3 to 2 for instance, and leaves 0 and -1 alone. A failed
    // exchange reloads remaining, so a value the owner stores meanwhile is not overwritten by a
    // stale count.
    int32_t remaining = epochsToRun.load();
    while (remaining > 0 && ! epochsToRun.compare_exchange_weak (remaining, remaining - 1))
    {
    }

    if (modelCallback && finite)
    {
        TraceTrainingRecord record;
        record.epochs = epochsDone;
        record.validationLoss = validationLoss;
        record.validationLossHistory.assign (validationLossHistory.begin(), validationLossHistory.end());
        record.dataSet = TraceTrainingRecord::DataSet { dataSet->summary.trainingRate, dataSet->summary.referencePath,
                                                        dataSet->summary.processedPath };
        modelCallback (compute->modelDocument (record));
    }
    if (statusCallback)
        statusCallback (statusText);
}

float TrainingWrapper::validate()
{
    const TrainingDataPair& validation = *dataSet->validation;
    const uint64_t segments = segmentCount (validation.length(), segmentLength);
    // The NaN makes runEpoch end the run with the numerical error text.
    if (segments < batchSize)
        return std::numeric_limits<float>::quiet_NaN();
    const uint64_t batches = segments / batchSize;
    float lossSum = 0.0f, energy = 0.0f, samples = 0.0f;
    for (uint64_t u = 0; u < batches && ! stopRequested.load(); ++u)
    {
        for (uint64_t j = 0; j < batchSize; ++j)
        {
            energy += compute->fillSlot (validation, int (j), int (u * batchSize + j));
            samples += float (segmentLength);
        }
        lossSum += compute->validateBatch() / compute->gradientScale();
    }
    // Mean batch loss relative to the mean of what fillSlot returned per sample: a mean loss of
    // 0.03 with 0.5 per sample gives 0.06.
    return (lossSum / float (batches)) / (energy / samples);
}
