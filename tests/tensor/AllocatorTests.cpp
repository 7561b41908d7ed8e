/*
 * Checks where a tensor allocator puts things, from single requests up to whole training graphs.
 * The first tests write a free list by hand into an allocator over a real 4096-byte buffer, place
 * or free one tensor, and read the list back in units of 256 bytes. Others use a measuring
 * allocator, whose addresses are fake and may be computed but not dereferenced. The graph tests
 * keep leaves and parameters in a fixed buffer, let a second allocator place the nodes, and then
 * compare addresses, overlaps and the high-water mark. Allocators are released before the buffers
 * they work on.
 */
#include "GgmlBufferTest.h"
#include "support/GgmlTrainerFixture.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"

#include <cstring>
#include <set>
#include <vector>

using namespace ggml_test;

namespace
{
// Passed to failedConditionIn with each call under test. The tests compare the text of the
// condition that failed, and an empty string means that no check failed.
const std::string allocPath = "Source/tensor/ggml-alloc";
// One unit holds 64 floats. Tensors built from whole units have no rounding in their sizes, so
// free lists can be written as small integers.
constexpr size_t unit = 256; // the CPU back-end's alignment

// An allocator over a real 16-unit CPU buffer, with tensors in a no-alloc context.
class AllocatorTest : public CpuBufferTest
{
protected:
    // 16 units make 4096 bytes. The hand-written free lists depend on this: their last block ends
    // at or before unit 16, as in { 4, 12 }.
    size_t bufferSize() const override { return 16 * unit; }

    // A tensor of n units.
    ggml_tensor* units (int n) { return f32 (int64_t (n) * int64_t (unit / sizeof (float))); }

    char* base() const { return static_cast<char*> (alloc->data); }

    // The free list as {offset, size} pairs in units.
    void setFreeBlocks (const std::vector<std::pair<int, int>>& blocks)
    {
        // Overwrites the allocator's list directly, bypassing its bookkeeping, so the high-water
        // mark keeps its earlier value. Blocks must be given in ascending address order without
        // overlap, because the last entry is treated as the tail and freeing inserts by address.
        alloc->n_free_blocks = int32_t (blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i)
            alloc->free_blocks[i] = { base() + size_t (blocks[i].first) * unit, size_t (blocks[i].second) * unit };
    }

    std::vector<std::pair<int, int>> freeBlocks() const
    {
        // The divisions truncate, so this is exact only for blocks that start and end on unit
        // boundaries.
        std::vector<std::pair<int, int>> blocks;
        for (int i = 0; i < alloc->n_free_blocks; ++i)
            blocks.emplace_back (int ((static_cast<char*> (alloc->free_blocks[i].addr) - base()) / ptrdiff_t (unit)),
                                 int (alloc->free_blocks[i].size / unit));
        return blocks;
    }

    // A tensor of n units marked as placed at the given unit of this buffer.
    ggml_tensor* placedAt (int offset, int n)
    {
        // Sets the address and the buffer by hand without asking the allocator, so the free list
        // is not changed. The caller must choose a range that the current list does not already
        // count as free.
        ggml_tensor* t = units (n);
        t->data = base() + size_t (offset) * unit;
        t->buffer = buffer;
        return t;
    }

    int offsetOf (const ggml_tensor* t) const
    {
        return int ((static_cast<const char*> (t->data) - base()) / ptrdiff_t (unit));
    }
};
} // namespace

TEST_F (AllocatorTest, StartsWithTheWholeAlignedBufferAsOneBlock)
{
    EXPECT_FALSE (ggml_allocr_is_measure (alloc));
    EXPECT_EQ (alloc->alignment, unit);
    EXPECT_EQ (alloc->data, ggml_backend_buffer_get_base (buffer));
    // The block spans all 16 units, so aligning the start of the buffer cost nothing.
    EXPECT_EQ (freeBlocks(), (std::vector<std::pair<int, int>> { { 0, 16 } }));
}

