// The first kernels of the processor path: copy with conversion (DUP, CPY, CONT) and tiled addition.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"

#include <type_traits>

namespace
{
// Kernels that copy a tensor with type conversion and add two tensors, run by several tasks that
// each take a share of the rows, units or elements. The two public entry points pick a kernel by
// source type. Each kernel checks shapes, returns outside the compute phase, and asks
// ggml_split_rows for the range belonging to params->ith. Elements are found through byte strides,
// so views with gaps or permuted dimensions can be read. Paths that go through a float row use a
// slice of params->wdata that belongs to the running task.
char* at (const void* base, int64_t i0, size_t nb0, int64_t i1, size_t nb1, int64_t i2, size_t nb2, int64_t i3,
          size_t nb3)
{
    return static_cast<char*> (const_cast<void*> (base)) + i0 * int64_t (nb0) + i1 * int64_t (nb1) + i2 * int64_t (nb2)
           + i3 * int64_t (nb3);
}

// Byte offset of unit k (an element, or a block of a quantized type) at its row-order place in a
// contiguous tensor: rows are nb[1] apart whatever their spare elements.
size_t rowOrderOffset (const ggml_tensor* t, int64_t k)
{
    // For example, with 32-element blocks and ne[0] = 64 a row holds 2 units, so k = 5 gives 2 *
    // nb[1] + 1 * nb[0]. Dimensions 2 and 3 need no terms of their own, because in a contiguous
    // tensor their rows simply follow on.
    const int64_t unitsPerRow = t->ne[0] / ggml_blck_size (t->type);
    return size_t (k / unitsPerRow) * t->nb[1] + size_t (k % unitsPerRow) * t->nb[0];
}

// Converts one element between F32 and F16 (or copies it when the types agree).
template <typename Src>
void storeConverted (const Src* src, ggml_type dstType, char* dst)
{
    // A dstType other than F32 is written as F16, so callers must rule out the remaining types
    // first, as dupFrom does with toFloatOrHalf.
    float value;
    if constexpr (std::is_same_v<Src, float>)
        value = *src;
    else
    {
        if (dstType == GGML_TYPE_F16)
        {
            // Half to half copies the bits and avoids a pointless trip through float.
            std::memcpy (dst, src, sizeof (ggml_fp16_t));
            return;
        }
        value = GGML_FP16_TO_FP32 (*src);
    }
    if (dstType == GGML_TYPE_F32)
        std::memcpy (dst, &value, sizeof (float));
    else
    {
        const ggml_fp16_t h = ggml_compute_fp32_to_fp16 (value);
        std::memcpy (dst, &h, sizeof (h));
    }
}

// Plain byte copy for two contiguous tensors of one type, quantized types included. The shapes may
// differ as long as the element counts agree.
void dupSameCont (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));
    GGML_ASSERT(src0->type == dst->type);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int blck = ggml_blck_size (src0->type);
    // Work is shared out in whole units, since a quantized block cannot be divided between tasks.
    const int units = int (ggml_nelements (src0) / blck);
    const auto range = ggml_split_rows (units, params->ith, params->nth);
    // The end position below is taken from unit ir1 - 1, which does not exist for an empty range.
    if (range.ir0 >= range.ir1)
        return;

    const auto* from = static_cast<const char*> (src0->data);
    auto* to = static_cast<char*> (dst->data);
    // With equal row lengths one offset fits both tensors, and the task's whole share becomes a
    // single copy.
    if (src0->ne[0] == dst->ne[0])
    {
        const size_t begin = rowOrderOffset (src0, range.ir0);
        // The end is the last unit's start plus one unit, not the start of unit ir1. With 4 units
        // per row and the range 4 to 8, the copy runs from nb[1] to nb[1] + 3 * nb[0] + nb[0].
        const size_t end = rowOrderOffset (src0, range.ir1 - 1) + src0->nb[0];
        std::memcpy (to + begin, from + begin, end - begin);
        return;
    }
    // With different row lengths the same unit can lie in different rows on each side, so both
    // offsets are worked out for every unit.
    const size_t unitSize = src0->nb[0];
    for (int k = range.ir0; k < range.ir1; ++k)
        std::memcpy (to + rowOrderOffset (dst, k), from + rowOrderOffset (src0, k), unitSize);
}

