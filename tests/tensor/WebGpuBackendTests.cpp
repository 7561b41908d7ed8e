/*
 * Tests the layer between ggml and WebGPU: record layouts, the choice of adapter, the registry
 * that maps host memory to device buffers, transfers, refused graphs and calls from another
 * thread. A graph test builds tensors in a host pool, registers the pool with mirror(), computes
 * on the device and downloads results, because computing leaves host copies as they were. Fixture
 * tests share one context, so teardown restores its buffer limit and empties its registry; tests
 * that provoke a device error or count regions from a new start make their own. Refusals are
 * recognised by the exact text of the failed condition.
 */
#include "WebGpuTestSupport.h"

#include <cstddef>
#include <cstdlib>
#include <thread>

using namespace ggml_wgpu_api;
using namespace wgpu_test;

// The records as the pinned implementation lays them out: a wrong size or offset would pass garbage to it.
TEST (WebGpuLayer, RecordsMatchThePinnedImplementation)
{
    EXPECT_EQ (sizeof (buffer_descriptor), 48u);
    EXPECT_EQ (offsetof (buffer_descriptor, usage), 24u);
    EXPECT_EQ (sizeof (bind_group_layout_entry), 120u);
    EXPECT_EQ (offsetof (bind_group_layout_entry, buffer), 32u);
    EXPECT_EQ (sizeof (bind_group_entry), 56u);
    EXPECT_EQ (sizeof (device_descriptor), 144u);
    EXPECT_EQ (offsetof (device_descriptor, required_limits), 40u);
    EXPECT_EQ (sizeof (limits), 152u);
    EXPECT_EQ (offsetof (limits, max_buffer_size), 96u);
    EXPECT_EQ (offsetof (limits, max_compute_workgroups_per_dimension), 144u);
    EXPECT_EQ (sizeof (callback_info), 40u);
    EXPECT_EQ (sizeof (TensorDimensionParam), 48u);
    // The offset leaves room for seven dimension records of 48 bytes, indexes 0 to 6: 7 * 48 =
    // 336. A change in the record size or in their number moves params and every value after it.
    EXPECT_EQ (offsetof (TensorDimensionParams, params), 336u);
    EXPECT_EQ (sizeof (adapter_info), 96u);
    // These two fields sit four bytes apart, so exchanging them would leave the size at 96; only
    // the offsets show it.
    EXPECT_EQ (offsetof (adapter_info, backend_type), 72u);
    EXPECT_EQ (offsetof (adapter_info, adapter_type), 76u);
}

// Only a GPU of the machine's own is offered as the GPU: the adapter's kind and its driver's names tell.
TEST (WebGpuLayer, SoftwareAdaptersAreNotGpus)
{
    struct Case
    {
        uint32_t type;
        const char* vendor;
        const char* device;
        const char* description;
        bool hardware;
    };
    // The rows fix both halves of the rule. A processor type is refused even under an unfamiliar
    // name, and a known software renderer is refused even when its type says integrated GPU, as
    // with lavapipe. The words Mesa and LLVM must not refuse an adapter by themselves: the Radeon
    // row contains both and is hardware.
    const Case cases[] = {
        { adapter_type_unknown, "", "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL version OpenGL ES 3.2 Mesa 22.3.6",
          false },
        { adapter_type_cpu, "mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "", false },
        { adapter_type_cpu, "Google", "SwiftShader Device (Subzero)", "", false },
        { adapter_type_cpu, "", "Some new CPU renderer", "", false },
        { adapter_type_unknown, "", "softpipe", "", false },
        { adapter_type_unknown, "", "Mesa X11 swrast", "", false },
        { adapter_type_integrated_gpu, "mesa", "lavapipe", "", false },
        { adapter_type_discrete_gpu, "nvidia", "NVIDIA GeForce RTX 3060", "", true },
        { adapter_type_integrated_gpu, "intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", true },
        { adapter_type_unknown, "", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)",
          "OpenGL version OpenGL ES 3.2 Mesa 22.3.6", true },
    };
    for (const Case& c : cases)
    {
        adapter_properties properties;
        properties.adapter_type = c.type;
        properties.vendor = c.vendor;
        properties.device = c.device;
        properties.description = c.description;
        EXPECT_EQ (is_hardware_adapter (properties), c.hardware) << c.device;
    }
}

