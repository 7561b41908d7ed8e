// The Metal back-end's kernels. Each computes what the CPU kernel of its operation computes, with the
// bindings, constants and grids the node encoding (ggml-metal.cpp) gives it. Tensors follow the library's
// row layout: rows of single- and half-precision elements start on 16-byte boundaries (padded to 4 and 8
// elements). The node record carries extents and strides counted in elements (blocks for block types).

#include <metal_stdlib>

using namespace metal;

struct tensor_layout
{
    int64_t ne[4];
    int64_t nb[4];
};

struct node_params
{
    tensor_layout src[6];
    tensor_layout node;
    int32_t op_params[8];
    uint8_t reserved[144];
};

static inline int64_t offset_of (constant tensor_layout& t, int64_t i0, int64_t i1, int64_t i2, int64_t i3)
{
    return i0 * t.nb[0] + i1 * t.nb[1] + i2 * t.nb[2] + i3 * t.nb[3];
}

static inline float param_float (constant node_params& p, int word)
{
    return as_type<float> (p.op_params[word]);
}

// Elements of a row of n single-precision values as laid out in memory.
static inline int64_t padded_row (int64_t n)
{
    return (n + 3) / 4 * 4;
}

// ---- Quantized blocks ----

#define QK4_0 32
#define QK4_1 32
#define QK8_0 32

struct block_q4_0
{
    half d;
    uint8_t qs[QK4_0 / 2];
};

struct block_q4_1
{
    half d;
    half m;
    uint8_t qs[QK4_1 / 2];
};

struct block_q8_0
{
    half d;
    int8_t qs[QK8_0];
};

static inline float code_q4 (device const uint8_t* qs, int j)
{
    return float (j < 16 ? (qs[j] & 0x0F) : (qs[j - 16] >> 4));
}

// Dot product of n values of a row of src0 (any listed type) with n floats.
static inline float dot_f32 (device const char* row, device const float* y, int64_t n)
{
    device const float* x = (device const float*) row;
    float sum = 0.0f;
    for (int64_t i = 0; i < n; ++i)
        sum += x[i] * y[i];
    return sum;
}

static inline float dot_f16 (device const char* row, device const float* y, int64_t n)
{
    device const half* x = (device const half*) row;
    float sum = 0.0f;
    for (int64_t i = 0; i < n; ++i)
        sum += float (x[i]) * y[i];
    return sum;
}

static inline float dot_q4_0 (device const char* row, device const float* y, int64_t n)
{
    device const block_q4_0* x = (device const block_q4_0*) row;
    float sum = 0.0f;
    for (int64_t b = 0; b < n / QK4_0; ++b)
    {
        float block = 0.0f;
        for (int j = 0; j < QK4_0; ++j)
            block += (code_q4 (x[b].qs, j) - 8.0f) * y[b * QK4_0 + j];
        sum += block * float (x[b].d);
    }
    return sum;
}

static inline float dot_q4_1 (device const char* row, device const float* y, int64_t n)
{
    device const block_q4_1* x = (device const block_q4_1*) row;
    float sum = 0.0f;
    for (int64_t b = 0; b < n / QK4_1; ++b)
        for (int j = 0; j < QK4_1; ++j)
            sum += (code_q4 (x[b].qs, j) * float (x[b].d) + float (x[b].m)) * y[b * QK4_1 + j];
    return sum;
}

static inline float dot_q8_0 (device const char* row, device const float* y, int64_t n)
{
    device const block_q8_0* x = (device const block_q8_0*) row;
    float sum = 0.0f;
    for (int64_t b = 0; b < n / QK8_0; ++b)
    {
        float block = 0.0f;
        for (int j = 0; j < QK8_0; ++j)
            block += float (x[b].qs[j]) * y[b * QK8_0 + j];
        sum += block * float (x[b].d);
    }
    return sum;
}

// The dot products as types, for the templates below (kernels take no function pointers).
#define DOT_TYPE(NAME)                                                                                              \
    struct NAME##_t                                                                                                 \
    {                                                                                                               \
        static float run (device const char* row, device const float* y, int64_t n) { return NAME (row, y, n); }    \
    };

DOT_TYPE (dot_f32)
DOT_TYPE (dot_f16)
DOT_TYPE (dot_q4_0)
DOT_TYPE (dot_q4_1)
DOT_TYPE (dot_q8_0)

static inline float value_f32 (device const char* row, int64_t i)
{
    return ((device const float*) row)[i];
}

static inline float value_f16 (device const char* row, int64_t i)
{
    return float (((device const half*) row)[i]);
}

static inline float value_q4_0 (device const char* row, int64_t i)
{
    device const block_q4_0* x = (device const block_q4_0*) row + i / QK4_0;
    return (code_q4 (x->qs, int (i % QK4_0)) - 8.0f) * float (x->d);
}

static inline float value_q4_1 (device const char* row, int64_t i)
{
    device const block_q4_1* x = (device const block_q4_1*) row + i / QK4_1;
    return code_q4 (x->qs, int (i % QK4_1)) * float (x->d) + float (x->m);
}

static inline float value_q8_0 (device const char* row, int64_t i)
{
    device const block_q8_0* x = (device const block_q8_0*) row + i / QK8_0;
    return float (x->qs[i % QK8_0]) * float (x->d);
}

// ---- Element-wise with the node record ----

template <typename T>
kernel void new_add (device const T* src0 [[buffer(0)]], device const T* src1 [[buffer(1)]],
                     device T* dst [[buffer(2)]], constant node_params& p [[buffer(3)]],
                     uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& a = p.src[0];
    constant tensor_layout& b = p.src[1];
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        const float x = src0[offset_of (a, i0, i1, i2, i3)];
        const float y = src1[offset_of (b, i0 % b.ne[0], i1 % b.ne[1], i2 % b.ne[2], i3 % b.ne[3])];
        dst[offset_of (d, i0, i1, i2, i3)] = T (x + y);
    }
}

template [[host_name ("kernel_new_add")]] kernel void new_add<float> (device const float*, device const float*,
                                                                      device float*, constant node_params&, uint3);
template [[host_name ("kernel_new_add_f16")]] kernel void new_add<half> (device const half*, device const half*,
                                                                         device half*, constant node_params&, uint3);

template <typename T>
kernel void mul (device const T* src0 [[buffer(0)]], device const T* src1 [[buffer(1)]], device T* dst [[buffer(2)]],
                 constant node_params& p [[buffer(3)]], uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& a = p.src[0];
    constant tensor_layout& b = p.src[1];
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        const float x = src0[offset_of (a, i0, i1, i2, i3)];
        const float y = src1[offset_of (b, i0 % b.ne[0], i1 % b.ne[1], i2 % b.ne[2], i3 % b.ne[3])];
        dst[offset_of (d, i0, i1, i2, i3)] = T (x * y);
    }
}

template [[host_name ("kernel_mul")]] kernel void mul<float> (device const float*, device const float*, device float*,
                                                              constant node_params&, uint3);
template [[host_name ("kernel_mul_f16")]] kernel void mul<half> (device const half*, device const half*, device half*,
                                                                 constant node_params&, uint3);

// The last ne0 samples of both operands, aligned at the end of the time axis.
template <typename T>
kernel void add_and_trim (device const T* src0 [[buffer(0)]], device const T* src1 [[buffer(1)]],
                          device T* dst [[buffer(2)]], constant node_params& p [[buffer(3)]],
                          uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& a = p.src[0];
    constant tensor_layout& b = p.src[1];
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    const int64_t skip0 = a.ne[0] - d.ne[0], skip1 = b.ne[0] - d.ne[0];
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        const float x = src0[offset_of (a, skip0 + i0, i1, i2, i3)];
        const float y = src1[offset_of (b, skip1 + i0, i1, i2, i3)];
        dst[offset_of (d, i0, i1, i2, i3)] = T (x + y);
    }
}

template [[host_name ("kernel_add_and_trim")]] kernel void add_and_trim<float> (device const float*,
                                                                                device const float*, device float*,
                                                                                constant node_params&, uint3);
template [[host_name ("kernel_add_and_trim_f16")]] kernel void add_and_trim<half> (device const half*,
                                                                                   device const half*, device half*,
                                                                                   constant node_params&, uint3);

