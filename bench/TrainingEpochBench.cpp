// One epoch of the training loop as a run makes it: the standard trace network (13,802 weights) on the CPU
// back-end with one thread, 20 training batches of 16 segments of 8,192 samples with their Adam steps, then
// the validation pass over nine seconds at 48 kHz (3 batches), the parameters read back and the model
// document built. The recordings are the seeded test signal and its saturating, low-passed answer.
// bench/training/torch_wavenet_epoch.py times the same epoch in PyTorch for comparison.
//
// BM_TrainingConvergence runs the trainer's learning check further: 64 training segments (4 batches per
// epoch) and 16 validation segments at 48 kHz for 30 epochs on 4 threads, reporting the best validation
// loss (error-to-signal ratio; the goal is below 0.015).

#include "support/TrainingRecordings.h"
#include "zezida_voradi/training/TrainingArchitectures.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
const uint64_t segment = 8192, batch = 16;

// A trainer of the standard network on the test signal and its device's answer, not yet started.
struct StandardTrainer
{
    StandardTrainer (uint64_t trainingSamples, uint64_t validationSamples, int threads)
        : input (corvane::test::trainingTestSignal (trainingSamples + validationSamples, 48000.0, 3)),
          output (corvane::test::trainingTestDevice (input, 48000.0))
    {
        trainer.segmentLength = segment;
        trainer.batchSize = batch;
        trainer.dataSet = std::make_unique<TrainingDataSet>();
        trainer.dataSet->training.emplace (sampleView (input.data(), trainingSamples),
                                           sampleView (output.data(), trainingSamples));
        trainer.dataSet->validation.emplace (sampleView (input.data() + trainingSamples, validationSamples),
                                             sampleView (output.data() + trainingSamples, validationSamples));
        const nlohmann::json configuration = { { "config", nlohmann::json::parse (trainingArchitectureConfiguration (
                                                               trainingArchitectureIndex ("EWA_STANDARD"))) } };
        trainer.compute = std::make_unique<TrainingGraphGGML> (configuration, segment, batch, false, threads);
        trainer.modelCallback = [] (nlohmann::json model) { benchmark::DoNotOptimize (model); };
        trainer.statusCallback = [this] (const std::string&) { epochs.fetch_add (1); };
    }

    void train (int count)
    {
        const int target = epochs.load() + count;
        trainer.epochsToRun.store (count);
        while (epochs.load() < target)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    std::vector<float> input, output;
    std::atomic<int> epochs { 0 };
    TrainingWrapper trainer;
};

void BM_TrainingEpoch (benchmark::State& state)
{
    StandardTrainer run (uint64_t (corvane::bench::runCount (20)) * batch * segment, 9 * 48000, 1);
    for (auto _ : state)
        run.train (1);
    state.counters["validation_loss"] = run.trainer.validationLoss;
}

void BM_TrainingConvergence (benchmark::State& state)
{
    StandardTrainer run (64 * segment, 16 * segment, 4);
    for (auto _ : state)
        run.train (int (corvane::bench::runCount (30)));
    const auto& history = run.trainer.validationLossHistory;
    state.counters["best_validation_loss"] = double (*std::min_element (history.begin(), history.end()));
    state.counters["loss_after_10"] = double (history[std::min<size_t> (9, history.size() - 1)]);
}
} // namespace

BENCHMARK (BM_TrainingEpoch)
    ->Unit (benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->Iterations (corvane::bench::runCount (3));
BENCHMARK (BM_TrainingConvergence)
    ->Unit (benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->Iterations (corvane::bench::runCount (1));
