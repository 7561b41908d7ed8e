// Element-wise and broadcast kernels: scalar addition, windowed accumulation, subtraction,
// multiplication, division, square, root, logarithm, tiling and its reverse, joining along dimension 2
// and the gradient of x * sigmoid (x).

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"

#include <cmath>

namespace
{
// Element-wise kernels that mostly work row by row: a row number becomes indices, the indices
// become row pointers, and a vector routine or a plain loop handles the row. The public functions
// check src0's type and pass on to a helper or do the work themselves. Scalar addition,
// accumulation and the sigmoid gradient split rows into ranges; multiplication and joining deal
// them out in turn. Subtraction, division, square, root, logarithm and both repeat kernels cover
// the whole tensor in one call, so they are meant for a single task. Nothing is computed outside
// the compute phase, though some checks run before that test.
char* byteAt (const ggml_tensor* t, size_t offset)
{
    return static_cast<char*> (t->data) + offset;
}

// ---- ADD1 ----

void add1F32 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    // src1 holds exactly one value, which is added to every element of src0.
    GGML_ASSERT(ggml_is_scalar(src1));
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));

    const auto* s = static_cast<const float*> (src1->data);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        // A step of 0 for the second operand makes the routine read the same scalar for each
        // element.
        ggml_vadd (ggml_f32_row (src0, row), 1, s, 0, ggml_f32_row (dst, row), 1, size_t (src0->ne[0]));
    }
}

// Adds a scalar of either float type to an F16 tensor. The result stays F16.
void add1F16 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src1->type != GGML_TYPE_F32 && src1->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_scalar(src1));
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0];
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));

    // The scalar is widened once, before the loop, so both scalar types share the same row code.
    const float s = src1->type == GGML_TYPE_F32 ? *static_cast<const float*> (src1->data)
                                                : GGML_FP16_TO_FP32 (*static_cast<const ggml_fp16_t*> (src1->data));
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        const auto* from = reinterpret_cast<const ggml_fp16_t*> (ggml_row_at (src0, row));
        auto* to = reinterpret_cast<ggml_fp16_t*> (ggml_row_at (dst, row));
        // Each element is widened, shifted in float and rounded back to half precision on storing.
        for (int64_t i = 0; i < src0->ne[0]; ++i)
            to[i] = GGML_FP32_TO_FP16 (GGML_FP16_TO_FP32 (from[i]) + s);
    }
}

// Shifts a quantized tensor by a scalar, decoding each row into scratch floats and encoding it
// again. Every element takes part in the new encoding, so even adding 0 goes through both
// conversions.
void add1Quantized (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                    ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_scalar(src1));
    if (! ggml_is_compute_phase (params))
        return;
    const ggml_type type = src0->type;
    const size_t nb00 = src0->nb[0];
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    GGML_ASSERT(nb00 == ggml_type_size(type));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    GGML_ASSERT(ggml_is_quantized(src0->type));
    // Source and destination share one type, which is why a single traits entry supplies both the
    // decoder and the encoder below.
    GGML_ASSERT(dst->type == src0->type);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);

    const auto& traits = ggml_internal_get_type_traits (type);
    const float s = *static_cast<const float*> (src1->data);
    const int64_t ne00 = src0->ne[0];
    // Scratch row of this task. Task 2 starts 2 * (ne00 + CACHE_LINE_SIZE_F32) floats into wdata,
    // so wdata has to be large enough for all the tasks.
    float* const row = static_cast<float*> (params->wdata) + size_t (params->ith) * size_t (ne00 + CACHE_LINE_SIZE_F32);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index indices = ggml_row_indices (src0, r);
        traits.to_float (ggml_row_at (src0, indices), row, int (ne00));
        // Adds in place on the scratch row, again with step 0 for the scalar.
        ggml_vadd (row, 1, &s, 0, row, 1, size_t (ne00));
        traits.from_float (row, ggml_row_at (dst, indices), int (ne00));
    }
}

// ---- ACC ----

