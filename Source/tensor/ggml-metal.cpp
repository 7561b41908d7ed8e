// The Metal back-end's portable part: the kernel catalogue, the device gate, registered host ranges, the
// node record, the encoding of every node and the operation table.

#include "tensor/ggml-metal.h"

#include "tensor/ggml-impl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

// Assertion lines of this file name the Metal back-end.
#undef GGML_FAMILY_PATH
// Turns graph nodes into Metal kernel dispatches and wraps the result as a back-end table of
// function pointers. Host memory is first registered as device buffers in the context. Encoding a
// node then looks up each tensor's address among those buffers, picks a kernel by operation, type
// and shape, binds the arguments and dispatches. The encoder and the device interface are reached
// through abstract calls, so no Metal API appears here. Registration must come before encoding,
// because a tensor outside the registered ranges resolves to a null buffer.
#define GGML_FAMILY_PATH "Source/tensor/ggml-metal"

// The position of a name is its kernel index. The declared size rejects an extra name at compile
// time, but a missing one would leave a null pointer at the end, which the name search would hand
// to strcmp.
const char* const ggml_metal_kernel_names[GGML_METAL_KERNEL_COUNT] = {
    "kernel_add",
    "kernel_new_add",
    "kernel_add_f16",
    "kernel_new_add_f16",
    "kernel_add_row",
    "kernel_add_row_f16",
    "kernel_mul",
    "kernel_mul_f16",
    "kernel_mul_row",
    "kernel_scale",
    "kernel_scale_f16",
    "kernel_silu",
    "kernel_relu",
    "kernel_gelu",
    "kernel_soft_max",
    "kernel_soft_max_4",
    "kernel_diag_mask_inf",
    "kernel_diag_mask_inf_8",
    "kernel_get_rows_f32",
    "kernel_get_rows_f16",
    "kernel_get_rows_q4_0",
    "kernel_get_rows_q4_1",
    "kernel_get_rows_q8_0",
    "kernel_get_rows_q2_K",
    "kernel_get_rows_q3_K",
    "kernel_get_rows_q4_K",
    "kernel_get_rows_q5_K",
    "kernel_get_rows_q6_K",
    "kernel_rms_norm",
    "kernel_norm",
    "kernel_mul_mv_f32_f32",
    "kernel_mul_mv_f16_f32",
    "kernel_mul_mv_f16_f32_1row",
    "kernel_mul_mv_f16_f32_l4",
    "kernel_mul_mv_q4_0_f32",
    "kernel_mul_mv_q4_1_f32",
    "kernel_mul_mv_q8_0_f32",
    "kernel_mul_mv_q2_K_f32",
    "kernel_mul_mv_q3_K_f32",
    "kernel_mul_mv_q4_K_f32",
    "kernel_mul_mv_q5_K_f32",
    "kernel_mul_mv_q6_K_f32",
    "kernel_mul_mm_f32_f32",
    "kernel_mul_mm_f16_f32",
    "kernel_mul_mm_q4_0_f32",
    "kernel_mul_mm_q8_0_f32",
    "kernel_mul_mm_q4_1_f32",
    "kernel_mul_mm_q2_K_f32",
    "kernel_mul_mm_q3_K_f32",
    "kernel_mul_mm_q4_K_f32",
    "kernel_mul_mm_q5_K_f32",
    "kernel_mul_mm_q6_K_f32",
    "kernel_conv_1d_small_kern_nx8kx8m_simdgr",
    "kernel_conv_1d_small_kern_nx8kx8m_simdgr_f16",
    "kernel_conv_1d_small_kern_back_input_simdgr",
    "kernel_conv_1d_small_kern_back_input_simdgr_f16",
    "kernel_conv_1d_small_kern_back_filter_simdgr",
    "kernel_conv_1d_small_kern_back_filter_simdgr_stage2",
    "kernel_conv_1d_small_kern_back_filter_simdgr_f16",
    "kernel_conv_1d_small_kern_back_filter_simdgr_stage2_f16",
    "kernel_rope_f32",
    "kernel_rope_f16",
    "kernel_alibi_f32",
    "kernel_cpy_f32_f16",
    "kernel_cpy_f32_f32",
    "kernel_cpy_f16_f16",
    "kernel_concat",
    "kernel_sqr",
    "kernel_sqr_f16",
    "kernel_sub",
    "kernel_set_val",
    "kernel_sub_f16",
    "kernel_conv_1d_small_kern",
    "kernel_conv_1d_small_kern_f16",
    "kernel_conv_1d_small_kern_no_offset_small_dil",
    "kernel_conv_1d_small_kern_no_offset_small_dil_f16",
    "kernel_sum",
    "kernel_sum_f16",
    "kernel_add_and_trim",
    "kernel_add_and_trim_f16",
    "kernel_repeat",
    "kernel_repeat_f16",
    "kernel_conv_1d_small_kern_back_filter",
    "kernel_conv_1d_small_kern_back_filter_f16",
    "kernel_conv_1d_small_kern_back_input",
    "kernel_conv_1d_small_kern_back_input_large_dil",
    "kernel_conv_1d_small_kern_back_input_large_dil_f16",
    "kernel_conv_1d_small_kern_back_input_f16",
    "kernel_acc",
    "kernel_acc_f16",
    "kernel_add_and_tanh_back",
    "kernel_add_and_tanh_back_f16",
    "kernel_conv_1d_small_kern_back_bias",
    "kernel_conv_1d_small_kern_back_bias_f16",
    "kernel_special_adam_step",
    "kernel_special_adam_step_f16",
    "kernel_conv_1d_small_kern_no_offsets",
    "kernel_conv_1d_small_kern_no_offsets_f16",
    "kernel_conv_1d_small_kern_simpl",
    "kernel_conv_1d_small_kern_simpl_f16",
};

// Exact, case-sensitive search from the front. An unknown name gives -1, so the result needs a
// check before it is used as an index.
int ggml_metal_kernel_index (const char* name)
{
    for (int i = 0; i < GGML_METAL_KERNEL_COUNT; ++i)
        if (std::strcmp (ggml_metal_kernel_names[i], name) == 0)
            return i;
    return -1;
}

// ---- Device gate ----

bool ggml_metal_device_is_usable (const ggml_metal_device_description& device)
{
    // All four conditions must hold; one missing feature rules the device out.
    return device.os_major >= 11 && device.has_device && device.supports_mac2 && device.has_unified_memory;
}

// The three convolution encoders all ask this function, each once, and use the answer for both the
// kernel and the dispatch shape. The test is symmetric, so the order of the two channel counts
// does not matter.
bool ggml_metal_conv_matrix_path (bool supports_apple7, int64_t channels_a, int64_t channels_b)
{
    // Channel counts of 8 and 16 in either combination pass, while 8 with 32 falls back to the
    // plain kernels.
    const auto tileable = [] (int64_t channels) { return channels == 8 || channels == 16; };
    return supports_apple7 && tileable (channels_a) && tileable (channels_b);
}

// ---- Registry ----

namespace
{
// Rounds up to a multiple of step, which must not be zero: 5000 with a step of 4096 gives 9095 /
// 4096 = 2 steps, so 8192. The sum must not wrap, so callers with unbounded sizes have to check
// first.
size_t roundUp (size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

// Tests the start address alone, against half-open ranges. The byte just past a registered range
// counts as outside, so ranges that touch can be registered one after the other.
bool startsInside (const ggml_metal_context* ctx, const void* data)
{
    const auto address = reinterpret_cast<uintptr_t> (data);
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        const auto start = reinterpret_cast<uintptr_t> (ctx->buffers[i].data);
        // The first comparison keeps the unsigned subtraction from wrapping for addresses below
        // the range.
        if (address >= start && address - start < ctx->buffers[i].size)
            return true;
    }
    return false;
}
} // namespace

