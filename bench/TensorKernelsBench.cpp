// The tensor kernels of the trainer's loss and its gradients on the trainer's shapes, one thread, in
// bytes moved per second beside a plain copy of the same bytes; and, for information, the matrix
// product on both of its paths and the two-stage half-precision convolution in GFLOP/s.

#include "tensor/ggml.h"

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

// Plans the graph of `node` for one thread and computes it once per benchmark iteration.
void computeRepeatedly (benchmark::State& state, ggml_tensor* node)
{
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
}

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
    computeRepeatedly (state, k.build (ctx, a, b));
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

// Runs the graph of `node` on one thread and reports `flops` per run as GFLOP/s.
void runProduct (benchmark::State& state, ggml_context* ctx, ggml_tensor* node, double flops)
{
    computeRepeatedly (state, node);
    state.counters["GFLOP/s"] =
        benchmark::Counter (double (state.iterations()) * flops / 1e9, benchmark::Counter::kIsRate);
    ggml_free (ctx);
}

ggml_tensor* smooth (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2 = 1)
{
    ggml_tensor* t = ggml_new_tensor_3d (ctx, type, ne0, ne1, ne2);
    for (int64_t i2 = 0; i2 < ne2; ++i2)
        for (int64_t i1 = 0; i1 < ne1; ++i1)
            for (int64_t i0 = 0; i0 < ne0; ++i0)
                ggml_set_f32_nd (t, int (i0), int (i1), int (i2), 0, std::sin (0.01f * float (i0 + 7 * i1 + 3 * i2)));
    return t;
}

// 512 x 512 x 512 in single precision: contiguous operands go to the platform's product; rows of src1
// stored further apart keep the product on the tiled dot path.
void matrixProduct (benchmark::State& state, bool platform)
{
    const int64_t n = 512;
    ggml_context* ctx =
        ggml_init ({ size_t (4) * size_t (n) * size_t (n + 8) * sizeof (float) + (16u << 20), nullptr, false });
    ggml_tensor* a = smooth (ctx, GGML_TYPE_F32, n, n);
    ggml_tensor* b = smooth (ctx, GGML_TYPE_F32, platform ? n : n + 8, n);
    if (! platform)
        b = ggml_view_4d (ctx, b, n, n, 1, 1, b->nb[1], b->nb[2], b->nb[3], 0);
    ggml_tensor* d = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, n, n);
    d->op = GGML_OP_MUL_MAT;
    d->src[0] = a;
    d->src[1] = b;
    if (ggml_compute_forward_mul_mat_use_blas (a, b, d) != platform)
        state.SkipWithError ("the product took the other path");
    runProduct (state, ctx, d, 2.0 * double (n) * double (n) * double (n));
}

// A half-precision filter of 16 output and 16 input channels and 8 taps over 8,195 samples: the
// unfolding stage, then the tiled half product.
void stagedConvolution (benchmark::State& state)
{
    const int64_t K = 8, IC = 16, OC = 16, IL = 8195, OL = IL - K + 1;
    ggml_context* ctx = ggml_init ({ size_t (64) << 20, nullptr, false });
    ggml_tensor* filter = smooth (ctx, GGML_TYPE_F16, K, IC, OC);
    ggml_tensor* signal = smooth (ctx, GGML_TYPE_F32, IL, IC);
    ggml_tensor* rows = ggml_new_tensor_3d (ctx, GGML_TYPE_F16, IC * K, OL, 1);
    rows->op = GGML_OP_CONV_1D_STAGE_0;
    rows->src[0] = filter;
    rows->src[1] = signal;
    const int32_t words[3] = { 1, 0, 1 };
    std::memcpy (rows->op_params, words, sizeof (words));
    ggml_tensor* out = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, OL, OC, 1);
    out->op = GGML_OP_CONV_1D_STAGE_1;
    out->src[0] = filter;
    out->src[1] = rows;
    runProduct (state, ctx, out, 2.0 * double (OC) * double (OL) * double (IC * K));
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
    benchmark::RegisterBenchmark ("GgmlProduct/mul_mat_f32_512/platform", matrixProduct, true);
    benchmark::RegisterBenchmark ("GgmlProduct/mul_mat_f32_512/dot", matrixProduct, false);
    benchmark::RegisterBenchmark ("GgmlProduct/conv_1d_f16_stages", stagedConvolution);
    return 0;
}();
} // namespace
