// Operation constructors: they describe a computation as a new tensor (or a view) with its operation,
// parameters, sources and, when an operand takes part in differentiation, a gradient. Nothing is computed.

#include "tensor/ggml-impl.h"

#include <utility>

namespace
{
// The second operand may be null, the first may not.
bool hasGrad (const ggml_tensor* a, const ggml_tensor* b = nullptr)
{
    return a->grad != nullptr || (b != nullptr && b->grad != nullptr);
}

// Steps 4-6 of every constructor: operation, gradient, sources.
ggml_tensor* finish (ggml_context* ctx, ggml_tensor* result, ggml_op op, bool isNode, ggml_tensor* a,
                     ggml_tensor* b = nullptr)
{
    result->op = op;
    // The duplicate copies the result's extents as they are now, so a constructor must finish
    // changing the shape before it calls this.
    result->grad = isNode ? ggml_dup_tensor (ctx, result) : nullptr;
    result->src[0] = a;
    result->src[1] = b;
    return result;
}

// Copies raw bytes to the start of the parameter area and leaves the rest untouched. The caller
// keeps size within that area.
void setOpParams (ggml_tensor* tensor, const void* params, size_t size)
{
    std::memcpy (tensor->op_params, params, size);
}

// Widened to 64 bits so that the stored size does not depend on the platform's size_t; it takes
// the first two 32-bit slots.
void setOffsetParam (ggml_tensor* tensor, size_t offset)
{
    const uint64_t value = offset;
    setOpParams (tensor, &value, sizeof (value));
}

// All of these operations share one graph operation, and slot 0 tells which function to apply.
ggml_tensor* unaryImpl (ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_dup_tensor (ctx, a);
    result->op_params[0] = int32_t (op);
    return finish (ctx, result, GGML_OP_UNARY, isNode, a);
}

// For operations without broadcasting: the operands must match in every extent, whether or not a
// gradient is wanted.
ggml_tensor* sameShapeBinary (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_op op)
{
    GGML_ASSERT(ggml_are_same_shape(a, b));
    const bool isNode = hasGrad (a, b);
    return finish (ctx, ggml_dup_tensor (ctx, a), op, isNode, a, b);
}
} // namespace

ggml_tensor* ggml_add (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // The second operand may be smaller if each of its extents divides the first's: 3 x 1 repeats
    // into 6 x 4, but 4 x 1 does not.
    GGML_ASSERT(ggml_can_repeat(b, a));
    const bool isNode = hasGrad (a, b);
    // Broadcasting is accepted only outside differentiation; once either operand has a gradient,
    // the shapes must be equal.
    if (isNode)
        GGML_ASSERT(ggml_are_same_shape(a, b));
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_ADD, isNode, a, b);
}

ggml_tensor* ggml_sub (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return sameShapeBinary (ctx, a, b, GGML_OP_SUB);
}

ggml_tensor* ggml_mul (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // Stricter than ggml_add: the rows must be equally long, and only whole rows may repeat.
    GGML_ASSERT(ggml_can_repeat_rows(b, a));
    const bool isNode = hasGrad (a, b);
    if (isNode)
        GGML_ASSERT(ggml_are_same_shape(a, b));
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_MUL, isNode, a, b);
}

ggml_tensor* ggml_div (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return sameShapeBinary (ctx, a, b, GGML_OP_DIV);
}

