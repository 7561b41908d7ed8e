// The trainer's hot path on one thread: the small-kernel convolution and its three gradients at the
// standard network's shapes, the fused add-and-tanh gradient and add-and-trim, and the Adam step. The
// convolutions report FLOP/s and their share of the core's peak, measured by a multiply-add loop here.

#include "tensor/ggml-impl.h"

#include "CorePeak.h"
#include "CpuTime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace
{
// Samples per channel each convolution writes is fixed by outputLength; the input is made longer
// to suit the kernel and dilation, so the work depends on the channel counts and K but not on the
// dilation.
constexpr int64_t batch = 16;
constexpr int64_t outputLength = 12280;

// Owns one ggml arena. The tensors live inside it, so their pointers are valid only while the
// Context is alive; copying is deleted because two owners would free the same arena twice.
struct Context
{
    explicit Context (size_t bytes) : ctx (ggml_init ({ bytes, nullptr, false })) {}
    ~Context() { ggml_free (ctx); }
    Context (const Context&) = delete;
    Context& operator= (const Context&) = delete;
    ggml_context* ctx;
};

// The fixed seed makes runs repeatable, but it also means that two tensors with equally many
// values hold the same numbers. The data is written as one flat float array, so this suits only
// fresh, contiguous F32 tensors.
ggml_tensor* filled (ggml_context* ctx, int64_t ne0, int64_t ne1, int64_t ne2)
{
    ggml_tensor* t = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, ne0, ne1, ne2);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    auto* data = static_cast<float*> (t->data);
    for (size_t i = 0; i < ggml_nbytes (t) / sizeof (float); ++i)
        data[i] = dist (rng);
    return t;
}

enum class Pass
{
    forward,
    backInput,
    backFilter,
    backBias
};

// Calls the kernels directly instead of through a graph, so the selected pass is the only tensor
// work inside the timed loop.
void convolution (benchmark::State& state, Pass pass)
{
    const int64_t OC = state.range (0), IC = state.range (1), K = state.range (2);
    const int32_t dilation = int32_t (state.range (3));
    // A dilated kernel spans dilation * (K - 1) extra input samples: K = 3 at dilation 512 needs
    // 12280 + 1024 = 13304 samples for 12280 outputs, while K = 1 needs exactly 12280.
    const int64_t L = outputLength + int64_t (dilation) * (K - 1);
    // Four bytes per float for the large tensors, plus 64 MiB for the filter, the bias, the tensor
    // headers and anything the sum leaves out. The arena does not grow, so larger shapes need this
    // budget checked again.
    Context context (size_t (4 * batch * (L * IC + 3 * outputLength * OC + 64) + (64 << 20)));
    ggml_context* ctx = context.ctx;
    ggml_tensor* filter = filled (ctx, OC, IC, K);
    ggml_tensor* signal = filled (ctx, L, IC, batch);
    ggml_tensor* bias = filled (ctx, 1, OC, 1);
    ggml_tensor* gradient = filled (ctx, outputLength, OC, batch);
    // Thread 0 of 1, with no work buffer: without a graph plan nobody supplies scratch memory, so
    // only kernels that need none can be run this way.
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };

    // These calls only create the result tensors; the numbers are computed by the forward
    // functions in the loop. All four are built whichever pass is chosen, outside the timing.
    ggml_tensor* y = ggml_conv_1d_small_kern (ctx, filter, signal, bias, nullptr, false, dilation, -1);
    ggml_tensor* dx = ggml_conv_1d_small_kern_back_input (ctx, filter, gradient, dilation);
    ggml_tensor* dw = ggml_conv_1d_small_kern_back_filter (ctx, signal, gradient, K, dilation);
    ggml_tensor* db = ggml_conv_1d_small_kern_back_bias (ctx, gradient);
    for (auto _ : state)
    {
        switch (pass)
        {
            case Pass::forward:
                ggml_compute_forward_conv_1d_small_kern (&params, filter, signal, bias, nullptr, y);
                break;
            case Pass::backInput:
                ggml_compute_forward_conv_1d_small_kern_back_input (&params, filter, gradient, nullptr, dx);
                break;
            case Pass::backFilter:
                ggml_compute_forward_conv_1d_small_kern_back_filter (&params, signal, gradient, dw);
                break;
            case Pass::backBias: ggml_compute_forward_conv_1d_small_kern_back_bias (&params, gradient, db); break;
        }
        // Makes the compiler treat the results as read, so no iteration's writes can be dropped or
        // merged with the next.
        benchmark::ClobberMemory();
    }
    // The bias gradient is one addition per gradient value; the other passes do a multiply and an
    // add per output, input channel and tap. For 16 x 16 channels and K = 3 that is 2 * 12280 * 16
    // * 16 * 3 * 16 = 301,793,280 per iteration.
    const double flops =
        pass == Pass::backBias ? double (outputLength * OC * batch) : 2.0 * double (outputLength * OC * IC * K * batch);
    state.counters["FLOP/s"] = benchmark::Counter (flops, benchmark::Counter::kIsIterationInvariantRate);
    // Asked for after the loop, so it stays out of the timing. The share is left out when no
    // positive peak is available. flops / peak is the seconds an iteration would take at peak, so
    // its rate is the fraction reached, 0.5 meaning half of peak.
    const double peak = corvane::bench::corePeakFlops();
    if (peak > 0.0)
        state.counters["peak share"] = benchmark::Counter (flops / peak, benchmark::Counter::kIsIterationInvariantRate);
}

