// One training step of the standard trace network (arrays 1 -> 16 channels, head 8, and 16 -> 8, head 1,
// kernel 3, dilations 1..512 twice; 13,802 weights, receptive field 4,093) on a batch of 16 segments of
// 8,192 samples, with every tensor placed by the graph allocator in CPU back-end buffers and the graphs run
// through the back-end: the backward graph with its Adam steps, and the validation forward graph, on 1 and
// 4 threads. Counters: the graph buffer in MB and, from a node-by-node run, each operation's share.

#include "support/GgmlTrainerFixture.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"

#include "CpuTime.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{
ggml_trainer_fixture::NetworkSize standardNetwork()
{
    const std::vector<int> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    ggml_trainer_fixture::NetworkSize size;
    size.arrays = { { 1, 8, 16, 3, dilations }, { 16, 1, 8, 3, dilations } };
    size.segment = 8192;
    size.batch = 16;
    return size;
}

ggml_trainer_fixture::TrainingGraph& standardGraph()
{
    static const auto graph = []
    {
        auto g = std::make_unique<ggml_trainer_fixture::TrainingGraph> (standardNetwork(), 0, 7,
                                                                        ggml_trainer_fixture::Memory::Buffers);
        g->fillBatch (11);
        return g;
    }();
    return *graph;
}

std::string operationName (ggml_op op)
{
    switch (op)
    {
        case GGML_OP_NONE: return "none";
        case GGML_OP_ADD: return "add";
        case GGML_OP_ADD_AND_TRIM: return "add_and_trim";
        case GGML_OP_ADD1: return "add1";
        case GGML_OP_ACC: return "acc";
        case GGML_OP_SUB: return "sub";
        case GGML_OP_MUL: return "mul";
        case GGML_OP_SQR: return "sqr";
        case GGML_OP_SUM: return "sum";
        case GGML_OP_REPEAT: return "repeat";
        case GGML_OP_SCALE: return "scale";
        case GGML_OP_CPY: return "cpy";
        case GGML_OP_CONT: return "cont";
        case GGML_OP_RESHAPE: return "reshape";
        case GGML_OP_VIEW: return "view";
        case GGML_OP_CONV_1D_SMALL_KERN: return "conv";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT: return "conv_back_input";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER: return "conv_back_filter";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS: return "conv_back_bias";
        case GGML_OP_ADD_AND_TANH_BACK: return "add_and_tanh_back";
        case GGML_OP_SPECIAL_ADAM_STEP: return "adam_step";
        default: return "op" + std::to_string (int (op));
    }
}

void reportBuffers (benchmark::State& state, ggml_trainer_fixture::TrainingGraph& graph)
{
    constexpr double mb = 1024.0 * 1024.0;
    state.counters["graph_MB"] = double (ggml_backend_buffer_get_size (graph.buffGraph)) / mb;
    state.counters["params_MB"] = double (ggml_backend_buffer_get_size (graph.buffNet)) / mb;
    state.counters["fixed_MB"] = double (ggml_backend_buffer_get_size (graph.buffFixed)) / mb;
}

void BM_TrainingStep (benchmark::State& state)
{
    auto& graph = standardGraph();
    const int threads = int (state.range (0));
    int t = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize (graph.step (t++, threads));
    reportBuffers (state, graph);
}

void BM_ValidationForward (benchmark::State& state)
{
    auto& graph = standardGraph();
    const int threads = int (state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (graph.evaluate (threads));
    reportBuffers (state, graph);
}

// The backward graph node by node, each node a graph of its own on the same back-end: seconds per step
// by operation (the counters), beside the whole step's time.
void BM_TrainingStepByOperation (benchmark::State& state)
{
    auto& graph = standardGraph();
    const int threads = int (state.range (0));
    ggml_backend_cpu_set_n_threads (graph.backend, threads);
    auto single = std::make_unique<ggml_cgraph> (*graph.gb);
    std::map<std::string, double> seconds;
    int64_t steps = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < graph.gb->n_nodes; ++i)
        {
            ggml_tensor* node = graph.gb->nodes[i];
            single->n_nodes = 1;
            single->nodes[0] = node;
            const double start = corvane::bench::processCpuSeconds();
            ggml_backend_graph_compute (graph.backend, single.get());
            const double took = corvane::bench::processCpuSeconds() - start;
            std::string name = operationName (node->op);
            seconds[name] += took;
        }
        ++steps;
    }
    for (const auto& [name, total] : seconds)
        state.counters[name + "_s"] = total / double (steps);
}
} // namespace

BENCHMARK (BM_TrainingStep)
    ->Arg (1)
    ->Arg (4)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime (corvane::bench::windowSeconds (3.0));
BENCHMARK (BM_ValidationForward)
    ->Arg (1)
    ->Arg (4)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime (corvane::bench::windowSeconds (2.0));
BENCHMARK (BM_TrainingStepByOperation)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations (corvane::bench::runCount (2));