// src0 everywhere, plus src1 added over the view given by op_params (byte strides nb1, nb2, nb3 and the
// byte offset of the view).
template <typename T>
kernel void acc (device const T* src0 [[buffer(0)]], device const T* src1 [[buffer(1)]], device T* dst [[buffer(2)]],
                 constant node_params& p [[buffer(3)]], uint3 tgpig [[threadgroup_position_in_grid]],
                 uint tpitg [[thread_index_in_threadgroup]])
{
    constant tensor_layout& a = p.src[0];
    constant tensor_layout& b = p.src[1];
    constant tensor_layout& d = p.node;
    const int64_t i0 = int64_t (tgpig.x) * 256 + tpitg, i1 = tgpig.y, i2 = tgpig.z;
    if (i0 >= d.ne[0])
        return;
    const int64_t size = int64_t (sizeof (T));
    const int64_t vnb1 = p.op_params[0], vnb2 = p.op_params[1], vnb3 = p.op_params[2], voffset = p.op_params[3];
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        float value = src0[offset_of (a, i0, i1, i2, i3)];
        int64_t rest = offset_of (d, i0, i1, i2, i3) * size - voffset;
        if (rest >= 0)
        {
            const int64_t j3 = vnb3 > 0 ? rest / vnb3 : 0;
            rest -= j3 * vnb3;
            const int64_t j2 = vnb2 > 0 ? rest / vnb2 : 0;
            rest -= j2 * vnb2;
            const int64_t j1 = vnb1 > 0 ? rest / vnb1 : 0;
            rest -= j1 * vnb1;
            const int64_t j0 = rest / size;
            if (rest % size == 0 && j0 < b.ne[0] && j1 < b.ne[1] && j2 < b.ne[2] && j3 < b.ne[3])
                value += float (src1[offset_of (b, j0, j1, j2, j3)]);
        }
        dst[offset_of (d, i0, i1, i2, i3)] = T (value);
    }
}

template [[host_name ("kernel_acc")]] kernel void acc<float> (device const float*, device const float*, device float*,
                                                              constant node_params&, uint3, uint);
template [[host_name ("kernel_acc_f16")]] kernel void acc<half> (device const half*, device const half*, device half*,
                                                                 constant node_params&, uint3, uint);

template <typename T>
kernel void repeat (device const T* src0 [[buffer(0)]], device T* dst [[buffer(1)]],
                    constant node_params& p [[buffer(2)]], uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& a = p.src[0];
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        const int64_t from = offset_of (a, i0 % a.ne[0], i1 % a.ne[1], i2 % a.ne[2], i3 % a.ne[3]);
        dst[offset_of (d, i0, i1, i2, i3)] = src0[from];
    }
}

template [[host_name ("kernel_repeat")]] kernel void repeat<float> (device const float*, device float*,
                                                                    constant node_params&, uint3);
template [[host_name ("kernel_repeat_f16")]] kernel void repeat<half> (device const half*, device half*,
                                                                       constant node_params&, uint3);

// The sum of every element into the first element of the result.
template <typename T>
kernel void sum (device const T* src0 [[buffer(0)]], device T* dst [[buffer(1)]], constant node_params& p [[buffer(2)]],
                 threadgroup float* partial [[threadgroup(0)]], uint tpitg [[thread_index_in_threadgroup]])
{
    constant tensor_layout& a = p.src[0];
    const int64_t rows = a.ne[1] * a.ne[2] * a.ne[3];
    float total = 0.0f;
    for (int64_t r = 0; r < rows; ++r)
    {
        const int64_t i1 = r % a.ne[1], i2 = (r / a.ne[1]) % a.ne[2], i3 = r / (a.ne[1] * a.ne[2]);
        for (int64_t i0 = tpitg; i0 < a.ne[0]; i0 += 256)
            total += float (src0[offset_of (a, i0, i1, i2, i3)]);
    }
    partial[tpitg] = total;
    threadgroup_barrier (mem_flags::mem_threadgroup);
    for (uint width = 128; width > 0; width /= 2)
    {
        if (tpitg < width)
            partial[tpitg] += partial[tpitg + width];
        threadgroup_barrier (mem_flags::mem_threadgroup);
    }
    if (tpitg == 0)
        dst[0] = T (partial[0]);
}

template [[host_name ("kernel_sum")]] kernel void sum<float> (device const float*, device float*,
                                                              constant node_params&, threadgroup float*, uint);
template [[host_name ("kernel_sum_f16")]] kernel void sum<half> (device const half*, device half*,
                                                                 constant node_params&, threadgroup float*, uint);

// (1 - y*y) * dy over padded rows, four elements per thread.
template <typename T4>
kernel void add_and_tanh_back (device const T4* y [[buffer(0)]], device const T4* dy [[buffer(1)]],
                               device T4* dst [[buffer(2)]], constant node_params& p [[buffer(3)]],
                               uint tpig [[thread_position_in_grid]])
{
    const float4 yv = float4 (y[tpig]);
    dst[tpig] = T4 ((1.0f - yv * yv) * float4 (dy[tpig]));
}

template [[host_name ("kernel_add_and_tanh_back")]] kernel void add_and_tanh_back<float4> (
    device const float4*, device const float4*, device float4*, constant node_params&, uint);
template [[host_name ("kernel_add_and_tanh_back_f16")]] kernel void add_and_tanh_back<half4> (
    device const half4*, device const half4*, device half4*, constant node_params&, uint);

// ---- Element-wise over four elements per thread (contiguous operands) ----

template <typename T4>
kernel void sub (device const T4* src0 [[buffer(0)]], device const T4* src1 [[buffer(1)]],
                 device T4* dst [[buffer(2)]], uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = T4 (float4 (src0[tpig]) - float4 (src1[tpig]));
}

template [[host_name ("kernel_sub")]] kernel void sub<float4> (device const float4*, device const float4*,
                                                               device float4*, uint);
template [[host_name ("kernel_sub_f16")]] kernel void sub<half4> (device const half4*, device const half4*,
                                                                  device half4*, uint);

template <typename T4>
kernel void sqr (device const T4* src0 [[buffer(0)]], device T4* dst [[buffer(1)]],
                 uint tpig [[thread_position_in_grid]])
{
    const float4 x = float4 (src0[tpig]);
    dst[tpig] = T4 (x * x);
}

template [[host_name ("kernel_sqr")]] kernel void sqr<float4> (device const float4*, device float4*, uint);
template [[host_name ("kernel_sqr_f16")]] kernel void sqr<half4> (device const half4*, device half4*, uint);

// The factor is a one-element single-precision tensor read here.
template <typename T4>
kernel void scale (device const T4* src0 [[buffer(0)]], device const float* factor [[buffer(1)]],
                   device T4* dst [[buffer(2)]], uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = T4 (float4 (src0[tpig]) * factor[0]);
}

template [[host_name ("kernel_scale")]] kernel void scale<float4> (device const float4*, device const float*,
                                                                   device float4*, uint);
template [[host_name ("kernel_scale_f16")]] kernel void scale<half4> (device const half4*, device const float*,
                                                                      device half4*, uint);

// Loaded with the library, dispatched by no operation: plain element-wise forms over contiguous operands.
template <typename T4>
kernel void add (device const T4* src0 [[buffer(0)]], device const T4* src1 [[buffer(1)]],
                 device T4* dst [[buffer(2)]], uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = T4 (float4 (src0[tpig]) + float4 (src1[tpig]));
}

template [[host_name ("kernel_add")]] kernel void add<float4> (device const float4*, device const float4*,
                                                               device float4*, uint);
template [[host_name ("kernel_add_f16")]] kernel void add<half4> (device const half4*, device const half4*,
                                                                  device half4*, uint);

// src1 is one row of nb elements repeated over src0.
template <typename T>
kernel void add_row (device const T* src0 [[buffer(0)]], device const T* src1 [[buffer(1)]],
                     device T* dst [[buffer(2)]], constant int64_t& nb [[buffer(3)]],
                     uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = T (float (src0[tpig]) + float (src1[tpig % nb]));
}

template [[host_name ("kernel_add_row")]] kernel void add_row<float> (device const float*, device const float*,
                                                                      device float*, constant int64_t&, uint);
template [[host_name ("kernel_add_row_f16")]] kernel void add_row<half> (device const half*, device const half*,
                                                                         device half*, constant int64_t&, uint);

kernel void kernel_mul_row (device const float* src0 [[buffer(0)]], device const float* src1 [[buffer(1)]],
                            device float* dst [[buffer(2)]], constant int64_t& nb [[buffer(3)]],
                            uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = src0[tpig] * src1[tpig % nb];
}

