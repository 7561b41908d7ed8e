// The tensor library's inner loops: tanh per instruction set against the C library, half-row
// conversions, the row dot products and the cost of one node of a threaded graph computation.

#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"
#include "tensor/ggml.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

// The half tables and phase tables exist from the first context on.
struct LibraryContext
{
    // A 64 MiB arena, with tensor data allocated inside it.
    LibraryContext() : ctx (ggml_init ({ 64u << 20, nullptr, false })) {}
    ~LibraryContext() { ggml_free (ctx); }
    ggml_context* ctx;
};

// Created on the first call and freed at program exit. Some benchmarks call this only for the
// tables it brings into being and ignore the result.
ggml_context* sharedContext()
{
    static LibraryContext library;
    return library.ctx;
}

// Seeded afresh on each call, so equal lengths give equal values and the tanh variants are
// compared on the same input. A deviation of 2 puts values both on the curved part of tanh and
// where it flattens out.
std::vector<float> activations (size_t n)
{
    std::mt19937 random (1);
    std::normal_distribution<float> normal (0.0f, 2.0f);
    std::vector<float> x (n);
    for (float& v : x)
        v = normal (random);
    return x;
}

// Time per value (seconds, shown with its SI prefix), from the values done per iteration.
void reportPerValue (benchmark::State& state, int64_t values)
{
    // The library multiplies the count by the iterations, divides by the time and then inverts:
    // 4096 values in 1 microsecond show as about 0.24 ns each.
    state.counters["time_per_value"] = benchmark::Counter (
        double (values), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * values);
}

// The variant must be one this machine supports; the registration at the end of the file checks
// that before passing it in.
void vectorTanh (benchmark::State& state, SimdVariant variant)
{
    const int n = int (state.range (0));
    // Needs a name so that it lives until the function returns; an unnamed temporary would be
    // destroyed before the loop starts.
    ScopedSimdVariant forced (variant);
    const std::vector<float> x = activations (size_t (n));
    std::vector<float> y (static_cast<size_t> (n));
    for (auto _ : state)
    {
        ggml_vtanhf (y.data(), x.data(), &n);
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }
    reportPerValue (state, n);
}

void libraryTanh (benchmark::State& state)
{
    const auto n = size_t (state.range (0));
    const std::vector<float> x = activations (n);
    std::vector<float> y (n);
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
            y[i] = tanhf (x[i]);
        // Exposes the buffer and, with the next line, forces the writes to count as used;
        // otherwise the compiler could remove the loop, as nothing reads y.
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }
    reportPerValue (state, int64_t (n));
}
BENCHMARK (libraryTanh)->Name ("GgmlTanh/glibc")->Arg (4096);

void halfRowsFromFloat (benchmark::State& state)
{
    // The conversion relies on the library's half tables, so a context has to exist first.
    sharedContext();
    const int n = int (state.range (0));
    const std::vector<float> x = activations (size_t (n));
    std::vector<ggml_fp16_t> h (static_cast<size_t> (n));
    for (auto _ : state)
    {
        ggml_fp32_to_fp16_row (x.data(), h.data(), n);
        benchmark::DoNotOptimize (h.data());
        benchmark::ClobberMemory();
    }
    reportPerValue (state, n);
}
BENCHMARK (halfRowsFromFloat)->Name ("GgmlHalfRows/from_f32")->Arg (4096);

void halfRowsToFloat (benchmark::State& state)
{
    sharedContext();
    const int n = int (state.range (0));
    const std::vector<float> x = activations (size_t (n));
    std::vector<ggml_fp16_t> h (static_cast<size_t> (n));
    // Prepares the halves outside the loop, so that only the way back to float is timed.
    ggml_fp32_to_fp16_row (x.data(), h.data(), n);
    std::vector<float> y (static_cast<size_t> (n));
    for (auto _ : state)
    {
        ggml_fp16_to_fp32_row (h.data(), y.data(), n);
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }
    reportPerValue (state, n);
}
BENCHMARK (halfRowsToFloat)->Name ("GgmlHalfRows/to_f32")->Arg (4096);

