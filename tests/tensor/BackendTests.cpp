/*
 * Exercises the CPU back-end through its interface table and the wrappers around it: buffers,
 * transfers, graph plans and the work memory kept between computations. Tensors come from a
 * context that allocates no data, so they must be placed in the fixture's buffer before a transfer
 * or a graph may use them. The last test trains the same network in back-end buffers and in plain
 * context memory and demands equal bits.
 */
#include "GgmlBufferTest.h"
#include "support/GgmlTrainerFixture.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ggml_test;

namespace
{
const std::string backendPath = "Source/tensor/ggml-backend";

// A CPU back-end with tensors of a no-alloc context placed in one of its buffers.
class CpuBackendTest : public CpuBufferTest
{
protected:
    size_t bufferSize() const override { return 1 << 16; }

    // f32 makes just the tensor's record here; the allocator then gives it an address in the
    // shared buffer. All tensors placed by one test have to fit in bufferSize() together, which is
    // 65536 bytes.
    ggml_tensor* placed (int64_t ne0, int64_t ne1 = 1)
    {
        ggml_tensor* t = f32 (ne0, ne1);
        ggml_allocr_alloc (alloc, t);
        return t;
    }

    // The cast holds for a CPU back-end only, since the context pointer is untyped.
    ggml_backend_cpu_context* cpu() const { return static_cast<ggml_backend_cpu_context*> (backend->context); }
};
} // namespace

TEST_F (CpuBackendTest, FillsItsSlotsAsTheCpuBackEnd)
{
    EXPECT_STREQ (ggml_backend_name (backend), "CPU");
    EXPECT_TRUE (ggml_backend_is_cpu (backend));
    EXPECT_EQ (ggml_backend_get_alignment (backend), size_t (256));
    EXPECT_EQ (cpu()->n_threads, 4);
    EXPECT_EQ (cpu()->work_data, nullptr);
    EXPECT_EQ (cpu()->work_size, size_t (0));
    // Every slot is present; the device hand-overs do nothing and registration accepts.
    const auto* slots = reinterpret_cast<void* const*> (&backend->iface);
    // The interface is read as a plain array of pointers, which works as long as it holds nothing
    // but function pointers of the size of void*. A new slot left unset then fails here without
    // being named.
    for (size_t i = 0; i < sizeof (ggml_backend_i) / sizeof (void*); ++i)
        EXPECT_NE (slots[i], nullptr) << "slot " << i;
    // The counts pin the layout of both tables, so adding or removing a slot has to be matched
    // here.
    EXPECT_EQ (sizeof (ggml_backend_i) / sizeof (void*), size_t (18));
    EXPECT_EQ (sizeof (ggml_backend_buffer_i) / sizeof (void*), size_t (5));
    int dummy = 0;
    EXPECT_TRUE (ggml_backend_add_buffer (backend, "mBuffNet", &dummy, sizeof (dummy), sizeof (dummy)));
    EXPECT_TRUE (ggml_backend_supports_op (backend, placed (4)));
    ggml_backend_cpu_set_n_threads (backend, 1);
    EXPECT_EQ (cpu()->n_threads, 1);
}

TEST_F (CpuBackendTest, HostBuffersKeepTheRequestedSizeBehindAnAlignedBase)
{
    for (size_t size : { size_t (1), size_t (1000), size_t (1) << 20 })
    {
        ggml_backend_buffer* b = ggml_backend_alloc_buffer (backend, size);
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->backend, backend);
        EXPECT_EQ (ggml_backend_buffer_get_size (b), size);
        auto* base = static_cast<char*> (ggml_backend_buffer_get_base (b));
        EXPECT_EQ (reinterpret_cast<uintptr_t> (base) % 256, uintptr_t (0));
        // The base may move up by at most 255 bytes within the block, so the block must be larger
        // than the requested size or the memset below would run past its end.
        EXPECT_LT (base - static_cast<char*> (b->context), 256);
        std::memset (base, 1, size); // the whole size is usable
        EXPECT_NE (b->iface.free_buffer, nullptr);
        EXPECT_EQ (b->iface.get_alloc_size, nullptr);
        EXPECT_EQ (b->iface.init_tensor, nullptr);
        EXPECT_EQ (b->iface.free_tensor, nullptr);
        ggml_backend_buffer_free (b);
    }
}

TEST_F (CpuBackendTest, RefusedHostMemoryGivesNoBuffer)
{
    // Adding 256 bytes of alignment room to SIZE_MAX - 16 would wrap round to 239, a size that is
    // easily granted. The second size does not wrap but is beyond what the host can supply.
    EXPECT_EQ (ggml_backend_alloc_buffer (backend, SIZE_MAX - 16), nullptr);
    EXPECT_EQ (ggml_backend_alloc_buffer (backend, size_t (1) << 62), nullptr);
}