// Describes a with b added into a region that starts offset bytes in. The result is a new tensor,
// so a itself is not the destination.
ggml_tensor* ggml_acc_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                            size_t offset, bool zero_out_accumulator)
{
    GGML_ASSERT(ggml_nelements(b) <= ggml_nelements(a));
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(a->type == GGML_TYPE_F32 || a->type == GGML_TYPE_F16);
    GGML_ASSERT(b->type == a->type);
    // The strides must be a's own and the upper three extents must match, so b can differ only in
    // row length. With float rows of 10 and 6 and offset 16, b covers elements 4 to 9 of each row.
    // The caller picks an offset that keeps b inside the row.
    GGML_ASSERT(nb1 == a->nb[1]);
    GGML_ASSERT(nb2 == a->nb[2]);
    GGML_ASSERT(nb3 == a->nb[3]);
    GGML_ASSERT(a->ne[1] == b->ne[1]);
    GGML_ASSERT(a->ne[2] == b->ne[2]);
    GGML_ASSERT(a->ne[3] == b->ne[3]);

    const bool isNode = hasGrad (a, b);
    ggml_tensor* tensor = ggml_dup_tensor (ctx, a);
    GGML_ASSERT(tensor != NULL);
    // Strides and offset are stored as 32-bit values, so they must fit in that range. Slot 4, the
    // in-place flag in ggml_set_impl, is 0 here, and slot 5 asks for the accumulator to be
    // cleared.
    const int32_t params[] = {
        int32_t (nb1), int32_t (nb2), int32_t (nb3), int32_t (offset), 0, zero_out_accumulator ? 1 : 0
    };
    setOpParams (tensor, params, sizeof (params));
    return finish (ctx, tensor, GGML_OP_ACC, isNode, a, b);
}

// Only the shape of b is used. It does not become a source, so its data is not needed and its
// gradient does not make the result differentiable.
ggml_tensor* ggml_repeat (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(a, b));
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_new_tensor (ctx, a->type, b->n_dims, b->ne);
    return finish (ctx, result, GGML_OP_REPEAT, isNode, a);
}

// The reverse of ggml_repeat: a is reduced to the smaller shape of b by summing the repeats, so
// b's extents must divide a's.
ggml_tensor* ggml_repeat_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(b, a));
    const bool isNode = hasGrad (a);
    // With nothing to reduce and no gradient to track, a itself comes back, so a caller must not
    // assume that it received a new tensor.
    if (ggml_are_same_shape (a, b) && ! isNode)
        return a;
    ggml_tensor* result = ggml_new_tensor (ctx, a->type, b->n_dims, b->ne);
    return finish (ctx, result, GGML_OP_REPEAT_BACK, isNode, a);
}

ggml_tensor* ggml_out_prod (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_out_prod(a, b));
    GGML_ASSERT(!ggml_is_transposed(a));
    const bool isNode = hasGrad (a, b);
    // The operands share their second extent, which is summed away: 3 x 5 and 4 x 5 give 3 x 4.
    // The result is float whatever the operand types are.
    const int64_t ne[4] = { a->ne[0], b->ne[0], b->ne[2], b->ne[3] };
    ggml_tensor* result = ggml_new_tensor (ctx, GGML_TYPE_F32, a->n_dims > b->n_dims ? a->n_dims : b->n_dims, ne);
    return finish (ctx, result, GGML_OP_OUT_PROD, isNode, a, b);
}

ggml_tensor* ggml_scale_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    GGML_ASSERT(ggml_is_scalar(b));
    GGML_ASSERT(ggml_is_padded_1d(a));
    const bool isNode = hasGrad (a, b);
    // In place, the result shares a's memory and the scaling overwrites it, so other nodes that
    // still need the old values must run earlier.
    ggml_tensor* result = inplace ? ggml_view_tensor (ctx, a) : ggml_dup_tensor (ctx, a);
    return finish (ctx, result, GGML_OP_SCALE, isNode, a, b);
}

ggml_tensor* ggml_reshape (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // The result reads the same memory with packed strides of its own, so gaps or a swapped order
    // in a would pair elements with the wrong indices. Use ggml_cont first for such a tensor.
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(ggml_nelements(a) == ggml_nelements(b));
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_new_tensor_impl (ctx, a->type, b->n_dims, b->ne, a, 0);
    ggml_format_name (result, "%s (reshaped)", a->name);
    return finish (ctx, result, GGML_OP_RESHAPE, isNode, a);
}