kernel void kernel_set_val (device float* dst [[buffer(0)]], constant float& value [[buffer(1)]],
                            uint tpig [[thread_position_in_grid]])
{
    dst[tpig] = value;
}

// ---- Unary functions (single precision) ----

kernel void kernel_relu (device const float* src0 [[buffer(0)]], device float* dst [[buffer(1)]],
                         uint tgpig [[threadgroup_position_in_grid]])
{
    dst[tgpig] = max (0.0f, src0[tgpig]);
}

constant float gelu_coef_a = 0.044715f;
constant float sqrt_2_over_pi = 0.79788456080286535587989211986876f;

kernel void kernel_gelu (device const float4* src0 [[buffer(0)]], device float4* dst [[buffer(1)]],
                         uint tgpig [[threadgroup_position_in_grid]])
{
    const float4 x = src0[tgpig];
    dst[tgpig] = 0.5f * x * (1.0f + precise::tanh (sqrt_2_over_pi * x * (1.0f + gelu_coef_a * x * x)));
}

kernel void kernel_silu (device const float4* src0 [[buffer(0)]], device float4* dst [[buffer(1)]],
                         uint tgpig [[threadgroup_position_in_grid]])
{
    const float4 x = src0[tgpig];
    dst[tgpig] = x / (1.0f + exp (-x));
}

// ---- Soft max and masking (contiguous rows) ----

// One row per group of up to 32 threads (one SIMD group).
template <int LANES>
static inline void soft_max_row (device const float* x, device float* y, int64_t n, uint tid, uint nth)
{
    float m = -INFINITY;
    for (int64_t i = tid; i < n; i += nth)
        m = max (m, x[i]);
    m = simd_max (m);
    float s = 0.0f;
    for (int64_t i = tid; i < n; i += nth)
    {
        const float e = exp (x[i] - m);
        y[i] = e;
        s += e;
    }
    s = simd_sum (s);
    const float inv = 1.0f / s;
    for (int64_t i = tid; i < n; i += nth)
        y[i] *= inv;
}

kernel void kernel_soft_max (device const float* src0 [[buffer(0)]], device float* dst [[buffer(1)]],
                             constant int64_t& ne00 [[buffer(2)]], constant int64_t& ne01 [[buffer(3)]],
                             constant int64_t& ne02 [[buffer(4)]], uint3 tgpig [[threadgroup_position_in_grid]],
                             uint tpitg [[thread_index_in_threadgroup]], uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t row = (int64_t (tgpig.z) * ne02 + tgpig.y) * ne01 + tgpig.x;
    const int64_t stride = padded_row (ne00);
    soft_max_row<1> (src0 + row * stride, dst + row * stride, ne00, tpitg, ntg.x);
}

kernel void kernel_soft_max_4 (device const float* src0 [[buffer(0)]], device float* dst [[buffer(1)]],
                               constant int64_t& ne00 [[buffer(2)]], constant int64_t& ne01 [[buffer(3)]],
                               constant int64_t& ne02 [[buffer(4)]], uint3 tgpig [[threadgroup_position_in_grid]],
                               uint tpitg [[thread_index_in_threadgroup]], uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t row = (int64_t (tgpig.z) * ne02 + tgpig.y) * ne01 + tgpig.x;
    soft_max_row<4> (src0 + row * ne00, dst + row * ne00, ne00, tpitg, ntg.x);
}

kernel void kernel_diag_mask_inf (device const float* src0 [[buffer(0)]], device float* dst [[buffer(1)]],
                                  constant int64_t& ne00 [[buffer(2)]], constant int64_t& ne01 [[buffer(3)]],
                                  constant int& n_past [[buffer(4)]], uint3 tgpig [[threadgroup_position_in_grid]])
{
    const int64_t i00 = tgpig.x, i01 = tgpig.y, i02 = tgpig.z;
    const int64_t i = (i02 * ne01 + i01) * padded_row (ne00) + i00;
    dst[i] = i00 > n_past + i01 ? -INFINITY : src0[i];
}

kernel void kernel_diag_mask_inf_8 (device const float4* src0 [[buffer(0)]], device float4* dst [[buffer(1)]],
                                    constant int64_t& ne00 [[buffer(2)]], constant int64_t& ne01 [[buffer(3)]],
                                    constant int& n_past [[buffer(4)]], uint tgpig [[threadgroup_position_in_grid]])
{
    const int64_t first = int64_t (tgpig) * 8;
    for (int q = 0; q < 2; ++q)
    {
        float4 v = src0[first / 4 + q];
        for (int j = 0; j < 4; ++j)
        {
            const int64_t i = first + q * 4 + j;
            const int64_t i00 = i % ne00, i01 = (i / ne00) % ne01;
            if (i00 > n_past + i01)
                v[j] = -INFINITY;
        }
        dst[first / 4 + q] = v;
    }
}

// ---- Rows of a table ----

#define GET_ROWS(NAME, VALUE)                                                                                       \
    kernel void NAME (device const char* src0 [[buffer(0)]], device const int* src1 [[buffer(1)]],                 \
                      device float* dst [[buffer(2)]], constant int64_t& ne00 [[buffer(3)]],                       \
                      constant uint64_t& nb01 [[buffer(4)]], constant uint64_t& nb1 [[buffer(5)]],                 \
                      uint tgpig [[threadgroup_position_in_grid]])                                                 \
    {                                                                                                               \
        device const char* row = src0 + int64_t (src1[tgpig]) * nb01;                                               \
        device float* out = (device float*) ((device char*) dst + tgpig * nb1);                                    \
        for (int64_t i = 0; i < ne00; ++i)                                                                          \
            out[i] = VALUE (row, i);                                                                                \
    }

GET_ROWS (kernel_get_rows_f32, value_f32)
GET_ROWS (kernel_get_rows_f16, value_f16)
GET_ROWS (kernel_get_rows_q4_0, value_q4_0)
GET_ROWS (kernel_get_rows_q4_1, value_q4_1)
GET_ROWS (kernel_get_rows_q8_0, value_q8_0)

// The super-block types have no block layout in this library and no tensor of them can be made: their
// kernels exist so the library loads, and mark their whole result as not-a-number if ever dispatched.
static inline void mark_unsupported (device float* dst, uint index)
{
    dst[index] = NAN;
}

#define UNSUPPORTED_GET_ROWS(NAME)                                                                                  \
    kernel void NAME (device const char* src0 [[buffer(0)]], device const int* src1 [[buffer(1)]],                 \
                      device float* dst [[buffer(2)]], constant int64_t& ne00 [[buffer(3)]],                       \
                      constant uint64_t& nb01 [[buffer(4)]], constant uint64_t& nb1 [[buffer(5)]],                 \
                      uint tgpig [[threadgroup_position_in_grid]])                                                 \
    {                                                                                                               \
        device float* out = (device float*) ((device char*) dst + tgpig * nb1);                                    \
        for (int64_t i = 0; i < ne00; ++i)                                                                          \
            mark_unsupported (out, uint (i));                                                                       \
    }

UNSUPPORTED_GET_ROWS (kernel_get_rows_q2_K)
UNSUPPORTED_GET_ROWS (kernel_get_rows_q3_K)
UNSUPPORTED_GET_ROWS (kernel_get_rows_q4_K)
UNSUPPORTED_GET_ROWS (kernel_get_rows_q5_K)
UNSUPPORTED_GET_ROWS (kernel_get_rows_q6_K)

// ---- Normalisation (one row per group, contiguous rows) ----

kernel void kernel_norm (device const char* src0 [[buffer(0)]], device char* dst [[buffer(1)]],
                         constant int64_t& ne00 [[buffer(2)]], constant uint64_t& nb01 [[buffer(3)]],
                         constant float& eps [[buffer(4)]], threadgroup float* sums [[threadgroup(0)]],
                         uint tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]],
                         uint ntg [[threads_per_threadgroup]])
{
    device const float* x = (device const float*) (src0 + tgpig * nb01);
    device float* y = (device float*) (dst + tgpig * nb01);
    float s = 0.0f;
    for (int64_t i = tpitg; i < ne00; i += ntg)
        s += x[i];
    sums[tpitg] = s;
    threadgroup_barrier (mem_flags::mem_threadgroup);
    if (tpitg == 0)
    {
        float total = 0.0f;
        for (uint t = 0; t < ntg; ++t)
            total += sums[t];
        sums[0] = total / float (ne00);
    }
    threadgroup_barrier (mem_flags::mem_threadgroup);
    const float mean = sums[0];
    threadgroup_barrier (mem_flags::mem_threadgroup);
    float v = 0.0f;
    for (int64_t i = tpitg; i < ne00; i += ntg)
    {
        const float centred = x[i] - mean;
        y[i] = centred;
        v += centred * centred;
    }
    sums[tpitg] = v;
    threadgroup_barrier (mem_flags::mem_threadgroup);
    if (tpitg == 0)
    {
        float total = 0.0f;
        for (uint t = 0; t < ntg; ++t)
            total += sums[t];
        sums[0] = total / float (ne00);
    }
    threadgroup_barrier (mem_flags::mem_threadgroup);
    const float scale = 1.0f / sqrt (sums[0] + eps);
    for (int64_t i = tpitg; i < ne00; i += ntg)
        y[i] *= scale;
}

