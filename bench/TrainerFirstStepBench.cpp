// The weight of the trainer's engine: the standard trace network set up by TrainingGraphGGML for a batch of
// 16 segments of 8,192 samples on the CPU back-end, one thread. Each iteration builds a fresh engine, then
// times its set-up, its first training step and the next one in CPU time of the process. Counters: the
// graph buffer in MB, the set-up and both steps in seconds, the ratio of the steps, and the
// losses of both steps (the same input and weights every time, to compare builds; the JSON output has them
// in full).

#include "TrainingBenchInputs.h"
#include "zezida_voradi/training/TrainingConfigurations.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>

namespace
{
double processSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return double (now.tv_sec) + 1e-9 * double (now.tv_nsec);
}

void BM_TrainerFirstStep (benchmark::State& state)
{
    double setUp = 0.0, first = 0.0, next = 0.0, megabytes = 0.0;
    double losses[2] {};
    for (auto _ : state)
    {
        std::srand (1);
        const double setUpStart = processSeconds();
        TrainingGraphGGML graph (training_test::standardConfiguration(), 8192, 16, false, 1);
        setUp += processSeconds() - setUpStart;
        corvane::bench::fillNoiseBatch (graph);
        double times[2] {};
        for (int step = 0; step < 2; ++step)
        {
            graph.setStepParameters (0.004f, float (step + 1));
            const double start = processSeconds();
            graph.trainBatch();
            times[step] = processSeconds() - start;
            ggml_backend_tensor_download (graph.mBackend, graph.mLoss);
            losses[step] = double (ggml_get_f32_1d (graph.mLoss, 0));
        }
        first += times[0];
        next += times[1];
        megabytes = double (ggml_backend_buffer_get_size (graph.mBuffGraph)) / 1048576.0;
    }
    const double n = double (state.iterations());
    state.counters["graph_MB"] = megabytes;
    state.counters["set_up_s"] = setUp / n;
    state.counters["first_step_s"] = first / n;
    state.counters["next_step_s"] = next / n;
    state.counters["first_over_next"] = first / next;
    state.counters["first_loss"] = losses[0];
    state.counters["second_loss"] = losses[1];
}
} // namespace

BENCHMARK (BM_TrainerFirstStep)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations (corvane::bench::runCount (2));