TEST_F (AllocatorTest, ChoosesTheBlockByBestFitWithTheTailLast)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> blocks;
        int request;
        int expectedOffset;
        std::vector<std::pair<int, int>> after;
    };
    // An inner block is preferred whenever one fits, and the tail serves only as a fallback. For a
    // request of 2 with { 0, 4 } and the tail { 8, 3 }, the tail would leave less over, yet unit 0
    // is chosen and { 2, 2 } remains. Memory is taken from the front of a block, and an exact fit
    // removes its entry, which is why the first case ends with an empty list.
    const Case cases[] = {
        { "one block that fits", { { 0, 4 } }, 4, 0, {} },
        { "first block large enough", { { 0, 2 }, { 4, 8 } }, 1, 0, { { 1, 1 }, { 4, 8 } } },
        { "first block too small: the tail", { { 0, 2 }, { 4, 8 } }, 3, 4, { { 0, 2 }, { 7, 5 } } },
        { "equal sizes: the higher address", { { 0, 2 }, { 4, 2 }, { 8, 8 } }, 2, 4, { { 0, 2 }, { 8, 8 } } },
        { "an inner block beats a tighter tail", { { 0, 4 }, { 8, 3 } }, 2, 0, { { 2, 2 }, { 8, 3 } } },
        { "the tightest inner block", { { 0, 5 }, { 6, 3 }, { 10, 6 } }, 3, 6, { { 0, 5 }, { 10, 6 } } },
    };
    for (const Case& c : cases)
    {
        // Each case starts from its own list, so tensors placed by earlier cases need not be
        // freed.
        setFreeBlocks (c.blocks);
        ggml_tensor* t = units (c.request);
        ggml_allocr_alloc (alloc, t);
        EXPECT_EQ (offsetOf (t), c.expectedOffset) << c.what;
        EXPECT_EQ (t->buffer, buffer) << c.what;
        EXPECT_EQ (freeBlocks(), c.after) << c.what;
    }
}

TEST_F (AllocatorTest, RecordsTheHighWaterMarkAndTheLargestTensor)
{
    // The 3-unit tensor does not fit the inner block and goes to the tail at unit 4, ending at
    // unit 7. The 1-unit tensor then lands at unit 0 and ends at 1, which must not lower the mark.
    // The mark is thus the furthest end reached, not the sum of 4 units in use.
    setFreeBlocks ({ { 0, 2 }, { 4, 12 } });
    ggml_allocr_alloc (alloc, units (3));
    ggml_allocr_alloc (alloc, units (1));
    EXPECT_EQ (ggml_allocr_max_size (alloc), 7 * unit);
    EXPECT_EQ (ggml_allocr_max_tensor_size (alloc), 3 * unit);
}

TEST_F (AllocatorTest, RoundsEverySizeUpToTheAlignment)
{
    ggml_tensor* small = f32 (3); // 16 bytes
    ggml_tensor* next = f32 (3);
    ggml_allocr_alloc (alloc, small);
    ggml_allocr_alloc (alloc, next);
    // Three floats fill only a small part of a unit, yet the second tensor starts a full 256 bytes
    // after the first.
    EXPECT_EQ (static_cast<char*> (next->data) - static_cast<char*> (small->data), ptrdiff_t (unit));
}

TEST_F (AllocatorTest, RefusesARequestNoBlockCanHoldNamingTheLargestBlockOfAll)
{
    struct Case
    {
        std::vector<std::pair<int, int>> blocks;
        int request;
        size_t largest;
    };
    const Case cases[] = {
        { { { 0, 4 } }, 5, 4 * unit },
        { { { 0, 5 }, { 8, 3 } }, 6, 5 * unit }, // an inner block is the largest
        { { { 0, 2 }, { 4, 4 } }, 5, 4 * unit }, // the tail is the largest
    };
    for (const Case& c : cases)
    {
        setFreeBlocks (c.blocks);
        ggml_tensor* t = units (c.request);
        // The condition text carries no sizes, so the printed message is captured as well. It
        // gives bytes: a request of 5 units against a largest block of 4 reads as 1280 needed and
        // 1024 available.
        testing::internal::CaptureStderr();
        const std::string condition = failedConditionIn (allocPath, [&] { ggml_allocr_alloc (alloc, t); });
        const std::string printed = testing::internal::GetCapturedStderr();
        // Negating a string literal gives false, so this check fails whenever it is reached and
        // its text doubles as the message.
        EXPECT_EQ (condition, "!\"not enough space in the buffer\"");
        EXPECT_NE (printed.find ("ggml_allocr_alloc: not enough space in the buffer (needed "
                                 + std::to_string (size_t (c.request) * unit) + ", largest block available "
                                 + std::to_string (c.largest) + ")\n"),
                   std::string::npos)
            << printed;
        // A refused tensor must stay without an address, or it would look placed to later code.
        EXPECT_EQ (t->data, nullptr);
    }
}