// The threadgroup memory holds one float per full SIMD group; a last partial group adds into slot 0.
kernel void kernel_rms_norm (device const char* src0 [[buffer(0)]], device char* dst [[buffer(1)]],
                             constant int64_t& ne00 [[buffer(2)]], constant uint64_t& nb01 [[buffer(3)]],
                             constant float& eps [[buffer(4)]], threadgroup float* sums [[threadgroup(0)]],
                             uint tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]],
                             uint sgitg [[simdgroup_index_in_threadgroup]], uint tiisg [[thread_index_in_simdgroup]],
                             uint ntg [[threads_per_threadgroup]])
{
    device const float* x = (device const float*) (src0 + tgpig * nb01);
    device float* y = (device float*) (dst + tgpig * nb01);
    float s = 0.0f;
    for (int64_t i = tpitg; i < ne00; i += ntg)
        s += x[i] * x[i];
    s = simd_sum (s);
    const uint slots = ntg / 32;
    float total = s;
    if (slots > 0)
    {
        if (tiisg == 0 && sgitg < slots)
            sums[sgitg] = s;
        threadgroup_barrier (mem_flags::mem_threadgroup);
        if (tiisg == 0 && sgitg >= slots)
            sums[0] += s;
        threadgroup_barrier (mem_flags::mem_threadgroup);
        total = 0.0f;
        for (uint t = 0; t < slots; ++t)
            total += sums[t];
    }
    const float scale = 1.0f / sqrt (total / float (ne00) + eps);
    for (int64_t i = tpitg; i < ne00; i += ntg)
        y[i] = x[i] * scale;
}

// ---- Matrix products ----

// Matrix-vector: one row of src0 per group against nrows columns of src1, 32 threads summing strided
// slices of the row.
#define MUL_MV_ARGS                                                                                                 \
    device const char *src0 [[buffer(0)]], device const char *src1 [[buffer(1)]], device float *dst [[buffer(2)]], \
        constant int64_t &ne00 [[buffer(3)]], constant int64_t &ne01 [[buffer(4)]],                                \
        constant int64_t &ne02 [[buffer(5)]], constant uint64_t &nb00 [[buffer(6)]],                               \
        constant uint64_t &nb01 [[buffer(7)]], constant uint64_t &nb02 [[buffer(8)]],                              \
        constant int64_t &ne10 [[buffer(9)]], constant int64_t &ne11 [[buffer(10)]],                               \
        constant int64_t &ne12 [[buffer(11)]], constant uint64_t &nb10 [[buffer(12)]],                             \
        constant uint64_t &nb11 [[buffer(13)]], constant uint64_t &nb12 [[buffer(14)]],                            \
        constant int64_t &ne0 [[buffer(15)]], constant int64_t &ne1 [[buffer(16)]], constant uint &r2 [[buffer(17)]], \
        uint3 tgpig [[threadgroup_position_in_grid]], uint tiisg [[thread_index_in_simdgroup]]

template <typename T>
static inline void mul_mv_rows (device const char* src0, device const char* src1, device float* dst, int64_t ne00,
                                int64_t ne01, uint64_t nb01, uint64_t nb02, int64_t ne11, uint64_t nb11, uint64_t nb12,
                                int64_t ne0, int64_t ne1, uint r2, uint3 tgpig, uint tiisg, int64_t nrows)
{
    const int64_t r0 = tgpig.x, im = tgpig.z;
    device const T* x = (device const T*) (src0 + r0 * nb01 + (im / r2) * nb02);
    for (int64_t row = 0; row < nrows; ++row)
    {
        const int64_t r1 = int64_t (tgpig.y) * nrows + row;
        if (r1 >= ne11)
            break;
        device const float* y = (device const float*) (src1 + r1 * nb11 + im * nb12);
        float s = 0.0f;
        for (int64_t i = tiisg; i < ne00; i += 32)
            s += float (x[i]) * y[i];
        s = simd_sum (s);
        if (tiisg == 0)
            dst[(im * ne1 + r1) * padded_row (ne0) + r0] = s;
    }
}

kernel void kernel_mul_mv_f32_f32 (MUL_MV_ARGS)
{
    mul_mv_rows<float> (src0, src1, dst, ne00, ne01, nb01, nb02, ne11, nb11, nb12, ne0, ne1, r2, tgpig, tiisg, 4);
}

kernel void kernel_mul_mv_f16_f32 (MUL_MV_ARGS)
{
    mul_mv_rows<half> (src0, src1, dst, ne00, ne01, nb01, nb02, ne11, nb11, nb12, ne0, ne1, r2, tgpig, tiisg, 4);
}

kernel void kernel_mul_mv_f16_f32_1row (MUL_MV_ARGS)
{
    mul_mv_rows<half> (src0, src1, dst, ne00, ne01, nb01, nb02, ne11, nb11, nb12, ne0, ne1, r2, tgpig, tiisg, 1);
}

kernel void kernel_mul_mv_f16_f32_l4 (MUL_MV_ARGS)
{
    mul_mv_rows<half> (src0, src1, dst, ne00, ne01, nb01, nb02, ne11, nb11, nb12, ne0, ne1, r2, tgpig, tiisg, ne11);
}

// Block types: 8 rows of src0 per group of 8 x 8 threads, each row summed by 8 neighbouring lanes.
template <typename Block, int QK, typename Dot>
static inline void mul_mv_blocks (device const char* src0, device const char* src1, device float* dst, int64_t ne00,
                                  int64_t ne01, uint64_t nb01, uint64_t nb11, int64_t ne0, uint3 tgpig, uint tpitg)
{
    const int64_t r0 = int64_t (tgpig.x) * 8 + tpitg / 8, r1 = tgpig.y;
    const uint lane = tpitg % 8;
    float s = 0.0f;
    if (r0 < ne01)
    {
        device const char* row = src0 + r0 * nb01;
        device const float* y = (device const float*) (src1 + r1 * nb11);
        for (int64_t b = lane; b < ne00 / QK; b += 8)
            s += Dot::run (row + b * sizeof (Block), y + b * QK, QK);
    }
    s += simd_shuffle_xor (s, 4);
    s += simd_shuffle_xor (s, 2);
    s += simd_shuffle_xor (s, 1);
    if (lane == 0 && r0 < ne01)
        dst[r1 * padded_row (ne0) + r0] = s;
}

#define MUL_MV_BLOCK_ARGS MUL_MV_ARGS, uint tpitg [[thread_index_in_threadgroup]]

kernel void kernel_mul_mv_q4_0_f32 (MUL_MV_BLOCK_ARGS)
{
    mul_mv_blocks<block_q4_0, QK4_0, dot_q4_0_t> (src0, src1, dst, ne00, ne01, nb01, nb11, ne0, tgpig, tpitg);
}

kernel void kernel_mul_mv_q4_1_f32 (MUL_MV_BLOCK_ARGS)
{
    mul_mv_blocks<block_q4_1, QK4_1, dot_q4_1_t> (src0, src1, dst, ne00, ne01, nb01, nb11, ne0, tgpig, tpitg);
}

kernel void kernel_mul_mv_q8_0_f32 (MUL_MV_BLOCK_ARGS)
{
    mul_mv_blocks<block_q8_0, QK8_0, dot_q8_0_t> (src0, src1, dst, ne00, ne01, nb01, nb11, ne0, tgpig, tpitg);
}

#define UNSUPPORTED_MUL_MV(NAME)                                                                                    \
    kernel void NAME (MUL_MV_BLOCK_ARGS)                                                                            \
    {                                                                                                               \
        if (tpitg == 0 && tgpig.x < ne0)                                                                            \
            mark_unsupported (dst, tgpig.y * uint (padded_row (ne0)) + tgpig.x);                                    \
    }

