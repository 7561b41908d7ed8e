/*
 * Runs sgemmSmall with each kernel set from tracerKernelSetsUnderTest and compares C with beta · C
 * + A · B, all matrices stored column after column. The first test packs the matrices tightly and
 * demands equal bits, rebuilding each element with referenceProduct, because float sums change
 * with the order of their additions. The second spaces the columns apart, compares with a sum in
 * double within a tolerance, and checks that the gaps between C's columns keep their values.
 */
#include "zezida_voradi/network/SmallGemm.h"

#include "TracerKernelSets.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace Norvex
{
namespace
{
// The product of one element in the addition order each kernel promises.
float referenceProduct (uint64_t m, uint64_t k, const std::vector<float>& a, const float* bj, uint64_t row)
{
    auto term = [&] (uint64_t i) { return a[row + i * m] * bj[i]; };
    if (k == 1)
        return term (0);
    // Only the one-row product of depth 8 adds this way: with t0 to t7 the terms, the result is
    // ((t1 + t5) + (t3 + t7)) + ((t0 + t4) + (t2 + t6)). An 8 × 8 shape takes the halves below.
    if (m == 1 && k == 8)
    {
        float p[4];
        for (uint64_t i = 0; i < 4; ++i)
            p[i] = term (i) + term (i + 4);
        return (p[1] + p[3]) + (p[0] + p[2]);
    }
    // Otherwise k < K/2 and k >= K/2 summed apart, each from the first term upwards.
    const uint64_t half = k / 2;
    // k is at least 2 here; with k = 1, half would be 0 and term (0) would count twice. An odd k
    // gives high the extra term: k = 5 has half = 2, so low adds terms 0 and 1, high adds 2, 3 and
    // 4.
    float low = term (0), high = term (half);
    for (uint64_t i = 1; i < half; ++i)
        low = low + term (i);
    for (uint64_t i = half + 1; i < k; ++i)
        high = high + term (i);
    return high + low;
}

struct Shape
{
    uint64_t m, k;
};
// The hand kernels' shapes, then the general kernel's: every layer and head shape of the trainer's
// networks and of 4/2 to 32/16 ones, odd sizes, and rows beyond the widest vector.
constexpr Shape everyShape[] = { { 8, 1 },   { 16, 1 }, { 8, 8 },   { 1, 8 },   { 8, 16 },  { 16, 16 }, { 1, 2 },
                                 { 1, 4 },   { 1, 6 },  { 1, 12 },  { 1, 16 },  { 2, 1 },   { 2, 2 },   { 2, 4 },
                                 { 4, 1 },   { 4, 4 },  { 4, 8 },   { 6, 6 },   { 6, 12 },  { 12, 1 },  { 12, 12 },
                                 { 12, 24 }, { 24, 1 }, { 24, 24 }, { 16, 32 }, { 32, 32 }, { 3, 5 },   { 5, 3 },
                                 { 9, 18 },  { 18, 9 }, { 31, 7 },  { 29, 1 } };

TEST (SmallGemm, EveryVariantMatchesTheStatedAdditionOrderBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [name, kernels] : tracerKernelSetsUnderTest())
    {
        // With n = 0 the loops over the result are empty, so that case checks only that the
        // element beyond C stays.
        for (const Shape& shape : everyShape)
            for (uint64_t n : { 0, 1, 2, 3, 5, 127, 128 })
                for (float beta : { 0.0f, 1.0f, 0.5f })
                {
                    SCOPED_TRACE (testing::Message()
                                  << name << " M " << shape.m << " K " << shape.k << " N " << n << " beta " << beta);
                    const auto a = uniformFloats (shape.m * shape.k, 1);
                    const auto b = uniformFloats (shape.k * n, 2);
                    std::vector<float> c = uniformFloats (shape.m * n + 1, 3);
                    // A zero beta must ignore C's old values: 0 × NaN is NaN, so a kernel that
                    // multiplied them would spoil its result.
                    if (beta == 0.0f)
                        std::fill (c.begin(), c.end() - 1, nan);
                    c.back() = 1234.0f; // beyond C: must stay
                    const std::vector<float> before = c;

                    sgemmSmall (*kernels, shape.m, n, shape.k, a.data(), shape.m, b.data(), shape.k, beta, c.data(),
                                shape.m);

                    for (uint64_t j = 0; j < n; ++j)
                        for (uint64_t r = 0; r < shape.m; ++r)
                        {
                            const float product = referenceProduct (shape.m, shape.k, a, b.data() + j * shape.k, r);
                            const float old = before[r + j * shape.m];
                            const float expected = beta == 0.0f ? product : old * beta + product;
                            const float actual = c[r + j * shape.m];
                            // memcmp also tells -0 from +0, which == would take as equal.
                            ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0)
                                << "row " << r << " column " << j << ": " << actual << " vs " << expected;
                        }
                    EXPECT_EQ (c.back(), 1234.0f);
                }
    }
}

TEST (SmallGemm, OtherShapesHonourTheLeadingDimensions)
{
    struct Case
    {
        // lda and ldc are above m and ldb is above k, as in lda 3, ldb 20 and ldc 2 for the 1 × 16
        // case, so a kernel that stepped by m or k would read the wrong elements.
        uint64_t m, n, k, lda, ldb, ldc;
    };
    for (const auto& [name, kernels] : tracerKernelSetsUnderTest())
        for (const Case& t :
             { Case { 1, 5, 16, 3, 20, 2 }, Case { 24, 24, 24, 30, 25, 26 }, Case { 12, 7, 6, 13, 9, 15 } })
            for (float beta : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (name);
                const auto a = uniformFloats (t.lda * t.k, 4);
                const auto b = uniformFloats (t.ldb * t.n, 5);
                auto c = uniformFloats (t.ldc * t.n, 6);
                const auto before = c;
                sgemmSmall (*kernels, t.m, t.n, t.k, a.data(), t.lda, b.data(), t.ldb, beta, c.data(), t.ldc);
                for (uint64_t j = 0; j < t.n; ++j)
                    for (uint64_t r = 0; r < t.ldc; ++r)
                    {
                        const size_t at = r + j * t.ldc;
                        if (r >= t.m)
                        {
                            EXPECT_EQ (c[at], before[at]) << "padding rows untouched";
                            continue;
                        }
                        // Summed in double and in plain index order, so it follows no kernel's
                        // rounding; the tolerance covers the difference.
                        double expected = beta * double (before[at]);
                        for (uint64_t i = 0; i < t.k; ++i)
                            expected += double (a[r + i * t.lda]) * double (b[i + j * t.ldb]);
                        EXPECT_NEAR (c[at], expected, 1e-5) << "M " << t.m << " row " << r << " column " << j;
                    }
            }
}
} // namespace
} // namespace Norvex
