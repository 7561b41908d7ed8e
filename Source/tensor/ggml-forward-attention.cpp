// Fused attention (scores, soft-max and weighted values for one query row at a time), its gradients
// for q, k and v, the fused feed-forward layer, and window partitioning of images.
// Score rows live in each thread's own area of the work buffer.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Marks a score that must get no weight: softMax tests for exactly this value and writes 0 for it,
// so masked keys and padding both use it.
constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

// Indices 1 to 3 step by the tensor's byte strides, so rows need not be contiguous. With T = char,
// the caller can then apply its own byte stride within the row, as dAt does below.
template <typename T = char>
const T* at (const ggml_tensor* t, int64_t i1, int64_t i2 = 0, int64_t i3 = 0)
{
    return reinterpret_cast<const T*> (static_cast<const char*> (t->data) + i1 * int64_t (t->nb[1])
                                       + i2 * int64_t (t->nb[2]) + i3 * int64_t (t->nb[3]));
}

float* rowOf (ggml_tensor* t, int64_t i1, int64_t i2 = 0, int64_t i3 = 0)
{
    return reinterpret_cast<float*> (static_cast<char*> (t->data) + i1 * int64_t (t->nb[1]) + i2 * int64_t (t->nb[2])
                                     + i3 * int64_t (t->nb[3]));
}

float& element (ggml_tensor* t, int64_t i0, int64_t i1, int64_t i2 = 0, int64_t i3 = 0)
{
    return *reinterpret_cast<float*> (reinterpret_cast<char*> (rowOf (t, i1, i2, i3)) + i0 * int64_t (t->nb[0]));
}

// Gives 8 for 5 and 8 for 8; softMax walks score rows up to this rounded length, so a row buffer
// needs room for it.
int64_t roundUpTo4 (int64_t n)
{
    return (n + 3) / 4 * 4;
}

struct Rows
{
    int64_t begin, end;
};

// Blocks are rounded up, so the last threads may get less: 10 rows over 4 threads give 0-3, 3-6,
// 6-9 and 9-10. With 2 rows over 4 threads the last one gets begin 3 and end 2, so callers must
// loop while ir < end and not subtract the two.
Rows blockRows (int64_t nr, int ith, int nth)
{
    const int64_t dr = (nr + nth - 1) / nth;
    return { dr * ith, std::min (dr * ith + dr, nr) };
}

// Replaces S[0, count) by its exponentials relative to the maximum, −infinity giving 0, and returns the
// scale that normalises them: four running partial sums over Mup entries, added in a fixed order.
template <typename Exp>
float softMax (const float* S, float* out, int64_t count, int64_t Mup, Exp exponential)
{
    // The maximum covers only the first count entries, while the loop below reads up to Mup. The
    // caller must therefore have set everything from count to Mup to minusInfinity.
    float max = minusInfinity;
    for (int64_t i = 0; i < count; ++i)
        max = std::max (max, S[i]);
    double partial[4] = { 0.0, 0.0, 0.0, 0.0 };
    for (int64_t i = 0; i < Mup; ++i)
    {
        // A masked entry skips the exponential and adds nothing to the sum. S[i] is read before
        // out[i] is written, so out may be S itself.
        if (S[i] == minusInfinity)
        {
            out[i] = 0.0f;
            continue;
        }
        // With the maximum subtracted the argument is at most 0 and the exponential at most 1, so
        // large scores cannot overflow. Scores 1 and 3 give about 0.135 and 1, and the returned
        // scale is about 0.881.
        out[i] = exponential (S[i] - max);
        partial[i % 4] += double (out[i]);
    }
    const double sum = ((partial[0] + partial[1]) + partial[2]) + partial[3];
    return float (1.0 / sum);
}

float singleExponential (float x)
{
    return expf (x);
}

// The half-precision bit pattern of x is the table index, so x is first rounded to half precision;
// the entry is itself a half and is widened again.
float expFromTable (float x)
{
    return GGML_FP16_TO_FP32 (ggml_table_exp_f16[GGML_FP32_TO_FP16 (x)]);
}

// The result holds single-precision elements in rows, planes and blocks of increasing stride.
void requireFloatResultRows (const ggml_tensor* dst)
{
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
}

