// Element functions of one tensor, the relative-position table and sum, user-function maps, the
// cross-entropy loss with its gradient, and the diagonal mask the two mask operations share.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"

#include <bit>
#include <cmath>

namespace
{
// Calls f (x row, y row) for each row of src0 in [r0, r1), rows of dst with the same indices.
template <typename Row>
void forRows (const ggml_tensor* src0, const ggml_tensor* dst, int64_t r0, int64_t r1, Row f)
{
    for (int64_t r = r0; r < r1; ++r)
    {
        // The index comes from src0's shape and is also handed to f, so that a caller such as
        // map_binary can find the matching row of a further operand.
        const ggml_row_index row = ggml_row_indices (src0, r);
        f (ggml_f32_row (src0, row), ggml_f32_row (dst, row), row);
    }
}

// Applies f to each element. x[i] is read before y[i] is written, so dst may share src0's data.
template <typename Element>
void elementwiseOnOneTask (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, Element f)
{
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne00 = src0->ne[0];
    forRows (src0, dst, 0, ggml_nrows (src0),
             [&] (const float* x, float* y, ggml_row_index)
             {
                 for (int64_t i = 0; i < ne00; ++i)
                     y[i] = f (x[i]);
             });
}

// Works on whole rows because ggml_vtanhf takes a row and a pointer to its length, hence the int
// copy of ne[0].
void tanhRows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (! ggml_is_compute_phase (params))
        return;
    const int n = int (src0->ne[0]);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    forRows (src0, dst, range.ir0, range.ir1,
             [&] (const float* x, float* y, ggml_row_index) { ggml_vtanhf (y, x, &n); });
}

// Looks each element up instead of computing the function. The element is rounded to half
// precision and its 16 bits become the index, so the table needs an entry for every 16-bit
// pattern. Inputs that round to the same half float give the same result: 1.0001 reads the entry
// of 1.0.
void tableRows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, const ggml_fp16_t* table)
{
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(src0));
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne00 = src0->ne[0];
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    forRows (src0, dst, range.ir0, range.ir1,
             [&] (const float* x, float* y, ggml_row_index)
             {
                 for (int64_t i = 0; i < ne00; ++i)
                     y[i] = GGML_FP16_TO_FP32 (table[GGML_FP32_TO_FP16 (x[i])]);
             });
}

// Reads back a function pointer stored as raw bytes in the node's parameters. Function must be the
// very type that was stored, since nothing here can check it.
template <typename Function>
Function functionParam (const ggml_tensor* dst)
{
    Function f;
    std::memcpy (&f, dst->op_params, sizeof (f));
    return f;
}

// Row maximum, then exp (x - max) of every element (0 for minus infinity) into `out` with the sum
// held in double precision, scaled so that the row sums to 1 - 1e-9.
void softmaxForLoss (const float* s0, float* out, int64_t nc)
{
    float max = -INFINITY;
    ggml_maxv (s0, 1, &max, size_t (nc));
    double sum = 0.0;
    for (int64_t i = 0; i < nc; ++i)
    {
        if (s0[i] == -INFINITY)
            out[i] = 0.0f;
        else
        {
            // Calls expf at full single precision, unlike ggml_compute_forward_soft_max, which
            // reads a half-precision table. Since max is subtracted first, no result exceeds 1.
            out[i] = expf (s0[i] - max);
            sum += double (out[i]);
        }
    }
    // For the row {0, 0} both exponentials are 1 and the sum is 2, so each element ends at about
    // 0.5.
    const float scale = float ((1.0 - 1e-9) / sum);
    ggml_vsmul (out, 1, &scale, out, 1, size_t (nc));
}
} // namespace

ggml_unary_op ggml_get_unary_op (const ggml_tensor* tensor)
{
    // The first parameter holds an operation code only for unary nodes; for other nodes the same
    // slot has another meaning, such as a stride in ggml_compute_forward_set.
    GGML_ASSERT(tensor->op == GGML_OP_UNARY);
    return ggml_unary_op (tensor->op_params[0]);
}

