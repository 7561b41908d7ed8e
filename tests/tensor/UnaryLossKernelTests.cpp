/*
 * Checks the unary functions, relative position kernels, user function maps, cross entropy and
 * diagonal masks against independent reference values. Most tests build a node, run it with one to
 * four threads and compare every element, either exactly or within a tolerance. Operations can
 * also be wired by hand through node and setFunction, which skips the checks of the ggml builder
 * functions and allows malformed nodes. Invalid input is then passed straight to the kernels, and
 * the text of the assertion that stops it is compared.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

using namespace ggml_test;

namespace
{
const float inf = std::numeric_limits<float>::infinity();
const float quietNan = std::numeric_limits<float>::quiet_NaN();
const int threadCounts[] = { 1, 2, 3, 4 };

class UnaryLossKernelTest : public GraphTest
{
protected:
    // There is no work buffer here, so the cross entropy checks, which depend on its size, set up
    // their own parameters.
    static ggml_compute_params computeParams (int ith = 0, int nth = 1)
    {
        return { GGML_TASK_COMPUTE, ith, nth, 0, nullptr };
    }

    // Copies the bytes of f itself into op_params, where the map kernels look for the function to
    // call. Pass a plain function pointer, as a capturing lambda would be copied as an object
    // instead.
    template <typename Function>
    static void setFunction (ggml_tensor* node, Function f)
    {
        std::memcpy (node->op_params, &f, sizeof (f));
    }

    // The result takes its type and dimensions from shape, and its data is new memory. Nothing
    // compares the sources with that shape, so the caller must supply a fitting one unless a
    // mismatch is the point of the test.
    ggml_tensor* node (ggml_op op, ggml_tensor* shape, ggml_tensor* a, ggml_tensor* b = nullptr,
                       ggml_tensor* c = nullptr)
    {
        ggml_tensor* t = ggml_dup_tensor (ctx, shape);
        t->op = op;
        t->src[0] = a;
        t->src[1] = b;
        t->src[2] = c;
        return t;
    }
};

// Reference element functions in double, rounded once.
double gelu (double x)
{
    return 0.5 * x * (1.0 + std::tanh (0.7978845608 * (x + 0.044715 * x * x * x)));
}
} // namespace

TEST_F (UnaryLossKernelTest, UnaryFunctionsMatchTheirDefinitions)
{
    struct Case
    {
        ggml_unary_op op;
        double (*reference) (double);
        double tolerance; // absolute, besides a relative part of the same size
    };
    const Case cases[] = {
        { GGML_UNARY_OP_ABS, [] (double x) { return std::fabs (x); }, 0.0 },
        { GGML_UNARY_OP_SGN, [] (double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }, 0.0 },
        { GGML_UNARY_OP_NEG, [] (double x) { return -x; }, 0.0 },
        { GGML_UNARY_OP_STEP, [] (double x) { return x > 0 ? 1.0 : 0.0; }, 0.0 },
        { GGML_UNARY_OP_TANH, [] (double x) { return std::tanh (x); }, 3e-7 },
        { GGML_UNARY_OP_ELU, [] (double x) { return x > 0 ? x : std::expm1 (x); }, 3e-7 },
        { GGML_UNARY_OP_RELU, [] (double x) { return x > 0 ? x : 0.0; }, 0.0 },
        // The table functions work at half precision.
        { GGML_UNARY_OP_GELU, gelu, 4e-3 },
        { GGML_UNARY_OP_GELU_QUICK, [] (double x) { return x / (1.0 + std::exp (-1.702 * x)); }, 4e-3 },
        { GGML_UNARY_OP_SILU, [] (double x) { return x / (1.0 + std::exp (-x)); }, 4e-3 },
    };
    // Rows of 5 and 33 elements are not multiples of four or eight, so a vector loop of either
    // width has a remainder to handle.
    for (const Case& c : cases)
        for (int64_t ne0 : { 5, 33 })
            for (int threads : threadCounts)
            {
                SCOPED_TRACE (std::to_string (int (c.op)) + " ne0 " + std::to_string (ne0));
                std::vector<float> values;
                // Inputs rise from -4 to just below 4. Both row lengths hit zero exactly: with 30
                // values, element 15 is -4 + 8 * 15 / 30 = 0, which exercises the branches at x >
                // 0.
                for (int64_t i = 0; i < ne0 * 6; ++i)
                    values.push_back (-4.0f + 8.0f * float (i) / float (ne0 * 6));
                ggml_tensor* x = setRowOrder (f32 (ne0, 3, 2), values);
                ggml_tensor* y = ggml_unary (ctx, x, c.op);
                compute (y, threads);
                const auto got = rowOrder (y);
                for (size_t i = 0; i < got.size(); ++i)
                {
                    const double expected = c.reference (values[i]);
                    // A zero tolerance demands the exact float. Otherwise the margin grows with
                    // the result: an expected 3 at 4e-3 allows 0.016.
                    if (c.tolerance == 0.0)
                        ASSERT_EQ (got[i], float (expected)) << values[i];
                    else
                        ASSERT_NEAR (got[i], expected, c.tolerance * (1.0 + std::fabs (expected))) << values[i];
                }
            }
}

TEST_F (UnaryLossKernelTest, UnaryEdgeValues)
{
    // Runs one value through a one-element tensor on a single thread.
    auto one = [&] (ggml_unary_op op, float x)
    {
        ggml_tensor* y = ggml_unary (ctx, setRowOrder (f32 (1), { x }), op);
        compute (y, 1);
        return ggml_get_f32_1d (y, 0);
    };
    // Bit patterns are compared because 0 == -0 holds for floats. 0x80000000 is minus zero, so ABS
    // must clear the sign and NEG must set it.
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_ABS, -0.0f)), 0u);
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_NEG, 0.0f)), 0x80000000u);
    // Every comparison with NaN is false, so SGN, STEP and RELU fall through to plus zero instead
    // of passing NaN on.
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_SGN, quietNan)), 0u);
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_STEP, quietNan)), 0u);
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_RELU, quietNan)), 0u);
    EXPECT_EQ (bitsOf (one (GGML_UNARY_OP_RELU, -0.0f)), 0u);
    EXPECT_EQ (one (GGML_UNARY_OP_RELU, -3.0f), 0.0f);
    // The exact value is about 0.84119; rounded to half precision it becomes 1723 / 2048 =
    // 0.84130859, which is what the table holds.
    EXPECT_EQ (one (GGML_UNARY_OP_GELU, 1.0f), 0.84130859f);
    EXPECT_EQ (one (GGML_UNARY_OP_TANH, inf), 1.0f);

    auto params = computeParams();
    ggml_tensor* x = f32 (4);
    ggml_tensor* y = ggml_unary (ctx, x, GGML_UNARY_OP_ABS);
    // Overwrites the function number stored in the node, so the kernel finds no matching case and
    // reaches its unconditional assertion.
    y->op_params[0] = 10;
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_unary (&params, x, y); }), "false");
    ggml_tensor* h = ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 4);
    ggml_tensor* hy = ggml_unary (ctx, h, GGML_UNARY_OP_NEG);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_unary (&params, h, hy); }), "false");
    // This node is valid but of another operation, so reading a unary function number from it has
    // to fail.
    ggml_tensor* notUnary = ggml_sqr (ctx, x);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_unary (&params, x, notUnary); }),
               "tensor->op == GGML_OP_UNARY");
    ggml_tensor* gelu = ggml_unary (ctx, x, GGML_UNARY_OP_GELU);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_unary (&params, f32 (5), gelu); }),
               "ggml_are_same_shape(src0, dst)");
}

TEST_F (UnaryLossKernelTest, RelativePositionsTableAndSum)
{
    // Source rows 0..2 hold 10 * row + column.
    ggml_tensor* table = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ggml_set_f32_nd (table, c, r, 0, 0, float (10 * r + c));
    // For two positions each way, the table row picked is 1 - i1 + i2. i2 = 1 and i1 = 0 select
    // row 2, while i2 = 0 and i1 = 1 select row 0; three rows therefore cover every offset.
    ggml_tensor* pos = node (GGML_OP_GET_REL_POS, ggml_new_tensor_3d (ctx, GGML_TYPE_F16, 3, 2, 2), table);
    compute (pos, 1);
    const int expectedRows[2][2] = { { 1, 0 }, { 2, 1 } };
    for (int i2 = 0; i2 < 2; ++i2)
        for (int i1 = 0; i1 < 2; ++i1)
            for (int i0 = 0; i0 < 3; ++i0)
                EXPECT_EQ (ggml_get_f32_nd (pos, i0, i1, i2, 0), float (10 * expectedRows[i2][i1] + i0));
    auto params = computeParams();
    // The lookup takes half precision only, so single-precision tensors are refused.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rel_pos (&params, f32 (3, 3), f32 (3, 2, 2)); }),
               "false");

    // dst row R (ne10 x ne10 values) gains h[i] along row i and w[i] along column i.
    for (int inplace : { 0, 1 })
        for (int threads : threadCounts)
        {
            const int n = 3;
            ggml_tensor* data = setRowOrder (f32 (n * n, 2, 1, 3), { 1.0f, 2.0f, 0.5f, -1.0f });
            // The snapshot must be taken before compute, because the in-place variant overwrites
            // data.
            const auto before = rowOrder (data);
            ggml_tensor* w = setRowOrder (f32 (n, 2, 1, 3), { 0.25f, 4.0f, -3.0f, 8.0f, 1.5f });
            ggml_tensor* h = setRowOrder (f32 (n, 2, 1, 3), { 16.0f, -0.5f, 2.0f, 32.0f });
            // The view shares memory with data, while the duplicate has its own memory that the
            // kernel must fill from data first. op_params[0] tells the kernel which of the two it
            // has.
            ggml_tensor* sum = inplace ? ggml_view_tensor (ctx, data) : ggml_dup_tensor (ctx, data);
            sum->op = GGML_OP_ADD_REL_POS;
            sum->src[0] = data;
            sum->src[1] = w;
            sum->src[2] = h;
            sum->op_params[0] = inplace;
            compute (sum, threads);
            for (int R = 0; R < 6; ++R)
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                    {
                        // R counts rows across both used dimensions: R = 5 is i11 = 1, i13 = 2.
                        const int i11 = R % 2, i13 = R / 2;
                        // All inputs are small multiples of 0.25, so the sums are exact in any
                        // order of addition and can be compared for equality.
                        const float expected = before[size_t (R * n * n + i * n + j)]
                                               + ggml_get_f32_nd (h, i, i11, 0, i13)
                                               + ggml_get_f32_nd (w, j, i11, 0, i13);
                        EXPECT_EQ (ggml_get_f32_nd (sum, i * n + j, i11, 0, i13), expected);
                    }
        }
}

namespace
{
void plusOne (int n, float* dst, const float* src)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] + 1.0f;
}

void product (int n, float* dst, const float* a, const float* b)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

// Walks only ne[0] elements by flat index, which covers the whole of the one-row tensors it is
// given.
void sumOfThree (ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b, const ggml_tensor* c)
{
    for (int i = 0; i < dst->ne[0]; ++i)
        ggml_set_f32_1d (dst, i, ggml_get_f32_1d (a, i) + ggml_get_f32_1d (b, i) + ggml_get_f32_1d (c, i));
}

// Both counters are atomic because recordThread runs on several threads at once. threadMask has
// one bit per thread index, so a repeated or skipped index shows up even when the number of calls
// is right.
std::atomic<int> calls;
std::atomic<int> threadMask;

// Writes ith and nth into the element of its thread.
void recordThread (ggml_tensor* dst, const ggml_tensor*, int ith, int nth, void* userdata)
{
    // Each thread writes only the element at its own index, so the writes do not collide. dst
    // needs at least nth elements.
    calls.fetch_add (1);
    threadMask.fetch_or (1 << ith);
    ggml_set_f32_1d (dst, ith, float (nth) + *static_cast<float*> (userdata));
}
} // namespace

TEST_F (UnaryLossKernelTest, MapsCallUserFunctions)
{
    ggml_tensor* a = setRowOrder (f32 (5, 3), { 1.0f, 2.0f, -3.0f, 0.5f });
    ggml_tensor* b = setRowOrder (f32 (5, 3), { 2.0f, -1.0f, 4.0f });
    ggml_tensor* unary = node (GGML_OP_MAP_UNARY, a, a);
    setFunction (unary, &plusOne);
    ggml_tensor* binary = node (GGML_OP_MAP_BINARY, a, a, b);
    setFunction (binary, &product);
    // Each element is 1 + 2 + 3.5 = 6.5, so a dropped or repeated source changes the sum.
    ggml_tensor* custom3 = node (GGML_OP_MAP_CUSTOM3_F32, f32 (4), setRowOrder (f32 (4), { 1.0f }),
                                 setRowOrder (f32 (4), { 2.0f }), setRowOrder (f32 (4), { 3.5f }));
    setFunction (custom3, &sumOfThree);
    compute (unary, 1);
    compute (binary, 2);
    compute (custom3, 3);
    const auto x = rowOrder (a), y = rowOrder (b), u = rowOrder (unary), p = rowOrder (binary);
    for (size_t i = 0; i < x.size(); ++i)
    {
        EXPECT_EQ (u[i], x[i] + 1.0f);
        EXPECT_EQ (p[i], x[i] * y[i]);
    }
    EXPECT_EQ (rowOrder (custom3), (std::vector<float> (4, 6.5f)));

    float offset = 100.0f;
    // -1 asks for as many tasks as there are threads. 8 is cut down to the 4 threads given to
    // compute, while 1 and 2 are kept.
    for (int requested : { -1, 2, 1, 8 })
    {
        calls = 0;
        threadMask = 0;
        ggml_tensor* custom = node (GGML_OP_MAP_CUSTOM1, f32 (4), a);
        setRowOrder (custom, { 0.0f });
        // The structure stores only the address of offset, which is declared outside the loop and
        // so outlives every run.
        ggml_map_custom1_op_params p { &recordThread, requested, &offset };
        std::memcpy (custom->op_params, &p, sizeof (p));
        compute (custom, 4);
        const int tasks = requested != -1 && requested < 4 ? requested : 4;
        EXPECT_EQ (calls.load(), tasks) << requested;
        // Two tasks must set bits 0 and 1, giving a mask of 3; four tasks give 15.
        EXPECT_EQ (threadMask.load(), (1 << tasks) - 1) << requested;
        for (int t = 0; t < tasks; ++t)
            EXPECT_EQ (ggml_get_f32_1d (custom, t), float (tasks) + 100.0f);
    }

    auto params = computeParams();
    // b has rows of 4 where a has rows of 5. node lets this through, so the kernel's own check has
    // to stop it before the function is called.
    ggml_tensor* wrong = node (GGML_OP_MAP_BINARY, a, a, f32 (4, 3));
    setFunction (wrong, &product);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&params, wrong); }),
               "src1->type == GGML_TYPE_F32 && ggml_are_same_shape(src0, src1)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_map_unary (&params, a, f32 (5), &plusOne); }),
               "ggml_are_same_shape(src0, dst)");
}

TEST_F (UnaryLossKernelTest, CrossEntropyLossAndItsGradient)
{
    for (int threads : threadCounts)
    {
        // Equal logits and one-hot targets over four classes.
        ggml_tensor* logits = setRowOrder (f32 (4, 3), { 0.7f });
        ggml_tensor* targets =
            setRowOrder (f32 (4, 3), { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f });
        ggml_tensor* loss = ggml_cross_entropy_loss (ctx, logits, targets);
        compute (loss, threads);
        // Equal logits give each of the four classes probability 0.25, so every row costs -log
        // (0.25). The mean over the three rows is that same value.
        EXPECT_EQ (ggml_get_f32_1d (loss, 0), 1.3862944f);
        EXPECT_EQ (ggml_get_f32_1d (loss, 0), -logf (0.25f));

        // General logits and soft targets against the definition in double.
        const int nc = 33, nr = 5;
        std::vector<float> z, t;
        for (int i = 0; i < nc * nr; ++i)
        {
            // The logits swing between -3 and 3. The targets run through 0, 0.2, 0.4, 0.1, 0.3 and
            // are not normalized: the first row adds up to 6.6.
            z.push_back (std::sin (0.37f * float (i)) * 3.0f);
            t.push_back (float ((i * 7) % 5) / 10.0f);
        }
        ggml_tensor* zs = setRowOrder (f32 (nc, nr), z);
        ggml_tensor* ts = setRowOrder (f32 (nc, nr), t);
        ggml_tensor* general = ggml_cross_entropy_loss (ctx, zs, ts);
        // d is the gradient arriving at the loss. Its value of 2 must scale the result, which
        // gives the factor 2 / 5 in the comparison below.
        ggml_tensor* d = setRowOrder (f32 (1), { 2.0f });
        ggml_tensor* grad = ggml_cross_entropy_loss_back (ctx, zs, ts, d);
        compute (general, threads);
        compute (grad, threads);
        double expected = 0.0;
        for (int r = 0; r < nr; ++r)
        {
            // Subtracting the row's largest logit keeps each exponential at or below 1 and leaves
            // the probabilities unchanged.
            double max = -INFINITY, sum = 0.0;
            for (int i = 0; i < nc; ++i)
                max = std::max (max, double (z[size_t (r * nc + i)]));
            for (int i = 0; i < nc; ++i)
                sum += std::exp (z[size_t (r * nc + i)] - max);
            for (int i = 0; i < nc; ++i)
            {
                const double p = std::exp (z[size_t (r * nc + i)] - max) / sum;
                expected += t[size_t (r * nc + i)] * std::log (p);
                EXPECT_NEAR (ggml_get_f32_nd (grad, i, r, 0, 0), (p - t[size_t (r * nc + i)]) * 2.0 / nr, 1e-6);
            }
        }
        // The loss is the negated sum over all classes divided by the number of rows, not by the
        // number of elements.
        EXPECT_NEAR (ggml_get_f32_1d (general, 0), -expected / nr, 1e-5);
    }

    // A logit of minus infinity contributes log (1e-9).
    ggml_tensor* masked = setRowOrder (f32 (2), { -inf, 0.0f });
    ggml_tensor* target = setRowOrder (f32 (2), { 1.0f, 0.0f });
    ggml_tensor* loss = ggml_cross_entropy_loss (ctx, masked, target);
    compute (loss, 1);
    EXPECT_EQ (ggml_get_f32_1d (loss, 0), -logf (1e-9f));

    // The work buffer must hold the sums and one row per thread, in every phase.
    ggml_tensor* z = f32 (4, 2);
    ggml_tensor* t = f32 (4, 2);
    ggml_tensor* l = ggml_cross_entropy_loss (ctx, z, t);
    // Two threads and four classes need 2 sums plus 2 rows of 4, that is 10 floats or 40 bytes.
    // The loop offers one byte less and expects a refusal in each phase.
    std::vector<float> work (2 + 2 * 4);
    for (ggml_task_type phase : { GGML_TASK_INIT, GGML_TASK_COMPUTE, GGML_TASK_FINALIZE })
    {
        ggml_compute_params p { phase, 0, 2, work.size() * sizeof (float) - 1, work.data() };
        EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&p, l); }),
                   "params->wsize >= sizeof(float) * (nth + nth * nc)");
    }
    // Here the buffer is large enough, so the calls below get past the size check and fail on
    // shape, type or result size instead.
    ggml_compute_params p { GGML_TASK_INIT, 0, 2, work.size() * sizeof (float), work.data() };
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_cross_entropy_loss (&p, z, f32 (4, 3), l); }),
               "ggml_are_same_shape(src0, src1)");
    ggml_tensor* i32 = ggml_new_tensor_2d (ctx, GGML_TYPE_I32, 4, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_cross_entropy_loss (&p, z, i32, l); }),
               "src1->type == GGML_TYPE_F32");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_cross_entropy_loss (&p, z, t, z); }), "ggml_is_scalar(dst)");
    EXPECT_EQ (
        failedCondition ([&] { ggml_compute_forward_cross_entropy_loss_back (&p, z, i32, f32 (1), f32 (4, 2)); }),
        "src1->type == GGML_TYPE_F32");
}

TEST_F (UnaryLossKernelTest, DiagonalMaskSetsElementsAboveTheShiftedDiagonal)
{
    for (int nPast : { 0, 1, 2 })
        for (int threads : threadCounts)
        {
            ggml_tensor* x = setRowOrder (f32 (5, 3, 2), { 1.0f, 2.0f, 3.0f });
            // Both nodes read x, and the expected values are read back from x afterwards, so
            // neither may write to its source.
            ggml_tensor* minusInf = ggml_diag_mask_inf (ctx, x, nPast);
            ggml_tensor* zero = ggml_diag_mask_zero (ctx, x, nPast);
            compute (minusInf, threads);
            compute (zero, threads);
            for (int i2 = 0; i2 < 2; ++i2)
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 5; ++i)
                    {
                        const float source = ggml_get_f32_nd (x, i, j, i2, 0);
                        // Column i of row j is masked when i > nPast + j. With nPast = 1, row 0
                        // keeps columns 0 and 1 and loses 2 to 4; with nPast = 2, row 2 loses
                        // nothing. Both planes get the same mask.
                        const bool masked = i > nPast + j;
                        EXPECT_EQ (ggml_get_f32_nd (minusInf, i, j, i2, 0), masked ? -INFINITY : source);
                        EXPECT_EQ (ggml_get_f32_nd (zero, i, j, i2, 0), masked ? 0.0f : source);
                    }
        }

    ggml_tensor* m = setRowOrder (f32 (3, 3), { 1.0f });
    ggml_tensor* masked = ggml_diag_mask_inf (ctx, m, 0);
    compute (masked, 1);
    EXPECT_EQ (rowOrder (masked),
               (std::vector<float> { 1.0f, -INFINITY, -INFINITY, 1.0f, 1.0f, -INFINITY, 1.0f, 1.0f, 1.0f }));

    // Building the node with a negative offset succeeds. The check comes when the node runs,
    // already in the initial phase.
    ggml_tensor* negative = ggml_diag_mask_inf (ctx, m, -1);
    ggml_compute_params init { GGML_TASK_INIT, 0, 1, 0, nullptr };
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&init, negative); }), "n_past >= 0");
}