void accF32 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));

    // The window that src1 covers in dst is described by op_params: strides for dimensions 1 to 3,
    // a start offset in bytes, and two flags. These strides are used instead of dst's own, so the
    // window may have a different shape from dst.
    const size_t nb1 = size_t (dst->op_params[0]);
    const size_t nb2 = size_t (dst->op_params[1]);
    const size_t nb3 = size_t (dst->op_params[2]);
    const size_t offset = size_t (dst->op_params[3]);
    const bool inplace = dst->op_params[4] != 0;
    const bool zeroOut = dst->op_params[5] != 0;

    // The copy of src0 is requested only when dst neither shares its data nor is to be filled with
    // zeros. The call stands before the phase test so that it is reached in every phase.
    if (ggml_init_copy (params, src0, dst, ! inplace && ! zeroOut) || ! ggml_is_compute_phase (params))
        return;

    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const size_t nb10 = src1->nb[0];
    const size_t nb0 = ggml_element_size (src0);
    // The window has src0's strides (the constructor requires them), so one end position serves both bounds.
    const size_t nb00 = nb0, nb01 = nb1, nb02 = nb2, nb03 = nb3;
    // Start of the window's last element, which must lie inside the tensor. With offset 8, a 3 x 2
    // window and nb1 = 16 it is 8 + 2 * 4 + 1 * 16 = 32. An empty dimension counts as 0, which
    // avoids a negative term.
    GGML_ASSERT(offset + (ne10 == 0 ? 0 : ne10-1)*nb0 + (ne11 == 0 ? 0 : ne11-1)*nb1 + (ne12 == 0 ? 0 : ne12-1)*nb2 + (ne13 == 0 ? 0 : ne13-1)*nb3 < ggml_nbytes(dst));
    GGML_ASSERT(offset + (ne10 == 0 ? 0 : ne10-1)*nb00 + (ne11 == 0 ? 0 : ne11-1)*nb01 + (ne12 == 0 ? 0 : ne12-1)*nb02 + (ne13 == 0 ? 0 : ne13-1)*nb03 < ggml_nbytes(src0));
    GGML_ASSERT(nb10 == sizeof(float));

    const int64_t ne0 = dst->ne[0];
    // The byte offset expressed in elements: offset 8 in an F32 tensor gives z = 2.
    const int64_t z = int64_t (offset / ggml_type_size (dst->type));
    // Placed between zeros, the window must stay inside its own row.
    if (zeroOut)
        GGML_ASSERT(z + ne10 <= ne0);

    // Tasks share the rows of src1, not those of dst, since the loop visits only rows covered by
    // the window.
    const auto range = ggml_split_rows (int (ne11 * ne12 * ne13), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src1, r);
        const auto* values = ggml_f32_row (src1, row);
        // The offset is left out on purpose, because the two branches apply it differently: the
        // zeroing one as z elements from the row's start, the adding one in bytes.
        const size_t rowStart = size_t (row.i3) * nb3 + size_t (row.i2) * nb2 + size_t (row.i1) * nb1;
        if (zeroOut)
        {
            // Writes the full row as zeros, values, zeros. With ne0 = 6, z = 2 and ne10 = 3,
            // elements 0 and 1 become zero, 2 to 4 take the values and 5 becomes zero. The old
            // contents of the row are not read.
            auto* to = reinterpret_cast<float*> (byteAt (dst, rowStart));
            for (int64_t i = 0; i < z; ++i)
                to[i] = 0.0f;
            std::memcpy (to + z, values, size_t (ne10) * sizeof (float));
            for (int64_t i = z + ne10; i < ne0; ++i)
                to[i] = 0.0f;
        }
        else
        {
            // Adds only over the window's length. The rest of the row keeps what the copy, or the
            // shared data, already put there.
            ggml_vadd (reinterpret_cast<const float*> (byteAt (src0, offset + rowStart)), 1, values, 1,
                       reinterpret_cast<float*> (byteAt (dst, offset + rowStart)), 1, size_t (ne10));
        }
    }
}

// ---- SUB and DIV ----