TEST (WebGpuBackend, MakesTheBackEndRecord)
{
    // Skips by returning from this function, so it has to stand before the first use of the
    // back-end, which is null when there is no library.
    SKIP_WITHOUT_WEBGPU();
    ggml_backend* backend = sharedBackend();
    EXPECT_STREQ (ggml_backend_name (backend), "WebGPU");
    EXPECT_EQ (ggml_backend_get_alignment (backend), 32u);
    EXPECT_TRUE (ggml_backend_is_wgpu (backend));
    ggml_wgpu_context* ctx = sharedContext();
    for (const ggml_wgpu_kernel& kernel : ctx->kernels)
    {
        EXPECT_NE (kernel.module, nullptr);
        EXPECT_NE (kernel.pipeline, nullptr);
    }
    // 1 << 28 is 256 MiB, eight times the 32 MiB pool of the graph tests, so mirror() can register
    // that pool as a single buffer.
    EXPECT_GE (ctx->limits.max_buffer_size, uint64_t (1) << 28);
}

namespace
{
// Host memory for regions, 256-byte aligned, filled with a counting byte pattern.
struct HostRegion
{
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 4097
    // bytes allocate 4352. The member size keeps the requested 4097. The rounded tail has to
    // exist, because a split registration rounds its length up to 256 as well and covers those
    // bytes.
    explicit HostRegion (size_t size)
        : size (size), data (static_cast<uint8_t*> (std::aligned_alloc (256, (size + 255) / 256 * 256)))
    {
        // The bytes start 1, 8, 15 and wrap at 256. As 7 is odd, any 256 filled bytes in a row
        // hold each value once, so a shift of less than 256 bytes shows up in a comparison.
        for (size_t i = 0; i < size; ++i)
            data[i] = uint8_t (i * 7 + 1);
    }
    ~HostRegion() { std::free (data); }
    // The region owns its memory; a copy would free it twice.
    HostRegion (const HostRegion&) = delete;
    HostRegion& operator= (const HostRegion&) = delete;
    size_t size;
    uint8_t* data;
};

// The registry and transfers of the shared device, with a small largest buffer where a test splits
// regions.
class WebGpuRegistryTest : public WebGpuGraphTest
{
protected:
    // Runs after a skipped or failed test too, so both conditions matter: wctx is null when no
    // device was found, and savedLimit is 0 when the test never lowered the limit. The context
    // outlives the test, and a limit left low would split the regions of later tests.
    void TearDown() override
    {
        if (wctx != nullptr && savedLimit != 0)
            wctx->limits.max_buffer_size = savedLimit;
        WebGpuGraphTest::TearDown();
    }
    // Lowers only the limit that registration reads; the device itself is unchanged. Call it once
    // per test, since a second call would save the lowered value as the one to restore.
    void limitBuffersTo (uint64_t bytes)
    {
        savedLimit = wctx->limits.max_buffer_size;
        wctx->limits.max_buffer_size = bytes;
    }
    // Runs body and gives the text of the condition that failed in the WebGPU source. The tests
    // compare that text literally, so rewording an assertion there means changing the expected
    // string here.
    std::string failure (const std::function<void()>& body) { return ggml_test::failedConditionIn (wgpuPath, body); }

    // Zero means that the limit was not changed.
    uint64_t savedLimit = 0;
};
} // namespace

TEST_F (WebGpuRegistryTest, SplitRegionsOverlapByTheLargestExtentRoundedUpPlusOneBlock)
{
    limitBuffersTo (4096);
    struct Case
    {
        size_t maxSize;
        uint64_t overlap;
    };
    // The overlap is maxSize rounded up to 256, plus 256. For 257 that is 512 + 256 = 768; for 256
    // it is 256 + 256 = 512. The pairs 0 and 1, 256 and 257 stand on either side of a rounding
    // step.
    const Case cases[] = { { 0, 256 }, { 1, 512 }, { 256, 512 }, { 257, 768 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("max_size " + std::to_string (c.maxSize));
        forgetRegions (wctx);
        HostRegion region (8192);
        ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "split", region.data, region.size, c.maxSize));
        // A view starts this far after the one before it. With an overlap of 768 the step is 3328,
        // so the views start at 0, 3328 and 6656.
        const uint64_t step = 4096 - c.overlap;
        ASSERT_EQ (wctx->n_buffers, 3);
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_EQ (wctx->buffers[v].data, region.data + v * step);
            EXPECT_STREQ (wctx->buffers[v].name, "split");
        }
        EXPECT_EQ (wctx->buffers[0].size, 4096u);
        EXPECT_EQ (wctx->buffers[1].size, 4096u);
        // The last view takes what is left: 8192 - 6656 = 1536 bytes for an overlap of 768, and
        // 512 for an overlap of 256.
        EXPECT_EQ (wctx->buffers[2].size, 8192 - 2 * step);
    }
}

