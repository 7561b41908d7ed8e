/*
 * Checks resizing and clearing of a buffer that keeps real and imaginary parts in two separate
 * arrays, in double and then in float precision. The first test is one running sequence of counts
 * 5, 5, 40, 3 and -4, so its later steps rely on the contents left by the earlier ones.
 */
#include "framework/dsp/SplitComplexBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Norvex::SplitComplexBuffer;

TEST (SplitComplexBuffer, ResizeKeepsTheLeadingValuesAndZeroesTheRest)
{
    SplitComplexBuffer buffer;
    ASSERT_TRUE (Norvex::resizeAlignedDoubleBuffer (buffer, 5));
    EXPECT_EQ (buffer.count, 5);
    for (int i = 0; i < 5; ++i)
    {
        buffer.re[i] = i + 1.0;
        buffer.im[i] = -(i + 1.0);
    }
    const double* re = buffer.re.data();
    ASSERT_TRUE (Norvex::resizeAlignedDoubleBuffer (buffer, 5));
    EXPECT_EQ (buffer.re.data(), re) << "same count: nothing happens";

    ASSERT_TRUE (Norvex::resizeAlignedDoubleBuffer (buffer, 40));
    EXPECT_EQ (buffer.count, 40);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ (buffer.re[i], i < 5 ? i + 1.0 : 0.0) << i;
        EXPECT_EQ (buffer.im[i], i < 5 ? -(i + 1.0) : 0.0) << i;
    }
    // Padded with zeros to whole vectors of the spectrum kernels.
    EXPECT_EQ (buffer.re.size(), Norvex::paddedBinCount (40));
    EXPECT_EQ (buffer.re[Norvex::paddedBinCount (40) - 1], 0.0);
    EXPECT_EQ (std::uintptr_t (buffer.re.data()) % 64, 0u);

    // Shrinking keeps the leading values too: index 2 still holds 2 + 1 = 3 from the first fill,
    // which gives clear() something nonzero to erase.
    ASSERT_TRUE (Norvex::resizeAlignedDoubleBuffer (buffer, 3));
    EXPECT_EQ (buffer.re[2], 3.0);
    buffer.clear();
    EXPECT_EQ (buffer.re[2], 0.0);
    EXPECT_EQ (buffer.count, 3);

    // A negative count is treated as zero, and both arrays give up their storage.
    ASSERT_TRUE (Norvex::resizeAlignedDoubleBuffer (buffer, -4));
    EXPECT_EQ (buffer.count, 0);
    EXPECT_EQ (buffer.re.data(), nullptr);
    EXPECT_EQ (buffer.im.data(), nullptr);
}

TEST (SplitComplexBuffer, FloatSpectraHaveTheSameLayout)
{
    Norvex::BasicSplitComplexBuffer<float> buffer;
    ASSERT_TRUE (Norvex::resizeSplitComplexBuffer (buffer, 129));
    EXPECT_EQ (buffer.count, 129);
    EXPECT_EQ (buffer.im.size(), Norvex::paddedBinCount (129));
    EXPECT_EQ (std::uintptr_t (buffer.im.data()) % 64, 0u);
}
} // namespace