void ggml_compute_forward_unary (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // The operation is stored on the result node, so it is read from dst and not from src0.
    const ggml_unary_op op = ggml_get_unary_op (dst);
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    switch (op)
    {
        case GGML_UNARY_OP_ABS:
            // Clears the sign bit and leaves the rest: -2.5 is 0xC0200000 and becomes 0x40200000,
            // which is 2.5. Negative zero becomes positive zero.
            elementwiseOnOneTask (params, src0, dst,
                                  [] (float x)
                                  { return std::bit_cast<float> (std::bit_cast<uint32_t> (x) & 0x7fffffffu); });
            break;
        case GGML_UNARY_OP_SGN:
            // Both zeros give 0, and so does NaN, because it fails both comparisons.
            elementwiseOnOneTask (params, src0, dst,
                                  [] (float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); });
            break;
        case GGML_UNARY_OP_NEG:
            // Flips only the sign bit, so 0 becomes -0, which 0 - x would not give.
            elementwiseOnOneTask (params, src0, dst,
                                  [] (float x)
                                  { return std::bit_cast<float> (std::bit_cast<uint32_t> (x) ^ 0x80000000u); });
            break;
        case GGML_UNARY_OP_STEP:
            // The comparison is strict, so an input of 0 gives 0.
            elementwiseOnOneTask (params, src0, dst, [] (float x) { return x > 0.0f ? 1.0f : 0.0f; });
            break;
        case GGML_UNARY_OP_TANH: tanhRows (params, src0, dst); break;
        case GGML_UNARY_OP_ELU:
            // Both branches meet at 0, since expf(0) - 1 is 0. An input of -1 gives about -0.632,
            // and large negative inputs approach -1.
            elementwiseOnOneTask (params, src0, dst, [] (float x) { return x > 0.0f ? x : expf (x) - 1.0f; });
            break;
        case GGML_UNARY_OP_RELU:
            elementwiseOnOneTask (params, src0, dst, [] (float x) { return x > 0.0f ? x : 0.0f; });
            break;
        // This and the next two cases share tableRows and differ only in the table passed.
        case GGML_UNARY_OP_GELU: tableRows (params, src0, dst, ggml_table_gelu_f16); break;
        case GGML_UNARY_OP_GELU_QUICK: tableRows (params, src0, dst, ggml_table_gelu_quick_f16); break;
        case GGML_UNARY_OP_SILU: tableRows (params, src0, dst, ggml_table_silu_f16); break;
        default: GGML_ASSERT(false);
    }
}

// Fills dst with rows of a relative-position table. The row chosen depends only on i2 - i1, so all
// cells on one diagonal of the (i1, i2) grid get the same row.
void ggml_compute_forward_get_rel_pos (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2];
    for (int64_t i2 = 0; i2 < ne2; ++i2)
        for (int64_t i1 = 0; i1 < ne1; ++i1)
        {
            // The term ne1 - 1 keeps the position from going negative. With ne1 = ne2 = 3, i1 = 2
            // and i2 = 0 give 0, while i1 = 0 and i2 = 2 give 4, so src0 needs ne1 + ne2 - 1 = 5
            // rows.
            const int64_t pos = (ne1 - 1 - i1) + i2;
            const char* from = static_cast<const char*> (src0->data) + pos * int64_t (src0->nb[1]);
            char* to = ggml_row_at (dst, { i1, i2, 0 });
            for (int64_t i0 = 0; i0 < ne0; ++i0)
                std::memcpy (to + i0 * int64_t (dst->nb[0]), from + i0 * int64_t (src0->nb[0]), sizeof (ggml_fp16_t));
        }
}

// Treats each dst row as a grid of ne10 by ne10 cells and adds h[a] + w[b] to cell a * ne10 + b,
// with w taken from src1 and h from src2.
void ggml_compute_forward_add_rel_pos (const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, const ggml_tensor* src2, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    const bool inplace = dst->op_params[0] != 0;
    if (ggml_init_copy (params, src0, dst, ! inplace) || ! ggml_is_compute_phase (params))
        return;

    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2];
    if (ne10 <= 0 || ne11 <= 0 || ne12 <= 0)
        return;
    // Threads divide the outermost dimension. Each i13 has its own dst rows, so the additions of
    // different threads do not meet.
    const auto range = ggml_split_rows (int (int32_t (src1->ne[3])), params->ith, params->nth);
    for (int64_t i13 = range.ir0; i13 < range.ir1; ++i13)
        for (int64_t i12 = 0; i12 < ne12; ++i12)
            for (int64_t i11 = 0; i11 < ne11; ++i11)
            {
                const float* w = ggml_f32_row (src1, { i11, i12, i13 });
                const float* h = ggml_f32_row (src2, { i11, i12, i13 });
                // Turns the three indices into one row number of dst. With ne11 = ne12 = 4, the
                // indices i11 = 1, i12 = 2, i13 = 1 give 1 + 4 * (2 + 4) = 25.
                float* row = ggml_f32_row (dst, ggml_row_indices (dst, i11 + ne11 * (i12 + ne12 * i13)));
                for (int64_t i10 = 0; i10 < ne10; ++i10)
                    for (int64_t j = 0; j < ne10; ++j)
                    {
                        // With ne10 = 3 and i10 = 1, h[1] goes to cells 3, 4 and 5, and w[1] to
                        // cells 1, 4 and 7. The loops only add, so dst must already hold src0's
                        // values.
                        row[i10 * ne10 + j] += h[i10];
                        row[j * ne10 + i10] += w[i10];
                    }
            }
}