TEST_F (AllocatorTest, RefusesViewsAndTensorsThatHaveMemory)
{
    ggml_tensor* placed = units (1);
    ggml_allocr_alloc (alloc, placed);
    EXPECT_EQ (failedConditionIn (allocPath, [&] { ggml_allocr_alloc (alloc, placed); }), "tensor->data == NULL");
    // The source of this view was never given memory, so the refusal comes from the tensor being a
    // view and not from an address it already holds.
    ggml_tensor* view = ggml_view_tensor (ctx, units (1));
    EXPECT_EQ (failedConditionIn (allocPath, [&] { ggml_allocr_alloc (alloc, view); }), "!ggml_is_view(tensor)");
}

TEST_F (AllocatorTest, FreeingMergesWithItsNeighbours)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> blocks;
        int offset, size;
        std::vector<std::pair<int, int>> after;
    };
    // Merging changes the number of entries. Freeing units 2 and 3 between { 0, 2 } and { 4, 12 }
    // touches both and turns two entries into one, touching one neighbour keeps the count, and
    // touching none adds an entry at its place in address order.
    const Case cases[] = {
        { "between two blocks: one block", { { 0, 2 }, { 4, 12 } }, 2, 2, { { 0, 16 } } },
        { "after a block", { { 0, 2 }, { 8, 8 } }, 2, 2, { { 0, 4 }, { 8, 8 } } },
        { "before a block", { { 0, 2 }, { 8, 8 } }, 6, 2, { { 0, 2 }, { 6, 10 } } },
        { "no neighbour: inserted in order", { { 0, 2 }, { 12, 4 } }, 6, 2, { { 0, 2 }, { 6, 2 }, { 12, 4 } } },
        { "below every block", { { 4, 12 } }, 0, 2, { { 0, 2 }, { 4, 12 } } },
    };
    for (const Case& c : cases)
    {
        setFreeBlocks (c.blocks);
        ggml_allocr_free_tensor (alloc, placedAt (c.offset, c.size));
        EXPECT_EQ (freeBlocks(), c.after) << c.what;
    }
}

TEST_F (AllocatorTest, LeavesTensorsOfOtherBuffersAlone)
{
    setFreeBlocks ({ { 4, 12 } });
    // Units 2 and 3 lie right before the free block at 4, so if the tensor were freed here the
    // list would become { 2, 14 }. Only the buffer field, changed below, tells the allocator that
    // the tensor is not its own.
    ggml_tensor* foreign = placedAt (2, 2);
    ggml_backend_buffer* other = ggml_backend_alloc_buffer (backend, unit);
    foreign->buffer = other;
    ggml_allocr_free_tensor (alloc, foreign);
    EXPECT_EQ (freeBlocks(), (std::vector<std::pair<int, int>> { { 4, 12 } }));
    ggml_backend_buffer_free (other);
}

TEST (Allocator, HoldsAtMostTwoHundredFiftySixFreeBlocks)
{
    ggml_context* ctx = ggml_init ({ 1 << 20, nullptr, true });
    // The blocks below spread over about 1024 units, far more than the fixture's buffer has. A
    // measuring allocator suffices because the list holds addresses that are never read through.
    ggml_allocr* alloc = ggml_allocr_new_measure (unit);
    char* base = static_cast<char*> (alloc->data);
    auto isolatedFree = [&] (int count)
    {
        // Blocks of one unit every fourth unit; the freed tensor sits between two of them, touching neither.
        alloc->n_free_blocks = count;
        for (int i = 0; i < count; ++i)
            alloc->free_blocks[i] = { base + size_t (4 * i) * unit, unit };
        // The tensor goes to unit 42. Block 10 covers unit 40 and block 11 covers unit 44, so
        // neither can absorb it and the allocator needs a new entry.
        ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, int64_t (unit / sizeof (float)));
        t->data = base + size_t (4 * 10 + 2) * unit;
        // Without the allocator's own buffer here the tensor would count as foreign and freeing it
        // would do nothing.
        t->buffer = alloc->buffer;
        return failedConditionIn (allocPath, [&] { ggml_allocr_free_tensor (alloc, t); });
    };
    EXPECT_EQ (isolatedFree (GGML_ALLOCR_MAX_FREE_BLOCKS - 1), "");
    EXPECT_EQ (alloc->n_free_blocks, GGML_ALLOCR_MAX_FREE_BLOCKS);
    // The new entry takes index 11, between the blocks at units 40 and 44, so the entries from
    // there on must have moved up by one.
    EXPECT_EQ (alloc->free_blocks[11].addr, base + size_t (42) * unit);
    EXPECT_EQ (isolatedFree (GGML_ALLOCR_MAX_FREE_BLOCKS),
               "alloc->n_free_blocks < MAX_FREE_BLOCKS && \"out of free blocks\"");
    ggml_allocr_free (alloc);
    ggml_free (ctx);
}

