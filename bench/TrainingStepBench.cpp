// One training step of the trainer's engine as the training loop runs it: the standard trace network set up
// by TrainingGraphGGML (13,802 weights, receptive field 4,093), a batch of 16 segments of 8,192 samples
// uploaded, then the backward graph with its Adam steps computed on the CPU back-end, on 1 and 4 threads.
// GMAC/s counts the multiply-adds of the convolutions and their two weighted gradients.
// For information, the same step of a shorter batch (2 segments of 2,048 samples) on the WebGPU back-end, in
// single and in half precision (on Linux: the OpenGL ES device of Mesa's software rasteriser, which needs
// EGL_PLATFORM=surfaceless without a display; a software adapter serves only with
// CORVANE_WGPU_SOFTWARE_ADAPTER=1).
//
// BM_TrainerStepSharedCores runs the 4-thread step on four cores that two busy loops share with it, as when
// a guitarist traces while the host plays: the trainer's share of system time in its CPU time and its
// involuntary and voluntary context switches per step (getrusage, the busy loops' own figures taken out).

#include "TrainingBenchInputs.h"
#include "tensor/ggml-wgpu.h"
#include "zezida_voradi/training/TrainingConfigurations.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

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

double seconds (const timeval& t)
{
    return double (t.tv_sec) + 1e-6 * double (t.tv_usec);
}

// The figures of getrusage that the shared-cores row reports.
struct Usage
{
    double user = 0.0, system = 0.0, involuntary = 0.0, voluntary = 0.0;

    static Usage of (int who)
    {
        rusage r {};
        getrusage (who, &r);
        return { seconds (r.ru_utime), seconds (r.ru_stime), double (r.ru_nivcsw), double (r.ru_nvcsw) };
    }
    Usage operator- (const Usage& o) const
    {
        return { user - o.user, system - o.system, involuntary - o.involuntary, voluntary - o.voluntary };
    }
};

// Two threads that spin until told to stop, each keeping its own usage from the signal to start to its stop.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (Usage& usage : usages)
            threads.emplace_back (
                [this, &usage]
                {
                    const Usage start = Usage::of (RUSAGE_THREAD);
                    started.fetch_add (1);
                    while (! stop.load (std::memory_order_relaxed))
                    {
                    }
                    usage = Usage::of (RUSAGE_THREAD) - start;
                });
        while (started.load() < int (usages.size()))
            std::this_thread::yield();
    }
    // Stops and joins the loops; their usage together.
    Usage finish()
    {
        stop.store (true);
        for (std::thread& t : threads)
            t.join();
        Usage total;
        for (const Usage& u : usages)
            total = { total.user + u.user, total.system + u.system, total.involuntary + u.involuntary,
                      total.voluntary + u.voluntary };
        return total;
    }

private:
    std::vector<Usage> usages = std::vector<Usage> (2);
    std::vector<std::thread> threads;
    std::atomic<int> started { 0 };
    std::atomic<bool> stop { false };
};

void BM_TrainerStepSharedCores (benchmark::State& state)
{
    // The calling thread's affinity passes to the threads it starts: the step's workers and the loops.
    cpu_set_t allowed, four;
    CPU_ZERO (&four);
    sched_getaffinity (0, sizeof (allowed), &allowed);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 4; ++cpu)
        if (CPU_ISSET (cpu, &allowed))
        {
            CPU_SET (cpu, &four);
            ++taken;
        }
    sched_setaffinity (0, sizeof (four), &four);
    {
        TrainingGraphGGML graph (training_test::standardConfiguration(), 8192, 16, false, 4);
        corvane::bench::fillNoiseBatch (graph);
        BusyLoops loops;
        const Usage before = Usage::of (RUSAGE_SELF);
        int64_t steps = 0;
        for (auto _ : state)
        {
            ggml_backend_graph_compute (graph.mBackend, graph.mGb.get());
            ++steps;
        }
        const Usage loopsUsage = loops.finish();
        const Usage trainer = Usage::of (RUSAGE_SELF) - before - loopsUsage;
        const double cpu = trainer.user + trainer.system;
        state.counters["system_share"] = cpu > 0.0 ? trainer.system / cpu : 0.0;
        state.counters["invol_switches_per_step"] = trainer.involuntary / double (std::max<int64_t> (steps, 1));
        state.counters["vol_switches_per_step"] = trainer.voluntary / double (std::max<int64_t> (steps, 1));
    }
    sched_setaffinity (0, sizeof (allowed), &allowed);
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
BENCHMARK (BM_TrainerStepSharedCores)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime (corvane::bench::windowSeconds (5.0));
BENCHMARK (BM_TrainerStepWebGpu)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime (corvane::bench::windowSeconds (2.0));