TEST_F (WebGpuRegistryTest, OneByteOverTheLargestBufferMakesTwoViewsWhoseBytesReachTheDevice)
{
    limitBuffersTo (4096);
    {
        // 3841 bytes round up to exactly 4096, the largest length that still makes one view. An
        // unsplit region keeps its unrounded size.
        HostRegion exact (4096 - 255);
        ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "exact", exact.data, exact.size, 0));
        EXPECT_EQ (wctx->n_buffers, 1);
        EXPECT_EQ (wctx->buffers[0].size, exact.size);
        // Must come before the end of this block, which frees the host memory that the registry
        // still points to.
        forgetRegions (wctx);
    }
    HostRegion over (4097);
    ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "over", over.data, over.size, 0));
    ASSERT_EQ (wctx->n_buffers, 2);
    EXPECT_EQ (wctx->buffers[0].size, 4096u);
    // With maxSize 0 the overlap is 256, so the second view starts at 4096 - 256 = 3840. It runs
    // to the rounded length of 4352 and so has 512 bytes.
    EXPECT_EQ (wctx->buffers[1].data, over.data + 3840);
    EXPECT_EQ (wctx->buffers[1].size, 4352u - 3840u);

    // A tensor across the end of the first view of a longer region is found whole in the second, and the
    // registration's bytes come back from there.
    forgetRegions (wctx);
    HostRegion longer (6000);
    ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "longer", longer.data, longer.size, 0));
    ASSERT_EQ (wctx->n_buffers, 2);
    // A hand-made header over the region's bytes: 64 floats of 4 bytes, 256 bytes in one row. It
    // starts at 4032 and ends at 4288, past the end of the first view at 4096.
    ggml_tensor t {};
    t.type = GGML_TYPE_F32;
    t.ne[0] = 64;
    t.ne[1] = t.ne[2] = t.ne[3] = 1;
    t.nb[0] = 4;
    t.nb[1] = t.nb[2] = t.nb[3] = 256;
    t.data = longer.data + 4096 - 64;
    const auto location = ggml_wgpu_get_buffer (wctx, &t);
    ASSERT_TRUE (location);
    EXPECT_EQ (location->buffer, wctx->buffers[1].buffer);
    // The offset counts from the start of the second view: 4032 - 3840 = 192.
    EXPECT_EQ (location->offset, 4096u - 64u - 3840u);
    const std::vector<uint8_t> expected (longer.data + 4096 - 64, longer.data + 4096 + 192);
    // Clearing the host bytes first proves that the download brought them; otherwise the
    // comparison would pass on the untouched originals.
    std::memset (longer.data + 4096 - 64, 0, 256);
    ggml_backend_tensor_download (sharedBackend(), &t);
    EXPECT_EQ (std::vector<uint8_t> (longer.data + 4096 - 64, longer.data + 4096 + 192), expected);
}