TEST (Allocator, MeasuresOverAFakeRangeFromAddress4096)
{
    ggml_context* ctx = ggml_init ({ 1 << 20, nullptr, true });
    ggml_allocr* alloc = ggml_allocr_new_measure (unit);
    EXPECT_TRUE (ggml_allocr_is_measure (alloc));
    EXPECT_EQ (reinterpret_cast<uintptr_t> (alloc->data), uintptr_t (4096));
    EXPECT_EQ (alloc->buffer->backend, nullptr);
    EXPECT_EQ (alloc->buffer->iface.free_buffer, nullptr);
    ASSERT_EQ (alloc->n_free_blocks, 1);
    // Base and size add up to exactly SIZE_MAX, so the end of the block can be computed without
    // wrapping around.
    EXPECT_EQ (alloc->free_blocks[0].size, SIZE_MAX - 4096);
    ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1000);
    ggml_allocr_alloc (alloc, t);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (t->data), uintptr_t (4096));
    EXPECT_EQ (ggml_allocr_max_size (alloc), size_t (4096)); // 4000 bytes rounded up to 256
    ggml_allocr_free (alloc);

    // An alignment that does not divide the base: the first address handed out is aligned to it.
    alloc = ggml_allocr_new_measure (1000);
    // The first multiple of 1000 at or above 4096 is 5000, so the 904 bytes before it are skipped.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (alloc->free_blocks[0].addr), uintptr_t (5000));
    ggml_allocr_free (alloc);
    ggml_free (ctx);
}

// ---- Graph placement ----

namespace
{
// Graphs in a no-alloc context, with leaves in a "fixed" buffer and the nodes placed by a graph allocator.
class GraphPlacementTest : public AllocatorTest
{
protected:
    // The base set-up comes first, since the lines after it use the backend. The graph buffer has
    // 1024 units, enough that the tests can judge reuse by the returned mark and not by running
    // out of space.
    void SetUp() override
    {
        AllocatorTest::SetUp();
        fixed = ggml_backend_alloc_buffer (backend, 64 * unit);
        fixedAlloc = ggml_allocr_new_from_buffer (fixed);
        graphBuffer = ggml_backend_alloc_buffer (backend, 1024 * unit);
        graphAlloc = ggml_allocr_new_from_buffer (graphBuffer);
        empty = std::make_unique<ggml_cgraph> (ggml_cgraph {});
    }

    // Undoes the set-up in reverse: allocators, then their buffers, then what the base class
    // holds.
    void TearDown() override
    {
        ggml_allocr_free (graphAlloc);
        ggml_allocr_free (fixedAlloc);
        ggml_backend_buffer_free (graphBuffer);
        ggml_backend_buffer_free (fixed);
        AllocatorTest::TearDown();
    }

    // Because the leaf already has memory in another buffer, the graph allocator must neither move
    // it nor hand its memory to a node. All leaves and gradients of one test share 64 units.
    ggml_tensor* leaf (int64_t n)
    {
        ggml_tensor* t = f32 (n);
        ggml_allocr_alloc (fixedAlloc, t);
        return t;
    }

    // A parameter in the fixed buffer, its gradient there too.
    ggml_tensor* parameter (int64_t n)
    {
        // The order matters: ggml_set_param creates the gradient tensor, so there is none to place
        // before that call.
        ggml_tensor* t = leaf (n);
        ggml_set_param (ctx, t);
        ggml_allocr_alloc (fixedAlloc, t->grad);
        return t;
    }