// Registers a host range as one device buffer, or as several overlapping views when it is longer
// than the device allows. False means that nothing was added: the table was full, the start was
// already covered, the views could not fit or the device refused the memory.
bool ggml_metal_add_buffer (ggml_metal_context* ctx, const char* name, void* data, size_t size, size_t max_size)
{
    if (ctx->n_buffers >= GGML_METAL_MAX_BUFFERS)
        return false;
    // A null range counts as success and takes no entry, though a full table has already failed by
    // then.
    if (data == nullptr)
        return true;
    if (startsInside (ctx, data))
        return false;

    const size_t page = ctx->page_size;
    // The device is given whole pages, while the entry of an unsplit range keeps the unrounded
    // size, so tensor lookups stay within the bytes the caller named.
    const size_t sizeAligned = roundUp (size, page);
    const size_t maxLength = ctx->max_buffer_length;
    const ggml_metal_device_i& device = *ctx->device_iface;
    auto* bytes = static_cast<char*> (data);

    if (sizeAligned <= maxLength)
    {
        void* metal = device.wrap_host_memory (ctx->device, data, sizeAligned);
        if (metal == nullptr)
            return false;
        ctx->buffers[ctx->n_buffers++] = { name, data, size, metal };
        return true;
    }

    // Views overlap by more than the largest tensor, so each tensor lies wholly inside one of them. A step
    // that does not advance would never end; views that do not all fit would leave the range half mapped.
    const size_t overlap = page * ((max_size + page - 1) / page + 1);
    // With 4096-byte pages and a largest tensor of 10000 bytes the overlap is 4 pages, 16384
    // bytes. A largest tensor of 0 still gives one page.
    if (overlap >= maxLength)
        return false;
    // Continuing with a maximum length of 65536, the step is 49152. Because the overlap is whole
    // pages, the views start on page boundaries relative to data whenever the maximum length is
    // itself a multiple of the page size.
    const size_t sizeStep = maxLength - overlap;
    // The loop below makes exactly this many passes: 100000 bytes at a step of 49152 need 3 views.
    // Counting them beforehand lets the call fail before any memory is wrapped.
    const size_t views = (size + sizeStep - 1) / sizeStep;
    if (views > size_t (GGML_METAL_MAX_BUFFERS - ctx->n_buffers))
        return false;

    const int first = ctx->n_buffers;
    for (size_t i = 0; i < size; i += sizeStep)
    {
        // A view that would run past the end stops at the page-rounded size instead. For 100000
        // bytes, rounded to 102400, the views at 0, 49152 and 98304 get lengths of 65536, 53248
        // and 4096.
        const size_t length = i + maxLength > size ? sizeAligned - i : maxLength;
        void* metal = device.wrap_host_memory (ctx->device, bytes + i, length);
        if (metal == nullptr)
        {
            // Undoes only the views added by this call, last one first. Entries below first belong
            // to earlier registrations and stay.
            while (ctx->n_buffers > first)
                device.release_buffer (ctx->buffers[--ctx->n_buffers].metal);
            return false;
        }
        ctx->buffers[ctx->n_buffers++] = { name, bytes + i, length, metal };
    }
    return true;
}

// Finds the first registered range that holds the tensor completely. In split ranges a tensor may
// cross the end of one view and is then found in the next: with views of 65536 bytes every 49152,
// 10000 bytes at offset 60000 miss the first view and resolve to offset 10848 in the second.
ggml_metal_binding ggml_metal_get_buffer (const ggml_metal_context* ctx, const ggml_tensor* tensor)
{
    // Optional sources come through here as null and get an empty binding.
    if (tensor == nullptr)
        return { nullptr, 0 };
    const auto address = reinterpret_cast<uintptr_t> (tensor->data);
    const size_t bytes = ggml_nbytes (tensor);
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        const ggml_metal_buffer& entry = ctx->buffers[i];
        const auto start = reinterpret_cast<uintptr_t> (entry.data);
        // Comparing the tensor's size with the room left after its start avoids an addition that
        // could overflow.
        if (address >= start && address - start <= entry.size && bytes <= entry.size - (address - start))
            return { entry.metal, size_t (address - start) };
    }
    return { nullptr, 0 };
}

// ---- Node record ----

namespace
{
// Converts a tensor's shape to the form stored in the node record, with strides counted in units
// of the type's size instead of bytes. An F32 row stride of 400 bytes becomes 100.
ggml_metal_tensor_layout layoutOf (const ggml_tensor* tensor)
{
    ggml_metal_tensor_layout layout {};
    // An absent source keeps the zeroed layout, so its lengths and strides all read as 0.
    if (tensor == nullptr)
        return layout;
    const auto unit = int64_t (ggml_type_size (tensor->type));
    for (int k = 0; k < 4; ++k)
    {
        layout.ne[k] = tensor->ne[k];
        layout.nb[k] = int64_t (tensor->nb[k]) / unit;
    }
    return layout;
}
} // namespace

// Gathers the shapes of all source slots and of the result, plus the raw operation parameters,
// into one block that is passed to kernels by value.
ggml_metal_node_params ggml_metal_make_node_params (const ggml_tensor* node)
{
    ggml_metal_node_params params {};
    for (int i = 0; i < GGML_MAX_SRC; ++i)
        params.src[i] = layoutOf (node->src[i]);
    params.node = layoutOf (node);
    // The record's own array sets the number of bytes, so it must not grow larger than the node's
    // parameter array.
    std::memcpy (params.op_params, node->op_params, sizeof (params.op_params));
    return params;
}

// ---- Encoding ----

namespace
{
constexpr ggml_metal_size group256 { 256, 1, 1 };
constexpr ggml_metal_size singleThread { 1, 1, 1 };
// The limit that the filter gradient's partial results are checked against. The context's scratch
// buffer has to be at least this large for that check to protect it.
constexpr size_t scratchBytes = 64u * 1024u * 1024u;

// Rounds a count up to whole steps: 100 in steps of 32 gives 4, and 0 gives 0. Meant for
// non-negative values, since the result is unsigned.
uint64_t ceilDiv (int64_t value, int64_t step)
{
    return uint64_t ((value + step - 1) / step);
}

// Elements over padded rows; a multiple of 4.
uint64_t paddedElements (const ggml_tensor* tensor)
{
    // Row padding is included, so element-wise kernels run over it as well. Callers divide by 4 to
    // start one thread for every four elements.
    return uint64_t (ggml_row_size (tensor->type, tensor->ne[0]) / ggml_type_size (tensor->type))
           * uint64_t (tensor->ne[1] * tensor->ne[2] * tensor->ne[3]);
}

// The piece of a kernel name that stands for a source type; the matrix product and the row lookup
// build names from it. Null marks a type without such a kernel, and callers must test for it
// before joining strings.
const char* typeSuffix (ggml_type type)
{
    switch (type)
    {
        case GGML_TYPE_F32: return "f32";
        case GGML_TYPE_F16: return "f16";
        case GGML_TYPE_Q4_0: return "q4_0";
        case GGML_TYPE_Q4_1: return "q4_1";
        case GGML_TYPE_Q8_0: return "q8_0";
        case GGML_TYPE_Q2_K: return "q2_K";
        case GGML_TYPE_Q3_K: return "q3_K";
        case GGML_TYPE_Q4_K: return "q4_K";
        case GGML_TYPE_Q5_K: return "q5_K";
        case GGML_TYPE_Q6_K: return "q6_K";
        default: return nullptr;
    }
}

// One node's encoding: its sources, their bindings and the encoder.
class NodeEncoding
{
public:
    // The parameter record is built here once, so changes made to the node afterwards would not
    // reach a kernel that reads the record.
    NodeEncoding (const ggml_metal_context* context, ggml_tensor* node, ggml_metal_encoder& target)
        : ctx (context), dst (node), encoder (target), params (ggml_metal_make_node_params (node))
    {
        // Five sources are kept because the half-precision Adam step reads src[4], the highest
        // slot used below.
        for (int i = 0; i < 5; ++i)
            src[i] = node->src[i];
    }