// dst = src0 (op) src1 row by row on one task; `vectorRow` takes src1's row first.
template <typename VectorRow, typename Element>
void binaryUntiled (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                    ggml_tensor* dst, VectorRow vectorRow, Element element)
{
    // There is no split by params->ith, so every call that reaches this point processes all rows.
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));

    // The same indices address all three tensors without any remainder, so src1 must have as many
    // rows and elements as src0.
    const int64_t ne0 = dst->ne[0];
    const int64_t nr = ggml_nrows (src0);
    for (int64_t r = 0; r < nr; ++r)
    {
        const ggml_row_index row = ggml_row_indices (dst, r);
        float* to = ggml_f32_row (dst, row);
        const float* a = ggml_f32_row (src0, row);
        const char* b = ggml_row_at (src1, row);
        if (nb10 == sizeof (float))
        {
            // The vector routines take the right-hand operand first: ggml_vsub given (b, a) yields
            // a - b. Swapping these arguments would reverse the sign of a difference or invert a
            // quotient.
            vectorRow (reinterpret_cast<const float*> (b), 1, a, 1, to, 1, size_t (ne0));
            continue;
        }
        // When src1's elements are spread out, the element function is used instead. It takes its
        // operands in natural order, a before b.
        for (int64_t i = 0; i < ne0; ++i)
            to[i] = element (a[i], *reinterpret_cast<const float*> (b + i * int64_t (nb10)));
    }
}

// ---- Element functions of one source ----

// dst = f (src0) element by element on one task, rows through the (i1, i2, i3) of src0's extents.
template <typename Function>
void mapRows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, Function f)
{
    // Both rows are indexed as plain float arrays, so callers must supply tensors whose elements
    // are adjacent. As in binaryUntiled, one call covers every row.
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t nr = ggml_nrows (src0);
    for (int64_t r = 0; r < nr; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        const float* x = ggml_f32_row (src0, row);
        float* y = ggml_f32_row (dst, row);
        for (int64_t i = 0; i < src0->ne[0]; ++i)
            y[i] = f (x[i]);
    }
}

// ---- REPEAT ----

template <typename Element>
void repeatRows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    // Each extent of dst must be a whole multiple of src0's, so the tile counts below divide
    // without remainder.
    GGML_ASSERT(ggml_can_repeat(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0];
    // Only the element's size matters here, because values are moved as bytes and never
    // interpreted. Both strides must equal that size, or copying a tile in one piece would also
    // take the gaps.
    if constexpr (sizeof (Element) == sizeof (float))
    {
        GGML_ASSERT(nb0 == sizeof(float));
        GGML_ASSERT(nb00 == sizeof(float));
    }
    else
    {
        GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    }

    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    // Number of tiles in each dimension. A 3 x 2 source and a 6 x 4 destination give nr0 = 2 and
    // nr1 = 2.
    const int64_t nr0 = dst->ne[0] / ne00, nr1 = dst->ne[1] / ne01, nr2 = dst->ne[2] / ne02, nr3 = dst->ne[3] / ne03;
    const size_t tileBytes = size_t (ne00) * sizeof (Element);
    // Each dimension has two loops, the tile outside and the position within the tile inside, so
    // dst is filled in row order. With ne01 = 2, tile 1 and position 1 write row 1 * 2 + 1 = 3
    // from source row 1.
    for (int64_t i3 = 0; i3 < nr3; ++i3)
        for (int64_t k3 = 0; k3 < ne03; ++k3)
            for (int64_t i2 = 0; i2 < nr2; ++i2)
                for (int64_t k2 = 0; k2 < ne02; ++k2)
                    for (int64_t i1 = 0; i1 < nr1; ++i1)
                        for (int64_t k1 = 0; k1 < ne01; ++k1)
                        {
                            // The row's nr0 tiles: the first from src0, then the written part doubled, so a
                            // short source row (a scalar) costs a few large copies instead of one per value.
                            char* to = ggml_row_at (dst, { i1 * ne01 + k1, i2 * ne02 + k2, i3 * ne03 + k3 });
                            // A destination row of length 0 has no room even for the first tile.
                            if (nr0 == 0)
                                continue;
                            std::memcpy (to, ggml_row_at (src0, { k1, k2, k3 }), tileBytes);
                            for (int64_t done = 1; done < nr0;)
                            {
                                // Copies as much as is already written, but no more than is still
                                // needed. For nr0 = 5 the steps are 1, 2 and 1 tiles, taking done
                                // from 1 to 2, 4 and 5. As now never exceeds done, source and
                                // target do not overlap, which memcpy requires.
                                const int64_t now = done < nr0 - done ? done : nr0 - done;
                                std::memcpy (to + size_t (done) * tileBytes, to, size_t (now) * tileBytes);
                                done += now;
                            }
                        }
}