    // Builds gf of the loss and gb from it, places both and returns the high-water mark.
    size_t placeWithGradients (ggml_tensor* loss)
    {
        // gb starts as a copy of gf, so it holds the forward nodes before the backward ones are
        // appended. Both are members, which lets a test walk their nodes after placement.
        gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
        gb = std::make_unique<ggml_cgraph> (*gf);
        ggml_build_backward_expand (ctx, gf.get(), gb.get());
        ggml_cgraph* const graphs[2] = { gf.get(), gb.get() };
        return ggml_allocr_alloc_graph (graphAlloc, graphs);
    }

    // The allocator takes graphs in pairs, so the empty graph fills the second place.
    size_t placeAlone (ggml_cgraph* graph)
    {
        ggml_cgraph* const graphs[2] = { graph, empty.get() };
        return ggml_allocr_alloc_graph (graphAlloc, graphs);
    }

    static bool overlap (const ggml_tensor* a, const ggml_tensor* b)
    {
        const char* a0 = static_cast<const char*> (a->data);
        const char* b0 = static_cast<const char*> (b->data);
        // The ranges are half open, so tensors that merely touch do not overlap.
        return a0 < b0 + ggml_nbytes (b) && b0 < a0 + ggml_nbytes (a);
    }

    bool insideGraphBuffer (const ggml_tensor* t) const
    {
        const char* begin = static_cast<const char*> (graphAlloc->data);
        const char* p = static_cast<const char*> (t->data);
        return t->buffer == graphBuffer && p >= begin && p + ggml_nbytes (t) <= begin + graphBuffer->size;
    }

    ggml_backend_buffer* fixed = nullptr;
    ggml_allocr* fixedAlloc = nullptr;
    ggml_backend_buffer* graphBuffer = nullptr;
    ggml_allocr* graphAlloc = nullptr;
    std::unique_ptr<ggml_cgraph> empty;
    std::unique_ptr<ggml_cgraph> gf, gb;
};
} // namespace

TEST_F (GraphPlacementTest, ReusesTheMemoryOfResultsWhoseLastConsumerIsPlaced)
{
    // Each result takes 16 units, so fifty without reuse would need 800 and still fit the graph
    // buffer. Missing reuse therefore shows as a mark above 32 units, not as a failed allocation.
    ggml_tensor* x = leaf (1024);
    ggml_tensor* y = x;
    std::vector<ggml_tensor*> chain;
    for (int i = 0; i < 50; ++i)
        chain.push_back (y = ggml_sqr (ctx, y));
    auto graph = std::make_unique<ggml_cgraph> (ggml_build_forward (y));
    const size_t high = placeAlone (graph.get());
    // Two results are alive at a time, not fifty.
    EXPECT_EQ (high, 2 * ggml_nbytes (x));
    // Starts at 1 because the source of the first result is x, which is checked separately below.
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_FALSE (overlap (chain[i], chain[i - 1])) << "a result in its source's memory at " << i;
    // Tensors of the fixed buffer are neither moved nor handed out.
    EXPECT_EQ (x->buffer, fixed);
    for (ggml_tensor* t : chain)
    {
        EXPECT_TRUE (insideGraphBuffer (t));
        EXPECT_FALSE (overlap (t, x));
    }
}

TEST_F (GraphPlacementTest, AViewKeepsItsSourceAliveUntilItsOwnConsumersArePlaced)
{
    ggml_tensor* x = leaf (1024);
    ggml_tensor* a = ggml_sqr (ctx, x);
    ggml_tensor* view = ggml_scale_impl (ctx, a, leaf (1), true); // in place: a view of a
    // While b is placed, the view is still read and a must stay. If a were released once the view,
    // its only direct consumer, was placed, b could be written over its own input.
    ggml_tensor* b = ggml_sqr (ctx, view);
    ggml_tensor* c = ggml_sqr (ctx, b);
    ggml_tensor* d = ggml_sqr (ctx, c);
    auto graph = std::make_unique<ggml_cgraph> (ggml_build_forward (d));
    placeAlone (graph.get());
    EXPECT_EQ (view->data, a->data);
    EXPECT_EQ (view->buffer, graphBuffer);
    EXPECT_FALSE (overlap (b, a)) << "the view's source was freed while the view was read";
    // Once b is placed the view and its source are free: c takes their memory.
    EXPECT_EQ (c->data, a->data);
    // c is the source of d and is still being read, so d needs another place.
    EXPECT_NE (d->data, c->data);
}