void ggml_compute_forward_map_unary (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                     ggml_unary_op_f32_t fun)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    const int n = int (src0->ne[0]);
    // The user function handles a whole row per call and receives the length, then the
    // destination, then the source.
    forRows (src0, dst, 0, ggml_nrows (src0), [&] (const float* x, float* y, ggml_row_index) { fun (n, y, x); });
}

void ggml_compute_forward_map_binary (const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst, ggml_binary_op_f32_t fun)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // The second operand is read as floats at src0's rows.
    GGML_ASSERT(src1->type == GGML_TYPE_F32 && ggml_are_same_shape(src0, src1));
    if (! ggml_is_compute_phase (params))
        return;
    const int n = int (src0->ne[0]);
    forRows (src0, dst, 0, ggml_nrows (src0),
             [&] (const float* x, float* y, ggml_row_index row) { fun (n, y, x, ggml_f32_row (src1, row)); });
}

// Runs in three phases that share the work buffer: init clears it, compute lets each thread add up
// its rows' target * log(softmax) in its own slot, and finalize joins the slots into one loss.
// Finalize must run after all threads have finished computing.
void ggml_compute_forward_cross_entropy_loss (const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_scalar(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, src1));
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    const int nth = params->nth;
    const int64_t nc = src0->ne[0];
    const int64_t nr = ggml_nrows (src0);
    // The buffer holds one sum per thread, followed by one scratch row of nc floats per thread.
    // Two threads and nc = 3 need 2 + 2 * 3 = 8 floats.
    GGML_ASSERT(params->wsize >= sizeof(float) * (nth + nth * nc));

    float* const sums = static_cast<float*> (params->wdata);
    if (params->type == GGML_TASK_INIT)
    {
        std::memset (sums, 0, sizeof (float) * size_t (nth + nth * nc));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
    {
        float* loss = static_cast<float*> (dst->data);
        ggml_sve (sums, 1, loss, size_t (nth));
        // Turns the total into the mean over rows and makes it positive, since logarithms of
        // probabilities below 1 are negative.
        loss[0] *= -1.0f / float (nr);
        return;
    }

    const int ith = params->ith;
    // Skips the sums and the scratch rows of lower threads. With two threads and nc = 3, thread 1
    // starts at float 2 + 3 = 5.
    float* const st = sums + nth + int64_t (ith) * nc;
    const auto range = ggml_split_rows (int (nr), ith, nth);
    for (int64_t r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        const float* s1 = ggml_f32_row (src1, ggml_row_indices (src1, r));
        softmaxForLoss (ggml_f32_row (src0, row), st, nc);
        for (int64_t i = 0; i < nc; ++i)
        {
            // Keeps the logarithm finite where the probability is 0. Otherwise log(0) would be
            // minus infinity, and multiplying that by a target of 0 would give NaN.
            st[i] += 1e-9f;
            st[i] = logf (st[i]);
            st[i] *= s1[i];
        }
        float rowTotal = 0.0f;
        ggml_sve (st, 1, &rowTotal, size_t (nc));
        // Only this thread writes this slot, so no lock is needed.
        sums[ith] += rowTotal;
    }
}