TEST_F (WebGpuRegistryTest, RegistrationRefusals)
{
    HostRegion a (1024), b (1024);
    // A null region is accepted as nothing to do and takes no slot while the registry has room.
    EXPECT_TRUE (ggml_wgpu_add_buffer (wctx, "none", nullptr, 64, 0));
    EXPECT_EQ (wctx->n_buffers, 0);
    ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "a", a.data, 512, 0));
    // Bytes 256 to 511 lie within the registered 0 to 511. The next region starts at 512, just
    // past that end, and is accepted.
    EXPECT_FALSE (ggml_wgpu_add_buffer (wctx, "inside", a.data + 256, 256, 0));
    EXPECT_TRUE (ggml_wgpu_add_buffer (wctx, "after", a.data + 512, 512, 0));
    EXPECT_EQ (wctx->n_buffers, 2);

    // Views that would not all fit the registry, and an overlap as large as a buffer: nothing registered.
    limitBuffersTo (4096);
    // 81920 bytes in steps of 3840 need 22 views: one for the first 4096 bytes and 21 for the
    // remaining 77824.
    HostRegion large (4096 * 20);
    EXPECT_FALSE (ggml_wgpu_add_buffer (wctx, "large", large.data, large.size, 0));
    // A maxSize of 4096 gives an overlap of 4352, more than a whole buffer, so the next view could
    // not start after the one before it.
    EXPECT_FALSE (ggml_wgpu_add_buffer (wctx, "wide", large.data, 8192, 4096));
    EXPECT_EQ (wctx->n_buffers, 2);
    // Restored here because the rest of the test fills the registry under the normal limit;
    // teardown covers the case where an assertion ends the test earlier.
    wctx->limits.max_buffer_size = savedLimit;

    // Keeps the host memory alive for as long as the registry points to it.
    std::vector<std::unique_ptr<HostRegion>> more;
    while (wctx->n_buffers < GGML_WGPU_MAX_BUFFERS)
    {
        more.push_back (std::make_unique<HostRegion> (256));
        ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "more", more.back()->data, 256, 0));
    }
    EXPECT_FALSE (ggml_wgpu_add_buffer (wctx, "seventeenth", b.data, 256, 0));
    // A full registry refuses even the null region that was accepted when there was room.
    EXPECT_FALSE (ggml_wgpu_add_buffer (wctx, "none", nullptr, 256, 0));
}

TEST_F (WebGpuRegistryTest, TransfersAndTheirFailures)
{
    ggml_tensor* x = pattern (GGML_TYPE_F32, { 6, 2 }, 0.3f);
    ggml_tensor* y = ggml_scale_impl (ctx, x, scalarOf (2.0f), false);
    const std::vector<float> original = rowOrder (x);
    mirror();

    // Host copies leave the device alone until an upload.
    auto graph = graphOf (y);
    // The region was uploaded by mirror(), so this write reaches the device only with the upload
    // below. Until then y is twice the original value; afterwards it is 2 * 10 = 20.
    static_cast<float*> (x->data)[0] = 10.0f;
    ggml_wgpu_graph_compute (wctx, graph.get());
    ggml_backend_tensor_download (sharedBackend(), y);
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (y, 0), 2.0f * original[0]);
    ggml_backend_tensor_upload (sharedBackend(), x);
    ggml_wgpu_graph_compute (wctx, graph.get());
    ggml_backend_tensor_download (sharedBackend(), y);
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (y, 0), 20.0f);

    // A whole region comes back by its name.
    std::memset (x->data, 0, ggml_nbytes (x));
    ggml_backend_buffer_read_back (sharedBackend(), "pool");
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (x, 0), 10.0f);
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (x, 1), original[1]);

    // Tensor headers lie in the pool too. One made between mirror() and the whole read back would
    // be overwritten by that read back, so this one is made after it.
    ggml_tensor* transposed = ggml_transpose (ctx, x);
    EXPECT_EQ (failure ([&] { ggml_backend_tensor_download (sharedBackend(), transposed); }), "ggml_is_contiguous(t)");
    EXPECT_EQ (failure ([&] { ggml_backend_buffer_read_back (sharedBackend(), "missing"); }), "buffer");
    HostRegion other (256);
    // A second region of the same name makes the name ambiguous, and reading back by name refuses
    // it.
    ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "pool", other.data, 256, 0));
    EXPECT_EQ (failure ([&] { ggml_backend_buffer_read_back (sharedBackend(), "pool"); }), "buffer == NULL");
    forgetRegions (wctx);
    EXPECT_EQ (failure ([&] { ggml_backend_buffer_read_back (sharedBackend(), "pool"); }), "buffer");
    // With the registry empty, the upload of the transposed tensor fails at the lookup of its
    // buffer, whereas the download above failed on its layout before that.
    EXPECT_EQ (failure ([&] { ggml_backend_tensor_upload (sharedBackend(), transposed); }), "id_dst");
    EXPECT_EQ (failure ([&] { ggml_backend_tensor_download (sharedBackend(), x); }), "id_src");
}

