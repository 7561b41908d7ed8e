/*
 * Fixes the layout and ownership rules of FloatTensor that other code can lean on: which index
 * runs fastest after each kind of resize, how views write through to their source, and when
 * elements move or stay. Most tests fill a tensor with values that encode their own position, so a
 * misplaced element shows where it came from. Refused operations are checked by their message, and
 * some also by the data they must leave alone.
 */
#include "zezida_voradi/network/FloatTensor.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvex
{
namespace
{
// A tensor whose element (r, c, d) holds 100·d + 10·c + r.
FloatTensor numbered (uint64_t rows, uint64_t cols, uint64_t depth = 1)
{
    // Values are distinct only while rows and cols are at most 10; with 11 rows, (10, 0) and (0,
    // 1) would both hold 10.
    FloatTensor t (rows, cols, depth);
    for (uint64_t d = 0; d < depth; ++d)
        for (uint64_t c = 0; c < cols; ++c)
            for (uint64_t r = 0; r < rows; ++r)
                t.at (r, c, d) = float (100 * d + 10 * c + r);
    return t;
}

// Gives the message of a runtime_error, or an empty string when nothing was thrown, so a missing
// refusal fails the comparison. Exceptions of other types pass through and fail the test.
std::string errorOf (const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}

TEST (FloatTensor, ResizeIsContiguousWithRowsFastestAndKeepsStoragePositions)
{
    FloatTensor t = numbered (2, 3);
    EXPECT_TRUE (t.isContiguous());
    EXPECT_EQ (t.stride1, 2u);
    EXPECT_EQ (t.stride2, 6u);
    // resize keeps the flat position, not the index. In 2 rows (1, 1) lies at 1 + 1*2 = 3, and
    // with 3 rows position 3 is (0, 1).
    const float oldOneOne = t.at (1, 1);
    t.resize (3, 2, 1);
    EXPECT_EQ (t.at (0, 1), oldOneOne);
    t.resize (3, 4, 1);
    EXPECT_EQ (t.at (0, 3), 0.0f) << "new elements are zero";
}

TEST (FloatTensor, ResizeRowsKeepsEachRowTogetherAndEveryElementWithinBothShapes)
{
    FloatTensor t = numbered (2, 3);
    t.resizeRows (3, 4);
    EXPECT_EQ (t.stride0, 4u);
    EXPECT_EQ (t.stride1, 1u);
    for (uint64_t r = 0; r < 3; ++r)
        for (uint64_t c = 0; c < 4; ++c)
        {
            // Unlike resize, resizeRows keeps the index and moves the element: 21 at (1, 2) ends
            // up in data[1*4 + 2].
            const float expected = r < 2 && c < 3 ? float (10 * c + r) : 0.0f;
            EXPECT_EQ (t.at (r, c), expected) << r << ", " << c;
            EXPECT_EQ (t.data[r * 4 + c], expected) << r << ", " << c;
        }
    // Shrinking must pack the rows again: the element at (1, 1) moves from data[5] to data[3].
    t.resizeRows (2, 2);
    EXPECT_EQ (t.at (1, 1), 11.0f);
    EXPECT_EQ (t.data[3], 11.0f);
    const FloatTensor source = numbered (2, 3);
    FloatTensor v = source.columns (0, 2);
    EXPECT_THROW (v.resizeRows (1, 1), std::runtime_error);
}

TEST (FloatTensor, ViewRanges)
{
    const FloatTensor source = numbered (2, 5, 2);
    constexpr int64_t all = std::numeric_limits<int64_t>::max();
    struct Case
    {
        int64_t first, end;
        uint64_t expectedFirst, expectedCols;
    };
    // The largest int64_t as end means through the last column, and a negative end counts back
    // from the column count: -1 of 5 columns ends at 4.
    for (const Case& c : { Case { 0, all, 0, 5 }, Case { 2, all, 2, 3 }, Case { 0, -1, 0, 4 }, Case { 1, 3, 1, 2 },
                           Case { 4, 5, 4, 1 } })
    {
        const FloatTensor v = FloatTensor::view (source, c.first, c.end);
        EXPECT_TRUE (v.isView);
        EXPECT_TRUE (v.storage.empty());
        EXPECT_EQ (v.cols, c.expectedCols);
        EXPECT_EQ (v.rows, 2u);
        EXPECT_EQ (v.depth, 2u);
        // Reading at depth 1 shows that the view steps between depths by the source's stride, not
        // by its own narrower width.
        EXPECT_EQ (v.at (1, 0, 1), source.at (1, c.expectedFirst, 1));
    }

    struct Bad
    {
        int64_t first, end;
        const char* message;
    };
    // Refused in turn: a start at the column count, an empty range, a negative start (only the end
    // counts from the back), and an end past the 5 columns.
    for (const Bad& b : { Bad { 5, all, "Invalid view range 1" }, Bad { 2, 2, "Invalid view range 1" },
                          Bad { -1, 3, "Invalid view range 1" }, Bad { 0, 6, "Invalid view range 1" } })
        EXPECT_EQ (errorOf ([&] { (void) FloatTensor::view (source, b.first, b.end); }), b.message);

    // The digit in the message names the dimension at fault: 0 for no rows, 2 for no depth, and 1
    // above for the columns.
    EXPECT_EQ (errorOf ([] { (void) FloatTensor::view (FloatTensor (0, 5, 1), 0, 2); }), "Invalid view range 0");
    EXPECT_EQ (errorOf ([] { (void) FloatTensor::view (FloatTensor (2, 5, 0), 0, 2); }), "Invalid view range 2");
}

TEST (FloatTensor, ResizingAViewIsRefusedAndLeavesItUnchanged)
{
    const FloatTensor source = numbered (2, 5);
    FloatTensor v = FloatTensor::view (source, 1, 3);
    EXPECT_EQ (errorOf ([&] { v.resize (4, 4, 1); }), "Cannot resize a view");
    EXPECT_EQ (v.cols, 2u);
    EXPECT_EQ (v.at (0, 0), source.at (0, 1));
}

TEST (FloatTensor, CopyIntoViewWritesExactlyThoseColumns)
{
    FloatTensor wide (4, 10, 1);
    const FloatTensor block = numbered (4, 3);
    FloatTensor target = FloatTensor::view (wide, 5, 8);
    FloatTensor::copyFrom (target, block);
    // Columns 5 to 7 receive the block's columns 0 to 2; the others must still hold the zeros that
    // the constructor gave them.
    for (uint64_t c = 0; c < 10; ++c)
        for (uint64_t r = 0; r < 4; ++r)
            EXPECT_EQ (wide.at (r, c), c >= 5 && c < 8 ? block.at (r, c - 5) : 0.0f) << r << "," << c;

    FloatTensor narrow = FloatTensor::view (wide, 0, 2);
    EXPECT_EQ (errorOf ([&] { FloatTensor::copyFrom (narrow, block); }),
               "Cannot copy from tensor with different shape");
    EXPECT_EQ (wide.at (0, 0), 0.0f);
}

TEST (FloatTensor, AddAndZeroFollowStridesForViewsAndFlatTensors)
{
    FloatTensor a = numbered (3, 6, 2);
    const FloatTensor b = numbered (3, 6, 2);
    a += b; // flat
    EXPECT_EQ (a.at (2, 5, 1), 2.0f * 152.0f);

    FloatTensor view = FloatTensor::view (a, 2, 4); // strided over depth
    const FloatTensor ones = []
    {
        FloatTensor t (3, 2, 2);
        for (float& v : t.storage)
            v = 1.0f;
        return t;
    }();
    view += ones;
    // In each depth, columns 4 and 5 lie between the view's end and the next depth. A flat walk
    // over its 12 elements would stay in depth 0 and never reach this one, which must be 242 + 1.
    EXPECT_EQ (a.at (1, 2, 1), 2.0f * 121.0f + 1.0f);
    EXPECT_EQ (a.at (1, 4, 1), 2.0f * 141.0f);

    FloatTensor wrongShape (3, 3, 2);
    EXPECT_EQ (errorOf ([&] { view += wrongShape; }), "Cannot add tensor with different shape");

    view.setZero();
    EXPECT_EQ (a.at (0, 3, 1), 0.0f);
    EXPECT_EQ (a.at (0, 4, 1), 2.0f * 140.0f);
}

TEST (FloatTensor, CopiesOwnTheirStorage)
{
    FloatTensor original = numbered (2, 2);
    FloatTensor copy = original;
    copy.at (0, 0) = 42.0f;
    EXPECT_EQ (original.at (0, 0), 0.0f);
    FloatTensor moved = std::move (copy);
    EXPECT_EQ (moved.at (0, 0), 42.0f);
    // data is a raw pointer kept beside storage, so after a move the two must still agree.
    EXPECT_EQ (moved.data, moved.storage.data());
}

// The kernels' vector loads never straddle a line: whatever the heap gave the allocations before, a
// tensor's elements start on a 64-byte line, however the tensor came by them.
TEST (FloatTensor, ElementsStartOnA64ByteLine)
{
    const auto onLine = [] (const FloatTensor& t) { return reinterpret_cast<std::uintptr_t> (t.data) % 64 == 0; };
    std::vector<std::unique_ptr<char[]>> oddBlocks;
    std::vector<FloatTensor> kept;
    for (uint64_t size : { 1u, 3u, 4u, 7u, 12u, 16u, 100u, 768u, 2049u, 40000u })
    {
        // The blocks stay alive until the test ends, so the heap cannot hand the same space out
        // again and later tensors get varied addresses.
        oddBlocks.emplace_back (new char[size * 3 + 8]); // moves the heap's next address about
        FloatTensor made (size, 1, 1);
        EXPECT_TRUE (onLine (made)) << size;
        FloatTensor grown = numbered (2, 3);
        grown.resize (size, 3, 2);
        EXPECT_TRUE (onLine (grown)) << size;
        FloatTensor rows = numbered (2, 3);
        rows.resizeRows (size, 5);
        EXPECT_TRUE (onLine (rows)) << size;
        FloatTensor copied = made;
        EXPECT_TRUE (onLine (copied)) << size;
        kept.push_back (std::move (copied));
        EXPECT_TRUE (onLine (kept.back())) << size;
    }
}
} // namespace
} // namespace Norvex