void reportFlops (benchmark::State& state, int n)
{
    // One multiply and one add per element: n = 64 counts as 128 operations per iteration.
    state.counters["FLOPS"] = benchmark::Counter (2.0 * n, benchmark::Counter::kIsIterationInvariantRate);
}

void dotF32 (benchmark::State& state)
{
    const int n = int (state.range (0));
    // Two separate buffers with identical contents, so the kernel still reads two streams from
    // memory.
    const std::vector<float> x = activations (size_t (n)), y = activations (size_t (n));
    float s = 0.0f;
    for (auto _ : state)
    {
        ggml_vec_dot_f32 (n, &s, x.data(), y.data());
        benchmark::DoNotOptimize (s);
    }
    reportFlops (state, n);
}
BENCHMARK (dotF32)->Name ("GgmlDot/f32")->Arg (64)->Arg (4096);

void dotF16 (benchmark::State& state)
{
    // Needed before the row conversions below, which fill both operands ahead of the timing.
    sharedContext();
    const int n = int (state.range (0));
    const std::vector<float> xf = activations (size_t (n));
    std::vector<ggml_fp16_t> x (static_cast<size_t> (n)), y (static_cast<size_t> (n));
    ggml_fp32_to_fp16_row (xf.data(), x.data(), n);
    ggml_fp32_to_fp16_row (xf.data(), y.data(), n);
    float s = 0.0f;
    for (auto _ : state)
    {
        ggml_vec_dot_f16 (n, &s, x.data(), y.data());
        benchmark::DoNotOptimize (s);
    }
    reportFlops (state, n);
}
BENCHMARK (dotF16)->Name ("GgmlDot/f16")->Arg (64)->Arg (4096);

// A chain of additions over a (64, 8) tensor: every node has one task per thread, so the threads meet
// at the barrier once per node; the time per node is the execution's overhead plus a small kernel.
void graphNodeOverhead (benchmark::State& state)
{
    const int threads = int (state.range (0));
    const int nodes = 256;
    // The 257 tensors made here hold 2,048 bytes of data each, about half a MiB per call, and stay
    // in the shared arena until exit.
    ggml_context* ctx = sharedContext();
    ggml_tensor* x = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 64, 8);
    ggml_set_f32 (x, 0.5f);
    ggml_tensor* t = x;
    // Each sum takes the previous one as input, so the nodes can only run one after another. x
    // never changes, so every computation ends at the same value, 0.5 + 256 * 0.5 = 128.5.
    for (int i = 0; i < nodes; ++i)
        t = ggml_add (ctx, t, x);
    auto graph = std::make_unique<ggml_cgraph> (ggml_build_forward (t));
    // Planned once, before the loop, so the figure covers execution only.
    ggml_cplan plan = ggml_graph_plan (graph.get(), threads);
    for (auto _ : state)
        ggml_graph_compute (graph.get(), &plan);
    state.counters["time_per_node"] = benchmark::Counter (double (nodes), benchmark::Counter::kIsIterationInvariantRate
                                                                              | benchmark::Counter::kInvert);
}
// Counts the CPU time of all threads, not just the calling one, and the per-node figure follows
// it: four threads busy for 1 microsecond per node read as about 4.
BENCHMARK (graphNodeOverhead)->Name ("GgmlGraph/node_overhead")->Arg (1)->Arg (4)->MeasureProcessCPUTime();

// Runs during static initialisation, so the benchmarks are registered before main starts. The
// macro cannot do this, as the set of variants depends on the processor found at run time; the
// variable exists only to trigger the call.
const bool registered = []
{
    for (SimdVariant variant : Norvex::allSimdVariants)
    {
        // Forcing a variant the processor lacks could stop the program on an illegal instruction.
        if (! SimdDispatch::isSupported (variant))
            continue;
        benchmark::RegisterBenchmark ((std::string ("GgmlTanh/") + SimdDispatch::getName (variant)).c_str(), vectorTanh,
                                      variant)
            ->Arg (4096);
    }
    return true;
}();
} // namespace
