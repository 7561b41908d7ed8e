/*
 * Drives a TrainingWrapper with a compute engine whose losses are scripted, so that stopping,
 * retrying and reporting can be checked exactly. A test builds a ScriptedTrainer, adjusts limits
 * or hooks while the trainer is idle, and then calls run(), which starts the work by storing
 * epochsToRun. The trainer's thread fills the recorded steps, models and statuses; the test reads
 * them after an atomic flag has told it that the thread is done. The engine's epoch counter links
 * the two sides: it picks the scripted loss and labels each recorded step.
 */
#include "support/BoundedWait.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
// A compute engine that does no arithmetic: each epoch's validation loss comes from a script, and every
// call of the loop is recorded.
class ScriptedCompute : public TrainingCompute
{
public:
    explicit ScriptedCompute (std::function<float (uint64_t epoch)> lossOfEpoch) : loss (std::move (lossOfEpoch)) {}

    float fillSlot (const TrainingDataPair& pair, int, int segment) override
    {
        // The pair is recognised by its address, so validationPair must point at the very object
        // the trainer's data set holds.
        if (&pair == validationPair)
            validationSegments.push_back (segment);
        return float (segmentLength); // target power 1
    }
    void setStepParameters (float learningRate, float stepNumber) override
    {
        // Tagged with the epoch in progress, which lets a test find the epoch a step belongs to.
        steps.push_back ({ epoch, learningRate, stepNumber });
    }
    void trainBatch() override
    {
        // Throws before counting, so a failed batch shows up in the fall of `failures` and not in
        // trainedBatches.
        if (failures > 0)
        {
            --failures;
            throw std::runtime_error ("device lost");
        }
        ++trainedBatches;
        if (afterBatch)
            afterBatch();
    }
    float validateBatch() override
    {
        // Counted before the hook runs, so afterBatch sees a total that includes the batch in
        // flight.
        ++validatedBatches;
        if (afterBatch)
            afterBatch();
        // Scaled as gradientScale() announces: a scripted 0.25 at scale 1024 is returned as 256.
        return loss (epoch) * scale;
    }
    float gradientScale() const override { return scale; }
    // Moves the script on. The loop gets here after an epoch's validation, so the first epoch is
    // scored with loss (0) and the 61st with loss (60).
    void readBackParameters() override { ++epoch; }
    nlohmann::json modelDocument (const TraceTrainingRecord& record) const override
    {
        return { { "epochs", record.epochs }, { "validation_loss", record.validationLoss } };
    }

    struct Step
    {
        uint64_t epoch;
        float learningRate, stepNumber;
    };
    std::function<float (uint64_t)> loss;
    // Not owned; points into the data set that the trainer owns.
    const TrainingDataPair* validationPair = nullptr;
    uint64_t segmentLength = 0;
    float scale = 1.0f;
    // How many of the coming trainBatch() calls still throw.
    int failures = 0;
    uint64_t epoch = 0;
    // Totals over the engine's whole life, not reset between epochs or runs.
    int trainedBatches = 0, validatedBatches = 0;
    // Called on the trainer's thread after every training and validation batch.
    std::function<void()> afterBatch;
    std::vector<int> validationSegments;
    std::vector<Step> steps;
};

// A trainer on `trainingSegments` and `validationSegments` segments of `segment` samples, with a scripted
// compute engine; run() trains until the trainer is idle again and collects what it reported.
class ScriptedTrainer
{
public:
    // The training length is given in segments but the validation length in samples, so that a
    // test can ask for a validation recording that ends inside a segment.
    ScriptedTrainer (std::function<float (uint64_t)> loss, uint64_t trainingSegments, uint64_t validationSamples,
                     uint64_t segment = 64)
    {
        auto dataSet = std::make_unique<TrainingDataSet>();
        // One constant buffer serves as input and target of both pairs, hence the longer of the
        // two lengths.
        std::vector<float> samples (std::max (trainingSegments * segment, validationSamples), 0.25f);
        dataSet->training.emplace (sampleView (samples.data(), trainingSegments * segment),
                                   sampleView (samples.data(), trainingSegments * segment));
        dataSet->validation.emplace (sampleView (samples.data(), validationSamples),
                                     sampleView (samples.data(), validationSamples));
        auto scripted = std::make_unique<ScriptedCompute> (std::move (loss));
        // Taken before the data set is moved into the trainer; moving the unique_ptr leaves the
        // pair at the same address.
        scripted->validationPair = &*dataSet->validation;
        scripted->segmentLength = segment;
        // Keeps a plain pointer for the tests' checks, since ownership passes to the trainer
        // below.
        compute = scripted.get();
        trainer.segmentLength = segment;
        trainer.dataSet = std::move (dataSet);
        trainer.compute = std::move (scripted);
    }