// Paths a-d of the copy for an F32 or F16 source.
template <typename Src>
void dupFrom (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Only the element counts must agree, so a copy may reshape, for instance 4 x 6 into 8 x 3.
    GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const ggml_type srcType = src0->type;
    const ggml_type dstType = dst->type;
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const size_t nb00 = src0->nb[0], nb01 = src0->nb[1], nb02 = src0->nb[2], nb03 = src0->nb[3];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    const int ith = params->ith;
    // Rows are divided within dimension 1 only. Every task walks all the (i02, i03) slices and
    // handles rows ir0 to ir1 - 1 in each, so a source with a single row per slice leaves nothing
    // to share.
    const auto range = ggml_split_rows (int (ne01), ith, params->nth);
    const int ir0 = range.ir0;
    const int ir1 = range.ir1;
    const bool toFloatOrHalf = dstType == GGML_TYPE_F32 || dstType == GGML_TYPE_F16;

    // a: whole rows to the row with the same indices.
    if (dstType == srcType && nb00 == sizeof (Src) && nb0 == sizeof (Src) && ne00 == ne0)
    {
        // Only the elements inside a row have to be adjacent here. The outer strides are free, so
        // views with gaps between their rows can also be copied a row at a time.
        for (int64_t i03 = 0; i03 < ne03; ++i03)
            for (int64_t i02 = 0; i02 < ne02; ++i02)
                for (int64_t i01 = ir0; i01 < ir1; ++i01)
                    std::memcpy (at (dst->data, 0, nb0, i01, nb1, i02, nb2, i03, nb3),
                                 at (src0->data, 0, nb00, i01, nb01, i02, nb02, i03, nb03),
                                 size_t (ne00) * sizeof (Src));
        return;
    }

    if (ggml_is_contiguous (dst))
    {
        const auto& dstTraits = ggml_internal_get_type_traits (dstType);
        const bool adjacent = nb00 == sizeof (Src);
        // A quantized destination is produced by from_float, which reads a packed row of floats.
        // It therefore needs both a converter and adjacent source elements, while F32 and F16
        // destinations take any source stride.
        if (adjacent)
        {
            if (! toFloatOrHalf && dstTraits.from_float == nullptr)
                GGML_ASSERT(false);
        }
        else if (! toFloatOrHalf)
        {
            GGML_ASSERT(false);
        }

        // b and c: element k of src0 goes to its row-order place in dst; quantized rows are converted whole.
        // (Same-type rows of equal length were copied whole by a.)
        float* const rowBuffer =
            static_cast<float*> (params->wdata) + size_t (ith) * size_t (ne00 + CACHE_LINE_SIZE_F32);
        for (int64_t i03 = 0; i03 < ne03; ++i03)
            for (int64_t i02 = 0; i02 < ne02; ++i02)
                for (int64_t i01 = ir0; i01 < ir1; ++i01)
                {
                    // Row-order number of the row's first element. With ne00 = 4, ne01 = 3, ne02 =
                    // 2 and i03 = 0, i02 = 1, i01 = 2 it is ((0 * 2 + 1) * 3 + 2) * 4 = 20.
                    const int64_t k0 = ((i03 * ne02 + i02) * ne01 + i01) * ne00;
                    const char* srcRow = at (src0->data, 0, nb00, i01, nb01, i02, nb02, i03, nb03);
                    if (! toFloatOrHalf)
                    {
                        // This view of the row is right only for a float source. For F16 the
                        // pointer is replaced by the widened row before anything reads it.
                        const float* floats = reinterpret_cast<const float*> (srcRow);
                        if constexpr (! std::is_same_v<Src, float>)
                        {
                            ggml_fp16_to_fp32_row (reinterpret_cast<const ggml_fp16_t*> (srcRow), rowBuffer,
                                                   int (ne00));
                            floats = rowBuffer;
                        }
                        // rowOrderOffset counts blocks here, so the element number is divided by
                        // the block size: element 64 with blocks of 32 is block 2. This relies on
                        // ne00 being a multiple of the block size, so that each source row begins
                        // a new block.
                        dstTraits.from_float (floats,
                                              static_cast<char*> (dst->data)
                                                  + rowOrderOffset (dst, k0 / ggml_blck_size (dstType)),
                                              int (ne00));
                        continue;
                    }
                    // The destination place is computed for each element, because a source row may
                    // end in the middle of a destination row.
                    for (int64_t i00 = 0; i00 < ne00; ++i00)
                        storeConverted (reinterpret_cast<const Src*> (srcRow + i00 * int64_t (nb00)), dstType,
                                        static_cast<char*> (dst->data) + rowOrderOffset (dst, k0 + i00));
                }
        return;
    }

    // d: element by element, the destination indices advancing in row order.
    if (! toFloatOrHalf)
        GGML_ASSERT(false);
    // Destination position, kept apart from the source indices because the two shapes may differ.
    int64_t i10 = 0, i11 = 0, i12 = 0, i13 = 0;
    // Moves the position on by count elements, carrying into the higher dimensions. With ne0 = 8
    // and ne1 above 2, a step of 20 from the origin leaves i10 = 4 and i11 = 2.
    auto advance = [&] (int64_t count)
    {
        i10 += count;
        while (i10 >= ne0)
        {
            i10 -= ne0;
            if (++i11 == ne1)
            {
                i11 = 0;
                if (++i12 == ne2)
                {
                    i12 = 0;
                    if (++i13 == ne3)
                        i13 = 0;
                }
            }
        }
    };
    for (int64_t i03 = 0; i03 < ne03; ++i03)
        for (int64_t i02 = 0; i02 < ne02; ++i02)
        {
            // The position must also pass the rows that other tasks write, otherwise this task
            // would store its elements in their places. With ne00 = 10, ne01 = 5 and rows 2 to 3
            // the slice counts 20 skipped, 20 written and 10 skipped, 50 in all.
            advance (ne00 * ir0);
            for (int64_t i01 = ir0; i01 < ir1; ++i01)
                for (int64_t i00 = 0; i00 < ne00; ++i00)
                {
                    storeConverted (
                        reinterpret_cast<const Src*> (at (src0->data, i00, nb00, i01, nb01, i02, nb02, i03, nb03)),
                        dstType, at (dst->data, i10, nb0, i11, nb1, i12, nb2, i13, nb3));
                    advance (1);
                }
            // Passes the rows after this task's share, so the next slice starts at the same
            // position in every task.
            advance (ne00 * (ne01 - ir1));
        }
}
} // namespace