TEST_F (WebGpuRegistryTest, GraphsRefuseWhatTheKernelsDoNotCompute)
{
    struct Case
    {
        const char* name;
        std::function<ggml_tensor*()> build;
        // The text of the assertion that has to stop the graph; operations without a kernel end in
        // a plain false.
        const char* condition;
    };
    const Case cases[] = {
        { "matrix product",
          [&]
          {
              ggml_tensor* node =
                  ggml_out_prod (ctx, pattern (GGML_TYPE_F32, { 4, 3 }, 0.1f), pattern (GGML_TYPE_F32, { 2, 3 }, 0.2f));
              // The node is built as an outer product and then relabelled, so only its operation
              // code is that of a matrix product.
              node->op = GGML_OP_MUL_MAT;
              return node;
          },
          "false" },
        { "add and tanh",
          [&] {
              return ggml_add_and_tanh (ctx, pattern (GGML_TYPE_F32, { 4, 3 }, 0.1f),
                                        pattern (GGML_TYPE_F32, { 4, 3 }, 0.2f));
          },
          "false" },
        { "tanh",
          [&] {
              return ggml_unary (ctx, pattern (GGML_TYPE_F32, { 4, 3 }, 0.1f), GGML_UNARY_OP_TANH);
          },
          "false" },
        { "half-precision SiLU",
          [&] {
              return ggml_unary (ctx, pattern (GGML_TYPE_F16, { 4, 3 }, 0.1f), GGML_UNARY_OP_SILU);
          },
          "false" },
        { "addition in place",
          [&]
          {
              ggml_tensor* a = pattern (GGML_TYPE_F32, { 4, 3 }, 0.1f);
              ggml_tensor* sum = ggml_add (ctx, a, pattern (GGML_TYPE_F32, { 4, 3 }, 0.2f));
              // Makes the result share its first source's memory. The condition allows that for
              // source 0 of a scale or an Adam step only.
              sum->data = a->data;
              return sum;
          },
          "src_idx == 0 && is_op_inplace_which_src == -1 && (dst->op == GGML_OP_SCALE || dst->op == GGML_OP_SPECIAL_ADAM_STEP)" },
        { "convolution input of the wrong length",
          [&]
          {
              // Three taps at dilation 2 for 10 outputs need 10 + 2 * (3 - 1) = 14 samples, and
              // the signal has 20.
              return ggml_conv_1d_small_kern (ctx, pattern (GGML_TYPE_F32, { 2, 2, 3 }, 0.1f),
                                              pattern (GGML_TYPE_F32, { 20, 2, 1 }, 0.2f), nullptr, nullptr, false, 2,
                                              10);
          },
          "real_input_len == dst->src[1]->ne[0]" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ggml_tensor* node = c.build();
        auto graph = graphOf (node);
        // Mirrored after the build, so the tensors of this case are on the device and the refusal
        // comes from the node itself, not from a missing buffer.
        mirror();
        EXPECT_EQ (failure ([&] { ggml_wgpu_graph_compute (wctx, graph.get()); }), c.condition);
    }

    // A source the device does not hold.
    HostRegion outside (256);
    ggml_tensor* a = pattern (GGML_TYPE_F32, { 4 }, 0.1f);
    ggml_tensor* b = pattern (GGML_TYPE_F32, { 4 }, 0.2f);
    ggml_tensor* sum = ggml_add (ctx, a, b);
    mirror();
    // Moved out of the pool only after mirror(), so no registered region contains it and the
    // source lookup fails.
    b->data = outside.data;
    auto graph = graphOf (sum);
    EXPECT_EQ (failure ([&] { ggml_wgpu_graph_compute (wctx, graph.get()); }), "id_src");
}

TEST_F (WebGpuRegistryTest, NodeRecordsAndParameterSlots)
{
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
    {
        SCOPED_TRACE (ggml_type_name (type));
        ggml_tensor* a = pattern (type, { 5, 3 }, 0.1f);
        ggml_tensor* d = ggml_sub (ctx, a, pattern (type, { 5, 3 }, 0.4f));
        auto graph = graphOf (d);
        mirror();
        ggml_wgpu_graph_compute (wctx, graph.get());
        const int node = graph->n_nodes - 1;
        // Record 6, the last of the seven, describes the result; the lower ones belong to the
        // sources.
        const TensorDimensionParam& dst = wctx->tensor_dimension_operation_params_host[node].tensor_dimension_params[6];
        EXPECT_EQ (std::vector<int32_t> (dst.ne, dst.ne + 4), (std::vector<int32_t> { 5, 3, 1, 1 }));
        // Strides count elements, not bytes, so both types give the same numbers. A row of 5 takes
        // 8 slots, and three rows take 24.
        EXPECT_EQ (std::vector<uint32_t> (dst.nb, dst.nb + 4), (std::vector<uint32_t> { 1, 8, 24, 24 }));
        // A subtraction has two sources, so record 2 is unused. It holds ones rather than zeros or
        // values left from another node.
        const TensorDimensionParam& absent =
            wctx->tensor_dimension_operation_params_host[node].tensor_dimension_params[2];
        EXPECT_EQ (std::vector<int32_t> (absent.ne, absent.ne + 4), (std::vector<int32_t> { 1, 1, 1, 1 }));
        EXPECT_EQ (std::vector<uint32_t> (absent.nb, absent.nb + 4), (std::vector<uint32_t> { 1, 1, 1, 1 }));
    }

    // The last node slot of a full graph binds the parameter buffer at its last 512 bytes.
    ggml_tensor* t = pattern (GGML_TYPE_F32, { 4 }, 0.1f);
    ggml_tensor* other = pattern (GGML_TYPE_F32, { 4 }, 0.2f);
    auto full = std::make_unique<ggml_cgraph>();
    *full = {};
    // Views of one tensor fill the slots before the last without needing data of their own, which
    // leaves the subtraction in the last slot.
    for (int i = 0; i < GGML_MAX_NODES - 1; ++i)
        full->nodes[full->n_nodes++] = ggml_view_tensor (ctx, t);
    full->nodes[full->n_nodes++] = ggml_sub (ctx, t, other);
    mirror();
    ggml_wgpu_graph_compute (wctx, full.get());
    // The context still holds the entries bound for the last node. 2096128 is 4094 * 512, so the
    // offset falls on a whole 512-byte record.
    EXPECT_EQ (wctx->bind_group_entries[7].offset, 2096128u);
    EXPECT_EQ (wctx->bind_group_entries[7].size, 512u);
    ggml_backend_tensor_download (sharedBackend(), full->nodes[GGML_MAX_NODES - 1]);
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (full->nodes[GGML_MAX_NODES - 1], 3),
                     ggml_get_f32_1d (t, 3) - ggml_get_f32_1d (other, 3));

    // An empty graph submits nothing and returns.
    ggml_cgraph empty {};
    ggml_wgpu_graph_compute (wctx, &empty);
}