// D is the row length of q, N the number of queries and M the number of keys. P = M - N is how
// many keys even the first query sees before its own position: with N = 4 and M = 6, masked query
// 0 sees 3 keys and query 3 sees all 6.
struct AttentionShape
{
    int64_t D, N, M, P, nq2, nq3, nk2, nv2;
};

AttentionShape attentionShape (const ggml_tensor* q, const ggml_tensor* k, const ggml_tensor* v)
{
    return { q->ne[0], q->ne[1], k->ne[1], k->ne[1] - q->ne[1], q->ne[2], q->ne[3], k->ne[2], v->ne[2] };
}

// The scaled scores of one query row against keys [0, count), the rest up to Mup at −infinity.
void scores (const ggml_tensor* q, const ggml_tensor* k, const AttentionShape& s, int64_t iq1, int64_t iq2, int64_t iq3,
             int64_t ik2, int64_t count, float scale, float* S)
{
    // For M = 6 and count = 3, entries 6 and 7 are filled here as padding and 3 to 5 at the end as
    // masked, leaving three real scores. S must hold Mup floats, not just M.
    const int64_t Mup = roundUpTo4 (s.M);
    std::fill (S + s.M, S + Mup, minusInfinity);
    for (int64_t ic = 0; ic < count; ++ic)
        ggml_vec_dot_f32 (int (s.D), &S[ic], at<float> (k, ic, ik2, iq3), at<float> (q, iq1, iq2, iq3));
    for (int64_t ic = 0; ic < count; ++ic)
        S[ic] *= scale;
    std::fill (S + count, S + s.M, minusInfinity);
}
} // namespace

// Each result row is a weighted sum of values. v is stored transposed, one row per component c
// with an entry for each key, so component c is a single dot product of that row with the weights.
// Threads split the query rows and write separate result rows, so they need no locking.
void ggml_compute_forward_flash_attn (const ggml_compute_params* params, const ggml_tensor* q, const ggml_tensor* k,
                                      const ggml_tensor* v, bool masked, ggml_tensor* dst)
{
    const bool half = q->type == GGML_TYPE_F16;
    if (! half && q->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    const AttentionShape s = attentionShape (q, k, v);
    const int64_t D = s.D, N = s.N, P = s.P;
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], nek0 = k->ne[0], nev1 = v->ne[1];
    const size_t nbq0 = q->nb[0], nbk0 = k->nb[0], nbv0 = v->nb[0];
    GGML_ASSERT(ne0 == D);
    GGML_ASSERT(ne1 == N);
    // Keeps the masked key count P + iq1 + 1 within M, since iq1 is at most N - 1.
    GGML_ASSERT(P >= 0);
    if (half)
    {
        GGML_ASSERT(nbq0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nbk0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nbv0 == sizeof(ggml_fp16_t));
    }
    else
    {
        GGML_ASSERT(nbq0 == sizeof(float));
        GGML_ASSERT(nbk0 == sizeof(float));
        GGML_ASSERT(nbv0 == sizeof(float));
    }
    GGML_ASSERT(nek0 == D);
    GGML_ASSERT(nev1 == D);
    requireFloatResultRows (dst);
    // The shape checks above run in every phase, but only the compute phase writes results.
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int64_t M = s.M, Mup = roundUpTo4 (M);
    const float scale = 1.0f / sqrtf (float (D));
    const Rows rows = blockRows (N * s.nq2 * s.nq3, params->ith, params->nth);
    // The work buffer must hold one such area per thread. The half path needs Mup floats for S and
    // then Mup halves for S16; for M = 6 its areas are 32 floats apart, against 24 in the float
    // path.
    float* S = static_cast<float*> (params->wdata) + params->ith * (half ? 2 * Mup + 16 : Mup + 16);

    for (int64_t ir = rows.begin; ir < rows.end; ++ir)
    {
        // Splits the flat row number into block, head and query: with N = 4 and nq2 = 3, row 17
        // becomes iq3 = 1, iq2 = 1, iq1 = 1.
        const int64_t iq3 = ir / (s.nq2 * N);
        const int64_t iq2 = (ir - iq3 * s.nq2 * N) / N;
        const int64_t iq1 = ir - iq3 * s.nq2 * N - iq2 * N;
        // Fewer key or value heads are shared by wrapping around: with 2 key heads, query head 5
        // uses key head 1.
        const int64_t ik2 = iq2 % s.nk2, iv2 = iq2 % s.nv2;

        if (! half)
        {
            // The float path never computes masked scores; normalising and the value products also
            // stop at this count, because the weights beyond it are 0.
            const int64_t maskedBegin = masked ? P + iq1 + 1 : M;
            scores (q, k, s, iq1, iq2, iq3, ik2, maskedBegin, scale, S);
            const float norm = softMax (S, S, maskedBegin, Mup, singleExponential);
            for (int64_t i = 0; i < maskedBegin; ++i)
                S[i] *= norm;
            for (int64_t c = 0; c < D; ++c)
                ggml_vec_dot_f32 (int (maskedBegin), &element (dst, c, iq1, iq2, iq3), at<float> (v, c, iv2, iq3), S);
            continue;
        }

        std::fill (S + M, S + Mup, minusInfinity);
        for (int64_t ic = 0; ic < M; ++ic)
            ggml_vec_dot_f16 (int (D), &S[ic], at<ggml_fp16_t> (k, ic, ik2, iq3), at<ggml_fp16_t> (q, iq1, iq2, iq3));
        for (int64_t ic = 0; ic < M; ++ic)
            S[ic] *= scale;
        // The half path scores every key first and then overwrites the masked ones. Keys before P
        // are visible to every query, so the scan can start there.
        if (masked)
            for (int64_t i = P; i < M; ++i)
                if (i > P + iq1)
                    S[i] = minusInfinity;
        const float norm = softMax (S, S, M, Mup, expFromTable);
        // The halves start after the padded row because softMax writes S up to Mup. They are
        // needed because the product with v takes half-precision inputs on both sides.
        auto* S16 = reinterpret_cast<ggml_fp16_t*> (S + Mup);
        for (int64_t i = 0; i < M; ++i)
        {
            S[i] *= norm;
            S16[i] = GGML_FP32_TO_FP16 (S[i]);
        }
        for (int64_t c = 0; c < D; ++c)
            ggml_vec_dot_f16 (int (M), &element (dst, c, iq1, iq2, iq3), at<ggml_fp16_t> (v, c, iv2, iq3), S16);
    }
}