TEST_F (GraphPlacementTest, ForwardResultsSurviveTheForwardPassAndTheHighWaterMarkNeverShrinks)
{
    ggml_tensor* x = parameter (256);
    ggml_tensor* y = x;
    std::vector<ggml_tensor*> forward;
    // The gradient of a square reads the squared value, so the backward pass needs these results
    // and none may give up its memory during the forward pass.
    for (int i = 0; i < 12; ++i)
        forward.push_back (y = ggml_sqr (ctx, y));
    ggml_tensor* loss = ggml_sum (ctx, y);
    forward.push_back (loss);
    const size_t high = placeWithGradients (loss);
    ggml_cgraph* const graphs[2] = { gf.get(), gb.get() };
    for (size_t i = 0; i < forward.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE (overlap (forward[i], forward[j])) << i << " and " << j;
    // The backward pass reuses memory: far less than one block per node.
    size_t sum = 0;
    // Adds up what the nodes would take with no reuse. Views are left out because they own no
    // memory, as are nodes that live in the fixed buffer.
    for (int i = 0; i < gb->n_nodes; ++i)
        if (gb->nodes[i]->buffer == graphBuffer && ! ggml_is_view (gb->nodes[i]))
            sum += ggml_nbytes (gb->nodes[i]);
    EXPECT_LT (high, sum * 3 / 4);
    // Placing the same pair again must report the same mark, not a smaller one.
    EXPECT_EQ (ggml_allocr_alloc_graph (graphAlloc, graphs), high);
}

TEST_F (GraphPlacementTest, ForwardResultsNoGradientReadsAreReusedWithinTheForwardPass)
{
    ggml_tensor* x = parameter (256);
    ggml_tensor* y = x;
    std::vector<ggml_tensor*> forward;
    // The gradient of a sum reads neither summand.
    for (int i = 0; i < 12; ++i)
        forward.push_back (y = ggml_add (ctx, y, x));
    placeWithGradients (ggml_sum (ctx, y));
    std::set<const void*> places;
    for (size_t i = 0; i < forward.size(); ++i)
    {
        // Each sum must avoid its source, which is still alive, but may take the place of the sum
        // before that. The addresses therefore alternate between two values.
        places.insert (forward[i]->data);
        if (i > 0)
        {
            EXPECT_FALSE (overlap (forward[i], forward[i - 1])) << "a result in its source's memory at " << i;
        }
    }
    // Two sums alive at a time, each in one of two places.
    EXPECT_EQ (places.size(), size_t (2));
}

namespace
{
// Two small arrays, 40 samples, batch 2.
ggml_trainer_fixture::NetworkSize smallPlacedNetwork()
{
    ggml_trainer_fixture::NetworkSize size;
    size.arrays = { { 1, 3, 4, 3, { 1, 2, 4 } }, { 4, 1, 3, 3, { 1, 3 } } };
    size.segment = 40;
    size.batch = 2;
    return size;
}
} // namespace

TEST (GraphPlacement, MeasureAndRealPassesOfTheTrainingGraphAgreeAndMeasuringWritesNothing)
{
    const ggml_trainer_fixture::NetworkSize size = smallPlacedNetwork();
    // The buffers fixture measures with fake addresses (a write there would crash), then places for real in
    // buffers of exactly the measured sizes, which a second placement of the same sizes must fit.
    ggml_trainer_fixture::TrainingGraph graph (size, 0, 7, ggml_trainer_fixture::Memory::Buffers);
    // The graph buffer is one unit larger than the mark of the real pass, while the network buffer
    // equals its mark exactly.
    EXPECT_EQ (ggml_allocr_max_size (graph.allocGraph) + unit, ggml_backend_buffer_get_size (graph.buffGraph));
    EXPECT_EQ (ggml_allocr_max_size (graph.allocNet), ggml_backend_buffer_get_size (graph.buffNet));
    // Each of these nodes shares the memory of its first source, so it updates in place. The state
    // in sources 2 and 3 lives in the graph buffer and must be zero from placement, which can be
    // checked only before a step has run.
    for (ggml_tensor* node : graph.adamNodes)
    {
        EXPECT_EQ (node->data, node->src[0]->data);
        for (int s : { 2, 3 })
        {
            EXPECT_EQ (node->src[s]->buffer, graph.buffGraph);
            const auto* m = static_cast<const float*> (node->src[s]->data);
            for (int64_t i = 0; i < ggml_nelements (node->src[s]); ++i)
                ASSERT_EQ (m[i], 0.0f);
        }
    }
}

TEST (GraphPlacement, APlannedPlacementTrainsBitForBitAsThePlacementOneByOneInNoMoreMemory)
{
    ggml_trainer_fixture::NetworkSize size = smallPlacedNetwork();
    ggml_trainer_fixture::TrainingGraph oneByOne (size, 0, 7, ggml_trainer_fixture::Memory::Buffers);
    // The flag is switched between the two constructions, so both graphs agree in every other
    // setting and any difference comes from the placement.
    size.planned = true;
    ggml_trainer_fixture::TrainingGraph planned (size, 0, 7, ggml_trainer_fixture::Memory::Buffers);
    // The real placement follows the measured plan exactly, in a buffer of the measured size.
    EXPECT_EQ (ggml_allocr_max_size (planned.allocGraph) + unit, ggml_backend_buffer_get_size (planned.buffGraph));
    EXPECT_LE (ggml_backend_buffer_get_size (planned.buffGraph), ggml_backend_buffer_get_size (oneByOne.buffGraph));
    oneByOne.fillBatch (3);
    planned.fillBatch (3);
    for (int t = 1; t <= 3; ++t)
    {
        const float expected = oneByOne.step (t, 2);
        // Comparing bits is stricter than comparing floats, as it also tells 0.0 from -0.0. The
        // loop stops at the first differing step, since later steps build on the changed
        // parameters.
        ASSERT_EQ (bitsOf (planned.step (t, 2)), bitsOf (expected)) << "step " << t;
    }
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ (planned.params.size(), oneByOne.params.size());
    for (size_t p = 0; p < planned.params.size(); ++p)
        for (int64_t i = 0; i < ggml_nelements (planned.params[p]); ++i)
            ASSERT_EQ (bitsOf (ggml_get_f32_1d (planned.params[p], int (i))),
                       bitsOf (ggml_get_f32_1d (oneByOne.params[p], int (i))))
                << "parameter " << p << " element " << i;
}

TEST_F (GraphPlacementTest, AdamStateIsPlacedFirstZeroedAndTheSinglePrecisionCopyFilled)
{
    ggml_backend_buffer* net = ggml_backend_alloc_buffer (backend, 8 * unit);
    ggml_allocr* netAlloc = ggml_allocr_new_from_buffer (net);
    ggml_tensor* param = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3);
    ggml_set_param (ctx, param);
    ggml_allocr_alloc (netAlloc, param);
    ggml_allocr_alloc (netAlloc, param->grad);
    // The values run from -2 to 1 in quarters, which half precision holds exactly, so the copy can
    // be compared for equality. They must be written before the graph is placed, because placement
    // fills the copy from them.
    for (int i1 = 0; i1 < 3; ++i1)
        for (int i0 = 0; i0 < 5; ++i0)
            ggml_set_f32_nd (param, i0, i1, 0, 0, 0.25f * float (i0) - float (i1));

    // Memory that is not zero, so clearing shows.
    std::memset (ggml_backend_buffer_get_base (graphBuffer), 0x5a, graphBuffer->size);
    const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0f, 1e-8f, 1.0f };
    // The three state tensors are left without memory, so placing the graph has to find them
    // through the step node.
    ggml_tensor* m = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 5, 3);
    ggml_tensor* v = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 5, 3);
    ggml_tensor* copy = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 5, 3);
    ggml_tensor* loss = ggml_sum (ctx, param);
    auto gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
    auto gb = std::make_unique<ggml_cgraph> (*gf);
    // The step is appended by hand and no backward pass is built. That is enough here because the
    // graph is only placed, never computed.
    gb->nodes[gb->n_nodes++] = ggml_special_adam_step (ctx, param, m, v, copy, slots);
    ggml_cgraph* const graphs[2] = { gf.get(), gb.get() };
    ggml_allocr_alloc_graph (graphAlloc, graphs);

    EXPECT_EQ (m->data, graphAlloc->data) << "the moments come before every other tensor";
    // The loss is a forward node, so state at lower addresses in a fresh buffer shows that it was
    // placed ahead of the nodes.
    EXPECT_LT (v->data, loss->data);
    EXPECT_LT (copy->data, loss->data);
    for (int i1 = 0; i1 < 3; ++i1)
        for (int i0 = 0; i0 < 5; ++i0)
        {
            EXPECT_EQ (ggml_get_f32_nd (m, i0, i1, 0, 0), 0.0f);
            EXPECT_EQ (ggml_get_f32_nd (v, i0, i1, 0, 0), 0.0f);
            EXPECT_EQ (ggml_get_f32_nd (copy, i0, i1, 0, 0), ggml_get_f32_nd (param, i0, i1, 0, 0));
        }
    // The step's result has no memory of its own: it is the parameter, updated in place.
    EXPECT_EQ (gb->nodes[gb->n_nodes - 1]->data, param->data);
    ggml_allocr_free (netAlloc);
    ggml_backend_buffer_free (net);
}

