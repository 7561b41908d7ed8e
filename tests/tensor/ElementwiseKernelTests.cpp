/*
 * Runs ggml kernels that work by element, row or plane on small tensors and compares the output
 * with references worked out in the tests. For values, a test fills leaf tensors with setRowOrder,
 * builds a node, lets compute run its graph and reads the result back through the strides. For
 * assertions, it mostly calls ggml_compute_forward_* directly with hand-made params, so that
 * failedCondition can catch the throw and return the condition text. Those texts are compared
 * character by character, so rewording an assertion in a kernel breaks a test here. Tensors come
 * from the fixture's pool and stay there until the test ends.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace ggml_test;

namespace
{
class ElementwiseKernelTest : public GraphTest
{
protected:
    // Values of both signs, none zero, different in every element.
    static std::vector<float> varied (size_t n, float scale = 1.0f)
    {
        // With scale 1 the sequence starts 0.75, -0.923, 1.096, 1.269, -1.442. The magnitude grows
        // by 0.173 per element, so an element read from the wrong place shows up as a wrong value.
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back (scale * (0.75f + 0.173f * float (i)) * (i % 3 == 1 ? -1.0f : 1.0f));
        return v;
    }

    // Params for calling a kernel directly as thread ith of nth, without a graph or thread pool.
    // The work size is 0 and the work buffer null, so this suits only kernels that need no scratch
    // memory.
    static ggml_compute_params computeParams (int ith = 0, int nth = 1)
    {
        return { GGML_TASK_COMPUTE, ith, nth, 0, nullptr };
    }

    // The INIT phase as thread 0 of 1. Paired with computeParams, it shows in which phase a check
    // fires.
    static ggml_compute_params initParams() { return { GGML_TASK_INIT, 0, 1, 0, nullptr }; }

    static int64_t elements (const ggml_tensor* t) { return ggml_nelements (t); }
};

// The 5x3 tensors below have three rows, so four threads also cover the case of more threads than
// rows.
const int threadCounts[] = { 1, 2, 3, 4 };
// Both lengths are one more than a multiple of four (4 + 1 and 32 + 1), so a loop that takes four
// or more floats at a time is left with a remainder to handle.
const int64_t rowLengths[] = { 5, 33 };

float toFloat (double v)
{
    // Rounds a double reference to float once. For a single +, -, *, / or square root of floats, a
    // double result rounded this way equals the correctly rounded float result, which is why those
    // cases can demand exact equality.
    return float (v);
}
} // namespace

TEST_F (ElementwiseKernelTest, BinaryAndUnaryKernelsMatchDoubleReferences)
{
    struct Case
    {
        const char* what;
        // Receives both operands even for unary operations; those lambdas ignore the second one.
        std::function<ggml_tensor*(ggml_context*, ggml_tensor*, ggml_tensor*)> build;
        std::function<double (double, double)> reference;
        // Set for sqrt and log. A negative input would give NaN, and NaN never compares equal, not
        // even to a NaN reference.
        bool positiveOnly;
        float tolerance; // relative; 0: exact
    };
    // The add1 entry's reference returns only a. The loop below replaces it, because the addend is
    // b's first element and not the element at the same index. The build step gets that addend as
    // a one-element view at byte offset 0 of b.
    const Case cases[] = {
        { "sub", ggml_sub, [] (double a, double b) { return a - b; }, false, 0.0f },
        { "mul", ggml_mul, [] (double a, double b) { return a * b; }, false, 0.0f },
        { "div", ggml_div, [] (double a, double b) { return a / b; }, false, 0.0f },
        { "sqr", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_sqr (c, a); },
          [] (double a, double) { return a * a; }, false, 0.0f },
        { "sqrt", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_sqrt (c, a); },
          [] (double a, double) { return std::sqrt (a); }, true, 0.0f },
        { "log", [] (ggml_context* c, ggml_tensor* a, ggml_tensor*) { return ggml_log (c, a); },
          [] (double a, double) { return std::log (a); }, true, 2e-7f },
        { "add1",
          [] (ggml_context* c, ggml_tensor* a, ggml_tensor* b) { return ggml_add1 (c, a, ggml_view_1d (c, b, 1, 0)); },
          [] (double a, double) { return a; }, false, 0.0f },
    };
    for (const Case& c : cases)
        for (int64_t ne0 : rowLengths)
            for (int threads : threadCounts)
            {
                // Names the combination in failure messages, since the assertions themselves print
                // only the element index.
                SCOPED_TRACE (std::string (c.what) + " ne0 " + std::to_string (ne0) + " threads "
                              + std::to_string (threads));
                // Twelve rows (3 * 2 * 2), which split evenly among one, two, three or four
                // threads.
                ggml_tensor* a = f32 (ne0, 3, 2, 2);
                ggml_tensor* b = f32 (ne0, 3, 2, 2);
                const auto va = varied (size_t (elements (a)));
                auto positive = va;
                for (float& v : positive)
                    v = std::fabs (v);
                setRowOrder (a, c.positiveOnly ? positive : va);
                // The factor -0.5 gives b the opposite sign of varied's default at each index, and
                // no element is zero, so the division stays finite.
                setRowOrder (b, varied (size_t (elements (b)), -0.5f));
                ggml_tensor* result = c.build (ctx, a, b);
                compute (result, threads);

                // The operands are read again after the computation, so the references use the
                // floats the tensors really hold.
                const auto x = rowOrder (a);
                const auto y = rowOrder (b);
                const auto got = rowOrder (result);
                ASSERT_EQ (got.size(), x.size());
                for (size_t i = 0; i < got.size(); ++i)
                {
                    // ADD1 adds the first element of b to everything.
                    const double expected =
                        std::string (c.what) == "add1" ? double (x[i]) + double (y[0]) : c.reference (x[i], y[i]);
                    // The tolerance path adds an absolute 1e-7 because a relative bound shrinks to
                    // nothing where log nears zero. For input 0.923 the log is about -0.080, so
                    // the allowance is 0.080 * 2e-7 + 1e-7, about 1.16e-7.
                    if (c.tolerance == 0.0f)
                        ASSERT_EQ (got[i], toFloat (expected)) << i;
                    else
                        ASSERT_NEAR (got[i], expected, std::fabs (expected) * c.tolerance + 1e-7) << i;
                }
            }
}

TEST_F (ElementwiseKernelTest, MultiplicationTilesRowsOfTheSecondOperand)
{
    // Shapes of b against a 5x3x2x2 first operand. The row length stays 5, since MUL repeats whole
    // rows and not elements within a row.
    const int64_t shapes[][4] = { { 5, 1, 1, 1 }, { 5, 3, 1, 1 }, { 5, 1, 2, 1 }, { 5, 3, 2, 2 } };
    for (const auto& s : shapes)
        for (int threads : threadCounts)
        {
            ggml_tensor* a = setRowOrder (f32 (5, 3, 2, 2), varied (60));
            ggml_tensor* b =
                setRowOrder (f32 (s[0], s[1], s[2], s[3]), varied (size_t (s[0] * s[1] * s[2] * s[3]), 2.0f));
            ggml_tensor* result = ggml_mul (ctx, a, b);
            compute (result, threads);
            for (int i3 = 0; i3 < 2; ++i3)
                for (int i2 = 0; i2 < 2; ++i2)
                    for (int i1 = 0; i1 < 3; ++i1)
                        for (int i0 = 0; i0 < 5; ++i0)
                        {
                            // The modulo maps a's row to the row of b that is reused. With shape
                            // {5, 3, 1, 1}, element (i0, 2, 1, 1) of a is multiplied by element
                            // (i0, 2, 0, 0) of b.
                            const double expected =
                                double (ggml_get_f32_nd (a, i0, i1, i2, i3))
                                * double (ggml_get_f32_nd (b, i0, i1 % int (s[1]), i2 % int (s[2]), i3 % int (s[3])));
                            ASSERT_EQ (ggml_get_f32_nd (result, i0, i1, i2, i3), float (expected));
                        }
        }
}

TEST_F (ElementwiseKernelTest, SubtractionAndDivisionReadAStridedSecondOperand)
{
    // b's elements are every second float of a wider tensor.
    ggml_tensor* wide = setRowOrder (f32 (10, 3), varied (30, 0.5f));
    // Row strides are those of the wide tensor, 10 floats or 40 bytes, although the view holds
    // only 5 elements per row.
    ggml_tensor* b = ggml_view_4d (ctx, wide, 5, 3, 1, 1, wide->nb[1], wide->nb[1] * 3, wide->nb[1] * 3, 0);
    // The element stride must be changed after the view is built, because ggml_view_4d sets it to
    // the element size. Element i of a row then sits at byte 8 * i; the last one, at byte 32, is
    // still inside the 40-byte row.
    b->nb[0] = 2 * sizeof (float);
    ggml_tensor* a = setRowOrder (f32 (5, 3), varied (15));
    // rowOrder reads b through its strides, so this is a packed copy of the same values.
    ggml_tensor* contiguous = setRowOrder (f32 (5, 3), rowOrder (b));
    for (ggml_op op : { GGML_OP_SUB, GGML_OP_DIV })
    {
        // A node put together by hand: a fresh tensor of a's shape becomes part of the graph once
        // op and src are set, and the forward build finds the operands through src.
        ggml_tensor* strided = ggml_dup_tensor (ctx, a);
        strided->op = op;
        strided->src[0] = a;
        strided->src[1] = b;
        compute (strided, 1);
        ggml_tensor* plain = op == GGML_OP_SUB ? ggml_sub (ctx, a, contiguous) : ggml_div (ctx, a, contiguous);
        compute (plain, 1);
        // The strided and the packed operand have to give identical floats, without a tolerance.
        EXPECT_EQ (rowOrder (strided), rowOrder (plain));
    }
}

TEST_F (ElementwiseKernelTest, ElementFunctionsFollowRowsThatAreNotEvenlySpaced)
{
    // A view whose planes are further apart than its rows: flat row addressing would read the gap.
    ggml_tensor* base = setRowOrder (f32 (4, 6, 2), varied (48));
    // Rows start at bytes 0 and 16 in the first plane and at 96 and 112 in the second. Counting
    // rows flat would look for the third one at byte 32.
    ggml_tensor* x = ggml_view_4d (ctx, base, 4, 2, 2, 1, base->nb[1], base->nb[2], base->nb[2] * 2, 0);
    ggml_tensor* y = ggml_sqr (ctx, x);
    compute (y, 1);
    const auto in = rowOrder (x);
    const auto out = rowOrder (y);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ (out[i], in[i] * in[i]);
}

TEST_F (ElementwiseKernelTest, EdgeValuesOfRootLogarithmAndSiluGradient)
{
    ggml_tensor* x = setRowOrder (f32 (3), { -1.0f, 0.0f, 4.0f });
    ggml_tensor* root = ggml_sqrt (ctx, x);
    ggml_tensor* log = ggml_log (ctx, x);
    compute (root, 1);
    compute (log, 1);
    // The root of -1 is NaN, which has to be tested with isnan because an equality check on NaN
    // fails.
    EXPECT_TRUE (std::isnan (ggml_get_f32_1d (root, 0)));
    EXPECT_EQ (ggml_get_f32_1d (root, 2), 2.0f);
    EXPECT_EQ (ggml_get_f32_1d (log, 1), -std::numeric_limits<float>::infinity());

    // dx = dy * s * (1 + x * (1 - s)), s = sigmoid of x at half precision.
    for (int threads : threadCounts)
    {
        // Five values repeat over 15 elements here, but only four in dy, so the pairing shifts
        // from row to row: x = 0 meets dy = 3 in the first row and dy = -1 in the second.
        ggml_tensor* at = setRowOrder (f32 (5, 3), { 0.0f, 1.0f, -2.0f, 0.3f, 7.0f });
        ggml_tensor* dy = setRowOrder (f32 (5, 3), { 3.0f, -1.0f, 0.5f, 2.0f });
        ggml_tensor* dx = ggml_silu_back (ctx, at, dy);
        compute (dx, threads);
        // At x = 0 the sigmoid is 0.5 and the bracket is 1, so the gradient is exactly 3 * 0.5 =
        // 1.5.
        EXPECT_EQ (ggml_get_f32_1d (dx, 0), 0.5f * 3.0f);
        const auto xs = rowOrder (at);
        const auto dys = rowOrder (dy);
        const auto got = rowOrder (dx);
        for (size_t i = 0; i < got.size(); ++i)
        {
            // Rounds x to half precision and back before taking the sigmoid. For instance 0.3
            // becomes about 0.30005; a reference based on the unrounded x would drift away from
            // the kernel's result.
            const double xh = ggml_table_f32_f16[ggml_compute_fp32_to_fp16 (xs[i])];
            const double s = 1.0 / (1.0 + std::exp (-xh));
            // The allowance grows with |dy| and |x|, as the gradient's terms do. For x = 7 and dy
            // = 3 it is 1e-6 * 3 * 8 = 2.4e-5.
            EXPECT_NEAR (got[i], dys[i] * s * (1.0 + xh * (1.0 - s)), 1e-6 * std::fabs (dys[i]) * (1 + std::fabs (xh)));
        }
    }
}

TEST_F (ElementwiseKernelTest, AccumulationWritesItsWindowBetweenZerosOrOntoTheSource)
{
    for (int threads : threadCounts)
        for (bool zeroOut : { true, false })
        {
            ggml_tensor* a = setRowOrder (f32 (8, 3), varied (24));
            ggml_tensor* b =
                setRowOrder (f32 (3, 3), { 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f });
            // The strides are a's own, so b's three rows land in three successive rows of the
            // result, and the offset of two floats moves them to columns 2 to 4.
            ggml_tensor* result = ggml_acc_impl (ctx, a, b, a->nb[1], a->nb[2], a->nb[3], 2 * sizeof (float), zeroOut);
            compute (result, threads);
            for (int r = 0; r < 3; ++r)
                for (int i = 0; i < 8; ++i)
                {
                    const float source = ggml_get_f32_nd (a, i, r, 0, 0);
                    const bool inside = i >= 2 && i < 5;
                    const float window = inside ? ggml_get_f32_nd (b, i - 2, r, 0, 0) : 0.0f;
                    // With zeroOut the source values are dropped and only b remains; without it b
                    // is added onto a copy of a. At row 1, column 3, b holds 50 and a holds 2.653,
                    // so the results are 50 and 52.653.
                    const float expected = zeroOut ? window : (inside ? source + window : source);
                    EXPECT_EQ (ggml_get_f32_nd (result, i, r, 0, 0), expected) << r << " " << i;
                }
        }
}

TEST_F (ElementwiseKernelTest, AccumulationChecksItsWindowInOrder)
{
    ggml_tensor* a = f32 (8, 2);
    ggml_tensor* b = f32 (3, 2);
    auto acc = [&] (size_t offset, bool zeroOut)
    { return ggml_acc_impl (ctx, a, b, a->nb[1], a->nb[2], a->nb[3], offset, zeroOut); };
    auto params = computeParams();

    // Reaching the end of dst.
    ggml_tensor* beyond = acc (6 * sizeof (float), false);
    // The last float of the window would start at byte 24 + 2 * 4 + 1 * 32 = 64, while dst has 64
    // bytes, so it lies exactly one element past the end and the strict comparison fails.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_acc (&params, a, b, beyond); }),
               "offset + (ne10 == 0 ? 0 : ne10-1)*nb0 + (ne11 == 0 ? 0 : ne11-1)*nb1 + (ne12 == 0 ? 0 : ne12-1)*nb2 "
               "+ (ne13 == 0 ? 0 : ne13-1)*nb3 < ggml_nbytes(dst)");
    // Bounds are COMPUTE checks; the INIT copy runs.
    auto init = initParams();
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_acc (&init, a, b, beyond); }), "");

    // A window between zeros that would spill into the next row.
    ggml_tensor* c = f32 (6, 2);
    ggml_tensor* spill = ggml_acc_impl (ctx, c, b, c->nb[1], c->nb[2], c->nb[3], 4 * sizeof (float), true);
    // The window would cover columns 4 to 6 of a row that ends at column 5: 4 + 3 is 7, more than
    // 6.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_acc (&params, c, b, spill); }), "z + ne10 <= ne0");

    ggml_tensor* half = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 8, 2);
    // The text "false" comes from an assertion on the literal false, which is how an unsupported
    // source type is reported. It fires already in INIT.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_acc (&init, half, b, a); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_acc (&init, a, b, f32 (8, 3)); }),
               "ggml_are_same_shape(src0, dst)");
}

TEST_F (ElementwiseKernelTest, ScalarAdditionOnHalfAndBlockTypes)
{
    ggml_tensor* h = setRowOrder (ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3), varied (15));
    // 0.3 has no exact half representation. The loop therefore reads the stored scalar back and
    // uses that in its reference instead of the literal.
    ggml_tensor* hs = setRowOrder (ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 1), { 0.3f });
    for (int threads : threadCounts)
    {
        ggml_tensor* r = ggml_add1 (ctx, h, hs);
        compute (r, threads);
        const auto x = rowOrder (h);
        const auto got = rowOrder (r);
        const float s = ggml_get_f32_1d (hs, 0);
        // The sum is formed in float and then rounded to half once, so the reference sends it
        // through the same conversion before comparing exactly.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (got[i], ggml_table_f32_f16[ggml_compute_fp32_to_fp16 (x[i] + s)]);
    }

    ggml_tensor* q = ggml_new_tensor_2d (ctx, GGML_TYPE_Q4_0, 64, 3);
    const auto& traits = ggml_internal_get_type_traits (GGML_TYPE_Q4_0);
    std::vector<float> rows = varied (64 * 3);
    // setRowOrder writes single elements, but a block type is encoded a whole row at a time. The
    // row length of 64 is two blocks of 32, and nb[1] is the size of an encoded row in bytes.
    for (int r = 0; r < 3; ++r)
        traits.from_float (rows.data() + 64 * r, static_cast<char*> (q->data) + r * q->nb[1], 64);
    ggml_tensor* scalar = setRowOrder (f32 (1), { 1.25f });
    for (int threads : threadCounts)
    {
        ggml_tensor* r = ggml_add1 (ctx, q, scalar);
        compute (r, threads);
        for (int row = 0; row < 3; ++row)
        {
            // The reference decodes the row, adds the scalar, encodes it again and decodes that.
            // Comparing with the plain shifted floats would fail, because the second encoding
            // loses precision too.
            std::vector<float> decoded (64), shifted (64), expected (64);
            std::vector<uint8_t> block (q->nb[1]);
            traits.to_float (static_cast<char*> (q->data) + row * q->nb[1], decoded.data(), 64);
            for (int i = 0; i < 64; ++i)
                shifted[i] = decoded[i] + 1.25f;
            traits.from_float (shifted.data(), block.data(), 64);
            traits.to_float (block.data(), expected.data(), 64);
            std::vector<float> got (64);
            traits.to_float (static_cast<char*> (r->data) + row * r->nb[1], got.data(), 64);
            EXPECT_EQ (got, expected);
        }
    }

    auto params = computeParams();
    ggml_tensor* i32 = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, 1);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add1 (&params, h, i32, ggml_dup_tensor (ctx, h)); }),
               "false");
    // A half scalar is accepted for a half tensor but not for a block type, which requires an F32
    // scalar.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add1 (&params, q, hs, ggml_dup_tensor (ctx, q)); }),
               "src1->type == GGML_TYPE_F32");
    ggml_tensor* q81 = ggml_new_tensor_1d (ctx, GGML_TYPE_Q8_1, 32);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add1 (&params, q81, scalar, ggml_dup_tensor (ctx, q81)); }),
               "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add1 (&params, h, f32 (2), ggml_dup_tensor (ctx, h)); }),
               "ggml_is_scalar(src1)");
}

TEST_F (ElementwiseKernelTest, RepeatTilesAndRepeatBackSumsTheTiles)
{
    ggml_tensor* x = setRowOrder (f32 (3), { 1.0f, -2.0f, 0.5f });
    ggml_tensor* shape = f32 (6, 2);
    ggml_tensor* tiled = ggml_repeat (ctx, x, shape);
    ggml_tensor* back = ggml_repeat_back (ctx, tiled, x);
    // Computing back also computes tiled, its source, so both can be checked after one run.
    compute (back, 1);
    EXPECT_EQ (rowOrder (tiled),
               (std::vector<float> { 1.0f, -2.0f, 0.5f, 1.0f, -2.0f, 0.5f, 1.0f, -2.0f, 0.5f, 1.0f, -2.0f, 0.5f }));
    // The 6x2 shape holds four copies of the three-element row, so summing them back multiplies x
    // by four: 1, -2, 0.5 become 4, -8, 2.
    EXPECT_EQ (rowOrder (back), (std::vector<float> { 4.0f, -8.0f, 2.0f }));

    // Half elements are copied bit for bit; rows of odd length in every dimension.
    ggml_tensor* h = setRowOrder (ggml_new_tensor_3d (ctx, GGML_TYPE_F16, 5, 1, 2), varied (10));
    ggml_tensor* ht = ggml_repeat (ctx, h, ggml_new_tensor_3d (ctx, GGML_TYPE_F16, 10, 3, 4));
    compute (ht, 1);
    // The source has one row and two planes, so the row index always maps to 0 while planes 2 and
    // 3 repeat planes 0 and 1.
    for (int i2 = 0; i2 < 4; ++i2)
        for (int i1 = 0; i1 < 3; ++i1)
            for (int i0 = 0; i0 < 10; ++i0)
                ASSERT_EQ (ggml_get_f32_nd (ht, i0, i1, i2, 0), ggml_get_f32_nd (h, i0 % 5, 0, i2 % 2, 0));

    // Many tiles of a short row, a count that is not a power of two.
    ggml_tensor* pairRow = setRowOrder (f32 (2, 1, 2), { 1.5f, -3.0f, 7.0f, 0.25f });
    // A row of 74 floats holds 37 copies of the pair.
    ggml_tensor* many = ggml_repeat (ctx, pairRow, f32 (74, 3, 2));
    compute (many, 1);
    for (int i2 = 0; i2 < 2; ++i2)
        for (int i1 = 0; i1 < 3; ++i1)
            for (int i0 = 0; i0 < 74; ++i0)
                ASSERT_EQ (ggml_get_f32_nd (many, i0, i1, i2, 0), ggml_get_f32_nd (pairRow, i0 % 2, 0, i2, 0));

    // A destination with spare row slots is cleared and summed element by element.
    ggml_tensor* wide = setRowOrder (f32 (10, 4, 2), varied (80));
    ggml_tensor* sum = ggml_repeat_back (ctx, wide, f32 (5, 2, 1));
    // Fills the destination with 99 beforehand, so that a kernel which added without clearing
    // first would be off by 99 in every element.
    setRowOrder (sum, { 99.0f });
    compute (sum, 1);
    for (int i1 = 0; i1 < 2; ++i1)
        for (int i0 = 0; i0 < 5; ++i0)
        {
            double expected = 0.0;
            // Visits the eight source elements (2 * 2 * 2 tiles) that fold onto this one, stepping
            // by the destination's extents: two rows and five columns.
            for (int k2 = 0; k2 < 2; ++k2)
                for (int k1 = i1; k1 < 4; k1 += 2)
                    for (int k0 = i0; k0 < 10; k0 += 5)
                        expected += ggml_get_f32_nd (wide, k0, k1, k2, 0);
            // Float sums depend on the order of addition, so the double reference needs a small
            // tolerance here.
            EXPECT_NEAR (ggml_get_f32_nd (sum, i0, i1, 0, 0), expected, 1e-5);
        }

    // Repeat runs on a single thread, so being called as thread 1 of 2 is an error rather than a
    // share of the work.
    auto params = computeParams (1, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_repeat (&params, x, shape); }), "params->ith == 0");
    auto one = computeParams();
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_repeat (&one, x, f32 (4)); }), "ggml_can_repeat(src0, dst)");
    // The roles are swapped for the backward kernel: it is the destination that must tile the
    // source, and four elements do not fit into three.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_repeat_back (&one, x, f32 (4)); }),
               "ggml_can_repeat(dst, src0)");
}

TEST_F (ElementwiseKernelTest, ConcatenationJoinsPlanes)
{
    for (int threads : threadCounts)
    {
        ggml_tensor* a = setRowOrder (f32 (5, 2, 2), varied (20));
        ggml_tensor* b = setRowOrder (f32 (5, 2, 3), varied (30, 3.0f));
        ggml_tensor* joined = ggml_concat (ctx, a, b);
        compute (joined, threads);
        // The third dimension is the one joined: planes 0 and 1 come from a and planes 2 to 4 are
        // b's planes 0 to 2.
        for (int i2 = 0; i2 < 5; ++i2)
            for (int i1 = 0; i1 < 2; ++i1)
                for (int i0 = 0; i0 < 5; ++i0)
                    ASSERT_EQ (ggml_get_f32_nd (joined, i0, i1, i2, 0),
                               i2 < 2 ? ggml_get_f32_nd (a, i0, i1, i2, 0) : ggml_get_f32_nd (b, i0, i1, i2 - 2, 0));

        // A first operand with zero planes is allowed and adds nothing, so the result equals b.
        ggml_tensor* empty = f32 (5, 2, 0);
        ggml_tensor* onlyB = ggml_concat (ctx, empty, b);
        compute (onlyB, threads);
        EXPECT_EQ (rowOrder (onlyB), rowOrder (b));
    }
}

TEST_F (ElementwiseKernelTest, ChecksFireInTheirOrderAndPhase)
{
    auto compute1 = computeParams();
    auto init = initParams();
    ggml_tensor* a = f32 (4, 2);
    ggml_tensor* h = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 4, 2);

    // MUL names its source type first, even before src0's.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_mul (&init, h, h, a); }),
               "src1->type == GGML_TYPE_F32 && \"only f32 src1 supported for now\"");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_mul (&init, h, a, a); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_mul (&init, a, f32 (3), a); }),
               "ggml_can_repeat_rows(src1, src0) && ggml_are_same_shape(src0, dst)");

    // SUB's stride checks wait for COMPUTE.
    ggml_tensor* transposed = ggml_transpose (ctx, f32 (2, 4));
    ggml_tensor* dst = f32 (4, 2);
    // The transposed 2x4 tensor has the right shape, 4x2, but its neighbouring elements are 8
    // bytes apart. INIT lets it pass and COMPUTE rejects it.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sub (&init, transposed, a, dst); }), "");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sub (&compute1, transposed, a, dst); }),
               "nb00 == sizeof(float)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_div (&compute1, h, a, dst); }), "false");

    auto second = computeParams (1, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_log (&second, a, dst); }), "params->ith == 0");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_log (&init, a, f32 (4)); }),
               "ggml_are_same_shape(src0, dst)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sqr (&init, h, h); }), "false");

    // Layout is checked before shape: the transposed gradient has the matching shape and fails on
    // contiguity, while the packed four-element one in the next call fails on its shape.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_silu_back (&init, a, transposed, dst); }),
               "ggml_is_contiguous_except_dim_1(grad)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_silu_back (&init, a, f32 (4), dst); }),
               "ggml_are_same_shape(src0, grad)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_concat (&compute1, h, h, h); }), "false");
}

TEST_F (ElementwiseKernelTest, AFailedCheckInsideAComputationStopsWithItsLine)
{
    // The threadsafe style starts the test binary anew for the death test instead of only forking,
    // so the child does not depend on the state of threads in the parent.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ggml_tensor* h = ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 4);
    ggml_tensor* node = ggml_dup_tensor (ctx, f32 (4));
    // The invalid node is wired by hand so that the type mismatch is met by the kernel during the
    // computation.
    node->op = GGML_OP_MUL;
    node->src[0] = f32 (4);
    node->src[1] = h;
    auto graph = graphOf (node);
    // No throwing handler is installed here, so the failed check ends the child process. The
    // pattern covers the whole line with path, line number and condition.
    EXPECT_DEATH (compute (graph.get(), 1),
                  assertionLine ("src1->type == GGML_TYPE_F32 && \"only f32 src1 supported for now\""));
}
