// One training step of the trainer's engine as the training loop runs it: the standard trace network set up
// by TrainingGraphGGML (13,802 weights, receptive field 4,093), a batch of 16 segments of 8,192 samples
// uploaded, then the backward graph with its Adam steps computed on the CPU back-end, on 1 and 4 threads.
// GMAC/s counts the multiply-adds of the convolutions and their two weighted gradients.
// For information, the same step of a shorter batch (2 segments of 2,048 samples) on the WebGPU back-end, in
// single and in half precision (on Linux: the OpenGL ES device of Mesa's software rasteriser, which needs
// EGL_PLATFORM=surfaceless without a display).

#include "TrainingBenchInputs.h"
#include "tensor/ggml-wgpu.h"
#include "zezida_voradi/training/TrainingConfigurations.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
void runSteps (benchmark::State& state, TrainingGraphGGML& graph)
{
    corvane::bench::fillNoiseBatch (graph);
    const double macs = corvane::bench::stepMultiplyAdds (graph.mGb.get());
    for (auto _ : state)
    {
        ggml_backend_tensor_upload (graph.mBackend, graph.mInput);
        ggml_backend_tensor_upload (graph.mBackend, graph.mTarget);
        ggml_backend_graph_compute (graph.mBackend, graph.mGb.get());
        ggml_backend_tensor_download (graph.mBackend, graph.mLoss);
        benchmark::DoNotOptimize (ggml_get_f32_1d (graph.mLoss, 0));
    }
    state.counters["GMAC/s"] =
        benchmark::Counter (macs * 1e-9 * double (state.iterations()), benchmark::Counter::kIsRate);
    state.counters["graph_MB"] = double (ggml_backend_buffer_get_size (graph.mBuffGraph)) / 1048576.0;
}

void BM_TrainerStep (benchmark::State& state)
{
    const int threads = int (state.range (0));
    TrainingGraphGGML graph (training_test::standardConfiguration(), 8192, 16, false, threads);
    runSteps (state, graph);
}

// range(0): 1 for half precision with a gradient scale.
void BM_TrainerStepWebGpu (benchmark::State& state)
{
    nlohmann::json configuration = training_test::standardConfiguration();
    if (state.range (0) != 0)
        configuration["precision"] = { { "low", true }, { "gradient_scale", 1024.0 } };
    TrainingGraphGGML graph (configuration, 2048, 2, true, 1);
    if (! ggml_backend_is_wgpu (graph.mBackend))
    {
        state.SkipWithError ("no WebGPU device");
        return;
    }
    runSteps (state, graph);
}
} // namespace

BENCHMARK (BM_TrainerStep)
    ->Arg (1)
    ->Arg (4)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime (corvane::bench::windowSeconds (3.0));
BENCHMARK (BM_TrainerStepWebGpu)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime (corvane::bench::windowSeconds (2.0));