// The argument order must match the state.range indices that convolution reads: OC, IC, K,
// dilation.
void convShapes (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "OC", "IC", "K", "d" });
    const int64_t shapes[][3] = { { 16, 16, 3 }, { 16, 16, 1 }, { 16, 1, 1 }, { 8, 16, 1 },
                                  { 8, 8, 3 },   { 8, 8, 1 },   { 1, 8, 1 } };
    // With a single tap the dilation has no effect, so 512 is run only for K > 1: the two K = 3
    // shapes give four cases and the five K = 1 shapes one each, nine in all.
    for (const auto& s : shapes)
        for (int64_t d : { 1, 512 })
            if (s[2] > 1 || d == 1)
                b->Args ({ s[0], s[1], s[2], d });
    b->Unit (benchmark::kMillisecond);
}

// The benchmark macro takes a function of the state alone, so each of these wrappers binds one
// pass.
void BM_ConvSmallKernForward (benchmark::State& state)
{
    convolution (state, Pass::forward);
}
void BM_ConvSmallKernBackInput (benchmark::State& state)
{
    convolution (state, Pass::backInput);
}
void BM_ConvSmallKernBackFilter (benchmark::State& state)
{
    convolution (state, Pass::backFilter);
}
void BM_ConvSmallKernBackBias (benchmark::State& state)
{
    convolution (state, Pass::backBias);
}

// Bytes moved: two operands read, one result written.
void BM_AddAndTanhBack (benchmark::State& state)
{
    const int64_t channels = state.range (0);
    // Room for three equal float tensors plus 16 MiB for headers; at 8 channels each tensor is 16
    // * 8 * 12280 * 4 = 6,287,360 bytes.
    Context context (size_t (3 * 4 * batch * channels * outputLength + (16 << 20)));
    ggml_tensor* y = filled (context.ctx, outputLength, channels, batch);
    ggml_tensor* dy = filled (context.ctx, outputLength, channels, batch);
    ggml_tensor* dx = ggml_add_and_tanh_back (context.ctx, y, dy);
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    for (auto _ : state)
    {
        ggml_compute_forward_add_and_tanh_back (&params, y, dy, dx);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (int64_t (state.iterations()) * 3 * int64_t (ggml_nbytes (dx)));
}

void BM_AddAndTrim (benchmark::State& state)
{
    const int64_t channels = state.range (0);
    Context context (size_t (3 * 4 * batch * channels * (outputLength + 2048) + (16 << 20)));
    // The first operand is 2048 samples per channel longer than the second and the sum, so its
    // rows have a different stride. The trimmed samples are not counted as bytes moved, since the
    // figure below rests on the size of the sum.
    ggml_tensor* a = filled (context.ctx, outputLength + 2048, channels, batch);
    ggml_tensor* b = filled (context.ctx, outputLength, channels, batch);
    ggml_tensor* sum = ggml_add_and_trim (context.ctx, a, b, outputLength);
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    for (auto _ : state)
    {
        ggml_compute_forward_add_and_trim (&params, a, b, sum);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (int64_t (state.iterations()) * 3 * int64_t (ggml_nbytes (sum)));
}

// The standard network's 13,802 parameters in one tensor; items are parameters.
void BM_AdamStep (benchmark::State& state)
{
    const int64_t count = 13802;
    Context context (size_t (16 << 20));
    ggml_context* ctx = context.ctx;
    ggml_tensor* x = filled (ctx, count, 1, 1);
    // Must come before the next line: marking x as a parameter is what gives it a gradient tensor.
    ggml_set_param (ctx, x);
    ggml_set_f32 (x->grad, 0.01f);
    ggml_tensor* m = filled (ctx, count, 1, 1);
    ggml_tensor* v = filled (ctx, count, 1, 1);
    // Replaces the random fill, which holds negative values: Adam takes the square root of v, and
    // a negative entry would give NaN.
    ggml_set_f32 (v, 0.01f);
    const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
    ggml_tensor* step = ggml_special_adam_step (ctx, x, m, v, nullptr, slots);
    ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    for (auto _ : state)
    {
        ggml_compute_forward_special_adam_step (&params, x, x->grad, m, v, step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * count);
}
} // namespace

// Apply expands each convolution benchmark into the cases of convShapes; below, Arg sets the
// channel count.
BENCHMARK (BM_ConvSmallKernForward)->Apply (convShapes);
BENCHMARK (BM_ConvSmallKernBackInput)->Apply (convShapes);
BENCHMARK (BM_ConvSmallKernBackFilter)->Apply (convShapes);
BENCHMARK (BM_ConvSmallKernBackBias)->Apply (convShapes);
BENCHMARK (BM_AddAndTanhBack)->Arg (8)->Arg (16);
BENCHMARK (BM_AddAndTrim)->Arg (8)->Arg (16);
BENCHMARK (BM_AdamStep);