    // With the default of -1 the run goes on until the stopping rule or an error ends it; a
    // positive count runs that many epochs. The callbacks must be in place before epochsToRun is
    // stored, because that store sets the trainer's thread to work.
    void run (int32_t epochs = -1)
    {
        trainer.modelCallback = [this] (nlohmann::json model) { models.push_back (std::move (model)); };
        trainer.statusCallback = [this] (std::string status)
        {
            // Stored before the flag is raised: the test reads the vector without a lock as soon
            // as it sees `idle`.
            statuses.push_back (std::move (status));
            // Statuses also arrive between epochs; the one that finds no epochs left to run is the
            // last.
            if (trainer.epochsToRun.load() == 0)
                idle.store (true);
        };
        trainer.epochsToRun.store (epochs);
        // A timeout is a fatal failure, but it leaves only this function; the calling test carries
        // on with its own checks.
        ASSERT_TRUE (corvane::test::waitUntil ([this] { return idle.load(); }, std::chrono::seconds (60),
                                               std::chrono::milliseconds (1)))
            << "the trainer did not stop";
    }

    TrainingWrapper trainer;
    ScriptedCompute* compute = nullptr;
    std::vector<nlohmann::json> models;
    std::vector<std::string> statuses;
    // Not lowered again, so run() can wait for one run per object. A test that starts a second run
    // needs a flag of its own.
    std::atomic<bool> idle { false };
};
} // namespace

// Covers both limits, the strict comparison with the threshold and the numerical error. In the
// first row the 30th epoch is below the threshold but comes before the minimum of 50, and the
// later losses only equal the threshold, so the run reaches the maximum of 170.
TEST (TrainingLoop, StoppingRuleAsATable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        uint64_t minimum, maximum;
        // A double, while losses are floats: the first row widens 0.012f to get exact equality,
        // which the plain double 0.012 would not give.
        double threshold;
        std::function<float (uint64_t)> loss; // by zero-based epoch
        uint64_t epochs;
        // True for a stop at the threshold as well as at the maximum, false after a numerical
        // error.
        bool finished;
    } cases[] = {
        { "a low loss before the minimum goes on; equal to the threshold never stops", 50, 170, double (0.012f),
          [] (uint64_t e) { return e == 29 ? 0.011f : 0.012f; }, 170, true },
        { "below the threshold from epoch 40 stops at the minimum", 50, 170, 0.012,
          [] (uint64_t e) { return e >= 39 ? 0.011f : 0.5f; }, 50, true },
        { "below the threshold at epoch 61", 50, 170, 0.012, [] (uint64_t e) { return e == 60 ? 0.0119f : 0.5f; }, 61,
          true },
        { "minimum equal to maximum", 50, 50, 0.012, [] (uint64_t) { return 0.001f; }, 50, true },
        { "a numerical error stops without success", 50, 170, 0.012, [nan] (uint64_t e) { return e == 2 ? nan : 0.5f; },
          3, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Sixteen segments of 64 samples make one training batch and one validation batch per
        // epoch.
        ScriptedTrainer run (c.loss, 16, 16 * 64);
        run.trainer.minimumEpochs = c.minimum;
        run.trainer.maximumEpochs = c.maximum;
        run.trainer.lossThreshold = c.threshold;
        run.run();
        EXPECT_EQ (run.trainer.epochsDone, c.epochs);
        EXPECT_EQ (run.trainer.finished.load(), c.finished);
        // The epoch with the numerical error is counted and has its history entry too.
        EXPECT_EQ (run.trainer.validationLossHistory.size(), c.epochs);
        // One model per epoch with a finite loss, numbered by the epochs done.
        const size_t finiteEpochs = c.finished ? c.epochs : c.epochs - 1;
        // In the NaN row three epochs are done but two models arrive, the last one numbered 2. The
        // assertion is fatal because back() needs a model.
        ASSERT_EQ (run.models.size(), finiteEpochs);
        EXPECT_EQ (run.models.back().at ("epochs"), finiteEpochs);
        // One status per epoch; in the failing epoch the error text takes the place of the loss
        // report.
        EXPECT_EQ (run.statuses.size(), c.epochs);
        if (c.finished)
            EXPECT_EQ (run.trainer.overallProgress, 1.0);
        else
            EXPECT_EQ (run.statuses.back(), "Numerical error occurred during tracing");
    }
}