UNSUPPORTED_MUL_MV (kernel_mul_mv_q2_K_f32)
UNSUPPORTED_MUL_MV (kernel_mul_mv_q3_K_f32)
UNSUPPORTED_MUL_MV (kernel_mul_mv_q4_K_f32)
UNSUPPORTED_MUL_MV (kernel_mul_mv_q5_K_f32)
UNSUPPORTED_MUL_MV (kernel_mul_mv_q6_K_f32)

// Matrix-matrix: a tile of 64 rows of src0 by 32 columns of src1 per group of 128 threads, 16 results per
// thread.
#define MUL_MM_ARGS                                                                                                 \
    device const char *src0 [[buffer(0)]], device const char *src1 [[buffer(1)]], device float *dst [[buffer(2)]], \
        constant int64_t &ne00 [[buffer(3)]], constant int64_t &ne02 [[buffer(4)]],                                \
        constant uint64_t &nb01 [[buffer(5)]], constant uint64_t &nb02 [[buffer(6)]],                              \
        constant int64_t &ne12 [[buffer(7)]], constant uint64_t &nb10 [[buffer(8)]],                               \
        constant uint64_t &nb11 [[buffer(9)]], constant uint64_t &nb12 [[buffer(10)]],                             \
        constant int64_t &ne0 [[buffer(11)]], constant int64_t &ne1 [[buffer(12)]], constant uint &r2 [[buffer(13)]], \
        threadgroup char *tiles [[threadgroup(0)]], uint3 tgpig [[threadgroup_position_in_grid]],                 \
        uint tpitg [[thread_index_in_threadgroup]]

template <typename Dot>
static inline void mul_mm_tile (device const char* src0, device const char* src1, device float* dst, int64_t ne00,
                                uint64_t nb01, uint64_t nb02, uint64_t nb11, uint64_t nb12, int64_t ne0, int64_t ne1,
                                uint r2, uint3 tgpig, uint tpitg)
{
    const int64_t im = tgpig.z;
    for (uint k = tpitg; k < 64 * 32; k += 128)
    {
        const int64_t r0 = int64_t (tgpig.y) * 64 + k % 64, r1 = int64_t (tgpig.x) * 32 + k / 64;
        if (r0 >= ne0 || r1 >= ne1)
            continue;
        device const char* row = src0 + r0 * nb01 + (im / r2) * nb02;
        device const float* y = (device const float*) (src1 + r1 * nb11 + im * nb12);
        dst[(im * ne1 + r1) * padded_row (ne0) + r0] = Dot::run (row, y, ne00);
    }
}

#define MUL_MM(NAME, DOT)                                                                                           \
    kernel void NAME (MUL_MM_ARGS)                                                                                  \
    {                                                                                                               \
        mul_mm_tile<DOT##_t> (src0, src1, dst, ne00, nb01, nb02, nb11, nb12, ne0, ne1, r2, tgpig, tpitg);              \
    }

MUL_MM (kernel_mul_mm_f32_f32, dot_f32)
MUL_MM (kernel_mul_mm_f16_f32, dot_f16)
MUL_MM (kernel_mul_mm_q4_0_f32, dot_q4_0)
MUL_MM (kernel_mul_mm_q8_0_f32, dot_q8_0)
MUL_MM (kernel_mul_mm_q4_1_f32, dot_q4_1)

#define UNSUPPORTED_MUL_MM(NAME)                                                                                    \
    kernel void NAME (MUL_MM_ARGS)                                                                                  \
    {                                                                                                               \
        const int64_t r0 = int64_t (tgpig.y) * 64 + tpitg % 64, r1 = int64_t (tgpig.x) * 32;                       \
        if (r0 < ne0 && r1 < ne1)                                                                                   \
            mark_unsupported (dst, uint ((tgpig.z * ne1 + r1) * padded_row (ne0) + r0));                            \
    }

UNSUPPORTED_MUL_MM (kernel_mul_mm_q2_K_f32)
UNSUPPORTED_MUL_MM (kernel_mul_mm_q3_K_f32)
UNSUPPORTED_MUL_MM (kernel_mul_mm_q4_K_f32)
UNSUPPORTED_MUL_MM (kernel_mul_mm_q5_K_f32)
UNSUPPORTED_MUL_MM (kernel_mul_mm_q6_K_f32)

// ---- Small-kernel dilated convolution ----
// filter {OC, IC, K} = src0, signal {L, IC, B} = src1, bias {1, OC} = src2, injected signal = src3 and the
// result {OL, OC, B}; the signal and the injected signal are aligned with the result at their ends.

template <typename T>
static inline float conv_output (constant node_params& p, device const T* filter, device const T* signal,
                                 device const T* bias, device const T* inject, int64_t ol, int64_t oc, int64_t b)
{
    constant tensor_layout& w = p.src[0];
    constant tensor_layout& x = p.src[1];
    const int64_t IC = w.ne[1], K = w.ne[2], OL = p.node.ne[0];
    const int64_t d = p.op_params[2];
    const int64_t start = x.ne[0] - OL - d * (K - 1);
    float s = 0.0f;
    if (p.op_params[4] != 0 && p.src[2].ne[0] != 0)
        s += float (bias[offset_of (p.src[2], 0, oc, 0, 0)]);
    if (p.op_params[5] != 0 && p.src[3].ne[0] != 0)
        s += float (inject[offset_of (p.src[3], p.src[3].ne[0] - OL + ol, oc, b, 0)]);
    for (int64_t k = 0; k < K; ++k)
        for (int64_t ic = 0; ic < IC; ++ic)
            s += float (filter[offset_of (w, oc, ic, k, 0)])
                 * float (signal[offset_of (x, start + ol + k * d, ic, b, 0)]);
    return p.op_params[3] != 0 ? precise::tanh (s) : s;
}

#define CONV_ARGS(T)                                                                                                \
    device const T *filter [[buffer(0)]], device const T *signal [[buffer(1)]], device const T *bias [[buffer(2)]], \
        device const T *inject [[buffer(3)]], device T *dst [[buffer(4)]], constant node_params &p [[buffer(5)]]

// One output per thread over (OL, OC, B). Three kernels of the library share this body: VARIANT tells
// their instances apart.
template <typename T, int VARIANT>
kernel void conv_each (CONV_ARGS (T), uint3 tpig [[thread_position_in_grid]])
{
    const int64_t ol = tpig.x, oc = tpig.y, b = tpig.z;
    if (ol >= p.node.ne[0] || oc >= p.node.ne[1] || b >= p.node.ne[2])
        return;
    dst[offset_of (p.node, ol, oc, b, 0)] = T (conv_output (p, filter, signal, bias, inject, ol, oc, b));
}

// Four consecutive outputs per thread over (ceil(OL / 4), OC, B).
template <typename T>
kernel void conv_four (CONV_ARGS (T), uint3 tpig [[thread_position_in_grid]])
{
    const int64_t oc = tpig.y, b = tpig.z;
    if (oc >= p.node.ne[1] || b >= p.node.ne[2])
        return;
    for (int64_t ol = int64_t (tpig.x) * 4; ol < min (int64_t (tpig.x) * 4 + 4, p.node.ne[0]); ++ol)
        dst[offset_of (p.node, ol, oc, b, 0)] = T (conv_output (p, filter, signal, bias, inject, ol, oc, b));
}

// Every output channel of one time step per thread over (OL rounded up to 32, 1, B).
template <typename T>
kernel void conv_channels (CONV_ARGS (T), threadgroup char* tiles [[threadgroup(0)]],
                           uint3 tpig [[thread_position_in_grid]])
{
    const int64_t ol = tpig.x, b = tpig.z;
    if (ol >= p.node.ne[0] || b >= p.node.ne[2])
        return;
    for (int64_t oc = 0; oc < p.node.ne[1]; ++oc)
        dst[offset_of (p.node, ol, oc, b, 0)] = T (conv_output (p, filter, signal, bias, inject, ol, oc, b));
}

#define CONV_EACH(NAME, T, VARIANT)                                                                                \
    template [[host_name (NAME)]] kernel void conv_each<T, VARIANT> (                                               \
        device const T*, device const T*, device const T*, device const T*, device T*, constant node_params&, uint3);
