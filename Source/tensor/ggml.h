#pragma once

// The tensor library: contexts that own tensor records, operations described as graph nodes, half and
// block-quantized element types, and graph computation on the processor's threads. A plain-function
// interface with the ggml_ prefix; a broken precondition prints "GGML_ASSERT: path:line: condition" and
// goes to the calling thread's assert handler (by default the process stops).

#include <cstddef>
#include <cstdint>

#define GGML_MEM_ALIGN 16
#define GGML_MAX_DIMS 4
#define GGML_MAX_SRC 6
#define GGML_MAX_OP_PARAMS 32
#define GGML_MAX_NAME 64
#define GGML_MAX_CONTEXTS 64
#define GGML_DEFAULT_N_THREADS 4
#define GGML_MAX_NODES 4095
#define GGML_GRAPH_HASHTABLE_SIZE 32771

typedef uint16_t ggml_fp16_t;

enum ggml_type
{
    GGML_TYPE_F32 = 0,
    GGML_TYPE_F16 = 1,
    GGML_TYPE_Q4_0 = 2,
    GGML_TYPE_Q4_1 = 3,
    GGML_TYPE_Q5_0 = 6,
    GGML_TYPE_Q5_1 = 7,
    GGML_TYPE_Q8_0 = 8,
    GGML_TYPE_Q8_1 = 9,
    GGML_TYPE_Q2_K = 10,
    GGML_TYPE_Q3_K = 11,
    GGML_TYPE_Q4_K = 12,
    GGML_TYPE_Q5_K = 13,
    GGML_TYPE_Q6_K = 14,
    GGML_TYPE_I8 = 16,
    GGML_TYPE_I16 = 17,
    GGML_TYPE_I32 = 18,
    GGML_TYPE_COUNT = 19
};

enum ggml_op
{
    GGML_OP_NONE = 0,
    GGML_OP_DUP,
    GGML_OP_ADD,
    GGML_OP_ADD_AND_TRIM,
    GGML_OP_ADD1,
    GGML_OP_ACC,
    GGML_OP_SUB,
    GGML_OP_MUL,
    GGML_OP_DIV,
    GGML_OP_SQR,
    GGML_OP_SQRT,
    GGML_OP_LOG,
    GGML_OP_SUM,
    GGML_OP_SUM_ROWS,
    GGML_OP_MEAN,
    GGML_OP_ARGMAX,
    GGML_OP_REPEAT,
    GGML_OP_REPEAT_BACK,
    GGML_OP_CONCAT,
    GGML_OP_SILU_BACK,
    GGML_OP_NORM,
    GGML_OP_RMS_NORM,
    GGML_OP_RMS_NORM_BACK,
    GGML_OP_GROUP_NORM,
    GGML_OP_MUL_MAT,
    GGML_OP_OUT_PROD,
    GGML_OP_SCALE,
    GGML_OP_SET,
    GGML_OP_CPY,
    GGML_OP_CONT,
    GGML_OP_RESHAPE,
    GGML_OP_VIEW,
    GGML_OP_PERMUTE,
    GGML_OP_TRANSPOSE,
    GGML_OP_GET_ROWS,
    GGML_OP_GET_ROWS_BACK,
    GGML_OP_DIAG,
    GGML_OP_DIAG_MASK_INF,
    GGML_OP_DIAG_MASK_ZERO,
    GGML_OP_SOFT_MAX,
    GGML_OP_SOFT_MAX_BACK,
    GGML_OP_ROPE,
    GGML_OP_ROPE_BACK,
    GGML_OP_ALIBI,
    GGML_OP_CLAMP,
    GGML_OP_CONV_1D,
    GGML_OP_CONV_1D_STAGE_0,
    GGML_OP_CONV_1D_STAGE_1,
    GGML_OP_CONV_1D_SMALL_KERN,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS,
    GGML_OP_CONV_TRANSPOSE_1D,
    GGML_OP_CONV_2D,
    GGML_OP_CONV_2D_STAGE_0,
    GGML_OP_CONV_2D_STAGE_1,
    GGML_OP_CONV_TRANSPOSE_2D,
    GGML_OP_POOL_1D,
    GGML_OP_POOL_2D,
    GGML_OP_ADD_AND_TANH,
    GGML_OP_ADD_AND_TANH_BACK,
    GGML_OP_SPECIAL_ADAM_STEP,
    GGML_OP_UPSCALE,
    GGML_OP_FLASH_ATTN,
    GGML_OP_FLASH_FF,
    GGML_OP_FLASH_ATTN_BACK,
    GGML_OP_WIN_PART,
    GGML_OP_WIN_UNPART,
    GGML_OP_GET_REL_POS,
    GGML_OP_ADD_REL_POS,
    GGML_OP_UNARY,
    GGML_OP_MAP_UNARY,
    GGML_OP_MAP_BINARY,
    GGML_OP_MAP_CUSTOM1_F32,
    GGML_OP_MAP_CUSTOM2_F32,
    GGML_OP_MAP_CUSTOM3_F32,
    GGML_OP_MAP_CUSTOM1,
    GGML_OP_MAP_CUSTOM2,
    GGML_OP_MAP_CUSTOM3,
    GGML_OP_CROSS_ENTROPY_LOSS,
    GGML_OP_CROSS_ENTROPY_LOSS_BACK,
    GGML_OP_CONV_1D_SMALL_KERN_REBUILD_INJECT,
    GGML_OP_COUNT
};