    void encode();

private:
    // Sets the slot even when the tensor is absent, with a null buffer and offset 0. An optional
    // source therefore does not leave the slot with a binding from an earlier node.
    void bind (int index, const ggml_tensor* tensor)
    {
        const ggml_metal_binding binding = ggml_metal_get_buffer (ctx, tensor);
        encoder.set_buffer (index, binding.buffer, binding.offset);
    }

    // The slot differs between kernels; in this class the record comes directly after the last
    // bound buffer.
    void bindRecord (int index) { encoder.set_bytes (index, &params, sizeof (params)); }

    // The byte width sent must match what the kernel declares for the slot, so the helper is
    // chosen by width. Passing an int64_t to scalar4 is ambiguous between its two overloads and
    // does not compile, which catches a mix-up.
    void scalar8 (int index, int64_t value) { encoder.set_bytes (index, &value, sizeof (value)); }
    void scalar4 (int index, int32_t value) { encoder.set_bytes (index, &value, sizeof (value)); }
    void scalar4 (int index, float value) { encoder.set_bytes (index, &value, sizeof (value)); }

    // Consecutive 8-byte scalars from index; returns the next free index.
    int scalars (int index, std::initializer_list<int64_t> values)
    {
        for (int64_t value : values)
            scalar8 (index++, value);
        return index;
    }

    // Fills eight slots, four lengths and then four strides. These strides are in bytes, unlike
    // those in the node record. Returning the next slot lets calls nest: starting at 2, two shapes
    // fill 2 to 9 and 10 to 17 and the result is 18.
    int shapeScalars (int index, const ggml_tensor* tensor)
    {
        return scalars (index, { tensor->ne[0], tensor->ne[1], tensor->ne[2], tensor->ne[3], int64_t (tensor->nb[0]),
                                 int64_t (tensor->nb[1]), int64_t (tensor->nb[2]), int64_t (tensor->nb[3]) });
    }

    // This takes the total number of threads, while groups below takes the number of thread
    // groups. A width of 1000 means 1000 threads here but 256000 threads there with groups of 256,
    // so the two cannot be swapped without changing the grid.
    void threads (uint64_t x, uint64_t y, uint64_t z) { encoder.dispatch_threads ({ x, y, z }, group256); }
    void groups (ggml_metal_size grid, ggml_metal_size group) { encoder.dispatch_threadgroups (grid, group); }

    // The F32 or F16 kernel by the result type.
    void pipelineByResult (const char* f32, const char* f16)
    {
        // Only the result's type is looked at. Kernels that need particular source types have to
        // check those themselves, as the Adam step does.
        if (dst->type == GGML_TYPE_F32)
            encoder.set_pipeline (f32);
        else if (dst->type == GGML_TYPE_F16)
            encoder.set_pipeline (f16);
        else
            GGML_ASSERT(false);
    }

    size_t resultTypeSize() const { return ggml_type_size (dst->type); }
    // Thread-group memory for the tiled convolutions, sized by the larger channel count. Channels
    // 8 and 16 in F32 give 16 * 256 * 4 = 16384 bytes, and F16 needs half of that.
    size_t matrixTiles (int64_t a, int64_t b) const { return size_t (std::max (a, b)) * 256 * resultTypeSize(); }

    void encodeBinaryWithRecord (const char* f32, const char* f16);
    void encodeConvolution();
    void encodeConvolutionBackInput();
    void encodeConvolutionBackFilter();
    void encodeAdamStep();
    void encodeCopy();
    void encodeNorm (const char* kernel, int64_t maxThreads, size_t (*memory) (int64_t));
    void encodeMatrixProduct();
    void encodeRope();
    void encodeAlibi();
    void encodeUnary();