TEST (BackendBuffer, AlignedBaseRoundsUpToTheNext256)
{
    struct Case
    {
        uintptr_t block, base;
    };
    // Rounding up leaves multiples of 256 where they are: 0x1001 + 0xff = 0x1100 stays 0x1100 once
    // the low byte is cleared, while 0x1000 + 0xff = 0x10ff falls back to 0x1000.
    for (const Case& c :
         { Case { 0x1000, 0x1000 }, Case { 0x1001, 0x1100 }, Case { 0x10ff, 0x1100 }, Case { 0x1100, 0x1100 } })
    {
        // The address is made up, so neither creating the record, asking for its base nor freeing
        // it may touch the memory behind it.
        ggml_backend_buffer* b = ggml_backend_foreign_buffer_init (reinterpret_cast<void*> (c.block), 64);
        EXPECT_EQ (reinterpret_cast<uintptr_t> (ggml_backend_buffer_get_base (b)), c.base) << c.block;
        EXPECT_EQ (b->iface.free_buffer, nullptr);
        EXPECT_EQ (b->backend, nullptr);
        ggml_backend_buffer_free (b); // releases the record only
    }
}

TEST_F (CpuBackendTest, TransfersAreBoundsCheckedAgainstTheTensorsBytes)
{
    ggml_tensor* t = placed (6, 2); // rows of 8 floats: 64 bytes
    const size_t bytes = ggml_nbytes (t);
    ASSERT_EQ (bytes, size_t (64));
    // One byte more than the tensor holds, so the host side still covers the 65-byte request if
    // the bounds check lets it through.
    std::vector<char> data (bytes + 1, 7);
    struct Case
    {
        size_t offset, size;
        const char* write;
        const char* read;
    };
    // An empty string means that no check failed. A zero-byte transfer at the very end is legal
    // because offset + size may equal the tensor's 64 bytes; the last case reaches 17 + 48 = 65
    // and is refused.
    const Case cases[] = {
        { 0, bytes, "", "" },
        { 16, bytes - 16, "", "" },
        { bytes, 0, "", "" },
        { 0, bytes + 1, "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"",
          "offset + size <= ggml_nbytes(tensor) && \"tensor read out of bounds\"" },
        { 17, bytes - 16, "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"",
          "offset + size <= ggml_nbytes(tensor) && \"tensor read out of bounds\"" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (failedConditionIn (backendPath, [&]
                                      { backend->iface.set_tensor_async (backend, t, data.data(), c.offset, c.size); }),
                   c.write)
            << c.offset << " + " << c.size;
        EXPECT_EQ (failedConditionIn (backendPath, [&]
                                      { backend->iface.get_tensor_async (backend, t, data.data(), c.offset, c.size); }),
                   c.read)
            << c.offset << " + " << c.size;
    }

    ggml_tensor* unplaced = f32 (4);
    EXPECT_EQ (failedConditionIn (backendPath,
                                  [&] { backend->iface.set_tensor_async (backend, unplaced, data.data(), 0, 16); }),
               "tensor->data != NULL && \"tensor not allocated\"");
    // A tensor without a buffer has no back-end either, so this wrapper has to stop at the missing
    // data before it calls through a null back-end.
    EXPECT_EQ (failedConditionIn (backendPath, [&] { ggml_backend_tensor_get (unplaced, data.data(), 0, 16); }),
               "tensor->data != NULL && \"tensor not allocated\"");
}

TEST_F (CpuBackendTest, TransfersCopyBytesAtTheOffset)
{
    ggml_tensor* t = placed (8);
    const float values[3] = { 1.5f, -2.0f, 3.25f };
    ggml_set_f32 (t, 0.0f);
    // Offsets and sizes are in bytes: 8 and 12 here, which cover elements 2 to 4. The read below
    // starts at byte 12 and so returns elements 3 and 4.
    ggml_backend_tensor_set (t, values, 2 * sizeof (float), sizeof (values));
    EXPECT_EQ (rowOrder (t), (std::vector<float> { 0, 0, 1.5f, -2.0f, 3.25f, 0, 0, 0 }));
    float back[2] = {};
    ggml_backend_tensor_get (t, back, 3 * sizeof (float), sizeof (back));
    EXPECT_EQ (back[0], -2.0f);
    EXPECT_EQ (back[1], 3.25f);
    EXPECT_EQ (ggml_get_backend (t), backend);
    EXPECT_EQ (ggml_get_backend (f32 (1)), nullptr);
}

TEST_F (CpuBackendTest, CopyToAnotherTensorMovesTheSourcesBytes)
{
    ggml_tensor* src = placed (4);
    ggml_tensor* dst = placed (12);
    ggml_set_f32 (src, 2.0f);
    ggml_set_f32 (dst, -1.0f);
    // The source's size decides the length: 16 of the target's 48 bytes change and the other eight
    // elements keep their -1.
    backend->iface.cpy_tensor_to (backend, src, dst);
    EXPECT_EQ (rowOrder (dst), (std::vector<float> { 2, 2, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1 }));
    ggml_set_f32 (src, 5.0f);
    backend->iface.cpy_tensor_from (backend, src, dst);
    EXPECT_EQ (rowOrder (dst), (std::vector<float> { 5, 5, 5, 5, -1, -1, -1, -1, -1, -1, -1, -1 }));
    ggml_tensor* same = placed (4);
    ggml_backend_tensor_copy (src, same);
    EXPECT_EQ (rowOrder (same), rowOrder (src));
}

TEST_F (CpuBackendTest, APlanComputesTheGraphAsItWasWhenPlanned)
{
    ggml_tensor* x = placed (16);
    ggml_tensor* y = ggml_sqr (ctx, x);
    ggml_tensor* z = ggml_sqr (ctx, y);
    ggml_allocr_alloc (alloc, y);
    ggml_allocr_alloc (alloc, z);
    auto graph = graphOf (z);
    // The plan needs its own copy of the graph record, because the record is overwritten below.
    // The tensors are still shared: x is filled after planning, and the plan must turn that 3 into
    // 9 and then 81.
    ggml_backend_graph_plan_t plan = ggml_backend_graph_plan_create (backend, graph.get());
    // The caller reuses its graph record for something else.
    graph->n_nodes = 1;
    graph->nodes[0] = x;
    ggml_set_f32 (x, 3.0f);
    // Clearing z makes sure that the 81 comes from this computation.
    ggml_set_f32 (z, 0.0f);
    ggml_backend_graph_plan_compute (backend, plan);
    EXPECT_EQ (ggml_get_f32_1d (z, 5), 81.0f);
    ggml_backend_graph_plan_free (backend, plan);
}

TEST_F (CpuBackendTest, TheWorkBufferOnlyGrows)
{
    // Cross-entropy needs work memory in proportion to its row length.
    auto lossOf = [&] (int64_t n)
    {
        ggml_tensor* a = placed (n, 2);
        ggml_tensor* b = placed (n, 2);
        ggml_set_f32 (a, 0.5f);
        // Each target row sums to 1, as cross-entropy expects of a distribution.
        ggml_set_f32 (b, 1.0f / float (n));
        ggml_tensor* loss = ggml_cross_entropy_loss (ctx, a, b);
        ggml_allocr_alloc (alloc, loss);
        return graphOf (loss);
    };
    // The larger graph runs first, so that the smaller one finds more memory than it needs and
    // must leave both size and address alone.
    auto large = lossOf (256);
    auto small = lossOf (8);
    ggml_backend_graph_compute (backend, large.get());
    const size_t grown = cpu()->work_size;
    void* const memory = cpu()->work_data;
    // The plan is asked for 4 threads because that is the back-end's thread count from the start;
    // another count could give another size.
    EXPECT_EQ (grown, ggml_graph_plan (large.get(), 4).work_size);
    EXPECT_NE (memory, nullptr);
    ggml_backend_graph_compute (backend, small.get());
    EXPECT_EQ (cpu()->work_size, grown);
    EXPECT_EQ (cpu()->work_data, memory);
    EXPECT_TRUE (std::isfinite (ggml_get_f32_1d (small->nodes[small->n_nodes - 1], 0)));
}

TEST (CpuBackend, TrainingThroughTheBackEndEqualsDirectComputationBitForBit)
{
    ggml_trainer_fixture::NetworkSize size;
    size.arrays = { { 1, 3, 4, 3, { 1, 2, 4 } }, { 4, 1, 3, 3, { 1, 3 } } };
    size.segment = 45; // rows not a multiple of four
    size.batch = 3;
    ggml_trainer_fixture::TrainingGraph direct (size);
    ggml_trainer_fixture::TrainingGraph placed (size, 0, 7, ggml_trainer_fixture::Memory::Buffers);
    ASSERT_NE (placed.backend, nullptr);
    direct.fillBatch (4);
    placed.fillBatch (4);
    // The comparison of steps means something only if both networks start from equal parameters.
    ASSERT_EQ (placed.parameterValues(), direct.parameterValues());
    // Both graphs advance together, since each step changes the parameters the next one reads. The
    // placed graph alternates between 1 and 4 threads while the direct one keeps 2, so the bits
    // may depend neither on memory nor on thread count.
    for (int t = 1; t <= 4; ++t)
        ASSERT_EQ (bitsOf (placed.step (t, t % 2 == 0 ? 4 : 1)), bitsOf (direct.step (t, 2))) << "step " << t;
    EXPECT_EQ (bitsOf (placed.evaluate (3)), bitsOf (direct.evaluate (1)));
    const auto a = placed.parameterValues();
    const auto b = direct.parameterValues();
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << "parameter " << i;
}
