// The tensor kernels of the trainer's loss and its gradients on the trainer's shapes, one thread, in
// bytes moved per second beside a plain copy of the same bytes.

#include "zezida_voradi/training/ggml/ggml.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shapes: the network's activations (12,284 x 16 x 16) and its output (8,192 x 1 x 16).
const int64_t shapes[][3] = { { 12284, 16, 16 }, { 8192, 1, 16 } };

struct Kernel
{
    const char* name;
    // Builds the node from a (the shape's tensor) and b (the same shape); reads and writes per value.
    std::function<ggml_tensor*(ggml_context*, ggml_tensor*, ggml_tensor*)> build;
    int streams;
};

ggml_tensor* scalarOf (ggml_context* ctx, float value)
{
    ggml_tensor* s = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
    ggml_set_f32 (s, value);
    return s;
}

const Kernel kernels[] = {
    { "sub", ggml_sub, 3 },
    { "sqr", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_sqr (c, a); }, 2 },
    { "sum", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_sum (c, a); }, 1 },
    { "scale",
      [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_scale_impl (c, a, scalarOf (c, 0.5f), false); },
      2 },
    { "repeat",
      [] (ggml_context* c, ggml_tensor* a, ggml_tensor*)
      { return ggml_repeat (c, ggml_new_tensor_1d (c, GGML_TYPE_F32, 1), a); },
      1 },
    { "mul", ggml_mul, 3 },
    { "acc",
      [] (ggml_context* c, ggml_tensor* a, ggml_tensor* b)
      { return ggml_acc_impl (c, a, b, a->nb[1], a->nb[2], a->nb[3], 0, false); },
      3 },
    { "tanh", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_unary (c, a, GGML_UNARY_OP_TANH); }, 2 },
};

void kernel (benchmark::State& state, const Kernel& k, int shape)
{
    const int64_t* ne = shapes[shape];
    ggml_context* ctx =
        ggml_init ({ size_t (3) * size_t (ne[0] * ne[1] * ne[2]) * sizeof (float) + (16u << 20), nullptr, false });
    ggml_tensor* a = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, ne[0], ne[1], ne[2]);
    ggml_tensor* b = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, ne[0], ne[1], ne[2]);
    for (int64_t i = 0; i < ggml_nelements (a); ++i)
    {
        ggml_set_f32_1d (a, int (i), std::sin (0.001f * float (i)));
        ggml_set_f32_1d (b, int (i), std::cos (0.003f * float (i)));
    }
    ggml_tensor* node = k.build (ctx, a, b);
    auto graph = std::make_unique<ggml_cgraph> (ggml_build_forward (node));
    ggml_cplan plan = ggml_graph_plan (graph.get(), 1);
    std::vector<uint8_t> work (plan.work_size);
    plan.work_data = work.empty() ? nullptr : work.data();

    for (auto _ : state)
    {
        ggml_graph_compute (graph.get(), &plan);
        benchmark::DoNotOptimize (node->data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (state.iterations() * int64_t (k.streams) * int64_t (ggml_nbytes (a)));
    ggml_free (ctx);
}

// The yardstick: a copy of the bytes the three-stream kernels move, as a read and a write of each.
void plainCopy (benchmark::State& state, int shape)
{
    const int64_t* ne = shapes[shape];
    const size_t bytes = size_t (ne[0] * ne[1] * ne[2]) * sizeof (float);
    std::vector<char> from (bytes, 1), to (bytes);
    for (auto _ : state)
    {
        std::memcpy (to.data(), from.data(), bytes);
        benchmark::DoNotOptimize (to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (state.iterations() * 2 * int64_t (bytes));
}

const int registered = []
{
    const char* shapeNames[] = { "12284x16x16", "8192x1x16" };
    for (int shape = 0; shape < 2; ++shape)
    {
        benchmark::RegisterBenchmark ((std::string ("GgmlKernel/memcpy/") + shapeNames[shape]).c_str(), plainCopy,
                                      shape);
        for (const Kernel& k : kernels)
            benchmark::RegisterBenchmark ((std::string ("GgmlKernel/") + k.name + "/" + shapeNames[shape]).c_str(),
                                          kernel, k, shape);
    }
    return 0;
}();
} // namespace
