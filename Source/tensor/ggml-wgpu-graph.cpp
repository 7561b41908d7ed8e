// Graph computation of the WebGPU back-end: the parameter records and the kernel choice are made on the
// caller's thread, where every check can reach the caller's assertion handler; the encoding and the one
// submission are made on the context's call thread.

#include "tensor/ggml-wgpu-impl.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace ggml_wgpu_api;

namespace
{
// Indexes ctx->kernels when a pass is encoded, and runs in the same order as
// ggml_wgpu_kernel_names and ggml_wgpu_kernel_texts, so a new kernel needs the same position in
// all three. The F16 form of add, add_and_trim, acc, mul and repeat must also stay directly behind
// its F32 form, because chooseKernels reaches it as the F32 index plus one.
enum kernel_index
{
    k_silu = 0,
    k_conv_1d_small_kern,
    k_conv_1d_small_kern_pf16,
    k_conv_1d_small_kern_simpl,
    k_conv_1d_small_kern_no_offsets,
    k_conv_1d_small_kern_no_offset_small_dil,
    k_conv_1d_small_kern_div_no_offs_pf16,
    k_add_and_trim,
    k_add_and_trim_pf16,
    k_scale,
    k_scale_pf16,
    k_scale_inplace,
    k_scale_inplace_pf16,
    k_sub,
    k_sub_pf16,
    k_sqr,
    k_sqr_pf16,
    k_sum,
    k_sum_pf16,
    k_repeat,
    k_repeat_pf16,
    k_mul,
    k_mul_pf16,
    k_conv_1d_small_kern_back_filter,
    k_conv_1d_small_kern_back_filter_pf16,
    k_conv_1d_small_kern_back_input,
    k_conv_1d_small_kern_back_input_pf16,
    k_conv_1d_small_kern_back_input_large_dil,
    k_acc,
    k_acc_pf16,
    k_add_and_tanh_back,
    k_add_and_tanh_back_pf16,
    k_add,
    k_add_pf16,
    k_conv_1d_small_kern_back_bias,
    k_conv_1d_small_kern_back_bias_pf16,
    k_special_adam_step,
    k_special_adam_step_pf16,
    k_special_adam_step_inplace,
    k_conv_1d_small_kern_back_bias_stage1,
    k_conv_1d_small_kern_back_bias_stage2,
    k_conv_1d_small_kern_back_filter_stage1,
    k_conv_1d_small_kern_back_filter_stage2,
    k_conv_1d_small_kern_back_filter_nk1,
};
// Catches an enumerator added or removed without the matching change of GGML_WGPU_KERNEL_COUNT. It
// compares the count alone; two swapped entries would pass and run the wrong shader.
static_assert (k_conv_1d_small_kern_back_filter_nk1 == GGML_WGPU_KERNEL_COUNT - 1);

// One dispatch: an index into ctx->kernels and the number of workgroups per axis. The counts are
// workgroups, not invocations, so they have to be worked out from the workgroup size and the
// samples per invocation of the chosen shader.
struct pass
{
    int kernel;
    uint32_t x, y, z;
};

// One computed node: its bindings and its one or two passes.
struct node_plan
{
    // Position in graph->nodes, not in the plan list: skipped nodes leave gaps. It selects the
    // parameter slot, so it has to be the same i that fillRecord was given.
    int index;
    // Slots 0 to 5 are the sources, 6 the destination and 7 the uniform parameter record, as the
    // @binding numbers in the shader prefix declare them.
    bind_group_entry entries[8];
    // Run in order with the same bind group. Where there are two, the second reads the partial
    // sums that the first left in binding 5.
    pass passes[2];
    int n_passes;
};

// Rounds up so that a partly filled last workgroup is still dispatched: 1000 samples at 256 per
// group give (1000 + 255) / 256 = 4 groups. Zero elements give zero groups, which dispatches
// nothing. The divisor must be positive.
uint32_t ceilDiv (int64_t a, int64_t b)
{
    return uint32_t ((a + b - 1) / b);
}

// Nodes that need no shader of their own. Both loops of ggml_wgpu_graph_compute have to use this
// same test, otherwise a node could get a plan without a freshly written parameter record.
bool skipped (const ggml_tensor* node)
{
    return node->op == GGML_OP_NONE || node->op == GGML_OP_RESHAPE || node->op == GGML_OP_VIEW
           || node->op == GGML_OP_PERMUTE || node->op == GGML_OP_TRANSPOSE;
}

// Turns ggml's byte strides into element strides, the unit the shaders index with. An F32 tensor
// with nb = {4, 1024, ...} becomes {1, 256, ...}; an F16 one with nb[1] = 1024 gets a row stride
// of 512.
void describe (TensorDimensionParam& p, const ggml_tensor* t)
{
    // A type whose size is reported as zero would divide by zero below; with 1 its strides stay as
    // they are.
    const size_t element = ggml_type_size (t->type) == 0 ? 1 : ggml_type_size (t->type);
    for (int d = 0; d < 4; ++d)
    {
        p.ne[d] = int32_t (t->ne[d]);
        p.nb[d] = uint32_t (t->nb[d] / element);
    }
    // The position inside the buffer travels in the bind group entry instead, so index 0 in a
    // shader is already the tensor's first element.
    p.offset = 0;
}

// Fills the host copy of slot i from the tensor's shape, its sources and its operation parameters.
// Nothing reaches the device here; the slots are uploaded together once the job on the call thread
// runs.
void fillRecord (ggml_wgpu_context* ctx, int i, const ggml_tensor* dst)
{
    ggml_wgpu_params_slot& slot = ctx->tensor_dimension_operation_params_host[i];
    describe (slot.tensor_dimension_params[GGML_WGPU_DST_BINDING_INDEX], dst);
    // The shader index helpers add x without multiplying it by a stride, so elements within a row
    // must lie directly next to each other.
    GGML_WGPU_ASSERT(ctx->tensor_dimension_operation_params_host[i].tensor_dimension_params[GGML_WGPU_DST_BINDING_INDEX].nb[0] == 1);
    for (int src_idx = 0; src_idx < GGML_MAX_SRC; ++src_idx)
    {
        TensorDimensionParam& p = slot.tensor_dimension_params[src_idx];
        const ggml_tensor* src = dst->src[src_idx];
        if (src == nullptr)
        {
            // An absent source is described as a single element. Some shaders read the length of
            // an optional source before testing whether it is in use, and the slot would otherwise
            // still hold the shape left by an earlier graph.
            for (int d = 0; d < 4; ++d)
            {
                p.ne[d] = 1;
                p.nb[d] = 1;
            }
            continue;
        }
        const ggml_type srcit = src->type;
        GGML_WGPU_ASSERT(srcit == GGML_TYPE_F32 || srcit == GGML_TYPE_F16 || srcit == GGML_TYPE_COUNT);
        describe (p, src);
        GGML_WGPU_ASSERT(ctx->tensor_dimension_operation_params_host[i].tensor_dimension_params[src_idx].nb[0] == 1);
    }
    // The first eight operation parameters become params[0] and params[1] of the shader record.
    // They are copied as raw bits, so integers arrive unchanged and floats are recovered in the
    // shader with bitcast, as the Adam kernels do.
    std::memcpy (slot.params[0], dst->op_params, 4 * sizeof (int32_t));
    std::memcpy (slot.params[1], dst->op_params + 4, 4 * sizeof (int32_t));
}

// Fills binding k when the node has no buffer to offer there, since the bind group always supplies
// eight entries. The placeholder of binding 5 has a second role: the two-stage kernels keep their
// partial sums in it.
bind_group_entry placeholder (ggml_wgpu_context* ctx, int k)
{
    return { nullptr, uint32_t (k), ctx->placeholder_buffers[k], 0, PLACEHOLDER_BUFFER_SIZE, nullptr, nullptr };
}

// Resolves the destination and the sources to device buffers and writes the eight bind group
// entries of the plan. It runs on the caller's thread, so a tensor without a device buffer is
// reported before anything is encoded.
void bindOperands (ggml_wgpu_context* ctx, ggml_tensor* dst, node_plan& plan)
{
    const std::optional<ggml_wgpu_location> id_dst = ggml_wgpu_get_buffer (ctx, dst);
    GGML_WGPU_ASSERT(id_dst);
    plan.entries[6] = { nullptr, 6, id_dst->buffer, id_dst->offset, ggml_nbytes (dst), nullptr, nullptr };
    int is_op_inplace_which_src = -1;
    for (int src_idx = 0; src_idx < GGML_MAX_SRC; ++src_idx)
    {
        const ggml_tensor* src = dst->src[src_idx];
        if (src == nullptr)
        {
            plan.entries[src_idx] = placeholder (ctx, src_idx);
            continue;
        }
        // The storage bindings are all declared read_write, and WebGPU does not allow one buffer
        // range to be bound twice as writable in a dispatch. A source that is also the destination
        // therefore gets the placeholder, and the kernel has to take its old values from the
        // destination binding.
        if (src->data == dst->data)
        {
            // Sharing is accepted for source 0 of these two operations, for which chooseKernels
            // has kernels that do not read binding 0. For another operation the shader would
            // silently compute with the placeholder's contents.
            GGML_WGPU_ASSERT(src_idx == 0 && is_op_inplace_which_src == -1 && (dst->op == GGML_OP_SCALE || dst->op == GGML_OP_SPECIAL_ADAM_STEP));
            is_op_inplace_which_src = 0;
            plan.entries[src_idx] = placeholder (ctx, src_idx);
            continue;
        }
        const ggml_type srcit = src->type;
        GGML_WGPU_ASSERT(srcit == GGML_TYPE_F32 || srcit == GGML_TYPE_F16 || srcit == GGML_TYPE_COUNT);
        // A source the device does not hold would be computed with whatever the placeholder holds.
        const std::optional<ggml_wgpu_location> id_src = ggml_wgpu_get_buffer (ctx, src);
        GGML_WGPU_ASSERT(id_src);
        plan.entries[src_idx] = { nullptr,        uint32_t (src_idx), id_src->buffer,
                                  id_src->offset, ggml_nbytes (src),  nullptr,
                                  nullptr };
    }
    // Buffer and size of the parameter binding come from the context's entry; the offset is the
    // part that changes per node. Node 3 reads its record at 3 * GGML_WGPU_PARAMS_SLOT_SIZE, the
    // place where fillRecord's slot 3 lands after the upload.
    plan.entries[7] = ctx->bind_group_entries[7];
    plan.entries[7].offset = uint64_t (plan.index) * GGML_WGPU_PARAMS_SLOT_SIZE;
    // Leaves the context holding the entries of the node planned last. Entry 7 survives this round
    // trip with its buffer and size intact, which the copy for the next node relies on.
    std::memcpy (ctx->bind_group_entries, plan.entries, sizeof (plan.entries));
}

// Records a plan with a single pass. The caller passes workgroup counts that are already divided.
void one (node_plan& plan, int kernel, uint32_t x, uint32_t y, uint32_t z)
{
    plan.passes[0] = { kernel, x, y, z };
    plan.n_passes = 1;
}

// Picks the forward convolution shader from precision, kernel length, dilation and the way input
// and output lengths fit together. The faster shaders leave out the offset arithmetic, so the
// conditions they depend on are checked here.
void chooseConvolution (node_plan& plan, const ggml_tensor* dst, bool f16)
{
    // op_params holds stride, padding, dilation and the tanh flag in that order. With stride 1 and
    // padding 0 the shaders' general length formula reduces to the one used below.
    GGML_WGPU_ASSERT(1 == dst->op_params[0]);
    GGML_WGPU_ASSERT(0 == dst->op_params[1]);
    const int64_t d0 = dst->op_params[2];
    const int64_t nk = dst->src[0]->ne[2];
    const int64_t output_len = dst->ne[0];
    // Number of input samples the output needs: 1000 output samples with 3 taps at dilation 2
    // reach over 1000 + 2 * 2 = 1004. A longer input is read from its tail by the kernels that
    // apply offsets.
    const int64_t real_input_len = output_len + d0 * (nk - 1);
    if (f16)
    {
        // The word-wise F16 kernel loads two neighbouring samples as one 32-bit word, so each tap
        // has to start at an even sample, which an even dilation provides. It also starts input
        // and source 3 at sample 0, hence the two length conditions. Otherwise the general kernel
        // fetches the halves one by one.
        const bool words = real_input_len == dst->src[1]->ne[0] && d0 % 2 == 0
                           && (dst->src[3] == nullptr || dst->src[3]->ne[0] == output_len);
        // Each of the 256 invocations writes one word of two samples, so a workgroup covers 512.
        one (plan, words ? k_conv_1d_small_kern_div_no_offs_pf16 : k_conv_1d_small_kern_pf16, ceilDiv (output_len, 512),
             uint32_t (dst->ne[1]), uint32_t (dst->ne[2]));
        return;
    }
    if (nk == 1)
    {
        // The single-tap shader has no tanh step; a node that asks for one would come out without
        // it.
        GGML_WGPU_ASSERT(0 == dst->op_params[3]);
        one (plan, k_conv_1d_small_kern_simpl, ceilDiv (output_len, 256), uint32_t (dst->ne[1]), uint32_t (dst->ne[2]));
        return;
    }
    // Both remaining kernels read the input from sample 0, without skipping a surplus at the
    // front, so the input must have exactly the needed length. The same holds for the optional
    // source 3 below.
    GGML_WGPU_ASSERT(real_input_len == dst->src[1]->ne[0]);
    if (dst->src[3] != nullptr)
        GGML_WGPU_ASSERT(output_len == dst->src[3]->ne[0]);
    // The small-dilation kernel produces one sample per invocation, 256 per workgroup; the other
    // one produces a vec4 per invocation, 1024 per workgroup. An output of 3000 samples takes 12
    // groups along x with the first and 3 with the second.
    if (d0 < 4)
        one (plan, k_conv_1d_small_kern_no_offset_small_dil, ceilDiv (output_len, 256), uint32_t (dst->ne[1]),
             uint32_t (dst->ne[2]));
    else
        one (plan, k_conv_1d_small_kern_no_offsets, ceilDiv (output_len, 1024), uint32_t (dst->ne[1]),
             uint32_t (dst->ne[2]));
}

// Maps an operation to its kernel and workgroup counts and asserts the layout which that kernel
// assumes. A divisor here is the workgroup size times the samples per invocation of the shader;
// changing either side alone leaves samples uncomputed or dispatches idle groups.
void chooseKernels (node_plan& plan, ggml_tensor* dst)
{
    const bool f16 = dst->type == GGML_TYPE_F16;
    const uint32_t ne0 = uint32_t (dst->ne[0]), ne1 = uint32_t (dst->ne[1]), ne2 = uint32_t (dst->ne[2]);
    // Counts stored elements with row padding included, matching num_el_dst in the shaders. An F32
    // tensor with 250 samples per row, a row stride of 1024 bytes and 4 rows counts 256 * 4 =
    // 1024, not 1000.
    const int64_t cnt = int64_t (dst->nb[1] / ggml_type_size (dst->type)) * dst->ne[1] * dst->ne[2] * dst->ne[3];
    // The same pointer test as in bindOperands. The two must agree, because binding 0 holds the
    // placeholder whenever this is true.
    const bool inplace = dst->src[0] != nullptr && dst->src[0]->data == dst->data;
    // The row-addressed kernels: F32 covers 256 samples per workgroup, F16 512.
    auto rows = [&] (int f32Kernel)
    {
        // A dispatch has three axes, taken here by samples, rows and planes, so a fourth dimension
        // would be left uncomputed.
        GGML_WGPU_ASSERT(dst->ne[3] == 1);
        // A row of 1000 samples needs 4 workgroups in F32 and 2 in F16, where one invocation
        // handles the two halves of a word.
        one (plan, f16 ? f32Kernel + 1 : f32Kernel, ceilDiv (ne0, f16 ? 512 : 256), ne1, ne2);
    };
    switch (dst->op)
    {
        case GGML_OP_ADD: rows (k_add); return;
        case GGML_OP_ADD_AND_TRIM: rows (k_add_and_trim); return;
        case GGML_OP_ACC: rows (k_acc); return;
        case GGML_OP_MUL: rows (k_mul); return;
        case GGML_OP_REPEAT: rows (k_repeat); return;
        case GGML_OP_SUB:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[1]));
            // Treats the tensor as one flat run of elements, padding included, so it needs no row
            // or plane axis. That is why the operands have to be contiguous.
            one (plan, f16 ? k_sub_pf16 : k_sub, ceilDiv (cnt, f16 ? 512 : 256), 1, 1);
            return;
        case GGML_OP_SQR:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            one (plan, f16 ? k_sqr_pf16 : k_sqr, ceilDiv (cnt, f16 ? 512 : 256), 1, 1);
            return;
        case GGML_OP_SUM:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            // One workgroup is enough for any length: its 256 invocations walk the source in steps
            // of 256 and the first of them adds up the partial sums.
            one (plan, f16 ? k_sum_pf16 : k_sum, 1, 1, 1);
            return;
        case GGML_OP_SCALE:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            // These shaders handle a vec4 per invocation: four F32 values or eight F16 halves, so
            // 256 invocations cover 1024 or 2048 elements.
            if (f16)
                one (plan, inplace ? k_scale_inplace_pf16 : k_scale_pf16, ceilDiv (cnt, 2048), 1, 1);
            else
                one (plan, inplace ? k_scale_inplace : k_scale, ceilDiv (cnt, 1024), 1, 1);
            return;
        case GGML_OP_CONV_1D_SMALL_KERN: chooseConvolution (plan, dst, f16); return;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            GGML_WGPU_ASSERT(dst->ne[3] == 1);
            if (f16)
                one (plan, k_conv_1d_small_kern_back_input_pf16, ceilDiv (ne0, 512), ne1, ne2);
            else if (dst->op_params[2] < 4)
                one (plan, k_conv_1d_small_kern_back_input, ceilDiv (ne0, 256), ne1, ne2);
            else
                one (plan, k_conv_1d_small_kern_back_input_large_dil, ceilDiv (ne0, 1024), ne1, ne2);
            return;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
        {
            GGML_WGPU_ASSERT(dst->ne[3] == 1);
            if (f16)
            {
                // The x axis counts taps and z the input channels. The y axis counts pairs of
                // output channels, because two neighbouring F16 results share a word and are
                // written together.
                one (plan, k_conv_1d_small_kern_back_filter_pf16, ne2, ceilDiv (ne0, 2), ne1);
                return;
            }
            const int64_t nk = dst->ne[2];
            // One workgroup per filter weight; within it the invocations share the samples of all
            // batches.
            if (nk >= 2)
                one (plan, k_conv_1d_small_kern_back_filter, uint32_t (nk), ne0, ne1);
            else if (int64_t (ne0) * ne1 > 32)
                one (plan, k_conv_1d_small_kern_back_filter_nk1, ne0, ne1, 1);
            else
            {
                // Stage 1 stores one float per weight and batch in the placeholder buffer at
                // binding 5, so that product has to fit. Four output channels, 8 input channels
                // and 16 batches need 4 * 8 * 16 * 4 = 2048 bytes.
                GGML_WGPU_ASSERT((ggml_nbytes(dst)*dst->src[0]->ne[2]) <= PLACEHOLDER_BUFFER_SIZE);
                const uint32_t batches = uint32_t (dst->src[0]->ne[2]);
                // Batch and input channel share the z axis, and the shader separates them by
                // division and remainder: with 16 batches, z = 37 is input channel 2, batch 5. A
                // filter of 4 by 8 weights gives z = 128.
                plan.passes[0] = { k_conv_1d_small_kern_back_filter_stage1, uint32_t (nk), ne0, batches * ne1 };
                // A single invocation per weight then adds up that weight's partial sums over the
                // batches.
                plan.passes[1] = { k_conv_1d_small_kern_back_filter_stage2, uint32_t (nk), ne0, ne1 };
                plan.n_passes = 2;
            }
            return;
        }
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            // The bias gradient is one value per output channel, held along dimension 1; the
            // shaders write to row oc, sample 0.
            GGML_WGPU_ASSERT(dst->ne[0] == 1);
            GGML_WGPU_ASSERT(dst->ne[2] == 1);
            GGML_WGPU_ASSERT(dst->ne[3] == 1);
            if (f16)
            {
                one (plan, k_conv_1d_small_kern_back_bias_pf16, ne1, 1, 1);
                return;
            }
            // Room in binding 5 for the partial sums of the first stage. The check counts four
            // elements per channel and batch, while the shader stores a single float for each
            // pair.
            GGML_WGPU_ASSERT((4*dst->ne[1]*dst->src[0]->ne[2] *ggml_element_size(dst)) <= PLACEHOLDER_BUFFER_SIZE);
            // Stage 1 has a workgroup for each channel and batch and sums over the samples; stage
            // 2 has one invocation per channel and sums over the batches.
            plan.passes[0] = { k_conv_1d_small_kern_back_bias_stage1, ne1, uint32_t (dst->src[0]->ne[2]), 1 };
            plan.passes[1] = { k_conv_1d_small_kern_back_bias_stage2, ne1, 1, 1 };
            plan.n_passes = 2;
            return;
        case GGML_OP_ADD_AND_TANH_BACK:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[1]));
            GGML_WGPU_ASSERT(dst->ne[3] == 1);
            // The shader computes (1 - t * t) * g from source 0, the tanh output t, and source 1,
            // the incoming gradient g, a vec4 at a time.
            one (plan, f16 ? k_add_and_tanh_back_pf16 : k_add_and_tanh_back, ceilDiv (cnt, f16 ? 2048 : 1024), 1, 1);
            return;
        case GGML_OP_SPECIAL_ADAM_STEP:
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[0]));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[1]));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[2]));
            GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[3]));
            if (f16)
            {
                // The F16 kernel reads the parameters from source 4 in full precision, updates
                // them there and writes a packed copy to the destination. It never reads source 0,
                // so it needs no separate in-place form.
                GGML_WGPU_ASSERT(ggml_is_contiguous(dst->src[4]));
                // Dispatched by rows rather than flat, because the packed tensors and the F32 ones
                // may differ in row stride; the shader computes one index for each kind.
                one (plan, k_special_adam_step_pf16, ceilDiv (ne0, 512), ne1, ne2);
            }
            else
                one (plan, inplace ? k_special_adam_step_inplace : k_special_adam_step, ceilDiv (cnt, 256), 1, 1);
            return;
        // Single-precision SiLU has been planned by ggml_wgpu_graph_compute before this switch is
        // reached; any other unary node ends here.
        case GGML_OP_UNARY:
            // Only SiLU has a kernel, and only for single precision.
            GGML_WGPU_ASSERT(false);
            return;
        default: GGML_WGPU_ASSERT(false); return;
    }
}
} // namespace