TEST_F (GraphPlacementTest, MeasuringPlacesAdamStateWithoutTouchingIt)
{
    ggml_allocr* measure = ggml_allocr_new_measure (unit);
    ggml_tensor* param = leaf (64);
    ggml_set_param (ctx, param);
    ggml_allocr_alloc (fixedAlloc, param->grad);
    ggml_tensor* m = f32 (64);
    ggml_tensor* v = f32 (64);
    const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0f, 1e-8f, 1.0f };
    ggml_tensor* loss = ggml_sum (ctx, ggml_sqr (ctx, param));
    auto gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
    auto gb = std::make_unique<ggml_cgraph> (*gf);
    ggml_build_backward_expand (ctx, gf.get(), gb.get());
    // The parameter is already in single precision, so no copy tensor is passed.
    gb->nodes[gb->n_nodes++] = ggml_special_adam_step (ctx, param, m, v, nullptr, slots);
    ggml_cgraph* const graphs[2] = { gf.get(), gb.get() };
    // Fake addresses: any write would fault.
    const size_t high = ggml_allocr_alloc_graph (measure, graphs);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (m->data), uintptr_t (4096));
    // 64 floats fill one unit, so the second moment follows the first directly, at 4096 + 256.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (v->data), uintptr_t (4096 + unit));
    // Two units go to the moments, and the square and its sum need at least one each.
    EXPECT_GE (high, 4 * unit);
    ggml_allocr_free (measure);
}

