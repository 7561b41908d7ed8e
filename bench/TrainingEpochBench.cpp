// One epoch of the training loop as a run makes it: the standard trace network (13,802 weights) on the CPU
// back-end with one thread, 20 training batches of 16 segments of 8,192 samples with their Adam steps, then
// the validation pass over nine seconds at 48 kHz (3 batches), the parameters read back and the model
// document built. The recordings are the seeded test signal and its saturating, low-passed answer.
// bench/training/torch_wavenet_epoch.py times the same epoch in PyTorch for comparison.

#include "support/TrainingRecordings.h"
#include "zezida_voradi/training/TrainingArchitectures.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
void BM_TrainingEpoch (benchmark::State& state)
{
    const uint64_t segment = 8192, batch = 16, trainingSamples = 20 * batch * segment, validationSamples = 9 * 48000;
    const std::vector<float> x = corvane::test::trainingTestSignal (trainingSamples + validationSamples, 48000.0, 3);
    std::vector<float> y = corvane::test::trainingTestDevice (x, 48000.0);
    std::vector<float> input = x;

    TrainingWrapper trainer;
    trainer.segmentLength = segment;
    trainer.batchSize = batch;
    trainer.dataSet = std::make_unique<TrainingDataSet>();
    trainer.dataSet->training.emplace (sampleView (input.data(), trainingSamples),
                                       sampleView (y.data(), trainingSamples));
    trainer.dataSet->validation.emplace (sampleView (input.data() + trainingSamples, validationSamples),
                                         sampleView (y.data() + trainingSamples, validationSamples));
    const nlohmann::json configuration = { { "config", nlohmann::json::parse (trainingArchitectureConfiguration (
                                                           trainingArchitectureIndex ("EWA_STANDARD"))) } };
    trainer.compute = std::make_unique<TrainingGraphGGML> (configuration, segment, batch, false, 1);
    std::atomic<int> epochs { 0 };
    trainer.modelCallback = [] (nlohmann::json model) { benchmark::DoNotOptimize (model); };
    trainer.statusCallback = [&epochs] (const std::string&) { epochs.fetch_add (1); };

    for (auto _ : state)
    {
        const int before = epochs.load();
        trainer.epochsToRun.store (1);
        while (epochs.load() == before)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    state.counters["validation_loss"] = trainer.validationLoss;
}
} // namespace

BENCHMARK (BM_TrainingEpoch)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (3);