TEST (TrainingLoop, LearningRateDecaysAndTheStepNumberCountsAcrossEpochs)
{
    // 327 segments hold 20 whole batches of 16; the 7 left over make no step.
    ScriptedTrainer run ([] (uint64_t) { return 0.5f; }, 20 * 16 + 7, 16 * 64);
    run.run (170);
    EXPECT_EQ (run.trainer.epochsDone, 170u);
    EXPECT_FALSE (run.trainer.finished.load()) << "a counted run is not a stop by the rule";
    ASSERT_EQ (run.compute->steps.size(), 170u * 20);
    const auto& first = run.compute->steps[0];
    EXPECT_EQ (first.learningRate, 0.004f);
    EXPECT_EQ (first.stepNumber, 1.0f);
    // Index 50 * 20 = 1000 is the first step of the 51st epoch. Step numbers start at 1 and do not
    // restart with the epoch, hence 1001 here and 170 * 20 = 3400 at the end.
    const auto& epoch51 = run.compute->steps[50 * 20];
    EXPECT_EQ (epoch51.epoch, 50u);
    EXPECT_EQ (epoch51.stepNumber, 1001.0f);
    EXPECT_NEAR (epoch51.learningRate, 0.0028152813f, 1e-9f);
    EXPECT_NEAR (run.compute->steps[169 * 20].learningRate, 0.0012203400f, 1e-9f);
    EXPECT_EQ (run.compute->steps.back().stepNumber, 3400.0f);
}

// 432000 samples hold 52 whole segments of 8192. They fill three batches of 16, so segments 0 to
// 47 are used, while the last four and the 6016 samples after them are not.
TEST (TrainingLoop, NineSecondsOfValidationAtFortyEightKilohertzMakeThreeBatches)
{
    ScriptedTrainer run ([] (uint64_t) { return 0.25f; }, 16, 9 * 48000, 8192);
    run.compute->scale = 1024.0f; // the loss comes back scaled and is divided again
    run.run (1);
    EXPECT_EQ (run.compute->validatedBatches, 3);
    ASSERT_EQ (run.compute->validationSegments.size(), 48u);
    EXPECT_EQ (run.compute->validationSegments.front(), 0);
    EXPECT_EQ (run.compute->validationSegments.back(), 47);
    EXPECT_FLOAT_EQ (float (run.trainer.validationLoss), 0.25f);
    // The status begins with a measured time that differs from run to run, so the comparison
    // starts behind the number.
    EXPECT_EQ (run.statuses.back().substr (run.statuses.back().find (" seconds")),
               " seconds for step, validation loss: 0.250000, steps: 1");
}

// Fifteen segments are one short of a batch. Without a training batch the epochs still validate,
// count and deliver models; without a validation batch there is no usable loss, and the run ends
// in its first epoch with no model.
TEST (TrainingLoop, ShortPairsSkipTrainingOrEndTheRunWithANumericalError)
{
    ScriptedTrainer shortTraining ([] (uint64_t) { return 0.5f; }, 15, 16 * 64);
    shortTraining.run (2);
    EXPECT_EQ (shortTraining.compute->trainedBatches, 0);
    EXPECT_EQ (shortTraining.trainer.epochsDone, 2u);
    EXPECT_EQ (shortTraining.models.size(), 2u);

    ScriptedTrainer shortValidation ([] (uint64_t) { return 0.5f; }, 16, 15 * 64);
    shortValidation.run();
    EXPECT_EQ (shortValidation.trainer.epochsDone, 1u);
    EXPECT_TRUE (shortValidation.models.empty());
    EXPECT_EQ (shortValidation.statuses.back(), "Numerical error occurred during tracing");
}

