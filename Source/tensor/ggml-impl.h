#pragma once

// Shared inside the tensor library only: the assertion, the half tables, the phase tables and the
// row-splitting rule of the kernels.

#include "tensor/ggml.h"

#include <cstdint>
#include <cstring>

// Assertion lines name the library's source family, whichever file holds the check.
#define GGML_FAMILY_PATH "Source/tensor/ggml"

// Prints the assertion line, then runs the thread's handler; stops the process when it returns.
[[noreturn]] void ggml_assert_failed (const char* file, int line, const char* condition);
// The same without printing, for failures that have printed their own message.
[[noreturn]] void ggml_fail_silently (const char* file, int line, const char* condition);

#define GGML_ASSERT(x)                                           \
    do                                                           \
    {                                                            \
        if (! (x))                                               \
            ggml_assert_failed (GGML_FAMILY_PATH, __LINE__, #x); \
    } while (0)

// While alive, failures on this thread stop the process even when a handler is installed (the other
// threads of a computation could not be unwound).
class ggml_no_unwind_scope
{
public:
    ggml_no_unwind_scope();
    ~ggml_no_unwind_scope();
    ggml_no_unwind_scope (const ggml_no_unwind_scope&) = delete;
    ggml_no_unwind_scope& operator= (const ggml_no_unwind_scope&) = delete;

private:
    bool previous;
};

// Filled by the first ggml_init.
extern float ggml_table_f32_f16[1 << 16];
extern ggml_fp16_t ggml_table_gelu_f16[1 << 16];
extern ggml_fp16_t ggml_table_gelu_quick_f16[1 << 16];
extern ggml_fp16_t ggml_table_silu_f16[1 << 16];
extern ggml_fp16_t ggml_table_exp_f16[1 << 16];

extern bool GGML_OP_HAS_INIT[GGML_OP_COUNT];
extern bool GGML_OP_HAS_FINALIZE[GGML_OP_COUNT];
void ggml_setup_op_has_task_pass();

inline float ggml_lookup_fp16_to_fp32 (ggml_fp16_t h)
{
    return ggml_table_f32_f16[h];
}

#define GGML_FP16_TO_FP32(x) ggml_lookup_fp16_to_fp32 (x)
#define GGML_FP32_TO_FP16(x) ggml_compute_fp32_to_fp16 (x)

#define CACHE_LINE_SIZE 64
#define CACHE_LINE_SIZE_F32 (CACHE_LINE_SIZE / sizeof (float))

// The units [ir0, ir1) of thread ith out of nth, for nr units.
struct ggml_thread_range
{
    int ir0;
    int ir1;
};

inline ggml_thread_range ggml_split_rows (int nr, int ith, int nth)
{
    const int dr = (nr + nth - 1) / nth;
    const int ir0 = dr * ith;
    const int ir1 = ir0 + dr < nr ? ir0 + dr : nr;
    return { ir0, ir1 };
}

// Row r of a tensor (rows counted across dimensions 1 to 3) as its indices (i1, i2, i3).
struct ggml_row_index
{
    int64_t i1, i2, i3;
};

inline ggml_row_index ggml_row_indices (const ggml_tensor* t, int64_t r)
{
    const int64_t i3 = r / (t->ne[2] * t->ne[1]);
    const int64_t i2 = (r - i3 * t->ne[2] * t->ne[1]) / t->ne[1];
    return { r - i3 * t->ne[2] * t->ne[1] - i2 * t->ne[1], i2, i3 };
}

// The first byte of row (i1, i2, i3) of a tensor through its own strides.
inline char* ggml_row_at (const ggml_tensor* t, ggml_row_index r)
{
    return static_cast<char*> (t->data) + r.i1 * int64_t (t->nb[1]) + r.i2 * int64_t (t->nb[2])
           + r.i3 * int64_t (t->nb[3]);
}

inline float* ggml_f32_row (const ggml_tensor* t, ggml_row_index r)
{
    return reinterpret_cast<float*> (ggml_row_at (t, r));
}

inline bool ggml_is_compute_phase (const ggml_compute_params* params)
{
    return params->type == GGML_TASK_COMPUTE;
}

// The INIT step of the kernels that start from a copy of src0: copies it unless told not to. True for an
// INIT call, which has nothing more to do.
inline bool ggml_init_copy (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, bool copy)
{
    if (params->type != GGML_TASK_INIT)
        return false;
    if (copy)
        std::memcpy (dst->data, src0->data, ggml_nbytes (dst));
    return true;
}

// The convolution's gradient nodes, made by the backward builder only.
ggml_tensor* ggml_conv_1d_small_kern_back_input (ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                 int32_t dilation);
// A gradient with leading_zeros > 0 holds the last positions of the convolution's result only, the ones
// before them being zero (a right-aligned window read as it is).
ggml_tensor* ggml_conv_1d_small_kern_back_filter (ggml_context* ctx, ggml_tensor* signal, ggml_tensor* gradient,
                                                  int64_t nk, int32_t dilation, int32_t leading_zeros = 0);
ggml_tensor* ggml_conv_1d_small_kern_back_bias (ggml_context* ctx, ggml_tensor* gradient);