#define CONV_FOUR(NAME, T)                                                                                         \
    template [[host_name (NAME)]] kernel void conv_four<T> (device const T*, device const T*, device const T*,      \
                                                            device const T*, device T*, constant node_params&, uint3);
#define CONV_CHANNELS(NAME, T)                                                                                     \
    template [[host_name (NAME)]] kernel void conv_channels<T> (device const T*, device const T*, device const T*,  \
                                                                device const T*, device T*, constant node_params&,  \
                                                                threadgroup char*, uint3);

CONV_EACH ("kernel_conv_1d_small_kern", float, 0)
CONV_EACH ("kernel_conv_1d_small_kern_f16", half, 0)
CONV_EACH ("kernel_conv_1d_small_kern_simpl", float, 1)
CONV_EACH ("kernel_conv_1d_small_kern_simpl_f16", half, 1)
CONV_EACH ("kernel_conv_1d_small_kern_no_offset_small_dil", float, 2)
CONV_EACH ("kernel_conv_1d_small_kern_no_offset_small_dil_f16", half, 2)
CONV_FOUR ("kernel_conv_1d_small_kern_no_offsets", float)
CONV_FOUR ("kernel_conv_1d_small_kern_no_offsets_f16", half)
CONV_CHANNELS ("kernel_conv_1d_small_kern_nx8kx8m_simdgr", float)
CONV_CHANNELS ("kernel_conv_1d_small_kern_nx8kx8m_simdgr_f16", half)

// Input gradient: filter {OC, IC, K} = src0, gradient {OL, OC, B} = src1, the accumulated source src2
// (op_params word 3) and the result {OL + d(K - 1), IC, B}.
template <typename T>
static inline float back_input_value (constant node_params& p, device const T* filter, device const T* gradient,
                                      device const T* accumulate, int64_t u, int64_t ic, int64_t b)
{
    constant tensor_layout& w = p.src[0];
    constant tensor_layout& g = p.src[1];
    const int64_t OC = w.ne[0], K = w.ne[2], OL = g.ne[0], d = p.op_params[2];
    float s = p.op_params[3] != 0 ? float (accumulate[offset_of (p.src[2], u, ic, b, 0)]) : 0.0f;
    for (int64_t k = 0; k < K; ++k)
    {
        const int64_t t = u - k * d;
        if (t < 0 || t >= OL)
            continue;
        for (int64_t oc = 0; oc < OC; ++oc)
            s += float (filter[offset_of (w, oc, ic, k, 0)]) * float (gradient[offset_of (g, t, oc, b, 0)]);
    }
    return s;
}

#define BACK_INPUT_ARGS(T)                                                                                          \
    device const T *filter [[buffer(0)]], device const T *gradient [[buffer(1)]],                                  \
        device const T *accumulate [[buffer(2)]], device T *dst [[buffer(3)]], constant node_params &p [[buffer(4)]]

template <typename T>
kernel void back_input_each (BACK_INPUT_ARGS (T), uint3 tpig [[thread_position_in_grid]])
{
    const int64_t u = tpig.x, ic = tpig.y, b = tpig.z;
    if (u >= p.node.ne[0] || ic >= p.node.ne[1] || b >= p.node.ne[2])
        return;
    dst[offset_of (p.node, u, ic, b, 0)] = T (back_input_value (p, filter, gradient, accumulate, u, ic, b));
}

template <typename T>
kernel void back_input_four (BACK_INPUT_ARGS (T), uint3 tpig [[thread_position_in_grid]])
{
    const int64_t ic = tpig.y, b = tpig.z;
    if (ic >= p.node.ne[1] || b >= p.node.ne[2])
        return;
    for (int64_t u = int64_t (tpig.x) * 4; u < min (int64_t (tpig.x) * 4 + 4, p.node.ne[0]); ++u)
        dst[offset_of (p.node, u, ic, b, 0)] = T (back_input_value (p, filter, gradient, accumulate, u, ic, b));
}

template <typename T>
kernel void back_input_channels (BACK_INPUT_ARGS (T), threadgroup char* tiles [[threadgroup(0)]],
                                 uint3 tpig [[thread_position_in_grid]])
{
    const int64_t u = tpig.x, b = tpig.z;
    if (u >= p.node.ne[0] || b >= p.node.ne[2])
        return;
    for (int64_t ic = 0; ic < p.node.ne[1]; ++ic)
        dst[offset_of (p.node, u, ic, b, 0)] = T (back_input_value (p, filter, gradient, accumulate, u, ic, b));
}

#define BACK_INPUT(NAME, KIND, T, ...)                                                                              \
    template [[host_name (NAME)]] kernel void back_input_##KIND<T> (device const T*, device const T*,               \
                                                                    device const T*, device T*,                     \
                                                                    constant node_params&, __VA_ARGS__);

BACK_INPUT ("kernel_conv_1d_small_kern_back_input", each, float, uint3)
BACK_INPUT ("kernel_conv_1d_small_kern_back_input_f16", each, half, uint3)
BACK_INPUT ("kernel_conv_1d_small_kern_back_input_large_dil", four, float, uint3)
BACK_INPUT ("kernel_conv_1d_small_kern_back_input_large_dil_f16", four, half, uint3)
BACK_INPUT ("kernel_conv_1d_small_kern_back_input_simdgr", channels, float, threadgroup char*, uint3)
BACK_INPUT ("kernel_conv_1d_small_kern_back_input_simdgr_f16", channels, half, threadgroup char*, uint3)

// Filter gradient: signal {L, IC, B} = src0, gradient {OL, OC, B} = src1, result {OC, IC, K}.
template <typename T>
static inline float filter_tap_sum (constant node_params& p, device const T* signal, device const T* gradient,
                                    int64_t oc, int64_t ic, int64_t k, int64_t b, uint first, uint step)
{
    constant tensor_layout& x = p.src[0];
    constant tensor_layout& g = p.src[1];
    const int64_t OL = g.ne[0], K = p.node.ne[2], d = p.op_params[2];
    const int64_t start = x.ne[0] - OL - d * (K - 1) + k * d;
    float s = 0.0f;
    for (int64_t t = first; t < OL; t += step)
        s += float (gradient[offset_of (g, t, oc, b, 0)]) * float (signal[offset_of (x, start + t, ic, b, 0)]);
    return s;
}

// One group of 256 threads per (k, oc, ic), summing over every batch item and time step.
template <typename T>
kernel void back_filter (device const T* signal [[buffer(0)]], device const T* gradient [[buffer(1)]],
                         device T* dst [[buffer(2)]], constant node_params& p [[buffer(3)]],
                         threadgroup float* partial [[threadgroup(0)]], uint3 tgpig [[threadgroup_position_in_grid]],
                         uint tpitg [[thread_index_in_threadgroup]])
{
    const int64_t k = tgpig.x, oc = tgpig.y, ic = tgpig.z;
    float s = 0.0f;
    for (int64_t b = 0; b < p.src[0].ne[2]; ++b)
        s += filter_tap_sum (p, signal, gradient, oc, ic, k, b, tpitg, 256);
    partial[tpitg] = s;
    threadgroup_barrier (mem_flags::mem_threadgroup);
    for (uint width = 128; width > 0; width /= 2)
    {
        if (tpitg < width)
            partial[tpitg] += partial[tpitg + width];
        threadgroup_barrier (mem_flags::mem_threadgroup);
    }
    if (tpitg == 0)
        dst[offset_of (p.node, oc, ic, k, 0)] = T (partial[0]);
}

template [[host_name ("kernel_conv_1d_small_kern_back_filter")]] kernel void back_filter<float> (
    device const float*, device const float*, device float*, constant node_params&, threadgroup float*, uint3, uint);
template [[host_name ("kernel_conv_1d_small_kern_back_filter_f16")]] kernel void back_filter<half> (
    device const half*, device const half*, device half*, constant node_params&, threadgroup float*, uint3, uint);

// Stage 1: one group per batch item writes that item's partial gradient, laid out {OC, IC, K, B}, into the
// scratch buffer.
template <typename T>
kernel void back_filter_partials (device const T* signal [[buffer(0)]], device const T* gradient [[buffer(1)]],
                                  device T* scratch [[buffer(2)]], constant node_params& p [[buffer(3)]],
                                  threadgroup char* tiles [[threadgroup(0)]],
                                  uint3 tgpig [[threadgroup_position_in_grid]],
                                  uint tpitg [[thread_index_in_threadgroup]])
{
    const int64_t OC = p.node.ne[0], IC = p.node.ne[1], K = p.node.ne[2], b = tgpig.z;
    const int64_t count = OC * IC * K;
    for (int64_t j = tpitg; j < count; j += 256)
    {
        const int64_t oc = j % OC, ic = (j / OC) % IC, k = j / (OC * IC);
        scratch[b * count + j] = T (filter_tap_sum (p, signal, gradient, oc, ic, k, b, 0, 1));
    }
}