enum ggml_unary_op
{
    GGML_UNARY_OP_ABS = 0,
    GGML_UNARY_OP_SGN,
    GGML_UNARY_OP_NEG,
    GGML_UNARY_OP_STEP,
    GGML_UNARY_OP_TANH,
    GGML_UNARY_OP_ELU,
    GGML_UNARY_OP_RELU,
    GGML_UNARY_OP_GELU,
    GGML_UNARY_OP_GELU_QUICK,
    GGML_UNARY_OP_SILU
};

enum ggml_task_type
{
    GGML_TASK_INIT = 0,
    GGML_TASK_COMPUTE,
    GGML_TASK_FINALIZE
};

enum ggml_cgraph_eval_order
{
    GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT = 0,
    GGML_CGRAPH_EVAL_ORDER_RIGHT_TO_LEFT = 1
};

// ---- Element types ----

typedef void (*ggml_to_float_t) (const void* x, float* y, int k);
typedef void (*ggml_from_float_t) (const float* x, void* y, int k);
typedef void (*ggml_vec_dot_t) (int n, float* s, const void* x, const void* y);

struct ggml_type_traits_t
{
    const char* type_name;
    int blck_size;
    size_t type_size;
    bool is_quantized;
    ggml_to_float_t to_float;
    ggml_from_float_t from_float;
    ggml_from_float_t from_float_reference;
    ggml_vec_dot_t vec_dot;
    ggml_type vec_dot_type; // GGML_TYPE_COUNT where the type has no product
};

ggml_type_traits_t ggml_internal_get_type_traits (ggml_type type);
const char* ggml_type_name (ggml_type type);
size_t ggml_type_size (ggml_type type);
int ggml_blck_size (ggml_type type);
bool ggml_is_quantized (ggml_type type);
// Bytes of one row of ne0 elements: rounded up to 4 elements (8 for F16) unless the type is quantized.
size_t ggml_row_size (ggml_type type, int64_t ne0);

// ---- Contexts and tensors ----

struct ggml_object
{
    size_t offs;
    size_t size;
    ggml_object* next;
    int32_t type;
    char padding[4];
};

#define GGML_OBJECT_SIZE sizeof (struct ggml_object)

struct ggml_scratch
{
    size_t offs;
    size_t size;
    void* data;
};