// Shares a's data like ggml_reshape, with the length given directly; ne0 must equal the total
// element count.
ggml_tensor* ggml_reshape_1d (ggml_context* ctx, ggml_tensor* a, int64_t ne0)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(ggml_nelements(a) == ne0);
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_new_tensor_impl (ctx, a->type, 1, &ne0, a, 0);
    ggml_format_name (result, "%s (reshaped)", a->name);
    return finish (ctx, result, GGML_OP_RESHAPE, isNode, a);
}

ggml_tensor* ggml_reshape_4d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    // The product must match exactly, so 24 elements can become 2 x 3 x 4 x 1 but no extent is
    // inferred.
    GGML_ASSERT(ggml_nelements(a) == ne0*ne1*ne2*ne3);
    const bool isNode = hasGrad (a);
    const int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    ggml_tensor* result = ggml_new_tensor_impl (ctx, a->type, 4, ne, a, 0);
    ggml_format_name (result, "%s (reshaped)", a->name);
    return finish (ctx, result, GGML_OP_RESHAPE, isNode, a);
}

// The offset is in bytes and the strides are packed for the new extents. It is also kept in the
// parameters, so that the node records where the view starts in a.
ggml_tensor* ggml_view_impl (ggml_context* ctx, ggml_tensor* a, int n_dims, const int64_t* ne, size_t offset)
{
    const bool isNode = hasGrad (a);
    ggml_tensor* tensor = ggml_new_tensor_impl (ctx, a->type, n_dims, ne, a, offset);
    GGML_ASSERT(tensor != NULL);
    ggml_format_name (tensor, "%s (view)", a->name);
    setOffsetParam (tensor, offset);
    return finish (ctx, tensor, GGML_OP_VIEW, isNode, a);
}

ggml_tensor* ggml_view_1d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, size_t offset)
{
    return ggml_view_impl (ctx, a, 1, &ne0, offset);
}

ggml_tensor* ggml_view_4d (ggml_context* ctx, ggml_tensor* a, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3,
                           size_t nb1, size_t nb2, size_t nb3, size_t offset)
{
    const int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    ggml_tensor* result = ggml_view_impl (ctx, a, 4, ne, offset);
    // Replaces the packed strides with the caller's, usually those of a, so the view can select a
    // block within longer rows. The element stride stays the type size, and the gradient made
    // earlier keeps its own strides.
    result->nb[1] = nb1;
    result->nb[2] = nb2;
    result->nb[3] = nb3;
    return result;
}

ggml_tensor* ggml_permute (ggml_context* ctx, ggml_tensor* a, int axis0, int axis1, int axis2, int axis3)
{
    GGML_ASSERT(axis0 >= 0 && axis0 < GGML_MAX_DIMS);
    GGML_ASSERT(axis1 >= 0 && axis1 < GGML_MAX_DIMS);
    GGML_ASSERT(axis2 >= 0 && axis2 < GGML_MAX_DIMS);
    GGML_ASSERT(axis3 >= 0 && axis3 < GGML_MAX_DIMS);
    // Four distinct axes in the range 0 to 3 form a permutation, so the loop below writes each
    // entry of ne and nb exactly once and leaves none uninitialised.
    GGML_ASSERT(axis0 != axis1);
    GGML_ASSERT(axis0 != axis2);
    GGML_ASSERT(axis0 != axis3);
    GGML_ASSERT(axis1 != axis2);
    GGML_ASSERT(axis1 != axis3);
    GGML_ASSERT(axis2 != axis3);

    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_view_tensor (ctx, a);
    ggml_format_name (result, "%s (permuted)", a->name);

    const int axes[4] = { axis0, axis1, axis2, axis3 };
    int64_t ne[GGML_MAX_DIMS];
    size_t nb[GGML_MAX_DIMS];
    for (int k = 0; k < GGML_MAX_DIMS; ++k)
    {
        // Axis k of a becomes axis axes[k] of the result: extents 2, 3, 4, 5 with axes 1, 2, 0, 3
        // give 4, 2, 3, 5. Strides move along with their extents, so no data is moved.
        ne[axes[k]] = a->ne[k];
        nb[axes[k]] = a->nb[k];
    }
    for (int k = 0; k < GGML_MAX_DIMS; ++k)
    {
        result->ne[k] = ne[k];
        result->nb[k] = nb[k];
    }
    setOpParams (result, axes, sizeof (axes));
    // Comes after the extents are written, so that the gradient gets the permuted shape.
    return finish (ctx, result, GGML_OP_PERMUTE, isNode, a);
}