void repeatBackF32 (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    // The arguments are reversed compared with repeatRows: here dst is the small tile and src0 the
    // large tensor. All tiles of src0 are summed into dst, which is how a gradient flows back
    // through a repeat.
    GGML_ASSERT(ggml_can_repeat(dst, src0));
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));

    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const int64_t nr0 = src0->ne[0] / ne0, nr1 = src0->ne[1] / ne1, nr2 = src0->ne[2] / ne2, nr3 = src0->ne[3] / ne3;
    // dst must be cleared first, since the loops below only add to it and would otherwise include
    // old contents.
    for (int64_t r = 0; r < ggml_nrows (dst); ++r)
    {
        float* row = ggml_f32_row (dst, ggml_row_indices (dst, r));
        for (int64_t i = 0; i < ne0; ++i)
            row[i] = 0.0f;
    }
    for (int64_t i3 = 0; i3 < nr3; ++i3)
        for (int64_t k3 = 0; k3 < ne3; ++k3)
            for (int64_t i2 = 0; i2 < nr2; ++i2)
                for (int64_t k2 = 0; k2 < ne2; ++k2)
                    for (int64_t i1 = 0; i1 < nr1; ++i1)
                        for (int64_t k1 = 0; k1 < ne1; ++k1)
                            for (int64_t i0 = 0; i0 < nr0; ++i0)
                            {
                                // Start of tile i0 within the source row. With ne0 = 3, tile 1
                                // begins at element 3.
                                const auto* from = reinterpret_cast<const float*> (
                                    ggml_row_at (src0, { i1 * ne1 + k1, i2 * ne2 + k2, i3 * ne3 + k3 })
                                    + i0 * ne0 * int64_t (nb00));
                                float* to = ggml_f32_row (dst, { k1, k2, k3 });
                                // Accumulates into the same dst row once for every tile, nr0 * nr1
                                // * nr2 * nr3 times in all. Tasks running this together would
                                // therefore collide, hence the single task.
                                ggml_vadd (to, 1, from, 1, to, 1, size_t (ne0));
                            }
}

// Reads one float by its four indices, using the tensor's own byte strides.
float f32At (const ggml_tensor* t, int64_t i0, int64_t i1, int64_t i2, int64_t i3)
{
    return *reinterpret_cast<const float*> (ggml_row_at (t, { i1, i2, i3 }) + i0 * int64_t (t->nb[0]));
}
} // namespace

// The quantized types share one path that goes through floats. The types of src1 and dst are
// checked inside the F16 and quantized helpers.
void ggml_compute_forward_add1 (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                ggml_tensor* dst)
{
    switch (src0->type)
    {
        case GGML_TYPE_F32: add1F32 (params, src0, src1, dst); break;
        case GGML_TYPE_F16: add1F16 (params, src0, src1, dst); break;
        case GGML_TYPE_Q4_0:
        case GGML_TYPE_Q4_1:
        case GGML_TYPE_Q5_0:
        case GGML_TYPE_Q5_1:
        case GGML_TYPE_Q8_0: add1Quantized (params, src0, src1, dst); break;
        // Q8_1 has no conversion to floats, so its rows cannot be shifted.
        default: GGML_ASSERT(false);
    }
}

void ggml_compute_forward_acc (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    accF32 (params, src0, src1, dst);
}

void ggml_compute_forward_sub (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // The vector routine and the lambda must compute the same thing, as src1's stride alone
    // decides which of them runs.
    binaryUntiled (params, src0, src1, dst, ggml_vsub, [] (float a, float b) { return a - b; });
}

void ggml_compute_forward_div (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // There is no test for a zero divisor; the lambda follows ordinary float division, giving an
    // infinity or NaN.
    binaryUntiled (params, src0, src1, dst, ggml_vdiv, [] (float a, float b) { return a / b; });
}