struct ggml_init_params
{
    size_t mem_size;
    void* mem_buffer;
    bool no_alloc;
};

struct ggml_context
{
    size_t mem_size;
    void* mem_buffer;
    bool mem_buffer_owned;
    bool no_alloc;
    bool no_alloc_save;
    int32_t n_objects;
    ggml_object* objects_begin;
    ggml_object* objects_end;
    ggml_scratch scratch;
    ggml_scratch scratch_save;
};

struct ggml_backend_buffer;

struct alignas (GGML_MEM_ALIGN) ggml_tensor
{
    ggml_type type;
    int32_t backend;
    ggml_backend_buffer* buffer;
    int32_t n_dims;
    int64_t ne[GGML_MAX_DIMS];
    size_t nb[GGML_MAX_DIMS];
    ggml_op op;
    int32_t op_params[GGML_MAX_OP_PARAMS / sizeof (int32_t)];
    bool is_param;
    ggml_tensor* grad;
    ggml_tensor* src[GGML_MAX_SRC];
    int32_t perf_runs;
    int64_t perf_cycles;
    int64_t perf_time_us;
    ggml_tensor* view_src;
    size_t view_offs;
    void* data;
    char name[GGML_MAX_NAME];
    void* extra;
};

static_assert (sizeof (ggml_object) % GGML_MEM_ALIGN == 0);
static_assert (sizeof (ggml_tensor) % GGML_MEM_ALIGN == 0);

ggml_context* ggml_init (ggml_init_params params);
void ggml_free (ggml_context* ctx);
void* ggml_aligned_malloc (size_t size);

ggml_tensor* ggml_new_tensor_impl (ggml_context* ctx, ggml_type type, int n_dims, const int64_t* ne,
                                   ggml_tensor* view_src, size_t view_offs);
ggml_tensor* ggml_new_tensor (ggml_context* ctx, ggml_type type, int n_dims, const int64_t* ne);
ggml_tensor* ggml_new_tensor_1d (ggml_context* ctx, ggml_type type, int64_t ne0);
ggml_tensor* ggml_new_tensor_2d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1);
ggml_tensor* ggml_new_tensor_3d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2);
ggml_tensor* ggml_new_tensor_4d (ggml_context* ctx, ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3);
ggml_tensor* ggml_dup_tensor (ggml_context* ctx, const ggml_tensor* src);
ggml_tensor* ggml_view_tensor (ggml_context* ctx, ggml_tensor* src);
void ggml_set_param (ggml_context* ctx, ggml_tensor* tensor);

const char* ggml_get_name (const ggml_tensor* tensor);
ggml_tensor* ggml_set_name (ggml_tensor* tensor, const char* name);
ggml_tensor* ggml_format_name (ggml_tensor* tensor, const char* fmt, ...) __attribute__ ((format (printf, 2, 3)));

ggml_tensor* ggml_set_f32 (ggml_tensor* tensor, float value);
float ggml_get_f32_1d (const ggml_tensor* tensor, int i);
void ggml_set_f32_1d (ggml_tensor* tensor, int i, float value);
float ggml_get_f32_nd (const ggml_tensor* tensor, int i0, int i1, int i2, int i3);
void ggml_set_f32_nd (ggml_tensor* tensor, int i0, int i1, int i2, int i3, float value);

size_t ggml_element_size (const ggml_tensor* tensor);
int64_t ggml_nelements (const ggml_tensor* tensor);
int64_t ggml_nrows (const ggml_tensor* tensor);
size_t ggml_nbytes (const ggml_tensor* tensor);
bool ggml_is_scalar (const ggml_tensor* tensor);
bool ggml_is_vector (const ggml_tensor* tensor);
bool ggml_is_matrix (const ggml_tensor* tensor);
bool ggml_is_contiguous (const ggml_tensor* tensor);
bool ggml_is_padded_1d (const ggml_tensor* tensor);
bool ggml_is_contiguous_except_dim_1 (const ggml_tensor* tensor);
bool ggml_is_transposed (const ggml_tensor* tensor);
bool ggml_is_view (const ggml_tensor* tensor);
bool ggml_are_same_shape (const ggml_tensor* a, const ggml_tensor* b);
bool ggml_can_repeat (const ggml_tensor* a, const ggml_tensor* b);
bool ggml_can_repeat_rows (const ggml_tensor* a, const ggml_tensor* b);
bool ggml_can_out_prod (const ggml_tensor* a, const ggml_tensor* b);
bool ggml_can_mul_mat (const ggml_tensor* a, const ggml_tensor* b);