// A retry does not use up an epoch: after two failures the third attempt completes the single
// epoch asked for. This needs maximumFailedAttempts to be above 2.
TEST (TrainingLoop, FailingEpochsAreRetriedThenStopTheRun)
{
    ScriptedTrainer once ([] (uint64_t) { return 0.5f; }, 16, 16 * 64);
    once.compute->failures = 2;
    once.run (1);
    EXPECT_EQ (once.trainer.epochsDone, 1u);

    ScriptedTrainer always ([] (uint64_t) { return 0.5f; }, 16, 16 * 64);
    always.compute->failures = 1000;
    always.run();
    // Every attempt throws at its first batch and takes one from the counter, so the difference is
    // the number of attempts. 1000 is there to outlast them.
    EXPECT_EQ (always.compute->failures, 1000 - TrainingWrapper::maximumFailedAttempts);
    EXPECT_EQ (always.trainer.epochsDone, 0u);
    // The failed attempts together produce one status, not one each.
    EXPECT_EQ (always.statuses, std::vector<std::string> { "ERROR OCCURED" });
}

TEST (TrainingLoop, ARunWithoutDataOrComputeStopsWithAnError)
{
    ScriptedTrainer run ([] (uint64_t) { return 0.5f; }, 16, 16 * 64);
    run.trainer.dataSet->validation.reset();
    run.run();
    EXPECT_EQ (run.statuses, std::vector<std::string> { "ERROR OCCURED" });
    EXPECT_TRUE (run.models.empty());
}

TEST (TrainingLoop, AStopDuringAnEpochEndsTheRunAfterTheBatchInFlightKeepingTheLastEpochsModel)
{
    // Twenty training and three validation batches per epoch; the stop arrives during the second epoch,
    // while the given batch computes (the trainer's thread sets it, so the moment is exact).
    struct Case
    {
        const char* name;
        // Totals that include the complete first epoch of 20 training and 3 validation batches: 21
        // and 3 mean the first training batch of the second epoch, 40 and 4 its first validation
        // batch.
        int trainedWhenAsked, validatedWhenAsked;
    };
    const Case cases[] = { { "at the first training batch", 21, 3 },
                           { "in the middle of the training batches", 27, 3 },
                           { "at the last training batch", 40, 3 },
                           { "during the validation", 40, 4 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedTrainer run ([] (uint64_t) { return 0.5f; }, 20 * 16, 3 * 16 * 64);
        run.run (1);
        ASSERT_EQ (run.models.size(), 1u);
        const std::string lastStatus = run.statuses.back();

        std::atomic<bool> stopped { false };
        run.trainer.stoppedCallback = [&stopped] { stopped.store (true); };
        // Runs inside the batch call, so the request arrives before that batch has returned. A
        // pair of totals occurs after one batch only, which makes the request come once.
        run.compute->afterBatch = [&run, c]
        {
            if (run.compute->trainedBatches == c.trainedWhenAsked
                && run.compute->validatedBatches == c.validatedWhenAsked)
                run.trainer.stopRequested.store (true);
        };
        // Started directly and not through run(), whose idle flag is still up from the first epoch
        // and would end the wait at once.
        run.trainer.epochsToRun.store (-1);
        ASSERT_TRUE (corvane::test::waitUntil ([&stopped] { return stopped.load(); }, std::chrono::seconds (60)))
            << "the trainer did not stop";

        EXPECT_EQ (run.compute->trainedBatches, c.trainedWhenAsked) << "no batch after the one in flight";
        EXPECT_EQ (run.compute->validatedBatches, c.validatedWhenAsked);
        EXPECT_EQ (run.trainer.epochsDone, 1u) << "the broken-off epoch is not counted";
        EXPECT_EQ (run.trainer.validationLossHistory.size(), 1u);
        ASSERT_EQ (run.models.size(), 1u) << "the last whole epoch's model stays the run's";
        EXPECT_EQ (run.models.back().at ("epochs"), 1);
        // A broken-off epoch reports no status, so the end of the run can be seen through
        // stoppedCallback but not through statusCallback.
        EXPECT_EQ (run.statuses.back(), lastStatus);
    }
}