void ggml_compute_forward_mul (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    GGML_ASSERT(src1->type == GGML_TYPE_F32 && "only f32 src1 supported for now");
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // src1 may repeat in dimensions 1 to 3, but its rows must be as long as src0's. Tiling inside
    // a row is not supported.
    GGML_ASSERT(ggml_can_repeat_rows(src1, src0) && ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));

    const int64_t ne00 = src0->ne[0];
    const int64_t nr = ggml_nrows (src0);
    // Rows are dealt out in turn instead of in ranges: with 4 tasks, task 1 takes rows 1, 5, 9 and
    // so on. No two tasks write the same row.
    for (int64_t r = params->ith; r < nr; r += params->nth)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        // The remainders repeat src1's rows. If src1 has one row, the index is always 0 and that
        // row multiplies every row of src0.
        const char* b = ggml_row_at (src1, { row.i1 % src1->ne[1], row.i2 % src1->ne[2], row.i3 % src1->ne[3] });
        const float* a = ggml_f32_row (src0, row);
        float* to = ggml_f32_row (dst, row);
        if (nb10 == sizeof (float))
        {
            // src1's row length equals ne00, as the repeat check above ensures, so the full row is
            // written.
            ggml_vmul (a, 1, reinterpret_cast<const float*> (b), 1, to, 1, size_t (src1->ne[0]));
            continue;
        }
        for (int64_t i = 0; i < ne00; ++i)
            to[i] = a[i] * *reinterpret_cast<const float*> (b + i * int64_t (nb10));
    }
}

void ggml_compute_forward_sqr (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    mapRows (params, src0, dst, [] (float x) { return x * x; });
}

void ggml_compute_forward_sqrt (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // Negative elements give NaN, as sqrtf defines.
    mapRows (params, src0, dst, [] (float x) { return sqrtf (x); });
}

void ggml_compute_forward_log (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // mapRows does not divide its work, so a second task would write the same elements again.
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(dst->nb[0] == sizeof(float));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    // Zero gives minus infinity and negative elements give NaN; neither is filtered out.
    mapRows (params, src0, dst, [] (float x) { return logf (x); });
}

void ggml_compute_forward_repeat (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Types are told apart only to choose the element size, and no value is converted.
    switch (src0->type)
    {
        case GGML_TYPE_F32: repeatRows<float> (params, src0, dst); break;
        case GGML_TYPE_F16: repeatRows<ggml_fp16_t> (params, src0, dst); break;
        default: GGML_ASSERT(false);
    }
}

void ggml_compute_forward_repeat_back (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    repeatBackF32 (params, src0, dst);
}

void ggml_compute_forward_concat (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (! ggml_is_compute_phase (params))
        return;
    const size_t nb0 = dst->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));

    // Slices of dst below this index along dimension 2 come from src0, the rest from src1.
    const int64_t ne02 = src0->ne[2];
    for (int64_t i3 = 0; i3 < dst->ne[3]; ++i3)
        for (int64_t i2 = params->ith; i2 < dst->ne[2]; i2 += params->nth)
            for (int64_t i1 = 0; i1 < dst->ne[1]; ++i1)
            {
                float* to = ggml_f32_row (dst, { i1, i2, i3 });
                // src1's slices are numbered from 0 again: with ne02 = 2, slice 3 of dst is slice
                // 1 of src1. The remaining indices are used unchanged, so both sources need dst's
                // extents in the other dimensions.
                for (int64_t i0 = 0; i0 < dst->ne[0]; ++i0)
                    to[i0] = i2 < ne02 ? f32At (src0, i0, i1, i2, i3) : f32At (src1, i0, i1, i2 - ne02, i3);
            }
}

void ggml_compute_forward_silu_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* grad, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // Rows must be packed, but the distance between rows is free, so a view that cuts each row
    // short is accepted. The loop indexes rows as arrays and relies on this.
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(grad));
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(src0));
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_are_same_shape(src0, grad));
    if (! ggml_is_compute_phase (params))
        return;

    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        const float* x = ggml_f32_row (src0, row);
        const float* dy = ggml_f32_row (grad, row);
        float* dx = ggml_f32_row (dst, row);
        for (int64_t i = 0; i < src0->ne[0]; ++i)
        {
            // x is rounded to half precision and back first, so the gradient belongs to the
            // rounded input and not to the exact float.
            const float xh = GGML_FP16_TO_FP32 (GGML_FP32_TO_FP16 (x[i]));
            const float s = 1.0f / (expf (-xh) + 1.0f);
            // With s as the sigmoid of x, the derivative of x * s is s * (1 + x * (1 - s)),
            // multiplied here by the incoming gradient. At x = 0, s is 0.5 and the result is half
            // of dy.
            dx[i] = ((1.0f - s) * xh + 1.0f) * (s * dy[i]);
        }
    }
}