    const ggml_metal_context* ctx;
    ggml_tensor* dst;
    ggml_metal_encoder& encoder;
    ggml_metal_node_params params;
    const ggml_tensor* src[5] {};
};

// Sets up everything but the dispatch, which the caller must add, because the operations that
// share this layout use different grids.
void NodeEncoding::encodeBinaryWithRecord (const char* f32, const char* f16)
{
    pipelineByResult (f32, f16);
    bind (0, src[0]);
    bind (1, src[1]);
    bind (2, dst);
    bindRecord (3);
}

// Picks one of four kernel pairs and then the grid that fits it. The two chains of conditions have
// to stay in step: a kernel that takes four positions per thread, run on a grid of one per thread,
// would cover the wrong range.
void NodeEncoding::encodeConvolution()
{
    const ggml_tensor* src0 = src[0];
    const int64_t OL = dst->ne[0], OC = dst->ne[1], B = dst->ne[2];
    const int64_t IC = src0->ne[1], K = src0->ne[2];
    const bool matrix = ggml_metal_conv_matrix_path (ctx->supports_apple7, IC, OC);

    if (matrix)
        pipelineByResult ("kernel_conv_1d_small_kern_nx8kx8m_simdgr", "kernel_conv_1d_small_kern_nx8kx8m_simdgr_f16");
    else if (K == 1)
    {
        // The single-tap kernel is used only with this parameter at zero.
        GGML_ASSERT(0 == dst->op_params[3]);
        pipelineByResult ("kernel_conv_1d_small_kern_simpl", "kernel_conv_1d_small_kern_simpl_f16");
    }
    else
    {
        // The input must be exactly as long as the output needs: 100 outputs with a dilation of 2
        // and 3 taps need 100 + 2 * 2 = 104 samples.
        const int64_t real_input_len = OL + int64_t (dst->op_params[2]) * (K - 1);
        GGML_ASSERT(real_input_len == dst->src[1]->ne[0]);
        if (dst->src[3] != nullptr)
        {
            // The optional fourth source, when present, has to be as long as the output.
            const int64_t output_len = OL;
            GGML_ASSERT(output_len == dst->src[3]->ne[0]);
        }
        // A dilation of 4 is the first to use the other kernel, whose grid below has a quarter of
        // the positions.
        if (dst->op_params[2] < 4)
            pipelineByResult ("kernel_conv_1d_small_kern_no_offset_small_dil",
                              "kernel_conv_1d_small_kern_no_offset_small_dil_f16");
        else
            pipelineByResult ("kernel_conv_1d_small_kern_no_offsets", "kernel_conv_1d_small_kern_no_offsets_f16");
    }

    // All four source slots are set, including those of absent sources, so the result and the
    // record keep fixed slots for every kernel here.
    for (int i = 0; i < 4; ++i)
        bind (i, src[i]);
    bind (4, dst);
    bindRecord (5);
    if (matrix)
    {
        // Only the tiled kernels get thread-group memory. Their grid has a single row because
        // channels are handled inside the kernel, and its width is rounded up to whole blocks of
        // 32: an output length of 100 runs 128 threads per batch entry.
        encoder.set_threadgroup_memory (0, matrixTiles (IC, OC));
        threads (ceilDiv (OL, 32) * 32, 1, uint64_t (B));
    }
    else if (K == 1 || dst->op_params[2] < 4)
        threads (uint64_t (OL), uint64_t (OC), uint64_t (B));
    else
        threads (ceilDiv (OL, 4), uint64_t (OC), uint64_t (B));
}

// Follows the forward encoder's scheme without the single-tap case: tiled kernels, then a choice
// by dilation. Here the filter's dimension 0 is read as OC and dimension 1 as IC, and IC gives the
// grid's height.
void NodeEncoding::encodeConvolutionBackInput()
{
    const int64_t OC = src[0]->ne[0], IC = src[0]->ne[1];
    const bool matrix = ggml_metal_conv_matrix_path (ctx->supports_apple7, OC, IC);
    // Kept in a variable because the kernel choice and the grid must agree on it. From 4 upwards
    // each thread covers four positions along dimension 0.
    const bool largeDilation = dst->op_params[2] >= 4;
    if (matrix)
        pipelineByResult ("kernel_conv_1d_small_kern_back_input_simdgr",
                          "kernel_conv_1d_small_kern_back_input_simdgr_f16");
    else if (largeDilation)
        pipelineByResult ("kernel_conv_1d_small_kern_back_input_large_dil",
                          "kernel_conv_1d_small_kern_back_input_large_dil_f16");
    else
        pipelineByResult ("kernel_conv_1d_small_kern_back_input", "kernel_conv_1d_small_kern_back_input_f16");

    for (int i = 0; i < 3; ++i)
        bind (i, src[i]);
    bind (3, dst);
    bindRecord (4);
    if (matrix)
    {
        encoder.set_threadgroup_memory (0, matrixTiles (OC, IC));
        // The width is rounded up to a multiple of 32 as in the forward pass, with one row per
        // batch entry.
        threads (ceilDiv (dst->ne[0], 32) * 32, 1, uint64_t (dst->ne[2]));
    }
    else if (largeDilation)
        threads (ceilDiv (dst->ne[0], 4), uint64_t (IC), uint64_t (dst->ne[2]));
    else
        threads (uint64_t (dst->ne[0]), uint64_t (IC), uint64_t (dst->ne[2]));
}

// Works in one pass with the plain kernel. The tiled path needs two: the first writes one partial
// gradient per batch entry to the scratch buffer, the second reads them and writes the result.
void NodeEncoding::encodeConvolutionBackFilter()
{
    const int64_t OC = dst->ne[0], IC = dst->ne[1], K = dst->ne[2];
    const int64_t B = src[0]->ne[2];
    if (! ggml_metal_conv_matrix_path (ctx->supports_apple7, OC, IC))
    {
        pipelineByResult ("kernel_conv_1d_small_kern_back_filter", "kernel_conv_1d_small_kern_back_filter_f16");
        bind (0, src[0]);
        bind (1, src[1]);
        bind (2, dst);
        bindRecord (3);
        // 1024 bytes hold one 4-byte value for each of the group's 256 threads.
        encoder.set_threadgroup_memory (0, 1024);
        // One thread group is started per filter element, with the taps as the first grid
        // dimension.
        groups ({ uint64_t (K), uint64_t (OC), uint64_t (IC) }, group256);
        return;
    }

    // The per-batch partial gradients must fit the scratch buffer, else the first stage would write past it.
    const auto partialBytes = uint64_t (B * OC * IC * K) * resultTypeSize();
    // A batch of 16 with 16 by 16 channels and 3 taps in F32 takes 49152 bytes, far below the
    // limit of 67108864.
    GGML_ASSERT(partialBytes <= scratchBytes && "filter gradient partials exceed the scratch buffer");

    pipelineByResult ("kernel_conv_1d_small_kern_back_filter_simdgr",
                      "kernel_conv_1d_small_kern_back_filter_simdgr_f16");
    bind (0, src[0]);
    bind (1, src[1]);
    // The scratch buffer belongs to the context and not to a tensor, so it is bound directly
    // without an address lookup.
    encoder.set_buffer (2, ctx->scratch_buffer, 0);
    bindRecord (3);
    // 24576 bytes for F32 and 12288 for F16.
    encoder.set_threadgroup_memory (0, 6144 * resultTypeSize());
    // One thread group per batch entry.
    groups ({ 1, 1, uint64_t (B) }, group256);

    // Must be encoded after the first stage, whose output it reads. The slots shift as well:
    // scratch at 0, result at 1 and record at 2.
    pipelineByResult ("kernel_conv_1d_small_kern_back_filter_simdgr_stage2",
                      "kernel_conv_1d_small_kern_back_filter_simdgr_stage2_f16");
    encoder.set_buffer (0, ctx->scratch_buffer, 0);
    bind (1, dst);
    bindRecord (2);
    // One thread per filter element, in groups of 16.
    encoder.dispatch_threads ({ uint64_t (OC), uint64_t (IC), uint64_t (K) }, { 16, 1, 1 });
}

// Checks every source type before binding, because the kernel name is chosen by the result type
// alone. Both variants fill slots 0 to 3 with sources, then share the result at 4 and the record
// at 5.
void NodeEncoding::encodeAdamStep()
{
    const ggml_tensor* src0 = src[0];
    const ggml_tensor* src1 = src[1];
    const ggml_tensor* src2 = src[2];
    const ggml_tensor* src3 = src[3];
    const ggml_tensor* src4 = src[4];
    if (dst->type == GGML_TYPE_F32)
    {
        GGML_ASSERT(src0->type == GGML_TYPE_F32);
        GGML_ASSERT(src1->type == GGML_TYPE_F32);
        GGML_ASSERT(src2->type == GGML_TYPE_F32);
        GGML_ASSERT(src3->type == GGML_TYPE_F32);
        // The fifth source is reserved for the half-precision variant, so a single-precision step
        // must not carry one.
        GGML_ASSERT(src4 == NULL);
        encoder.set_pipeline ("kernel_special_adam_step");
        for (int i = 0; i < 4; ++i)
            bind (i, src[i]);
    }
    else if (dst->type == GGML_TYPE_F16)
    {
        GGML_ASSERT(src0->type == GGML_TYPE_F16);
        GGML_ASSERT(src1->type == GGML_TYPE_F16);
        GGML_ASSERT(src2->type == GGML_TYPE_F32);
        GGML_ASSERT(src3->type == GGML_TYPE_F32);
        // A half-precision parameter is stepped through its single-precision copy.
        GGML_ASSERT(src4 != NULL);
        GGML_ASSERT(src4->type == GGML_TYPE_F32);
        encoder.set_pipeline ("kernel_special_adam_step_f16");
        // Shifted by one: slots 0 to 3 receive src[1] to src[4], and src[0] is not bound.
        for (int i = 0; i < 4; ++i)
            bind (i, src[i + 1]);
    }
    else
        GGML_ASSERT(false);
    bind (4, dst);
    bindRecord (5);
    threads (uint64_t (dst->ne[0]), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]));
}

// Serves duplicate, copy and make-contiguous nodes alike. The kernel depends on both types, and a
// pair without a kernel stops the process or runs the failure handler.
void NodeEncoding::encodeCopy()
{
    const ggml_type from = src[0]->type;
    if (from == GGML_TYPE_F32 && dst->type == GGML_TYPE_F32)
        encoder.set_pipeline ("kernel_cpy_f32_f32");
    else if (from == GGML_TYPE_F32 && dst->type == GGML_TYPE_F16)
        encoder.set_pipeline ("kernel_cpy_f32_f16");
    else if (from == GGML_TYPE_F16 && dst->type == GGML_TYPE_F16)
        encoder.set_pipeline ("kernel_cpy_f16_f16");
    else if (from == GGML_TYPE_F16 && dst->type == GGML_TYPE_F32)
        GGML_ASSERT(false && "cpy_f16_f32 not implemented");
    else
        GGML_ASSERT(false && "not implemented");
    bind (0, src[0]);
    bind (1, dst);
    // The source's shape fills slots 2 to 9 and the result's 10 to 17.
    shapeScalars (shapeScalars (2, src[0]), dst);
    // One group per source row, with a thread per element up to 1024. A row of 100 elements gets
    // 100 threads, and one of 4096 gets 1024, which leaves the kernel to share out the rest.
    groups ({ uint64_t (src[0]->ne[1]), uint64_t (src[0]->ne[2]), uint64_t (src[0]->ne[3]) },
            { uint64_t (std::min<int64_t> (src[0]->ne[0], 1024)), 1, 1 });
}