// The device was made on the test program's main thread; graphs run from any other.
TEST_F (WebGpuRegistryTest, ComputesFromAnotherThread)
{
    ggml_tensor* a = pattern (GGML_TYPE_F32, { 37, 3 }, 0.1f);
    ggml_tensor* b = pattern (GGML_TYPE_F32, { 37, 3 }, 0.6f);
    ggml_tensor* sum = ggml_add (ctx, a, b);
    auto graph = graphOf (sum);
    mirror();
    // Both the run and the download happen on the worker. join() orders its writes to sum before
    // the checks below read them.
    std::thread worker (
        [&]
        {
            ggml_wgpu_graph_compute (wctx, graph.get());
            ggml_backend_tensor_download (sharedBackend(), sum);
        });
    worker.join();
    for (int i = 0; i < 37; ++i)
        EXPECT_FLOAT_EQ (ggml_get_f32_nd (sum, i, 2, 0, 0),
                         ggml_get_f32_nd (a, i, 2, 0, 0) + ggml_get_f32_nd (b, i, 2, 0, 0));
}

TEST (WebGpuDevice, ADeviceErrorReachesTheCallersHandler)
{
    SKIP_WITHOUT_WEBGPU();
    // A context of its own, so that the recorded error cannot fail later tests on the shared
    // device.
    ggml_wgpu_context* ctx = ggml_wgpu_init();
    ASSERT_NE (ctx, nullptr);
    HostRegion region (256);
    ASSERT_TRUE (ggml_wgpu_add_buffer (ctx, "region", region.data, region.size, 0));
    testing::internal::CaptureStdout();
    // Two bytes: queue writes take whole words, so the device reports a validation error.
    ctx->calls->run ([&] { ctx->api->QueueWriteBuffer (ctx->queue, ctx->buffers[0].buffer, 0, region.data, 2); });
    ggml_cgraph empty {};
    // An empty graph normally just returns, so the failure here can only come from the error
    // reported earlier.
    EXPECT_EQ (ggml_test::failedConditionIn (wgpuPath, [&] { ggml_wgpu_graph_compute (ctx, &empty); }), "false");
    EXPECT_NE (testing::internal::GetCapturedStdout().find ("[new_er_log] Error type "), std::string::npos);
    ggml_wgpu_free (ctx);
}