// The gradient with respect to the scores is (softmax - target), scaled by the incoming gradient
// and divided by the number of rows. Probabilities {0.7, 0.3} with target {1, 0} give {-0.3, 0.3}
// before scaling.
void ggml_compute_forward_cross_entropy_loss_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                                   const ggml_tensor* src1, const ggml_tensor* opt0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_contiguous(opt0));
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    if (! ggml_is_compute_phase (params))
        return;

    const int64_t nc = src0->ne[0];
    const int64_t nr = ggml_nrows (src0);
    const float d = *static_cast<const float*> (opt0->data);
    // Dividing by nr matches the mean taken by the loss in its finalize phase.
    const float factor = d / float (nr);
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src0, r);
        const float* s1 = ggml_f32_row (src1, row);
        float* ds0 = ggml_f32_row (dst, row);
        // The dst row itself serves as scratch space, so no work buffer is needed. The targets are
        // read afterwards, so dst must not share data with src1.
        softmaxForLoss (ggml_f32_row (src0, row), ds0, nc);
        for (int64_t i = 0; i < nc; ++i)
        {
            ds0[i] += 1e-9f;
            ds0[i] -= s1[i];
        }
        ggml_vsmul (ds0, 1, &factor, ds0, 1, size_t (nc));
    }
}

// Overwrites the cells to the right of a diagonal shifted by n_past, in each matrix of the tensor.
// The other cells are never written in the compute phase, so when dst has its own data the init
// phase must have copied src0 first.
void ggml_compute_forward_diag_mask_f32 (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                         float value)
{
    const int n_past = dst->op_params[0];
    GGML_ASSERT(n_past >= 0);
    const bool inplace = src0->data == dst->data;
    if (params->type == GGML_TASK_INIT)
    {
        if (! inplace)
        {
            GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
            GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));
            std::memcpy (dst->data, src0->data, ggml_nbytes (dst));
        }
        return;
    }
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(dst->nb[0] == sizeof(float));
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    const int nc = int (src0->ne[0]);
    const int nr = int (src0->ne[1]);
    // The number of matrices over the two outer dimensions; a tensor without rows gives 0 and
    // avoids a division by zero.
    const int nz = nr > 0 ? int (ggml_nrows (src0) / nr) : 0;
    for (int k = 0; k < nz; ++k)
        for (int j = params->ith; j < nr; j += params->nth)
        {
            // Splits the matrix number into its two outer indices: k = 5 with ne[2] = 3 gives i2 =
            // 2 and i3 = 1.
            float* row = ggml_f32_row (dst, { j, k % dst->ne[2], k / dst->ne[2] });
            for (int i = n_past; i < nc; ++i)
                if (i > n_past + j)
                    row[i] = value;
        }
}

// Passes the node and its sources to a user function, in one of two forms chosen by the operation
// code: a bare function pointer, or a parameter struct that also carries user data.
void ggml_compute_forward_map_custom (const ggml_compute_params* params, ggml_tensor* dst)
{
    if (! ggml_is_compute_phase (params))
        return;
    ggml_tensor* a = dst->src[0];
    ggml_tensor* b = dst->src[1];
    ggml_tensor* c = dst->src[2];
    switch (dst->op)
    {
        // These three forms store only the pointer and pass only tensors, with no thread numbers.
        case GGML_OP_MAP_CUSTOM1_F32: functionParam<ggml_custom1_op_f32_t> (dst) (dst, a); break;
        case GGML_OP_MAP_CUSTOM2_F32: functionParam<ggml_custom2_op_f32_t> (dst) (dst, a, b); break;
        case GGML_OP_MAP_CUSTOM3_F32: functionParam<ggml_custom3_op_f32_t> (dst) (dst, a, b, c); break;
        case GGML_OP_MAP_CUSTOM1:
        {
            ggml_map_custom1_op_params p;
            std::memcpy (&p, dst->op_params, sizeof (p));
            // The function receives ith and nth and must divide the work itself, since nothing is
            // split here. The struct is a local copy, but userdata is passed on as stored.
            p.fun (dst, a, params->ith, params->nth, p.userdata);
            break;
        }
        case GGML_OP_MAP_CUSTOM2:
        {
            ggml_map_custom2_op_params p;
            std::memcpy (&p, dst->op_params, sizeof (p));
            p.fun (dst, a, b, params->ith, params->nth, p.userdata);
            break;
        }
        case GGML_OP_MAP_CUSTOM3:
        {
            ggml_map_custom3_op_params p;
            std::memcpy (&p, dst->op_params, sizeof (p));
            p.fun (dst, a, b, c, params->ith, params->nth, p.userdata);
            break;
        }
        default: GGML_ASSERT(false);
    }
}