// Common to both normalisations, which differ in kernel, thread limit and memory per group. The
// memory size comes from a function because it depends on the thread count worked out here.
void NodeEncoding::encodeNorm (const char* kernel, int64_t maxThreads, size_t (*memory) (int64_t))
{
    const ggml_tensor* src0 = src[0];
    const int64_t nth = std::min (src0->ne[0], maxThreads);
    float eps;
    // The float is stored as raw bits in an integer parameter. Copying the bytes keeps its value,
    // where a cast would convert the integer.
    std::memcpy (&eps, &dst->op_params[0], sizeof (eps));
    encoder.set_pipeline (kernel);
    bind (0, src0);
    bind (1, dst);
    scalar8 (2, src0->ne[0]);
    scalar8 (3, int64_t (src0->nb[1]));
    scalar4 (4, eps);
    encoder.set_threadgroup_memory (0, memory (nth));
    // One group per row, with the rows of dimensions 1 to 3 counted together.
    groups ({ uint64_t (src0->ne[1] * src0->ne[2] * src0->ne[3]), 1, 1 }, { uint64_t (nth), 1, 1 });
}

// Chooses between a matrix-matrix kernel that works on blocks and a family of matrix-vector
// kernels. The two paths use different scalar lists, so a change to one kernel's arguments must be
// made in the matching branch.
void NodeEncoding::encodeMatrixProduct()
{
    const ggml_tensor* src0 = src[0];
    const ggml_tensor* src1 = src[1];
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    GGML_ASSERT(ne00 == ne10);
    GGML_ASSERT(ne03 == ne13);
    // How many planes of src1 fall to each plane of src0: 12 against 4 gives 3. The division needs
    // ne02 to be non-zero.
    const auto r2 = int32_t (ne12 / ne02);

    // The block kernels need strides in ascending order for both sources, which a transposed
    // source fails, an F32 src1 with more than one row, and a row length divisible by 32. A length
    // of 4096 qualifies and 4100 does not.
    const bool matrixMatrix = ctx->supports_apple7 && src0->nb[0] <= src0->nb[1] && src1->nb[0] <= src1->nb[1]
                              && src1->type == GGML_TYPE_F32 && ne00 % 32 == 0 && ne11 > 1;
    if (matrixMatrix)
    {
        const char* type = typeSuffix (src0->type);
        if (type == nullptr)
            GGML_ASSERT(false && "MUL MAT-MAT not implemented");
        // The string must outlive the set_pipeline call that receives its character pointer, hence
        // a named variable.
        const std::string kernel = std::string ("kernel_mul_mm_") + type + "_f32";
        encoder.set_pipeline (kernel.c_str());
        bind (0, src0);
        bind (1, src1);
        bind (2, dst);
        // Ten 8-byte scalars take slots 3 to 12, and the 4-byte ratio follows at 13.
        scalar4 (scalars (3, { ne00, ne02, int64_t (src0->nb[1]), int64_t (src0->nb[2]), ne12, int64_t (src1->nb[0]),
                               int64_t (src1->nb[1]), int64_t (src1->nb[2]), dst->ne[0], dst->ne[1] }),
                 r2);
        encoder.set_threadgroup_memory (0, 8192);
        // Each group covers 32 rows of src1 and 64 rows of src0. With ne11 = 100 and ne01 = 4096
        // the grid is 4 by 64 for each plane of src1.
        groups ({ ceilDiv (ne11, 32), ceilDiv (ne01, 64), uint64_t (ne12) }, { 128, 1, 1 });
        return;
    }

    const char* kernel = nullptr;
    // Starting values for the float types; the quantized cases below set their own group shape and
    // grid.
    uint64_t nth0 = 32, nth1 = 1;
    int64_t nrows = 4;
    ggml_metal_size grid {};
    // Sets the grid for quantized sources, with rowsPerGroup rows of src0 per group, rounded up.
    // It also requires both sources to have a single plane in dimension 2. The row count given
    // must match the kernel selected in the same case.
    const auto quantizedGrid = [&] (int64_t rowsPerGroup)
    {
        GGML_ASSERT(ne02 == 1);
        GGML_ASSERT(ne12 == 1);
        grid = { ceilDiv (ne01, rowsPerGroup), uint64_t (ne11), uint64_t (ne12) };
    };
    switch (src0->type)
    {
        case GGML_TYPE_F32: kernel = "kernel_mul_mv_f32_f32"; break;
        case GGML_TYPE_F16:
            // Fewer than 4 rows of src1 in total use the one-row kernel, with a group for each
            // row.
            if (ne11 * ne12 < 4)
            {
                kernel = "kernel_mul_mv_f16_f32_1row";
                nrows = 1;
            }
            else if (ne00 % 4 == 0 && ne00 >= 128 && ne01 >= 8)
            {
                kernel = "kernel_mul_mv_f16_f32_l4";
                // Taking all rows of src1 at once makes the grid's second dimension 1 below.
                nrows = ne11;
            }
            else
                kernel = "kernel_mul_mv_f16_f32";
            break;
        case GGML_TYPE_Q4_0:
        case GGML_TYPE_Q4_1:
        case GGML_TYPE_Q8_0:
            kernel = src0->type == GGML_TYPE_Q4_0   ? "kernel_mul_mv_q4_0_f32"
                     : src0->type == GGML_TYPE_Q4_1 ? "kernel_mul_mv_q4_1_f32"
                                                    : "kernel_mul_mv_q8_0_f32";
            nth0 = 8;
            nth1 = 8;
            // Groups of 8 by 8 threads handle 8 rows each, so 4096 rows of src0 need 512 groups
            // per row of src1.
            quantizedGrid (8);
            break;
        case GGML_TYPE_Q2_K:
            kernel = "kernel_mul_mv_q2_K_f32";
            nth0 = 2;
            nth1 = 32;
            quantizedGrid (8);
            break;
        case GGML_TYPE_Q3_K:
        case GGML_TYPE_Q5_K:
            kernel = src0->type == GGML_TYPE_Q3_K ? "kernel_mul_mv_q3_K_f32" : "kernel_mul_mv_q5_K_f32";
            nth0 = 2;
            nth1 = 32;
            // Four rows per group here, where the Q2_K case above takes 8 with the same group
            // shape.
            quantizedGrid (4);
            break;
        case GGML_TYPE_Q4_K:
            kernel = "kernel_mul_mv_q4_K_f32";
            nth0 = 4;
            nth1 = 8;
            quantizedGrid (4);
            break;
        case GGML_TYPE_Q6_K:
            kernel = "kernel_mul_mv_q6_K_f32";
            nth0 = 2;
            nth1 = 32;
            // Two rows per group, the smallest step among the quantized kernels, so the grid is
            // the widest for a given row count.
            quantizedGrid (2);
            break;
        default: GGML_ASSERT(false && "not implemented");
    }
    // Has to follow the switch, which settles nrows. Each row of src0 gets its own group, and
    // src1's rows are taken nrows at a time: 10 rows in fours make 3 groups.
    if (src0->type == GGML_TYPE_F32 || src0->type == GGML_TYPE_F16)
        grid = { uint64_t (ne01), ceilDiv (ne11, nrows), uint64_t (ne12) };

    encoder.set_pipeline (kernel);
    bind (0, src0);
    bind (1, src1);
    bind (2, dst);
    // Fourteen 8-byte scalars take slots 3 to 16, and the ratio goes to 17. All the matrix-vector
    // kernels receive this same list.
    scalar4 (scalars (3, { ne00, ne01, ne02, int64_t (src0->nb[0]), int64_t (src0->nb[1]), int64_t (src0->nb[2]), ne10,
                           ne11, ne12, int64_t (src1->nb[0]), int64_t (src1->nb[1]), int64_t (src1->nb[2]), dst->ne[0],
                           dst->ne[1] }),
             r2);
    groups (grid, { nth0, nth1, 1 });
}