ggml_tensor* ggml_transpose (ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_view_tensor (ctx, a);
    ggml_format_name (result, "%s (transposed)", a->name);
    // Swapping extents and strides together keeps each element's address, so only the order of
    // reading changes. For a packed matrix the first stride is then normally the larger, which
    // ggml_out_prod rejects for its first operand.
    std::swap (result->ne[0], result->ne[1]);
    std::swap (result->nb[0], result->nb[1]);
    return finish (ctx, result, GGML_OP_TRANSPOSE, isNode, a);
}

// The duplicate has packed strides and memory of its own, which turns a permuted or transposed
// view into a tensor that the reshapes accept.
ggml_tensor* ggml_cont (ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad (a);
    ggml_tensor* result = ggml_dup_tensor (ctx, a);
    ggml_format_name (result, "%s (cont)", a->name);
    return finish (ctx, result, GGML_OP_CONT, isNode, a);
}

// n_past goes in slot 0 and the result is a separate tensor, so a keeps its values.
ggml_tensor* ggml_diag_mask_zero (ggml_context* ctx, ggml_tensor* a, int n_past)
{
    const bool isNode = hasGrad (a);
    ggml_tensor* tensor = ggml_dup_tensor (ctx, a);
    GGML_ASSERT(tensor != NULL);
    tensor->op_params[0] = n_past;
    return finish (ctx, tensor, GGML_OP_DIAG_MASK_ZERO, isNode, a);
}

ggml_tensor* ggml_sum (ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad (a);
    // The single element has a's type, so the total is stored at no higher precision than the
    // input.
    return finish (ctx, ggml_new_tensor_1d (ctx, a->type, 1), GGML_OP_SUM, isNode, a);
}

ggml_tensor* ggml_sqr (ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad (a);
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_SQR, isNode, a);
}

ggml_tensor* ggml_neg (ggml_context* ctx, ggml_tensor* a)
{
    return unaryImpl (ctx, a, GGML_UNARY_OP_NEG);
}

ggml_tensor* ggml_sgn (ggml_context* ctx, ggml_tensor* a)
{
    return unaryImpl (ctx, a, GGML_UNARY_OP_SGN);
}

ggml_tensor* ggml_step (ggml_context* ctx, ggml_tensor* a)
{
    return unaryImpl (ctx, a, GGML_UNARY_OP_STEP);
}

ggml_tensor* ggml_add1 (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // The second operand must hold exactly one element, and the first may have gaps only between
    // rows, not between elements.
    GGML_ASSERT(ggml_is_scalar(b));
    GGML_ASSERT(ggml_is_padded_1d(a));
    const bool isNode = hasGrad (a, b);
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_ADD1, isNode, a, b);
}

ggml_tensor* ggml_sqrt (ggml_context* ctx, ggml_tensor* a)
{
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_SQRT, hasGrad (a), a);
}

ggml_tensor* ggml_log (ggml_context* ctx, ggml_tensor* a)
{
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_LOG, hasGrad (a), a);
}

ggml_tensor* ggml_concat (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(a->ne[0] == b->ne[0] && a->ne[1] == b->ne[1] && a->ne[3] == b->ne[3]);
    const bool isNode = hasGrad (a, b);
    // Joins along the third axis: 8 x 8 x 3 and 8 x 8 x 5 give 8 x 8 x 8. The type is taken from a
    // alone, so both operands should share it.
    ggml_tensor* result = ggml_new_tensor_4d (ctx, a->type, a->ne[0], a->ne[1], a->ne[2] + b->ne[2], a->ne[3]);
    return finish (ctx, result, GGML_OP_CONCAT, isNode, a, b);
}