template [[host_name ("kernel_conv_1d_small_kern_back_filter_simdgr")]] kernel void back_filter_partials<float> (
    device const float*, device const float*, device float*, constant node_params&, threadgroup char*, uint3, uint);
template [[host_name ("kernel_conv_1d_small_kern_back_filter_simdgr_f16")]] kernel void back_filter_partials<half> (
    device const half*, device const half*, device half*, constant node_params&, threadgroup char*, uint3, uint);

// Stage 2: the batch items' partial gradients summed into the result, one thread per (oc, ic, k).
template <typename T>
kernel void back_filter_stage2 (device const T* scratch [[buffer(0)]], device T* dst [[buffer(1)]],
                                constant node_params& p [[buffer(2)]], uint3 tpig [[thread_position_in_grid]])
{
    const int64_t OC = p.node.ne[0], IC = p.node.ne[1], K = p.node.ne[2], B = p.src[0].ne[2];
    const int64_t oc = tpig.x, ic = tpig.y, k = tpig.z;
    if (oc >= OC || ic >= IC || k >= K)
        return;
    const int64_t count = OC * IC * K, j = (k * IC + ic) * OC + oc;
    float s = 0.0f;
    for (int64_t b = 0; b < B; ++b)
        s += float (scratch[b * count + j]);
    dst[offset_of (p.node, oc, ic, k, 0)] = T (s);
}

template [[host_name ("kernel_conv_1d_small_kern_back_filter_simdgr_stage2")]] kernel void back_filter_stage2<float> (
    device const float*, device float*, constant node_params&, uint3);
template [[host_name ("kernel_conv_1d_small_kern_back_filter_simdgr_stage2_f16")]] kernel void
back_filter_stage2<half> (device const half*, device half*, constant node_params&, uint3);

// Bias gradient: one group per output channel sums the gradient {OL, OC, B} over time and batch.
template <typename T>
kernel void back_bias (device const T* gradient [[buffer(0)]], device T* dst [[buffer(1)]],
                       constant node_params& p [[buffer(2)]], threadgroup float* partial [[threadgroup(0)]],
                       uint tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]])
{
    constant tensor_layout& g = p.src[0];
    const int64_t oc = tgpig;
    float s = 0.0f;
    for (int64_t b = 0; b < g.ne[2]; ++b)
        for (int64_t t = tpitg; t < g.ne[0]; t += 256)
            s += float (gradient[offset_of (g, t, oc, b, 0)]);
    partial[tpitg] = s;
    threadgroup_barrier (mem_flags::mem_threadgroup);
    for (uint width = 128; width > 0; width /= 2)
    {
        if (tpitg < width)
            partial[tpitg] += partial[tpitg + width];
        threadgroup_barrier (mem_flags::mem_threadgroup);
    }
    if (tpitg == 0)
        dst[offset_of (p.node, 0, oc, 0, 0)] = T (partial[0]);
}

template [[host_name ("kernel_conv_1d_small_kern_back_bias")]] kernel void back_bias<float> (
    device const float*, device float*, constant node_params&, threadgroup float*, uint, uint);
template [[host_name ("kernel_conv_1d_small_kern_back_bias_f16")]] kernel void back_bias<half> (
    device const half*, device half*, constant node_params&, threadgroup float*, uint, uint);

// ---- Adam step ----
// op_params words: beta1, beta2, the step size (beta1h), the second-moment correction (beta2h), epsilon and
// the gradient scale.

static inline float adam_update (constant node_params& p, float x, float gradient, device float& m, device float& v)
{
    const float beta1 = param_float (p, 0), beta2 = param_float (p, 1), beta1h = param_float (p, 2);
    const float beta2h = param_float (p, 3), eps = param_float (p, 4), scale = param_float (p, 5);
    const float g = gradient * scale;
    m = beta1 * m + (1.0f - beta1) * g;
    v = beta2 * v + (1.0f - beta2) * g * g;
    return x - (beta1h * m) / (sqrt (beta2h * v) + eps);
}

kernel void kernel_special_adam_step (device const float* param [[buffer(0)]],
                                      device const float* gradient [[buffer(1)]],
                                      device float* m [[buffer(2)]], device float* v [[buffer(3)]],
                                      device float* dst [[buffer(4)]], constant node_params& p [[buffer(5)]],
                                      uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        const float x = param[offset_of (p.src[0], i0, i1, i2, i3)];
        const float g = gradient[offset_of (p.src[1], i0, i1, i2, i3)];
        dst[offset_of (d, i0, i1, i2, i3)] = adam_update (p, x, g, m[offset_of (p.src[2], i0, i1, i2, i3)],
                                                          v[offset_of (p.src[3], i0, i1, i2, i3)]);
    }
}

// A half-precision parameter is stepped in its single-precision copy, then rounded into the parameter.
kernel void kernel_special_adam_step_f16 (device const half* gradient [[buffer(0)]], device float* m [[buffer(1)]],
                                          device float* v [[buffer(2)]], device float* copy [[buffer(3)]],
                                          device half* dst [[buffer(4)]], constant node_params& p [[buffer(5)]],
                                          uint3 tpig [[thread_position_in_grid]])
{
    constant tensor_layout& d = p.node;
    const int64_t i0 = tpig.x, i1 = tpig.y, i2 = tpig.z;
    if (i0 >= d.ne[0] || i1 >= d.ne[1] || i2 >= d.ne[2])
        return;
    for (int64_t i3 = 0; i3 < d.ne[3]; ++i3)
    {
        device float& x = copy[offset_of (p.src[4], i0, i1, i2, i3)];
        const float g = float (gradient[offset_of (p.src[1], i0, i1, i2, i3)]);
        x = adam_update (p, x, g, m[offset_of (p.src[2], i0, i1, i2, i3)], v[offset_of (p.src[3], i0, i1, i2, i3)]);
        dst[offset_of (d, i0, i1, i2, i3)] = half (x);
    }
}

// ---- Copies, concatenation, rotation and linear bias (byte strides as scalars) ----

#define SHAPE_ARGS(FIRST, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)                                           \
    constant int64_t &ne00 [[buffer(A)]], constant int64_t &ne01 [[buffer(B)]],                                    \
        constant int64_t &ne02 [[buffer(C)]], constant int64_t &ne03 [[buffer(D)]],                                \
        constant uint64_t &nb00 [[buffer(E)]], constant uint64_t &nb01 [[buffer(F)]],                              \
        constant uint64_t &nb02 [[buffer(G)]], constant uint64_t &nb03 [[buffer(H)]],                              \
        constant int64_t &ne0 [[buffer(I)]], constant int64_t &ne1 [[buffer(J)]], constant int64_t &ne2 [[buffer(K)]], \
        constant int64_t &ne3 [[buffer(L)]], constant uint64_t &nb0 [[buffer(M)]],                                 \
        constant uint64_t &nb1 [[buffer(N)]],                                                                       \
        constant uint64_t &nb2 [[buffer(O)]], constant uint64_t &nb3 [[buffer(P)]]

// Element n of the source in row order goes to element n of the result in row order.
template <typename From, typename To>
kernel void cpy (device const char* src0 [[buffer(0)]], device char* dst [[buffer(1)]],
                 SHAPE_ARGS (2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17),
                 uint3 tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]],
                 uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t i01 = tgpig.x, i02 = tgpig.y, i03 = tgpig.z;
    for (int64_t i00 = tpitg; i00 < ne00; i00 += ntg.x)
    {
        const int64_t n = ((i03 * ne02 + i02) * ne01 + i01) * ne00 + i00;
        const int64_t i0 = n % ne0, i1 = (n / ne0) % ne1, i2 = (n / (ne0 * ne1)) % ne2, i3 = n / (ne0 * ne1 * ne2);
        device const From* from = (device const From*) (src0 + i00 * nb00 + i01 * nb01 + i02 * nb02 + i03 * nb03);
        device To* to = (device To*) (dst + i0 * nb0 + i1 * nb1 + i2 * nb2 + i3 * nb3);
        *to = To (*from);
    }
}