// The kernel follows the source's type, not the result's.
void NodeEncoding::encodeRope()
{
    const ggml_tensor* src0 = src[0];
    if (src0->type == GGML_TYPE_F32)
        encoder.set_pipeline ("kernel_rope_f32");
    else if (src0->type == GGML_TYPE_F16)
        encoder.set_pipeline ("kernel_rope_f16");
    else
        GGML_ASSERT(false);
    const int64_t ne10 = src[1]->ne[0], ne02 = src0->ne[2];
    // The second source must hold one entry for each plane of src0 along dimension 2.
    GGML_ASSERT(ne10 == ne02);
    bind (0, src0);
    bind (1, src[1]);
    bind (2, dst);
    // The two shapes take slots 3 to 18, so the parameters below start at 19 and end at 23.
    int index = shapeScalars (shapeScalars (3, src0), dst);
    // Word 3 is left out on purpose of the slot layout: words 4 and 5 move up to fill slots 22 and
    // 23. Each is sent as four raw bytes, so a word holding a float keeps its bits.
    for (int word : { 0, 1, 2, 4, 5 })
        encoder.set_bytes (index++, &dst->op_params[word], 4);
    groups ({ uint64_t (src0->ne[1]), uint64_t (src0->ne[2]), uint64_t (src0->ne[3]) },
            { uint64_t (std::min<int64_t> (src0->ne[0], 1024)), 1, 1 });
}

// Computes the two slope bases on the host and passes them to the kernel as scalars.
void NodeEncoding::encodeAlibi()
{
    const ggml_tensor* src0 = src[0];
    const ggml_type src0t = src0->type;
    GGML_ASSERT((src0t == GGML_TYPE_F32));
    const int32_t n_head = dst->op_params[1];
    float max_bias;
    std::memcpy (&max_bias, &dst->op_params[2], sizeof (max_bias));
    // The largest power of two not above the head count, which must be at least 1. For 12 heads
    // log2 is about 3.58, so the shift gives 8.
    const auto n_heads_log2_floor = int32_t (1) << int32_t (std::floor (std::log2 (float (n_head))));
    // With a maximum bias of 8 and the value 8 from above, m0 is 2^-1 = 0.5 and m1 is 2^-0.5,
    // about 0.707.
    const float m0 = std::pow (2.0f, -max_bias / float (n_heads_log2_floor));
    const float m1 = std::pow (2.0f, -(max_bias / 2.0f) / float (n_heads_log2_floor));

    encoder.set_pipeline ("kernel_alibi_f32");
    bind (0, src0);
    bind (1, dst);
    // Both shapes end at slot 17, so the three scalars go to 18, 19 and 20.
    const int index = shapeScalars (shapeScalars (2, src0), dst);
    scalar4 (index, m0);
    scalar4 (index + 1, m1);
    scalar4 (index + 2, n_heads_log2_floor);
    groups ({ uint64_t (src0->ne[1]), uint64_t (src0->ne[2]), uint64_t (src0->ne[3]) },
            { uint64_t (std::min<int64_t> (src0->ne[0], 1024)), 1, 1 });
}

// Activations with one thread per group. The count passed to the dispatch is the number of groups
// and so equals the number of threads.
void NodeEncoding::encodeUnary()
{
    const ggml_unary_op op = ggml_get_unary_op (dst);
    uint64_t count = paddedElements (dst) / 4;
    switch (op)
    {
        case GGML_UNARY_OP_RELU:
            encoder.set_pipeline ("kernel_relu");
            // The RELU kernel is dispatched once per element, without row padding, while the other
            // two use a quarter of the padded count set above.
            count = uint64_t (ggml_nelements (dst));
            break;
        case GGML_UNARY_OP_GELU: encoder.set_pipeline ("kernel_gelu"); break;
        case GGML_UNARY_OP_SILU: encoder.set_pipeline ("kernel_silu"); break;
        default: GGML_ASSERT(false);
    }
    bind (0, src[0]);
    bind (1, dst);
    groups ({ count, 1, 1 }, singleThread);
}

// Four bytes for each thread of the group: 256 threads take 1024 bytes.
size_t normMemory (int64_t nth)
{
    return size_t (nth) * 4;
}

// Four bytes for every 32 threads: the full 512 threads take 64 bytes.
size_t rmsNormMemory (int64_t nth)
{
    return size_t (nth / 32) * 4;
}