// The contiguous same-type case comes first because it is the only one that accepts a quantized
// source. With another layout or another destination type the source has to be F32 or F16.
void ggml_compute_forward_dup (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type == dst->type && ggml_is_contiguous (dst) && ggml_is_contiguous (src0))
    {
        dupSameCont (params, src0, dst);
        return;
    }
    switch (src0->type)
    {
        case GGML_TYPE_F32: dupFrom<float> (params, src0, dst); break;
        case GGML_TYPE_F16: dupFrom<ggml_fp16_t> (params, src0, dst); break;
        default: GGML_ASSERT(false);
    }
}

// ---- Addition ----

namespace
{
// Adds src1 to src0, repeating src1 in any dimension where it is smaller. Whole rows are used when
// the layout allows it, single elements otherwise.
void addF32 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_can_repeat(src1, src0) && ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const size_t nb00 = src0->nb[0], nb01 = src0->nb[1], nb02 = src0->nb[2], nb03 = src0->nb[3];
    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const size_t nb10 = src1->nb[0], nb11 = src1->nb[1], nb12 = src1->nb[2], nb13 = src1->nb[3];
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    const int nr = int (ne01 * ne02 * ne03);

    const bool rowsAdjacent = nb00 == sizeof (float) && nb0 == sizeof (float);
    // The row path needs packed rows in src0 and dst, with src1 giving either a full row at any
    // stride or one value per row. A src1 of length 2 against rows of 6, for example, falls
    // through to the element path.
    if ((rowsAdjacent && ne10 == ne00) || (ne10 == 1 && rowsAdjacent && nb10 == sizeof (float)))
    {
        const auto range = ggml_split_rows (nr, params->ith, params->nth);
        for (int r = range.ir0; r < range.ir1; ++r)
        {
            // Splits the flat row number into indices. With ne01 = 3 and ne02 = 2, row 10 gives
            // i03 = 1, i02 = 1 and i01 = 1.
            const int64_t i03 = r / (ne02 * ne01);
            const int64_t i02 = (r - i03 * ne02 * ne01) / ne01;
            const int64_t i01 = r - i03 * ne02 * ne01 - i02 * ne01;
            auto* dstRow = reinterpret_cast<float*> (at (dst->data, 0, nb0, i01, nb1, i02, nb2, i03, nb3));
            const auto* srcRow =
                reinterpret_cast<const float*> (at (src0->data, 0, nb00, i01, nb01, i02, nb02, i03, nb03));
            // The remainders do the tiling: an extent of 1 in src1 gives index 0 for every row, so
            // the same data is reused.
            const char* tiled = at (src1->data, 0, nb10, i01 % ne11, nb11, i02 % ne12, nb12, i03 % ne13, nb13);
            if (ne10 == ne00 && nb10 == sizeof (float))
            {
                ggml_vadd (srcRow, 1, reinterpret_cast<const float*> (tiled), 1, dstRow, 1, size_t (ne00));
            }
            else if (ne10 == ne00)
            {
                // src1 has a full row but with gaps between its elements, so it is stepped through
                // in bytes.
                for (int64_t i = 0; i < ne00; ++i)
                    dstRow[i] = srcRow[i] + *reinterpret_cast<const float*> (tiled + i * int64_t (nb10));
            }
            else
            {
                // One value serves the whole row, so it is read once.
                const float value = *reinterpret_cast<const float*> (tiled);
                for (int64_t i = 0; i < ne00; ++i)
                    dstRow[i] = srcRow[i] + value;
            }
        }
        return;
    }

