/*
 * Trains the real graph engine through the same TrainingWrapper loop that the application code
 * offers and checks that the loss falls far enough. Recording and device output are cut into a
 * training and a validation part, handed to the trainer, and ten epochs are run while the test
 * waits for the last status.
 */
#include "support/BoundedWait.h"
#include "support/TrainingRecordings.h"
#include "zezida_voradi/training/TrainingArchitectures.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

// The standard network learns a saturating, low-passed device from the test signal: 64 training segments
// (4 batches per epoch) and 16 validation segments at 48 kHz.
TEST (TrainingConvergence, TheStandardNetworkLearnsASaturatingDeviceWithinTenEpochs)
{
    const uint64_t segment = 8192, batch = 16;
    const double rate = 48000.0;
    const std::vector<float> x = corvane::test::trainingTestSignal ((64 + 16) * segment, rate, 11);
    std::vector<float> y = corvane::test::trainingTestDevice (x, rate);
    ASSERT_LE (*std::max_element (x.begin(), x.end()), 0.5f);

    auto dataSet = std::make_unique<TrainingDataSet>();
    std::vector<float> input = x, output = y;
    dataSet->training.emplace (sampleView (input.data(), 64 * segment), sampleView (output.data(), 64 * segment));
    // Starts where the training part ends, so the loss is measured on samples the network was not
    // trained on.
    dataSet->validation.emplace (sampleView (input.data() + 64 * segment, 16 * segment),
                                 sampleView (output.data() + 64 * segment, 16 * segment));
    dataSet->summary.trainingRate = rate;

    // The architecture text is wrapped under "config", the key under which the network's
    // configurations keep it.
    const nlohmann::json configuration = { { "config", nlohmann::json::parse (trainingArchitectureConfiguration (
                                                           trainingArchitectureIndex ("EWA_STANDARD"))) } };
    TrainingWrapper trainer;
    trainer.segmentLength = segment;
    trainer.batchSize = batch;
    trainer.dataSet = std::move (dataSet);
    trainer.compute = std::make_unique<TrainingGraphGGML> (configuration, segment, batch, false, 4);
    std::atomic<bool> idle { false };
    trainer.statusCallback = [&] (const std::string&)
    {
        if (trainer.epochsToRun.load() == 0)
            idle.store (true);
    };
    // Stored last: it starts the trainer's thread, which needs the data set, engine and callback
    // in place.
    trainer.epochsToRun.store (10);
    ASSERT_TRUE (corvane::test::waitUntil ([&] { return idle.load(); }, std::chrono::minutes (10),
                                           std::chrono::milliseconds (20)));
    ASSERT_EQ (trainer.validationLossHistory.size(), 10u);
    // The best epoch is held to the limit, not the last, since the loss may rise again between
    // epochs.
    const float best = *std::min_element (trainer.validationLossHistory.begin(), trainer.validationLossHistory.end());
    EXPECT_LT (best, 0.05f);
    EXPECT_LT (trainer.validationLossHistory.back(), trainer.validationLossHistory.front());
}