// Encodes one node by its operation. Short cases are written out here and longer ones have their
// own method; either way a case must end in a dispatch, since binding alone runs nothing.
void NodeEncoding::encode()
{
    const ggml_tensor* src0 = src[0];
    const ggml_tensor* src1 = src[1];
    switch (dst->op)
    {
        // These operations have nothing to compute, so no command is issued for them.
        case GGML_OP_NONE:
        case GGML_OP_RESHAPE:
        case GGML_OP_VIEW:
        case GGML_OP_PERMUTE:
        case GGML_OP_TRANSPOSE: return;

        case GGML_OP_ADD:
            encodeBinaryWithRecord ("kernel_new_add", "kernel_new_add_f16");
            threads (uint64_t (dst->ne[0]), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]));
            return;
        case GGML_OP_ADD_AND_TRIM:
            encodeBinaryWithRecord ("kernel_add_and_trim", "kernel_add_and_trim_f16");
            threads (uint64_t (dst->ne[0]), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]));
            return;
        case GGML_OP_MUL:
            encodeBinaryWithRecord ("kernel_mul", "kernel_mul_f16");
            threads (uint64_t (dst->ne[0]), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]));
            return;
        case GGML_OP_ACC:
            encodeBinaryWithRecord ("kernel_acc", "kernel_acc_f16");
            // The width is split into groups of 256 threads, rounded up: 1000 elements take 4
            // groups, whose 1024 threads reach past the row's end.
            groups ({ ceilDiv (dst->ne[0], 256), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]) }, group256);
            return;
        case GGML_OP_ADD_AND_TANH_BACK:
            encodeBinaryWithRecord ("kernel_add_and_tanh_back", "kernel_add_and_tanh_back_f16");
            // Treats the result as one flat run of padded elements, four to a thread, and not as
            // rows.
            threads (paddedElements (dst) / 4, 1, 1);
            return;
        case GGML_OP_SUM:
        // Both reduce a tensor with the same slots and group memory, and differ only in kernel and
        // group count.
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            if (dst->op == GGML_OP_SUM)
                pipelineByResult ("kernel_sum", "kernel_sum_f16");
            else
                pipelineByResult ("kernel_conv_1d_small_kern_back_bias", "kernel_conv_1d_small_kern_back_bias_f16");
            bind (0, src0);
            bind (1, dst);
            bindRecord (2);
            encoder.set_threadgroup_memory (0, 1024);
            // A sum uses one group for the whole tensor, a bias gradient one for each entry of the
            // result's dimension 1.
            groups ({ dst->op == GGML_OP_SUM ? 1 : uint64_t (dst->ne[1]), 1, 1 }, group256);
            return;
        case GGML_OP_REPEAT:
            pipelineByResult ("kernel_repeat", "kernel_repeat_f16");
            bind (0, src0);
            bind (1, dst);
            bindRecord (2);
            threads (uint64_t (dst->ne[0]), uint64_t (dst->ne[1]), uint64_t (dst->ne[2]));
            return;

        case GGML_OP_SUB:
            // This kernel gets neither shapes nor strides, so it can only walk memory in order. A
            // source with gaps or swapped dimensions would be read wrongly.
            GGML_ASSERT(ggml_is_contiguous(src0));
            GGML_ASSERT(ggml_is_contiguous(src1));
            pipelineByResult ("kernel_sub", "kernel_sub_f16");
            bind (0, src0);
            bind (1, src1);
            bind (2, dst);
            threads (paddedElements (dst) / 4, 1, 1);
            return;
        case GGML_OP_SQR:
            // Required for the same reason as in the subtraction: no strides are passed.
            GGML_ASSERT(ggml_is_contiguous(src0));
            pipelineByResult ("kernel_sqr", "kernel_sqr_f16");
            bind (0, src0);
            bind (1, dst);
            threads (paddedElements (dst) / 4, 1, 1);
            return;
        case GGML_OP_SCALE:
            GGML_ASSERT(ggml_is_contiguous(src0));
            pipelineByResult ("kernel_scale", "kernel_scale_f16");
            bind (0, src0);
            bind (1, src1);
            bind (2, dst);
            threads (paddedElements (dst) / 4, 1, 1);
            return;

        case GGML_OP_CONV_1D_SMALL_KERN: encodeConvolution(); return;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT: encodeConvolutionBackInput(); return;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER: encodeConvolutionBackFilter(); return;
        case GGML_OP_SPECIAL_ADAM_STEP: encodeAdamStep(); return;

        case GGML_OP_DUP:
        case GGML_OP_CPY:
        case GGML_OP_CONT: encodeCopy(); return;
        case GGML_OP_CONCAT:
            encoder.set_pipeline ("kernel_concat");
            bind (0, src0);
            bind (1, src1);
            bind (2, dst);
            // Three shapes take slots 3 to 26, and src0's row length, repeated on its own, goes to
            // 27.
            scalar8 (shapeScalars (shapeScalars (shapeScalars (3, src0), src1), dst), src0->ne[0]);
            groups ({ uint64_t (dst->ne[1]), uint64_t (dst->ne[2]), uint64_t (dst->ne[3]) },
                    { uint64_t (std::min<int64_t> (dst->ne[0], 1024)), 1, 1 });
            return;
        // At most 256 threads share a row here, and at most 512 in the RMS variant, each with its
        // matching memory function.
        case GGML_OP_NORM: encodeNorm ("kernel_norm", 256, normMemory); return;
        case GGML_OP_RMS_NORM: encodeNorm ("kernel_rms_norm", 512, rmsNormMemory); return;
        case GGML_OP_MUL_MAT: encodeMatrixProduct(); return;
        case GGML_OP_GET_ROWS:
        {
            const char* type = typeSuffix (src0->type);
            // Must come before the string is built, because appending a null character pointer is
            // undefined.
            if (type == nullptr)
                GGML_ASSERT(false && "not implemented");
            // The temporary string lives until the end of this statement, which covers the call
            // that reads its characters.
            encoder.set_pipeline ((std::string ("kernel_get_rows_") + type).c_str());
            bind (0, src0);
            bind (1, src1);
            bind (2, dst);
            scalars (3, { src0->ne[0], int64_t (src0->nb[1]), int64_t (dst->nb[1]) });
            // One single-thread group for each row index in src1.
            groups ({ uint64_t (ggml_nelements (src1)), 1, 1 }, singleThread);
            return;
        }
        case GGML_OP_DIAG_MASK_INF:
        {
            // Row lengths divisible by 8 use a kernel run once per eight elements over a flat
            // grid: 64 by 64 by 1 makes 512 groups. Other lengths run once per element on a
            // three-dimensional grid.
            const bool byEight = src0->ne[0] % 8 == 0;
            encoder.set_pipeline (byEight ? "kernel_diag_mask_inf_8" : "kernel_diag_mask_inf");
            bind (0, src0);
            bind (1, dst);
            // The two lengths take slots 2 and 3, and the 4-byte parameter follows at 4.
            scalar4 (scalars (2, { src0->ne[0], src0->ne[1] }), dst->op_params[0]);
            if (byEight)
                groups ({ uint64_t (src0->ne[0] * src0->ne[1] * src0->ne[2] / 8), 1, 1 }, singleThread);
            else
                groups ({ uint64_t (src0->ne[0]), uint64_t (src0->ne[1]), uint64_t (src0->ne[2]) }, singleThread);
            return;
        }
        case GGML_OP_SOFT_MAX:
            // The faster grouping by four applies only if the row length divides evenly; the
            // dispatch is the same for both kernels.
            encoder.set_pipeline (src0->ne[0] % 4 == 0 ? "kernel_soft_max_4" : "kernel_soft_max");
            bind (0, src0);
            bind (1, dst);
            scalars (2, { src0->ne[0], src0->ne[1], src0->ne[2] });
            groups ({ uint64_t (src0->ne[1]), uint64_t (src0->ne[2]), uint64_t (src0->ne[3]) },
                    { uint64_t (std::min<int64_t> (src0->ne[0], 32)), 1, 1 });
            return;
        case GGML_OP_ROPE: encodeRope(); return;
        case GGML_OP_ALIBI: encodeAlibi(); return;
        case GGML_OP_UNARY: encodeUnary(); return;

        // An operation without a case fails loudly instead of leaving its result unwritten.
        default: GGML_ASSERT(false);
    }
}
} // namespace

// The encoding object lives for this one call, so no state passes between nodes except through the
// encoder.
void ggml_metal_encode_node (const ggml_metal_context* ctx, ggml_tensor* node, ggml_metal_encoder& encoder)
{
    NodeEncoding (ctx, node, encoder).encode();
}

// ---- Command buffers ----

ggml_metal_node_range ggml_metal_command_buffer_nodes (int n_nodes, int n_cb, int c)
{
    // Rounds up, so early buffers are full and later ones may be short or empty; n_cb must be at
    // least 1. Ten nodes over 4 buffers give 3, 3, 3 and 1.
    const int perBuffer = (n_nodes + n_cb - 1) / n_cb;
    // The limit matters when rounding uses up the nodes early: 5 nodes over 4 buffers give 2, 2, 1
    // and an empty range from 5 to 5.
    const int begin = std::min (n_nodes, c * perBuffer);
    const int end = c == n_cb - 1 ? n_nodes : std::min (n_nodes, (c + 1) * perBuffer);
    return { begin, end };
}

// Encodes buffer c's share in graph order. Later shares can read results of earlier ones, so the
// buffers have to take effect in the order of c.
void ggml_metal_encode_command_buffer (const ggml_metal_context* ctx, ggml_cgraph* graph, int c,
                                       ggml_metal_encoder& encoder)
{
    const ggml_metal_node_range range = ggml_metal_command_buffer_nodes (graph->n_nodes, ctx->n_cb, c);
    for (int i = range.begin; i < range.end; ++i)
        ggml_metal_encode_node (ctx, graph->nodes[i], encoder);
}

// ---- Back-end ----