    // Here the share is counted in elements, so two tasks may work in the same row, though on
    // different elements.
    const int ne = int (ne00 * nr);
    const auto range = ggml_split_rows (ne, params->ith, params->nth);
    for (int k = range.ir0; k < range.ir1; ++k)
    {
        // With ne00 = 4, ne01 = 3 and ne02 = 2, element 17 gives i03 = 0, i02 = 1, i01 = 1 and i00
        // = 1, since 12 + 4 + 1 = 17.
        const int64_t i03 = k / (ne00 * ne01 * ne02);
        const int64_t i02 = (k - i03 * ne00 * ne01 * ne02) / (ne00 * ne01);
        const int64_t i01 = (k - i03 * ne00 * ne01 * ne02 - i02 * ne00 * ne01) / ne00;
        const int64_t i00 = k % ne00;
        const float a = *reinterpret_cast<const float*> (at (src0->data, i00, nb00, i01, nb01, i02, nb02, i03, nb03));
        const float b = *reinterpret_cast<const float*> (
            at (src1->data, i00 % ne10, nb10, i01 % ne11, nb11, i02 % ne12, nb12, i03 % ne13, nb13));
        *reinterpret_cast<float*> (at (dst->data, i00, nb0, i01, nb1, i02, nb2, i03, nb3)) = a + b;
    }
}