#define CPY(NAME, FROM, TO)                                                                                         \
    template [[host_name (NAME)]] kernel void cpy<FROM, TO> (                                                       \
        device const char*, device char*, constant int64_t&, constant int64_t&, constant int64_t&, constant int64_t&, \
        constant uint64_t&, constant uint64_t&, constant uint64_t&, constant uint64_t&, constant int64_t&,           \
        constant int64_t&, constant int64_t&, constant int64_t&, constant uint64_t&, constant uint64_t&,             \
        constant uint64_t&, constant uint64_t&, uint3, uint, uint3);

CPY ("kernel_cpy_f32_f16", float, half)
CPY ("kernel_cpy_f32_f32", float, float)
CPY ("kernel_cpy_f16_f16", half, half)

// Concatenation along the third axis: src0's planes, then src1's.
kernel void kernel_concat (device const char* src0 [[buffer(0)]], device const char* src1 [[buffer(1)]],
                           device char* dst [[buffer(2)]], constant int64_t& ne00 [[buffer(3)]],
                           constant int64_t& ne01 [[buffer(4)]], constant int64_t& ne02 [[buffer(5)]],
                           constant int64_t& ne03 [[buffer(6)]], constant uint64_t& nb00 [[buffer(7)]],
                           constant uint64_t& nb01 [[buffer(8)]], constant uint64_t& nb02 [[buffer(9)]],
                           constant uint64_t& nb03 [[buffer(10)]], constant int64_t& ne10 [[buffer(11)]],
                           constant int64_t& ne11 [[buffer(12)]], constant int64_t& ne12 [[buffer(13)]],
                           constant int64_t& ne13 [[buffer(14)]], constant uint64_t& nb10 [[buffer(15)]],
                           constant uint64_t& nb11 [[buffer(16)]], constant uint64_t& nb12 [[buffer(17)]],
                           constant uint64_t& nb13 [[buffer(18)]], constant int64_t& ne0 [[buffer(19)]],
                           constant int64_t& ne1 [[buffer(20)]], constant int64_t& ne2 [[buffer(21)]],
                           constant int64_t& ne3 [[buffer(22)]], constant uint64_t& nb0 [[buffer(23)]],
                           constant uint64_t& nb1 [[buffer(24)]], constant uint64_t& nb2 [[buffer(25)]],
                           constant uint64_t& nb3 [[buffer(26)]], constant int64_t& row [[buffer(27)]],
                           uint3 tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]],
                           uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t i1 = tgpig.x, i2 = tgpig.y, i3 = tgpig.z;
    for (int64_t i0 = tpitg; i0 < ne0; i0 += ntg.x)
    {
        device const float* from =
            i2 < ne02 ? (device const float*) (src0 + i0 * nb00 + i1 * nb01 + i2 * nb02 + i3 * nb03)
                      : (device const float*) (src1 + i0 * nb10 + i1 * nb11 + (i2 - ne02) * nb12 + i3 * nb13);
        *(device float*) (dst + i0 * nb0 + i1 * nb1 + i2 * nb2 + i3 * nb3) = *from;
    }
}

// Rotary position rotation: adjacent pairs (mode 0), paired halves of each n_dims block (mode bit 2) or the
// two-block layout (mode bit 4), with the positions of src1 per plane.
template <typename T>
kernel void rope (device const char* src0 [[buffer(0)]], device const int* positions [[buffer(1)]],
                  device char* dst [[buffer(2)]],
                  SHAPE_ARGS (3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18),
                  constant int& n_past [[buffer(19)]], constant int& n_dims [[buffer(20)]],
                  constant int& mode [[buffer(21)]], constant float& freq_base [[buffer(22)]],
                  constant float& freq_scale [[buffer(23)]], uint3 tgpig [[threadgroup_position_in_grid]],
                  uint tpitg [[thread_index_in_threadgroup]], uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t i1 = tgpig.x, i2 = tgpig.y, i3 = tgpig.z;
    device const T* x = (device const T*) (src0 + i1 * nb01 + i2 * nb02 + i3 * nb03);
    device T* y = (device T*) (dst + i1 * nb1 + i2 * nb2 + i3 * nb3);
    const int p = positions[i2];
    const float theta_scale = pow (freq_base, -2.0f / float (n_dims));
    // The two-block layout's second block turns only past the context length, which is not among this
    // kernel's constants: it is taken as unbounded, so the second block keeps angle 0.
    if ((mode & 4) != 0)
    {
        const int64_t h = n_dims / 2;
        for (int64_t i0 = tpitg; i0 < ne0 / 4; i0 += ntg.x)
        {
            const float step = pow (theta_scale, float (i0));
            const float theta = float (p) * step, thetaBlock = 0.0f;
            const float c = cos (theta), s = sin (theta), cb = cos (thetaBlock), sb = sin (thetaBlock);
            const float x0 = x[i0], x1 = x[i0 + h], x2 = x[i0 + n_dims], x3 = x[i0 + 3 * h];
            y[i0] = T (x0 * c - x1 * s);
            y[i0 + h] = T (x0 * s + x1 * c);
            y[i0 + n_dims] = T (x2 * cb - x3 * sb);
            y[i0 + 3 * h] = T (x2 * sb + x3 * cb);
        }
        return;
    }
    if ((mode & 2) != 0)
    {
        const int64_t half_dims = n_dims / 2;
        const int64_t pairs = (ne0 / n_dims) * half_dims;
        for (int64_t j = tpitg; j < pairs; j += ntg.x)
        {
            const int64_t ib = j / half_dims, ic = (j % half_dims) * 2;
            // The angle keeps growing from one n_dims block to the next, pair by pair.
            const float theta = freq_scale * float (p) * pow (theta_scale, float (j));
            const int64_t i0 = ib * n_dims + ic / 2;
            const float x0 = x[i0], x1 = x[i0 + half_dims];
            y[i0] = T (x0 * cos (theta) - x1 * sin (theta));
            y[i0 + half_dims] = T (x0 * sin (theta) + x1 * cos (theta));
        }
        return;
    }
    for (int64_t j = tpitg; j < ne0 / 2; j += ntg.x)
    {
        const int64_t i0 = j * 2;
        const float theta = freq_scale * float (p) * pow (theta_scale, float (j));
        const float x0 = x[i0], x1 = x[i0 + 1];
        y[i0] = T (x0 * cos (theta) - x1 * sin (theta));
        y[i0 + 1] = T (x0 * sin (theta) + x1 * cos (theta));
    }
}

#define ROPE(NAME, T)                                                                                               \
    template [[host_name (NAME)]] kernel void rope<T> (                                                             \
        device const char*, device const int*, device char*, constant int64_t&, constant int64_t&, constant int64_t&, \
        constant int64_t&, constant uint64_t&, constant uint64_t&, constant uint64_t&, constant uint64_t&,           \
        constant int64_t&, constant int64_t&, constant int64_t&, constant int64_t&, constant uint64_t&,              \
        constant uint64_t&, constant uint64_t&, constant uint64_t&, constant int&, constant int&, constant int&,     \
        constant float&, constant float&, uint3, uint, uint3);

ROPE ("kernel_rope_f32", float)
ROPE ("kernel_rope_f16", half)

// Linear attention bias: element i0 of head i2 gains i0 times the head's slope.
kernel void kernel_alibi_f32 (device const char* src0 [[buffer(0)]], device char* dst [[buffer(1)]],
                              SHAPE_ARGS (2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17),
                              constant float& m0 [[buffer(18)]], constant float& m1 [[buffer(19)]],
                              constant int& n_heads_log2_floor [[buffer(20)]],
                              uint3 tgpig [[threadgroup_position_in_grid]], uint tpitg [[thread_index_in_threadgroup]],
                              uint3 ntg [[threads_per_threadgroup]])
{
    const int64_t i1 = tgpig.x, i2 = tgpig.y, i3 = tgpig.z;
    const int64_t k = i2;
    const float slope = k < n_heads_log2_floor ? pow (m0, float (k + 1))
                                               : pow (m1, float (2 * (k - n_heads_log2_floor) + 1));
    device const float* x = (device const float*) (src0 + i1 * nb01 + i2 * nb02 + i3 * nb03);
    device float* y = (device float*) (dst + i1 * nb1 + i2 * nb2 + i3 * nb3);
    for (int64_t i0 = tpitg; i0 < ne00; i0 += ntg.x)
        y[i0] = float (i0) * slope + x[i0];
}