namespace
{
constexpr size_t metalAlignment = 32;

ggml_metal_context* metalContext (ggml_backend* backend)
{
    return static_cast<ggml_metal_context*> (backend->context);
}

const char* metalGetName (ggml_backend*)
{
    return "Metal";
}

// Releases the device buffers first, while the context that leads to the device interface still
// exists. A back-end without a context is simply deleted.
void metalFree (ggml_backend* backend)
{
    if (ggml_metal_context* ctx = metalContext (backend); ctx != nullptr)
    {
        for (int i = 0; i < ctx->n_buffers; ++i)
            ctx->device_iface->release_buffer (ctx->buffers[i].metal);
        ctx->n_buffers = 0;
        ctx->device_iface->release_context (ctx);
    }
    delete backend;
}

// The buffer's context is the block from aligned_alloc, which is released with free and not with
// delete.
void pageBufferFree (ggml_backend_buffer* buffer)
{
    std::free (buffer->context);
}

void* pageBufferBase (ggml_backend_buffer* buffer)
{
    return buffer->context;
}

// Only freeing and the base address are provided; the three per-tensor hooks stay null.
constexpr ggml_backend_buffer_i pageBufferInterface { pageBufferFree, pageBufferBase, nullptr, nullptr, nullptr };

// Returns page-aligned host memory and also registers it with the device, so tensors placed in it
// can be bound. Null means the size was too large or memory ran out.
ggml_backend_buffer* metalAllocBuffer (ggml_backend* backend, size_t size)
{
    ggml_metal_context* ctx = metalContext (backend);
    const size_t page = ctx->page_size;
    // Keeps the sum inside roundUp from wrapping to a tiny allocation.
    if (size > SIZE_MAX - page)
        return nullptr;
    // aligned_alloc expects a size that is a multiple of the alignment, hence the rounding. A
    // request of 0 bytes still gets one page.
    void* memory = std::aligned_alloc (page, roundUp (std::max<size_t> (size, 1), page));
    if (memory == nullptr)
        return nullptr;
    ggml_metal_add_buffer (ctx, "backend", memory, size, 0);
    ggml_backend_buffer* buffer = ggml_backend_buffer_init (backend, pageBufferInterface, memory, size);
    if (buffer == nullptr)
        std::free (memory);
    return buffer;
}

size_t metalGetAlignment (ggml_backend*)
{
    return metalAlignment;
}

// Despite the name the copy is finished on return, as is the read below, so synchronize has
// nothing to wait for. It writes to host memory; the upload function is what carries bytes to a
// separate device view.
void metalSetTensorAsync (ggml_backend*, ggml_tensor* tensor, const void* data, size_t offset, size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor write out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy (static_cast<char*> (tensor->data) + offset, data, size);
}

void metalGetTensorAsync (ggml_backend*, const ggml_tensor* tensor, void* data, size_t offset, size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor read out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy (data, static_cast<const char*> (tensor->data) + offset, size);
}

void metalSynchronize (ggml_backend*) {}

// The source's back-end does the reading, and its synchronize call completes a read that may still
// be pending. The size is taken from src, so dst needs room for at least that many bytes.
void metalCopyTensorFrom (ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    ggml_backend* source = ggml_get_backend (src);
    source->iface.get_tensor_async (source, src, dst->data, 0, ggml_nbytes (src));
    source->iface.synchronize (source);
}

// The opposite direction goes through the destination's own setter, again with src's byte count.
void metalCopyTensorTo (ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    ggml_backend* destination = ggml_get_backend (dst);
    destination->iface.set_tensor_async (destination, dst, src->data, 0, ggml_nbytes (src));
}

// Execution belongs to the device interface, which receives the context and the graph.
void metalGraphCompute (ggml_backend* backend, ggml_cgraph* graph)
{
    ggml_metal_context* ctx = metalContext (backend);
    ctx->device_iface->graph_compute (ctx, graph);
}

bool metalSupportsOp (ggml_backend*, const ggml_tensor*)
{
    return true;
}

// The device's view of the tensor's bytes. A tensor outside every registered range has none, and writing
// through it would touch memory the back-end does not know.
char* deviceBytes (ggml_backend* backend, const ggml_tensor* tensor)
{
    ggml_metal_context* ctx = metalContext (backend);
    const ggml_metal_binding binding = ggml_metal_get_buffer (ctx, tensor);
    // A binding used for copying must exist, unlike in encoding, where an absent source may be
    // null.
    GGML_ASSERT(binding.buffer != NULL && "tensor outside the registered buffers");
    return static_cast<char*> (ctx->device_iface->buffer_contents (binding.buffer)) + binding.offset;
}

void metalUploadTensor (ggml_backend* backend, const ggml_tensor* tensor)
{
    char* device = deviceBytes (backend, tensor);
    // When the device works directly on the host memory both pointers are equal and no copy is
    // needed. Skipping it also avoids memcpy on overlapping memory, which is undefined.
    if (device != tensor->data)
        std::memcpy (device, tensor->data, ggml_nbytes (tensor));
}

void metalDownloadTensor (ggml_backend* backend, const ggml_tensor* tensor)
{
    const char* device = deviceBytes (backend, tensor);
    // The same comparison as for uploads, with the copy going from the device to the host.
    if (device != tensor->data)
        std::memcpy (tensor->data, device, ggml_nbytes (tensor));
}

bool metalAddBuffer (ggml_backend* backend, const char* name, void* data, size_t size, size_t max_tensor_size)
{
    return ggml_metal_add_buffer (metalContext (backend), name, data, size, max_tensor_size);
}

// Filled by position, so the order must match the fields of ggml_backend_i, and the three null
// entries must keep their places.
constexpr ggml_backend_i metalInterface { metalGetName,
                                          metalFree,
                                          metalAllocBuffer,
                                          metalGetAlignment,
                                          metalSetTensorAsync,
                                          metalGetTensorAsync,
                                          metalSynchronize,
                                          metalCopyTensorFrom,
                                          metalCopyTensorTo,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          metalGraphCompute,
                                          metalSupportsOp,
                                          metalUploadTensor,
                                          metalDownloadTensor,
                                          metalAddBuffer,
                                          ggml_backend_metal_download_buffer };
} // namespace

// Copies one registered range, found by name, from the device back to host memory.
void ggml_backend_metal_download_buffer (ggml_backend* backend, const char* name)
{
    ggml_metal_context* ctx = metalContext (backend);
    const ggml_metal_buffer* buffer = NULL;
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        if (std::strcmp (ctx->buffers[i].name, name) != 0)
            continue;
        // The name must belong to a single entry. All views of a split range carry the same name,
        // so such a range cannot be fetched through this function.
        GGML_ASSERT(buffer == NULL);
        buffer = &ctx->buffers[i];
    }
    GGML_ASSERT(buffer);
    const void* device = ctx->device_iface->buffer_contents (buffer->metal);
    if (device != buffer->data)
        std::memcpy (buffer->data, device, buffer->size);
}

// Takes a prepared context, which metalFree later releases together with the back-end. If the
// allocation fails the result is null and the context is left untouched.
ggml_backend* ggml_backend_metal_make (ggml_metal_context* ctx)
{
    return new (std::nothrow) ggml_backend { metalInterface, ctx };
}

bool ggml_backend_is_metal (const ggml_backend* backend)
{
    // metalGetName is local to this file, so its address identifies the back-end without comparing
    // strings. Null gives false.
    return backend != nullptr && backend->iface.get_name == metalGetName;
}

#if ! defined(__APPLE__)
// Metal exists only on macOS: elsewhere the trainer goes on to the next back-end.
ggml_backend* ggml_backend_metal_init()
{
    return nullptr;
}
#endif