// Adds an F16 or F32 operand to an F16 tensor. Unlike addF32 it does no tiling: the shapes must
// match, so one set of row indices fits all three tensors.
void addF16 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));

    // Fixes how src1 is read for the whole call. Either type must be packed, as the loop below
    // indexes it like an array.
    const bool halfOperand = src1->type == GGML_TYPE_F16 && nb10 == sizeof (ggml_fp16_t);
    if (! halfOperand && ! (src1->type == GGML_TYPE_F32 && nb10 == sizeof (float)))
        GGML_ASSERT(false);

    const int64_t ne00 = src0->ne[0];
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        auto* dstRow = reinterpret_cast<ggml_fp16_t*> (ggml_row_at (dst, row));
        const auto* srcRow = reinterpret_cast<const ggml_fp16_t*> (ggml_row_at (src0, row));
        const char* other = ggml_row_at (src1, row);
        for (int64_t i = 0; i < ne00; ++i)
        {
            const float b = halfOperand ? GGML_FP16_TO_FP32 (reinterpret_cast<const ggml_fp16_t*> (other)[i])
                                        : reinterpret_cast<const float*> (other)[i];
            // The sum is formed in float and rounded to half precision once, when stored.
            dstRow[i] = ggml_compute_fp32_to_fp16 (GGML_FP16_TO_FP32 (srcRow[i]) + b);
        }
    }
}

// Adds a float tensor to a quantized one by decoding each row to floats, adding, and encoding the
// result again. The blocks are never added directly.
void addQuantized (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                   ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    const ggml_type type = src0->type;
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    // Source blocks must be packed, because to_float is handed a whole row at once. The ordered
    // dst strides below keep out a permuted destination.
    GGML_ASSERT(nb00 == ggml_type_size(type));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    GGML_ASSERT(ggml_is_quantized(src0->type));
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const auto toFloat = ggml_internal_get_type_traits (type).to_float;
    // The encoder follows dst's type, which may differ from src0's type.
    const auto fromFloat = ggml_internal_get_type_traits (dst->type).from_float;
    GGML_ASSERT(toFloat != NULL && fromFloat != NULL);
    const int64_t ne00 = src0->ne[0];
    // Each task has its own row, so wdata must hold nth * (ne00 + CACHE_LINE_SIZE_F32) floats. The
    // extra floats keep neighbouring tasks from writing to the same cache line.
    float* const row = static_cast<float*> (params->wdata) + size_t (params->ith) * size_t (ne00 + CACHE_LINE_SIZE_F32);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index indices = ggml_row_indices (src0, r);
        toFloat (ggml_row_at (src0, indices), row, int (ne00));
        // The scratch row is both an input and the result, so no second buffer is needed.
        ggml_vadd (row, 1, reinterpret_cast<const float*> (ggml_row_at (src1, indices)), 1, row, 1, size_t (ne00));
        fromFloat (row, ggml_row_at (dst, indices), int (ne00));
    }
}
} // namespace

// Only src0's type selects the kernel, and with it the rules for src1: an F32 src0 allows tiling,
// while F16 and quantized ones require equal shapes.
void ggml_compute_forward_add (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    switch (src0->type)
    {
        case GGML_TYPE_F32: addF32 (params, src0, src1, dst); break;
        case GGML_TYPE_F16: addF16 (params, src0, src1, dst); break;
        case GGML_TYPE_Q4_0:
        case GGML_TYPE_Q4_1:
        case GGML_TYPE_Q5_0:
        case GGML_TYPE_Q5_1:
        case GGML_TYPE_Q8_0:
        case GGML_TYPE_Q8_1: addQuantized (params, src0, src1, dst); break;
        default: GGML_ASSERT(false);
    }
}