// For each row of a, computes c0 * gelu(b0 * a + b1) + c1: M hidden values, then D outputs. Weight
// rows are read at the same ia2 and ia3 as the input row, with no wrap-around, so b0 and c0 need a
// plane for each plane of a.
void ggml_compute_forward_flash_ff (const ggml_compute_params* params, const ggml_tensor* a, const ggml_tensor* b0,
                                    const ggml_tensor* b1, const ggml_tensor* c0, const ggml_tensor* c1,
                                    ggml_tensor* dst)
{
    if (b0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    const int64_t D = a->ne[0], M = b0->ne[1];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2];
    const int64_t nea0 = a->ne[0], nea1 = a->ne[1], nea2 = a->ne[2];
    const int64_t neb00 = b0->ne[0], neb10 = b1->ne[0], neb11 = b1->ne[1];
    const int64_t nec00 = c0->ne[0], nec01 = c0->ne[1], nec10 = c1->ne[0], nec11 = c1->ne[1];
    const size_t nba0 = a->nb[0], nbb00 = b0->nb[0], nbb10 = b1->nb[0], nbc00 = c0->nb[0], nbc10 = c1->nb[0];
    GGML_ASSERT(ne0 == nea0);
    GGML_ASSERT(ne1 == nea1);
    GGML_ASSERT(ne2 == nea2);
    GGML_ASSERT(nba0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbb10 == sizeof(float));
    GGML_ASSERT(nbc00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbc10 == sizeof(float));
    GGML_ASSERT(neb00 == D);
    GGML_ASSERT(neb10 == M);
    GGML_ASSERT(neb11 == 1);
    GGML_ASSERT(nec00 == M);
    GGML_ASSERT(nec01 == D);
    GGML_ASSERT(nec10 == D);
    GGML_ASSERT(nec11 == 1);
    requireFloatResultRows (dst);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int64_t N = nea1, na2 = nea2;
    const Rows rows = blockRows (N * na2 * a->ne[3], params->ith, params->nth);
    // S holds M floats with the M halves of S16 right behind them, so each thread's area takes 2 *
    // M + 16 floats of the work buffer.
    float* S = static_cast<float*> (params->wdata) + params->ith * (2 * M + 16);
    auto* S16 = reinterpret_cast<ggml_fp16_t*> (S + M);
    const auto* bias0 = static_cast<const float*> (b1->data);
    const auto* bias1 = static_cast<const float*> (c1->data);

    for (int64_t ir = rows.begin; ir < rows.end; ++ir)
    {
        const int64_t ia3 = ir / (na2 * N);
        const int64_t ia2 = (ir - ia3 * na2 * N) / N;
        const int64_t ia1 = ir - ia3 * na2 * N - ia2 * N;
        for (int64_t ic = 0; ic < M; ++ic)
            ggml_vec_dot_f16 (int (D), &S[ic], at<ggml_fp16_t> (b0, ic, ia2, ia3), at<ggml_fp16_t> (a, ia1, ia2, ia3));
        for (int64_t i = 0; i < M; ++i)
        {
            S[i] += bias0[i];
            // The bias must be in before the lookup, as the sum's half-precision bits are the
            // table index. The entry is already a half and feeds the second product without
            // conversion.
            S16[i] = ggml_table_gelu_f16[GGML_FP32_TO_FP16 (S[i])];
        }
        for (int64_t c = 0; c < D; ++c)
            ggml_vec_dot_f16 (int (M), &element (dst, c, ia1, ia2, ia3), at<ggml_fp16_t> (c0, c, ia2, ia3), S16);
        // The products above overwrite the result elements, so the bias can only be added after
        // them.
        for (int64_t c = 0; c < D; ++c)
            element (dst, c, ia1, ia2, ia3) += bias1[c];
    }
}