TEST (GraphPlacement, AFullCountTableIsAFailedCheck)
{
    // Two graphs of 4095 nodes with six sources each: more distinct tensors than the table's 32771 slots.
    ggml_context* ctx = ggml_init ({ size_t (64) << 20, nullptr, true });
    ggml_allocr* alloc = ggml_allocr_new_measure (unit);
    // Only a non-null address matters here, so all tensors can share these 16 bytes.
    static char memory[16];
    std::vector<std::unique_ptr<ggml_cgraph>> graphs;
    for (int g = 0; g < 2; ++g)
    {
        graphs.push_back (std::make_unique<ggml_cgraph> (ggml_cgraph {}));
        for (int i = 0; i < GGML_MAX_NODES; ++i)
        {
            ggml_tensor* node = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
            node->data = memory; // placed elsewhere: neither placed nor freed here
            for (int s = 0; s < GGML_MAX_SRC; ++s)
            {
                // Every source is a new tensor, so none shares a slot with another. That makes 2 *
                // 4095 * 7 = 57330 distinct tensors.
                node->src[s] = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
                node->src[s]->data = memory;
            }
            graphs.back()->nodes[graphs.back()->n_nodes++] = node;
        }
    }
    ggml_cgraph* const both[2] = { graphs[0].get(), graphs[1].get() };
    EXPECT_EQ (failedConditionIn (allocPath, [&] { ggml_allocr_alloc_graph (alloc, both); }), "false");
    ggml_allocr_free (alloc);
    ggml_free (ctx);
}