// Computes the graph in three steps: write the parameter records, build a plan per computed node,
// then encode and submit them as one command buffer on the call thread and wait for it. Plans keep
// graph order, so a node finds the results of the earlier nodes it depends on.
void ggml_wgpu_graph_compute (ggml_wgpu_context* ctx, ggml_cgraph* graph)
{
    const int n = graph->n_nodes;
    std::vector<node_plan> plans;
    plans.reserve (size_t (n));
    for (int i = 0; i < n; ++i)
    {
        ggml_tensor* dst = graph->nodes[i];
        GGML_WGPU_ASSERT(dst);
        if (skipped (dst))
            continue;
        // The destination's type alone decides between the F32 and F16 kernels, so a third type
        // has no shader to go to.
        GGML_WGPU_ASSERT(dst->type == GGML_TYPE_F32 || dst->type == GGML_TYPE_F16);
        fillRecord (ctx, i, dst);
    }
    for (int i = 0; i < n; ++i)
    {
        ggml_tensor* dst = graph->nodes[i];
        if (skipped (dst))
            continue;
        // Value-initialised, so the plan starts with no passes until a kernel is chosen.
        node_plan plan {};
        plan.index = i;
        bindOperands (ctx, dst, plan);
        if (dst->op == GGML_OP_UNARY && dst->type == GGML_TYPE_F32 && ggml_get_unary_op (dst) == GGML_UNARY_OP_SILU)
        {
            const int64_t cnt = int64_t (dst->nb[1] / sizeof (float)) * dst->ne[1] * dst->ne[2] * dst->ne[3];
            // The SiLU shader has a workgroup size of 1 and no bounds check, so the number of
            // workgroups must be exactly the number of stored elements.
            one (plan, k_silu, uint32_t (cnt), 1, 1);
        }
        else
            chooseKernels (plan, dst);
        plans.push_back (plan);
    }

    const functions& f = *ctx->api;
    // These three carry the outcome from the call thread back to this one. The job captures them
    // and the plans by reference, so the code depends on run returning after the job has ended. A
    // failure is noted there and raised here, where the caller's handler can be reached.
    const char* failure = nullptr;
    int failureLine = 0;
    bool work_done = false;
    ctx->calls->run (
        [&]
        {
            const labelled_descriptor encoderDescriptor { nullptr, text ("ggml_command_encoder") };
            handle command_encoder = f.DeviceCreateCommandEncoder (ctx->device, &encoderDescriptor);
            if (command_encoder == nullptr)
            {
                failure = "command_encoder";
                failureLine = __LINE__;
                return;
            }
            // One upload for the whole graph, queued ahead of the submission that reads it. It
            // works because each node owns a slot; with a shared slot the passes would all see the
            // last record written. Slots of skipped nodes are sent too, which keeps slot number
            // and node index equal.
            if (n > 0)
                f.QueueWriteBuffer (ctx->queue, ctx->tensor_dimension_operation_params, 0,
                                    ctx->tensor_dimension_operation_params_host,
                                    size_t (n) * GGML_WGPU_PARAMS_SLOT_SIZE);
            for (const node_plan& plan : plans)
            {
                // Large enough for the longer prefix, 13 characters, plus any 32-bit integer and
                // the terminator.
                char groupLabel[32], passLabel[32];
                std::snprintf (groupLabel, sizeof (groupLabel), "bind_group_%d", plan.index);
                std::snprintf (passLabel, sizeof (passLabel), "compute_pass_%d", plan.index);
                const bind_group_descriptor groupDescriptor { nullptr, text (groupLabel), ctx->bind_group_layout, 8,
                                                              plan.entries };
                // Built once per node and used by both stages, so they see the same partial-sum
                // buffer and the same parameters.
                handle bind_group = f.DeviceCreateBindGroup (ctx->device, &groupDescriptor);
                if (bind_group == nullptr)
                {
                    failure = "bind_group";
                    failureLine = __LINE__;
                    break;
                }
                // Each dispatch gets its own compute pass. WebGPU orders the storage writes of one
                // dispatch before the reads of the next, so stage 2 sees the finished sums of
                // stage 1.
                for (int p = 0; p < plan.n_passes && failure == nullptr; ++p)
                {
                    const compute_pass_descriptor passDescriptor { nullptr, text (passLabel), nullptr };
                    handle compute_pass_encoder = f.CommandEncoderBeginComputePass (command_encoder, &passDescriptor);
                    if (compute_pass_encoder == nullptr)
                    {
                        failure = "compute_pass_encoder";
                        failureLine = __LINE__;
                        // Leaves the pass loop alone, so the bind group is still released below
                        // before the node loop ends as well.
                        break;
                    }
                    const pass& ps = plan.passes[p];
                    f.ComputePassEncoderSetPipeline (compute_pass_encoder, ctx->kernels[ps.kernel].pipeline);
                    // No dynamic offsets are given: the node's slot offset is already fixed in
                    // entry 7 of the bind group.
                    f.ComputePassEncoderSetBindGroup (compute_pass_encoder, 0, bind_group, 0, nullptr);
                    f.ComputePassEncoderDispatchWorkgroups (compute_pass_encoder, ps.x, ps.y, ps.z);
                    f.ComputePassEncoderEnd (compute_pass_encoder);
                    f.ComputePassEncoderRelease (compute_pass_encoder);
                }
                // Gives up this code's own reference; the encoder keeps what its recorded passes
                // still need.
                f.BindGroupRelease (bind_group);
                if (failure != nullptr)
                    break;
            }
            // When one node cannot be encoded the whole graph is dropped unsubmitted, so no
            // partial result is computed.
            if (failure != nullptr)
            {
                f.CommandEncoderRelease (command_encoder);
                return;
            }
            const labelled_descriptor commandDescriptor { nullptr, text ("command_buffer") };
            handle command_buffer = f.CommandEncoderFinish (command_encoder, &commandDescriptor);
            if (command_buffer == nullptr)
            {
                failure = "command_buffer";
                failureLine = __LINE__;
                f.CommandEncoderRelease (command_encoder);
                return;
            }
            f.QueueSubmit (ctx->queue, 1, &command_buffer);
            f.CommandBufferRelease (command_buffer);
            f.CommandEncoderRelease (command_encoder);
            // The blocking poll: the queue's submitted work done, delivered by processing events.
            waiter w (ctx->instance);
            f.QueueOnSubmittedWorkDone (ctx->queue, w.info (waiter::status_first));
            // Bounded by ggml_wgpu_work_seconds. The result is false if the queue has not reported
            // done within that time.
            work_done = w.wait (f, ggml_wgpu_work_seconds);
        });
    // Comes before the other two checks: an encoding failure returns from the job with work_done
    // still false and would otherwise be reported as work that never finished.
    if (failure != nullptr)
        ggml_assert_failed (GGML_WGPU_PATH, failureLine, failure);
    // Checked ahead of work_done so that an error reported by the device is named itself, rather
    // than the missing completion it may have caused.
    ggml_wgpu_raise_device_failure (ctx);
    // Submitted work that never reports done (a lost device) ends the computation as a failure.
    GGML_WGPU_ASSERT(work_done);
}