// Repeats the forward pass for each query row and carries d, the gradient of the attention result,
// back through the value product, the soft-max and the scaled scores. All three gradients are
// packed into dst, q first, then k, then v. Only the float type is handled.
void ggml_compute_forward_flash_attn_back (const ggml_compute_params* params, const ggml_tensor* q,
                                           const ggml_tensor* k, const ggml_tensor* v, const ggml_tensor* d,
                                           bool masked, ggml_tensor* dst)
{
    if (q->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    const AttentionShape s = attentionShape (q, k, v);
    const int64_t D = s.D, N = s.N, M = s.M, P = s.P;
    const int64_t nek0 = k->ne[0], nev1 = v->ne[1], ned0 = d->ne[0], ned1 = d->ne[1];
    const int64_t neq2 = s.nq2, nek2 = s.nk2, nek3 = k->ne[3];
    const size_t nbq0 = q->nb[0], nbk0 = k->nb[0], nbv0 = v->nb[0];
    GGML_ASSERT(P >= 0);
    GGML_ASSERT(nbq0 == sizeof(float));
    GGML_ASSERT(nbk0 == sizeof(float));
    GGML_ASSERT(nbv0 == sizeof(float));
    GGML_ASSERT(nek0 == D);
    GGML_ASSERT(nev1 == D);
    GGML_ASSERT(ned0 == D);
    GGML_ASSERT(ned1 == N);
    requireFloatResultRows (dst);
    // The packed gradients step through dim 3 with q's head count; with more query heads than key heads
    // and several dim-3 blocks they would overlap and run past the result.
    GGML_ASSERT(neq2 == nek2 || nek3 == 1);

    // Rounds the start of the k and v gradients up to a multiple of 16 bytes: 20 bytes become 32,
    // and 32 stay 32.
    const auto pad16 = [] (size_t bytes) { return (bytes + 15) / 16 * 16; };
    const size_t offsetK = pad16 (size_t (ggml_nelements (q)) * sizeof (float));
    const size_t offsetV = offsetK + pad16 (size_t (ggml_nelements (k)) * sizeof (float));
    const size_t gradientBytes = offsetV + size_t (ggml_nelements (v)) * sizeof (float);
    GGML_ASSERT(gradientBytes <= ggml_nbytes(dst));

    if (params->type == GGML_TASK_INIT)
    {
        // The compute phase only adds to the gradients, so this clearing must finish before any
        // thread starts computing.
        std::memset (dst->data, 0, sizeof (float) * size_t (ggml_nelements (dst)));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;
    const ggml_type result_type = dst->type;
    GGML_ASSERT(ggml_blck_size(result_type) == 1);

    // The number of query heads sharing each key head, 4 for 8 query and 2 key heads. With fewer
    // query heads than key heads it is 0, and the gradients stay at zero.
    const int64_t nrep = neq2 / nek2;
    if (nrep < 1 || N < 1)
        return;
    const int64_t Mup = roundUpTo4 (M), X = std::max (D, Mup);
    const float scale = 1.0f / sqrtf (float (D));
    // Each thread has two rows of X + 16 floats, S and SM. For D = 64 and M = 6, X is 64, SM
    // starts 80 floats after S and the areas are 160 floats apart.
    float* S = static_cast<float*> (params->wdata) + params->ith * 2 * (X + 16);
    float* SM = S + X + 16;
    auto* base = static_cast<char*> (dst->data);
    auto* gradQ = reinterpret_cast<float*> (base);
    auto* gradK = reinterpret_cast<float*> (base + offsetK);
    auto* gradV = reinterpret_cast<float*> (base + offsetV);
    // Unlike q, k and v, d is not required to have adjacent elements, so its own element stride is
    // applied.
    const auto dAt = [d] (int64_t c, int64_t i1, int64_t i2, int64_t i3)
    { return *reinterpret_cast<const float*> (at<char> (d, i1, i2, i3) + c * int64_t (d->nb[0])); };

    // Work is split by key head, not by query row: all query heads that share a key head add to
    // the same k and v gradients, so one thread must own them all. Splitting by query row would
    // let threads race on those sums.
    const Rows pairs = blockRows (nek2 * nek3, params->ith, params->nth);
    for (int64_t r = pairs.begin; r < pairs.end; ++r)
    {
        const int64_t ik3 = r / nek2, ik2 = r % nek2;
        for (int64_t irep = 0; irep < nrep; ++irep)
            for (int64_t iq1 = 0; iq1 < N; ++iq1)
            {
                // Lists the query heads the forward pass maps to this key head by iq2 % nk2: for
                // ik2 = 1 of 2 key heads and nrep = 4, heads 1, 3, 5 and 7.
                const int64_t iq2 = ik2 + irep * nek2, iq3 = ik3;
                const int64_t maskedBegin = masked ? P + iq1 + 1 : M;
                scores (q, k, s, iq1, iq2, iq3, ik2, maskedBegin, scale, S);
                const float norm = softMax (S, SM, maskedBegin, Mup, singleExponential);
                for (int64_t i = 0; i < maskedBegin; ++i)
                    SM[i] *= norm;

                // The scores are no longer needed once SM holds the weights, so S is reused for
                // the gradient of each weight: the sum over c of v[c][i] * d[c]. Entries from
                // maskedBegin on still hold minus infinity and must stay out of the later sums.
                std::fill (S, S + maskedBegin, 0.0f);
                for (int64_t c = 0; c < D; ++c)
                {
                    const float dc = dAt (c, iq1, iq2, iq3);
                    const float* vRow = at<float> (v, c, ik2, ik3);
                    for (int64_t i = 0; i < maskedBegin; ++i)
                        S[i] += vRow[i] * dc;
                }
                // Soft-max gradient: subtract the weighted mean, then multiply by the weight.
                // Weights 0.25 and 0.75 with gradients 4 and 0 give t = 1, then 3 and -1, then
                // 0.75 and -0.75. The factor scale carries this back to the unscaled dot product
                // of q and k.
                float t = 0.0f;
                ggml_vec_dot_f32 (int (maskedBegin), &t, SM, S);
                for (int64_t i = 0; i < M; ++i)
                    S[i] -= t;
                for (int64_t i = 0; i < maskedBegin; ++i)
                {
                    S[i] *= SM[i];
                    S[i] *= scale;
                }

                float* gq = gradQ + ((iq3 * neq2 + iq2) * N + iq1) * D;
                const float* qRow = at<float> (q, iq1, iq2, iq3);
                for (int64_t ic = 0; ic < maskedBegin; ++ic)
                {
                    const float* kRow = at<float> (k, ic, ik2, ik3);
                    float* gk = gradK + ((ik3 * neq2 + ik2) * M + ic) * D;
                    for (int64_t j = 0; j < D; ++j)
                    {
                        // The unscaled score is the dot product of the two rows, so each row's
                        // gradient is the other row times S[ic].
                        gq[j] += S[ic] * kRow[j];
                        gk[j] += S[ic] * qRow[j];
                    }
                }
                for (int64_t c = 0; c < D; ++c)
                {
                    const float dc = dAt (c, iq1, iq2, iq3);
                    float* gv = gradV + ((ik3 * neq2 + ik2) * D + c) * M;
                    // Result component c is the sum of v[c][i] times weight i, so v's gradient is
                    // dc times that weight. SM must still hold the normalised weights here.
                    for (int64_t i = 0; i < maskedBegin; ++i)
                        gv[i] += dc * SM[i];
                }
            }
    }
}

// Cuts an image into nep0 by nep1 windows, stored one after another along dim 3, with zeros where
// a window reaches past the image. The work is not split by thread: each compute call writes the
// whole result.
void ggml_compute_forward_win_part (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const int32_t nep0 = dst->op_params[0], nep1 = dst->op_params[1], w = dst->op_params[2];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2];
    if (nep1 < 1 || nep0 < 1 || ne0 < 1 || ne1 < 1 || ne2 < 1)
        return;
    // Every window must have its place in the result and every read its element in the source.
    GGML_ASSERT(dst->ne[3] >= int64_t (nep0) * nep1 && ne0 <= src0->ne[0]);

    for (int64_t py = 0; py < nep1; ++py)
        for (int64_t px = 0; px < nep0; ++px)
        {
            // Windows are numbered row by row: with nep0 = 3, the window at px = 2, py = 1 is
            // number 5.
            const int64_t i3 = py * nep0 + px;
            for (int64_t i2 = 0; i2 < ne2; ++i2)
                for (int64_t i1 = 0; i1 < ne1; ++i1)
                {
                    // For w = 14 and a source 64 wide, window px = 4 starts at 56, so positions
                    // from i1 = 8 on are outside. The conditional below reads the source only for
                    // positions inside.
                    const bool outside = py * w + i2 >= src0->ne[2] || px * w + i1 >= src0->ne[1];
                    for (int64_t i0 = 0; i0 < ne0; ++i0)
                        element (dst, i0, i1, i2, i3) = outside ? 0.0f : at<float> (src0, px * w + i1, py * w + i2)[i0];
                }
        }
}

// Puts the windows back together, looking up each result pixel in its window. Padding inside the
// windows is never read, because the loops cover only the result's own size.
void ggml_compute_forward_win_unpart (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const int32_t w = dst->op_params[0];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2];
    if (ne0 < 1 || ne1 < 1 || ne2 < 1)
        return;
    // Must precede the divisions and remainders by w below; an empty result has already returned.
    GGML_ASSERT(w > 0);
    // The width is padded to a multiple of w to count the windows per row: 64 with w = 14 gives px
    // = 6 and npx = 5. The outer remainder turns a padding of w into 0 when the width already
    // fits.
    const int64_t px = (w - ne1 % w) % w, npx = (px + ne1) / w;
    // Every read must find its window and element in the source.
    GGML_ASSERT(ne0 <= src0->ne[0] && std::min<int64_t> (w, ne1) <= src0->ne[1] && std::min<int64_t> (w, ne2) <= src0->ne[2]
                && ((ne2 - 1) / w) * npx + (ne1 - 1) / w < src0->ne[3]);

    // With w = 14 and npx = 5, the pixel at i1 = 60, i2 = 30 comes from window 2 * 5 + 4 = 14, at
    // position 4, 2 inside it.
    for (int64_t i2 = 0; i2 < ne2; ++i2)
        for (int64_t i1 = 0; i1 < ne1; ++i1)
            for (int64_t i0 = 0; i0 < ne0; ++i0)
                element (dst, i0, i1, i2) = at<float> (src0, i1 % w, i2 % w, (i2 / w) * npx + i1 / w)[i0];
}