TEST (WebGpuDevice, AllocatedBuffersAreRegisteredHostMemory)
{
    SKIP_WITHOUT_WEBGPU();
    // A new back-end starts with an empty registry, which makes the count of one below exact.
    ggml_backend* backend = ggml_backend_wgpu_init();
    ASSERT_NE (backend, nullptr);
    ggml_backend_buffer* buffer = ggml_backend_alloc_buffer (backend, 1000);
    ASSERT_NE (buffer, nullptr);
    auto* ctx = static_cast<ggml_wgpu_context*> (backend->context);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (ggml_backend_buffer_get_base (buffer)) % 256, 0u);
    ASSERT_EQ (ctx->n_buffers, 1);
    EXPECT_STREQ (ctx->buffers[0].name, "backend");
    // The registered size is the requested 1000 bytes, although the base address is aligned to
    // 256.
    EXPECT_EQ (ctx->buffers[0].size, 1000u);
    EXPECT_EQ (ctx->buffers[0].data, ggml_backend_buffer_get_base (buffer));
    ggml_backend_buffer_free (buffer);
    ggml_backend_free (backend);
}

// Host copies through the back-end's slots touch host memory only, inside the tensor, on its own back-end.
TEST_F (WebGpuRegistryTest, HostCopiesCheckBoundsAllocationAndBackEnd)
{
    ggml_backend* backend = sharedBackend();
    ggml_backend_buffer* buffer = ggml_backend_alloc_buffer (backend, 256);
    ASSERT_NE (buffer, nullptr);
    // Copies the header out of the pool and points it at the back-end's buffer, so changing its
    // fields leaves the pool's tensor alone.
    ggml_tensor t = *pattern (GGML_TYPE_F32, { 8 }, 0.1f);
    t.buffer = buffer;
    t.data = ggml_backend_buffer_get_base (buffer);
    const float values[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    ggml_backend_tensor_set (&t, values, 0, sizeof (values));
    float back[2] = {};
    // Byte offset 8 is element 2, so two floats give 3 and 4.
    ggml_backend_tensor_get (&t, back, 8, sizeof (back));
    EXPECT_EQ (back[0], 3.0f);
    EXPECT_EQ (back[1], 4.0f);

    // The tensor has 32 bytes, and 4 + 32 = 36 passes its end, though not the end of the 256-byte
    // buffer: the bound is the tensor's. The read below ends at 28 + 8 = 36. Calling through iface
    // reaches the back-end's own checks directly.
    EXPECT_EQ (failure ([&] { backend->iface.set_tensor_async (backend, &t, values, 4, sizeof (values)); }),
               "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"");
    EXPECT_EQ (failure ([&] { backend->iface.get_tensor_async (backend, &t, back, 28, sizeof (back)); }),
               "offset + size <= ggml_nbytes(tensor) && \"tensor read out of bounds\"");
    ggml_tensor unallocated = t;
    unallocated.data = nullptr;
    EXPECT_EQ (failure ([&] { backend->iface.set_tensor_async (backend, &unallocated, values, 0, 4); }),
               "tensor->data != NULL && \"tensor not allocated\"");
    ggml_backend* cpu = ggml_backend_cpu_init();
    ggml_backend_buffer* cpuBuffer = ggml_backend_alloc_buffer (cpu, 256);
    ggml_tensor elsewhere = t;
    // Only the buffer changes; the data pointer stays valid, so the refusal rests on which
    // back-end owns the buffer.
    elsewhere.buffer = cpuBuffer;
    EXPECT_EQ (failure ([&] { backend->iface.get_tensor_async (backend, &elsewhere, back, 0, 4); }),
               "ggml_get_backend(tensor) == backend && \"tensor not allocated on this backend\"");
    ggml_backend_buffer_free (cpuBuffer);
    ggml_backend_free (cpu);
    ggml_backend_buffer_free (buffer);
}