ggml_tensor* ggml_silu_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    const bool isNode = hasGrad (a, b);
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_SILU_BACK, isNode, a, b);
}

ggml_tensor* ggml_sum_rows (ggml_context* ctx, ggml_tensor* a)
{
    // The first axis collapses to 1 and the others stay, giving one total per row: 5 x 3 becomes 1
    // x 3.
    ggml_tensor* result = ggml_new_tensor_4d (ctx, a->type, 1, a->ne[1], a->ne[2], a->ne[3]);
    return finish (ctx, result, GGML_OP_SUM_ROWS, hasGrad (a), a);
}

ggml_tensor* ggml_mean (ggml_context* ctx, ggml_tensor* a)
{
    // Same shape as ggml_sum_rows, but always float, since a mean need not be representable in an
    // integer type.
    ggml_tensor* result = ggml_new_tensor_4d (ctx, GGML_TYPE_F32, 1, a->ne[1], a->ne[2], a->ne[3]);
    return finish (ctx, result, GGML_OP_MEAN, hasGrad (a), a);
}

ggml_tensor* ggml_argmax (ggml_context* ctx, ggml_tensor* a)
{
    GGML_ASSERT(ggml_is_matrix(a));
    // One 32-bit index per row. Picking an index has no useful derivative, so no gradient is made
    // even when a has one.
    ggml_tensor* result = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, a->ne[1]);
    return finish (ctx, result, GGML_OP_ARGMAX, false, a);
}

namespace
{
// b may be null for operations with a single source. The float's bits fill slot 0, so a reader
// must copy them back as a float and not convert the integer.
ggml_tensor* withEps (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, float eps, ggml_op op)
{
    const bool isNode = hasGrad (a, b);
    ggml_tensor* result = ggml_dup_tensor (ctx, a);
    setOpParams (result, &eps, sizeof (eps));
    return finish (ctx, result, op, isNode, a, b);
}

// Keeps one integer in slot 0; its meaning depends on the operation, a group count or a number of
// past positions.
ggml_tensor* withIndex (ggml_context* ctx, ggml_tensor* a, int32_t value, ggml_op op)
{
    ggml_tensor* result = ggml_dup_tensor (ctx, a);
    result->op_params[0] = value;
    return finish (ctx, result, op, hasGrad (a), a);
}

// Used around finish, which sets only the first two sources, and returns the same tensor so that
// the calls can be nested.
ggml_tensor* withThird (ggml_tensor* result, ggml_tensor* c)
{
    result->src[2] = c;
    return result;
}
} // namespace

ggml_tensor* ggml_norm (ggml_context* ctx, ggml_tensor* a, float eps)
{
    return withEps (ctx, a, nullptr, eps, GGML_OP_NORM);
}

ggml_tensor* ggml_rms_norm (ggml_context* ctx, ggml_tensor* a, float eps)
{
    return withEps (ctx, a, nullptr, eps, GGML_OP_RMS_NORM);
}

ggml_tensor* ggml_rms_norm_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, float eps)
{
    return withEps (ctx, a, b, eps, GGML_OP_RMS_NORM_BACK);
}

ggml_tensor* ggml_group_norm (ggml_context* ctx, ggml_tensor* a, int n_groups)
{
    // Zero or negative counts cannot divide the tensor into groups, so they stop here and not in
    // the computation.
    GGML_ASSERT(n_groups > 0);
    return withIndex (ctx, a, n_groups, GGML_OP_GROUP_NORM);
}