// ---- Failed preconditions ----

// Called after the assertion line is printed. A handler may throw to return the failure to its caller;
// one that returns, and every failure inside ggml_graph_compute, stops the process. Per thread.
typedef void (*ggml_assert_handler_t) (const char* file, int line, const char* condition);
// Installs the calling thread's handler (empty: stop the process) and returns the previous one.
ggml_assert_handler_t ggml_set_assert_handler (ggml_assert_handler_t handler);

// ---- Operations ----

ggml_tensor* ggml_add (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_sub (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_mul (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_div (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_acc_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                            size_t offset, bool zero_out_accumulator);
ggml_tensor* ggml_repeat (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_repeat_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_out_prod (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_scale_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_reshape (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_reshape_1d (ggml_context* ctx, ggml_tensor* a, int64_t ne0);
ggml_tensor* ggml_reshape_4d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3);
ggml_tensor* ggml_view_impl (ggml_context* ctx, ggml_tensor* a, int n_dims, const int64_t* ne, size_t offset);
ggml_tensor* ggml_view_1d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, size_t offset);
ggml_tensor* ggml_view_4d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3,
                           size_t nb1, size_t nb2, size_t nb3, size_t offset);
ggml_tensor* ggml_permute (ggml_context* ctx, ggml_tensor* a, int axis0, int axis1, int axis2, int axis3);
ggml_tensor* ggml_transpose (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_cont (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_diag_mask_zero (ggml_context* ctx, ggml_tensor* a, int n_past);
ggml_tensor* ggml_sum (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_sqr (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_neg (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_sgn (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_step (ggml_context* ctx, ggml_tensor* a);

ggml_tensor* ggml_add1 (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_sqrt (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_log (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_concat (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_silu_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_sum_rows (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_mean (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_argmax (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_norm (ggml_context* ctx, ggml_tensor* a, float eps);
ggml_tensor* ggml_rms_norm (ggml_context* ctx, ggml_tensor* a, float eps);
ggml_tensor* ggml_rms_norm_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, float eps);
ggml_tensor* ggml_group_norm (ggml_context* ctx, ggml_tensor* a, int n_groups);
ggml_tensor* ggml_set_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                            size_t offset, bool inplace);
ggml_tensor* ggml_get_rows (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_get_rows_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* c);
ggml_tensor* ggml_diag (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_diag_mask_inf (ggml_context* ctx, ggml_tensor* a, int n_past);
ggml_tensor* ggml_soft_max (ggml_context* ctx, ggml_tensor* a);
ggml_tensor* ggml_soft_max_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_unary (ggml_context* ctx, ggml_tensor* a, ggml_unary_op op);
ggml_tensor* ggml_cross_entropy_loss (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_cross_entropy_loss_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* c);
// The trainer's fused operations. add_and_trim keeps the last output_len samples of a + b, aligned at the
// ends; add_and_tanh is tanh (a + b); add_and_tanh_back is (1 - y*y) * dy from the saved result y.
ggml_tensor* ggml_add_and_trim (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int64_t output_len);
ggml_tensor* ggml_add_and_tanh (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_add_and_tanh_back (ggml_context* ctx, ggml_tensor* y, ggml_tensor* dy);
// One Adam update of param in place (the node is a view of it) with the moments m and v; param_f32 is the
// single-precision copy of a half-precision parameter, else null. slots: beta1, beta2, beta1h, beta2h,
// eps, gradient_scale.
ggml_tensor* ggml_special_adam_step (ggml_context* ctx, ggml_tensor* param, ggml_tensor* m, ggml_tensor* v,
                                     ggml_tensor* param_f32, const float slots[6]);
void ggml_set_adam_step_params (ggml_tensor* node, const float slots[6]);
// Dilated causal convolution over a batch: filter {OC, IC, K}, signal {L, IC, B}, optional bias {1, OC}
// and injected signal {Li >= result length, OC, B} added before the optional tanh. The result
// {output_len or, for output_len <= 0, the longest length, OC, B} is right-aligned with the signal and the
// injected signal.
ggml_tensor* ggml_conv_1d_small_kern (ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal, ggml_tensor* bias,
                                      ggml_tensor* inject_signal, bool apply_tanh, int32_t dilation,
                                      int32_t output_len);
// The injected signal of `conv` (a small-kernel convolution made with one and without tanh) rebuilt from
// `result`, a tensor of conv's shape holding conv's values, and `lead`, the injected signal's first samples
// that the result does not reach ({injected length - result length, OC, B}): the other samples are
// result - bias - filter * signal, summed like the convolution itself, so they equal the injected signal up
// to the rounding of that subtraction. conv lends its filter, signal, bias, dilation and the injected
// signal's shape; it is not a source of the new node, so conv's own memory need not outlive its consumers.
ggml_tensor* ggml_conv_1d_small_kern_rebuild_inject (ggml_context* ctx, const ggml_tensor* conv, ggml_tensor* result,
                                                     ggml_tensor* lead);
// The function value of a GGML_OP_UNARY node.
ggml_unary_op ggml_get_unary_op (const ggml_tensor* tensor);

// User functions of the map operations.
typedef void (*ggml_unary_op_f32_t) (int n, float* dst, const float* src);
typedef void (*ggml_binary_op_f32_t) (int n, float* dst, const float* src0, const float* src1);
typedef void (*ggml_custom1_op_f32_t) (ggml_tensor* dst, const ggml_tensor* a);
typedef void (*ggml_custom2_op_f32_t) (ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b);
typedef void (*ggml_custom3_op_f32_t) (ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b,
                                       const ggml_tensor* c);
typedef void (*ggml_custom1_op_t) (ggml_tensor* dst, const ggml_tensor* a, int ith, int nth, void* userdata);
typedef void (*ggml_custom2_op_t) (ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b, int ith, int nth,
                                   void* userdata);
typedef void (*ggml_custom3_op_t) (ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b, const ggml_tensor* c,
                                   int ith, int nth, void* userdata);

// op_params of GGML_OP_MAP_CUSTOM1..3: the function, the task count (-1: every thread) and its data.
template <typename Function>
struct ggml_map_custom_op_params
{
    Function fun;
    int32_t n_tasks;
    void* userdata;
};
typedef ggml_map_custom_op_params<ggml_custom1_op_t> ggml_map_custom1_op_params;
typedef ggml_map_custom_op_params<ggml_custom2_op_t> ggml_map_custom2_op_params;
typedef ggml_map_custom_op_params<ggml_custom3_op_t> ggml_map_custom3_op_params;
static_assert (sizeof (ggml_map_custom1_op_params) <= GGML_MAX_OP_PARAMS);

// ---- Graphs ----

struct ggml_cgraph
{
    int32_t n_nodes;
    int32_t n_leafs;
    ggml_tensor* nodes[GGML_MAX_NODES];
    ggml_tensor* grads[GGML_MAX_NODES];
    ggml_tensor* leafs[GGML_MAX_NODES];
    ggml_tensor* visited_hash_table[GGML_GRAPH_HASHTABLE_SIZE];
    ggml_cgraph_eval_order order;
    int32_t perf_runs;
    int64_t perf_cycles;
    int64_t perf_time_us;
};

ggml_cgraph ggml_build_forward (ggml_tensor* tensor);
// Appends to gb, a whole copy of gf, the nodes computing the gradient of every parameter of gf's scalar
// result, the last parameter's first; each parameter's grad then refers to its gradient's node.
void ggml_build_backward_expand (ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb);
// A forward result and a node of the same values (within rounding) made from tensors that live anyway.
struct ggml_rebuilt_source
{
    ggml_tensor* source;
    ggml_tensor* rebuilt;
};
// Choices of the backward builder beyond the plain rules.
struct ggml_backward_options
{
    // The small-kernel convolutions' filter gradients read each rebuilt node in place of its forward
    // result: such a result is then freed after its last forward consumer.
    const ggml_rebuilt_source* rebuilt = nullptr;
    int n_rebuilt = 0;
    // A convolution's input gradient starts from its source's earlier contribution when that is a lone
    // right-aligned window over zeros, instead of the window being padded and added in nodes of their own
    // (the sum then rounds in another order). For back-ends whose input-gradient kernel takes a shorter start.
    // With it a filter gradient also reads such a window as it is, its zeros implied (the same sums), and a
    // padded window is marked as not reading its zero gradient, which then takes no memory of its own.
    bool windows_start_input_gradients = false;
    // Filters whose gradients come before every other parameter's, in this order: with the option above
    // such a filter's gradient needs only the window, so the convolution's input can go as soon as the window
    // is known, long before the padded window is made for the input gradient.
    ggml_tensor* const* first_filters = nullptr;
    int n_first_filters = 0;
};
// As ggml_build_backward_expand, with the options.
void ggml_build_backward_expand_with (ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb,
                                      const ggml_backward_options& options);
// A one-element F32 constant with memory in the context pool even in a no-alloc context.
ggml_tensor* ggml_new_f32 (ggml_context* ctx, float value);
// Gradient accumulation: a is the current gradient, b the contribution; a gradient found in zero_table is
// still the untouched zero gradient and is replaced instead of read.
ggml_tensor* ggml_add_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);
ggml_tensor* ggml_sub_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);
ggml_tensor* ggml_add1_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);
ggml_tensor* ggml_acc_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                              size_t offset, ggml_tensor* const* zero_table);
void ggml_build_forward_expand (ggml_cgraph* cgraph, ggml_tensor* tensor);
void ggml_visit_parents (ggml_cgraph* cgraph, ggml_tensor* node);

// The visited set: open addressing on the tensor's address. ggml_hash_find gives the slot that holds
// the tensor or the free slot where it belongs, GGML_GRAPH_HASHTABLE_SIZE when the table is full.
size_t ggml_hash_find (ggml_tensor* const* hash_table, const ggml_tensor* tensor);
// True when the tensor was there already.
bool ggml_hash_insert (ggml_tensor** hash_table, ggml_tensor* tensor);
bool ggml_hash_contains (ggml_tensor* const* hash_table, const ggml_tensor* tensor);

// ---- Planning and computation ----

struct ggml_compute_params
{
    ggml_task_type type;
    int32_t ith;
    int32_t nth;
    size_t wsize;
    void* wdata;
};

typedef bool (*ggml_abort_callback_t) (void* data);

struct ggml_cplan
{
    size_t work_size;
    uint8_t* work_data;
    int32_t n_threads;
    int32_t n_tasks[GGML_MAX_NODES];
    ggml_abort_callback_t abort_callback;
    void* abort_callback_data;
};

ggml_cplan ggml_graph_plan (const ggml_cgraph* cgraph, int n_threads);
void ggml_graph_compute (ggml_cgraph* cgraph, ggml_cplan* cplan);
void ggml_compute_forward (ggml_compute_params* params, ggml_tensor* tensor);
bool ggml_compute_forward_mul_mat_use_blas (const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst);
void ggml_compute_forward_dup (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_add (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);

// Processor kernels of the element-wise, reduction, normalisation, row, soft-max, unary, map and loss
// operations (compute parameters, sources, destination).
void ggml_compute_forward_add1 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                ggml_tensor* dst);
void ggml_compute_forward_acc (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_sub (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_mul (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_div (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_sqr (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_sqrt (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_log (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_repeat (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_repeat_back (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_concat (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_silu_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* grad, ggml_tensor* dst);
void ggml_compute_forward_sum (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_sum_rows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_mean (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_argmax (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_rms_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_rms_norm_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_group_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
// The window kinds of POOL_1D and POOL_2D (op_params word 0).
enum ggml_op_pool
{
    GGML_OP_POOL_MAX = 0,
    GGML_OP_POOL_AVG = 1,
    GGML_OP_POOL_COUNT = 2,
};

void ggml_compute_forward_mul_mat (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);
void ggml_compute_forward_out_prod (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst);
void ggml_compute_forward_clamp (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_rope (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                ggml_tensor* dst);
void ggml_compute_forward_rope_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_alibi (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_conv_1d (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);
void ggml_compute_forward_conv_1d_stage_0 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_1d_stage_1 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_transpose_1d (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_2d (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);
void ggml_compute_forward_conv_2d_stage_0 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_2d_stage_1 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_transpose_2d (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_pool_1d (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_pool_2d (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_upscale (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_flash_attn (const ggml_compute_params* params, const ggml_tensor* q, const ggml_tensor* k,
                                      const ggml_tensor* v, bool masked, ggml_tensor* dst);
void ggml_compute_forward_flash_ff (const ggml_compute_params* params, const ggml_tensor* a, const ggml_tensor* b0,
                                    const ggml_tensor* b1, const ggml_tensor* c0, const ggml_tensor* c1,
                                    ggml_tensor* dst);
void ggml_compute_forward_flash_attn_back (const ggml_compute_params* params, const ggml_tensor* q,
                                           const ggml_tensor* k, const ggml_tensor* v, const ggml_tensor* d,
                                           bool masked, ggml_tensor* dst);
void ggml_compute_forward_win_part (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_win_unpart (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_scale (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                 ggml_tensor* dst);
void ggml_compute_forward_set (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_get_rows (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst);
void ggml_compute_forward_get_rows_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_diag (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_diag_mask_inf (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_diag_mask_zero (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_diag_mask_f32 (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                         float value);
void ggml_compute_forward_soft_max (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_soft_max_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_unary (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_get_rel_pos (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_add_rel_pos (const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, const ggml_tensor* src2, ggml_tensor* dst);
void ggml_compute_forward_map_unary (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                     ggml_unary_op_f32_t fun);
void ggml_compute_forward_map_binary (const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst, ggml_binary_op_f32_t fun);
// The six custom maps: calls the node's own function in COMPUTE.
void ggml_compute_forward_map_custom (const ggml_compute_params* params, ggml_tensor* dst);
void ggml_compute_forward_cross_entropy_loss (const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_and_trim (const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_and_tanh (const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_and_tanh_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_special_adam_step (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* src2, ggml_tensor* src3,
                                             ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern (const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, const ggml_tensor* src2, const ggml_tensor* src3,
                                              ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_rebuild_inject (const ggml_compute_params* params,
                                                             const ggml_tensor* const src[5], ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_back_input (const ggml_compute_params* params, const ggml_tensor* src0,
                                                         const ggml_tensor* src1, const ggml_tensor* src2,
                                                         ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_back_filter (const ggml_compute_params* params, const ggml_tensor* src0,
                                                          const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_back_bias (const ggml_compute_params* params, const ggml_tensor* src0,
                                                        ggml_tensor* dst);
void ggml_compute_forward_cross_entropy_loss_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                                   const ggml_tensor* src1, const ggml_tensor* opt0, ggml_tensor* dst);