// Describes a with a region overwritten by b. Unlike ggml_acc_impl, it compares only element
// counts, so the caller must pass strides and an offset that keep the region inside a.
ggml_tensor* ggml_set_impl (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                            size_t offset, bool inplace)
{
    GGML_ASSERT(ggml_nelements(a) >= ggml_nelements(b));
    const bool isNode = hasGrad (a, b);
    ggml_tensor* result = inplace ? ggml_view_tensor (ctx, a) : ggml_dup_tensor (ctx, a);
    // The first four slots match those of ggml_acc_impl; slot 4 tells whether the result shares
    // a's memory.
    const int32_t params[] = { int32_t (nb1), int32_t (nb2), int32_t (nb3), int32_t (offset), inplace ? 1 : 0 };
    setOpParams (result, params, sizeof (params));
    return finish (ctx, result, GGML_OP_SET, isNode, a, b);
}

ggml_tensor* ggml_get_rows (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_is_matrix(a) && ggml_is_vector(b) && b->type == GGML_TYPE_I32);
    // Row length comes from a and row count from b: a table of 512 x 1000 and 7 indices give 512 x
    // 7. The result is float even if the table has another type.
    ggml_tensor* result = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, a->ne[0], b->ne[0]);
    return finish (ctx, result, GGML_OP_GET_ROWS, hasGrad (a, b), a, b);
}

// Turns gradients of selected rows back into a tensor shaped like the whole table. c gives only
// the extents and is not stored as a source.
ggml_tensor* ggml_get_rows_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* c)
{
    GGML_ASSERT(ggml_is_matrix(a) && ggml_is_vector(b) && b->type == GGML_TYPE_I32);
    GGML_ASSERT(ggml_is_matrix(c) && (a->ne[0] == c->ne[0]));
    ggml_tensor* result = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, c->ne[0], c->ne[1]);
    return finish (ctx, result, GGML_OP_GET_ROWS_BACK, hasGrad (a, b), a, b);
}

ggml_tensor* ggml_diag (ggml_context* ctx, ggml_tensor* a)
{
    // Each row becomes the diagonal of a square matrix, hence the single-row demand: 4 x 1 x 2
    // gives 4 x 4 x 2.
    GGML_ASSERT(a->ne[1] == 1);
    ggml_tensor* result = ggml_new_tensor_4d (ctx, a->type, a->ne[0], a->ne[0], a->ne[2], a->ne[3]);
    return finish (ctx, result, GGML_OP_DIAG, hasGrad (a), a);
}

ggml_tensor* ggml_diag_mask_inf (ggml_context* ctx, ggml_tensor* a, int n_past)
{
    return withIndex (ctx, a, n_past, GGML_OP_DIAG_MASK_INF);
}

ggml_tensor* ggml_soft_max (ggml_context* ctx, ggml_tensor* a)
{
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_SOFT_MAX, hasGrad (a), a);
}

ggml_tensor* ggml_soft_max_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return finish (ctx, ggml_dup_tensor (ctx, a), GGML_OP_SOFT_MAX_BACK, hasGrad (a, b), a, b);
}

ggml_tensor* ggml_unary (ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    return unaryImpl (ctx, a, op);
}

ggml_tensor* ggml_cross_entropy_loss (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_are_same_shape(a, b));
    // The loss over the whole tensor is one element of a's type, the scalar form from which a
    // backward pass can start.
    ggml_tensor* result = ggml_new_tensor_1d (ctx, a->type, 1);
    return finish (ctx, result, GGML_OP_CROSS_ENTROPY_LOSS, hasGrad (a, b), a, b);
}

ggml_tensor* ggml_cross_entropy_loss_back (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* c)
{
    GGML_ASSERT(ggml_are_same_shape(a, b));
    GGML_ASSERT(ggml_is_scalar(c));
    ggml_tensor* result = ggml_dup_tensor (ctx, a);
    // The result has the shape of a, since it is the gradient with respect to it. The scalar c
    // goes in the third source, and no second-order gradient is made.
    return withThird (finish (ctx, result, GGML_OP_CROSS_ENTROPY_LOSS_BACK, false, a, b), c);
}
