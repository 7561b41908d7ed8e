// The Metal back-end's portable part, checked through a fake device and a recording encoder: the
// registry of host ranges, the transfers, the node record, the encoding of every operation family, the
// split into command buffers, the device gate and the kernel library's source.

#include "GgmlTestSupport.h"
#include "tensor/ggml-metal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using ggml_test::failedConditionIn;

const std::string metalPath = "Source/tensor/ggml-metal";

// ---- Fake device ----

struct FakeMetalBuffer
{
    void* data;
    size_t length;
};

// Keeps what the fake device did for one test. The live count rises with each granted wrap and
// falls with each release, so a wrap that is lost or released twice shows as a non-zero count at
// tear-down.
struct FakeDevice
{
    int wrapsLeft = 1 << 30; // wraps that succeed before the device refuses
    int live = 0;
    std::vector<size_t> wrappedLengths;
};

// The interface below holds plain function pointers and the fake ignores their first argument, so
// its state is reached through this global. A fixture has to set it before the first wrap, since
// fakeWrap and fakeRelease use it unchecked.
FakeDevice* fakeDevice = nullptr;

void* fakeWrap (void*, void* data, size_t length)
{
    // With wrapsLeft at 2, two calls succeed and the third returns null. A refused wrap changes
    // neither the live count nor the recorded lengths.
    if (fakeDevice->wrapsLeft-- <= 0)
        return nullptr;
    ++fakeDevice->live;
    fakeDevice->wrappedLengths.push_back (length);
    return new FakeMetalBuffer { data, length };
}

void fakeRelease (void* buffer)
{
    --fakeDevice->live;
    delete static_cast<FakeMetalBuffer*> (buffer);
}

// Returns the wrapped host pointer itself, so device contents and host memory are the same bytes.
void* fakeContents (void* buffer)
{
    return static_cast<FakeMetalBuffer*> (buffer)->data;
}

int graphsComputed = 0;

void fakeCompute (ggml_metal_context*, ggml_cgraph*)
{
    ++graphsComputed;
}

// Deletes the context alone. Wraps still in its table are not released here, so the back-end has
// to give them back itself for the live count to reach zero.
void fakeReleaseContext (ggml_metal_context* ctx)
{
    delete ctx;
}

const ggml_metal_device_i fakeDeviceInterface { fakeCompute, fakeReleaseContext, fakeWrap, fakeRelease, fakeContents };

// The empty braces start the context zeroed, with no registered ranges. The caller picks the page
// and buffer limit, so splitting into views can be tested on ranges of about a hundred bytes.
ggml_metal_context* makeContext (size_t page, size_t maxBufferLength, bool apple7 = false)
{
    auto* ctx = new ggml_metal_context {};
    ctx->n_cb = 4;
    ctx->page_size = page;
    ctx->max_buffer_length = maxBufferLength;
    ctx->supports_apple7 = apple7;
    ctx->device_iface = &fakeDeviceInterface;
    return ctx;
}

// Works with pages of 16 bytes and device buffers of at most 64 bytes, small enough to trace each
// rounding and each view by hand.
class MetalRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeDevice = &device;
        ctx = makeContext (16, 64);
    }
    void TearDown() override
    {
        // Deleting the context does not release its wraps, so they are released first. The count
        // checked afterwards must be zero, which also catches a wrap that was made but never
        // entered in the table.
        for (int i = 0; i < ctx->n_buffers; ++i)
            fakeRelease (ctx->buffers[i].metal);
        delete ctx;
        EXPECT_EQ (device.live, 0);
        fakeDevice = nullptr;
    }

    bool add (const char* name, size_t offset, size_t size, size_t maxSize = 0)
    {
        return ggml_metal_add_buffer (ctx, name, memory.data() + offset, size, maxSize);
    }

    FakeDevice device;
    ggml_metal_context* ctx = nullptr;
    std::vector<char> memory = std::vector<char> (4096);
};

// A tensor of four floats (16 bytes) at a chosen place of host memory.
ggml_tensor floatsAt (void* data, int64_t n = 4)
{
    ggml_tensor tensor {};
    tensor.type = GGML_TYPE_F32;
    tensor.n_dims = 1;
    tensor.ne[0] = n;
    tensor.ne[1] = tensor.ne[2] = tensor.ne[3] = 1;
    tensor.nb[0] = 4;
    // Integer division rounds a row up to whole groups of four floats: n = 4 gives 7 / 4 x 16 = 16
    // bytes, n = 5 gives 8 / 4 x 16 = 32.
    tensor.nb[1] = tensor.nb[2] = tensor.nb[3] = size_t ((n + 3) / 4 * 16);
    tensor.data = data;
    return tensor;
}

TEST_F (MetalRegistryTest, RangesThatFitOneBufferRecordTheirOwnSize)
{
    EXPECT_TRUE (add ("a", 0, 40));
    ASSERT_EQ (ctx->n_buffers, 1);
    EXPECT_STREQ (ctx->buffers[0].name, "a");
    EXPECT_EQ (ctx->buffers[0].size, 40u);
    // The device gets whole pages, 40 bytes becoming 3 x 16 = 48, while the table keeps the 40
    // that were asked for.
    EXPECT_EQ (device.wrappedLengths, std::vector<size_t> ({ 48 }));

    // A null pointer counts as success but adds no entry.
    EXPECT_TRUE (ggml_metal_add_buffer (ctx, "none", nullptr, 100, 0));
    EXPECT_EQ (ctx->n_buffers, 1);
    // Byte 39 is the last one of "a", so this range overlaps and is refused. Byte 40 is free,
    // although the page-rounded wrap of "a" reaches byte 48: the overlap check goes by the
    // recorded size.
    EXPECT_FALSE (add ("inside", 39, 8));
    EXPECT_TRUE (add ("after", 40, 8));
    EXPECT_EQ (ctx->n_buffers, 2);
}

TEST_F (MetalRegistryTest, TheTableHoldsSixteenRanges)
{
    for (size_t i = 0; i < GGML_METAL_MAX_BUFFERS; ++i)
        ASSERT_TRUE (add ("r", i * 64, 64));
    // The sixteen ranges end at byte 1024, so this one overlaps none of them and can only fail
    // because the table is full. A full table refuses even the null range that is otherwise
    // accepted.
    EXPECT_FALSE (add ("r", 2048, 64));
    EXPECT_FALSE (ggml_metal_add_buffer (ctx, "none", nullptr, 64, 0));
    EXPECT_EQ (ctx->n_buffers, GGML_METAL_MAX_BUFFERS);
}

TEST_F (MetalRegistryTest, LongRangesBecomeOverlappingViews)
{
    // Step 64 - 16 x (1 + 1) = 32 over 100 bytes (112 page-rounded): views at 0, 32, 64 and 96.
    ASSERT_TRUE (add ("big", 0, 100, 16));
    ASSERT_EQ (ctx->n_buffers, 4);
    const size_t starts[] = { 0, 32, 64, 96 };
    // Views are cut off at the page-rounded end, 112: the third has 112 - 64 = 48 bytes and the
    // last 112 - 96 = 16. Unlike a range that fits one buffer, a view records its rounded length.
    const size_t lengths[] = { 64, 64, 48, 16 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (static_cast<char*> (ctx->buffers[i].data) - memory.data(), ptrdiff_t (starts[i])) << i;
        EXPECT_EQ (ctx->buffers[i].size, lengths[i]) << i;
    }

    // Bytes 56..71 cross the end of the first view: the second holds them whole.
    ggml_tensor straddling = floatsAt (memory.data() + 56);
    const ggml_metal_binding binding = ggml_metal_get_buffer (ctx, &straddling);
    EXPECT_EQ (binding.buffer, ctx->buffers[1].metal);
    // The second view starts at byte 32, so the offset is 56 - 32 = 24.
    EXPECT_EQ (binding.offset, 24u);

    ggml_tensor outside = floatsAt (memory.data() + 1024);
    EXPECT_EQ (ggml_metal_get_buffer (ctx, &outside).buffer, nullptr);
    EXPECT_EQ (ggml_metal_get_buffer (ctx, nullptr).buffer, nullptr);
}

TEST_F (MetalRegistryTest, ViewsThatCannotAllBeMadeRegisterNothing)
{
    for (size_t i = 0; i < 13; ++i)
        ASSERT_TRUE (add ("r", i * 64, 64));
    EXPECT_FALSE (add ("big", 1024, 100, 16)); // four views, three free entries
    EXPECT_EQ (ctx->n_buffers, 13);

    // The step would be 64 - 16 x (3 + 1) = 0, so the views would never reach the end of the
    // range.
    EXPECT_FALSE (add ("huge", 2048, 100, 48)); // an overlap of the whole buffer length never advances
    EXPECT_EQ (ctx->n_buffers, 13);

    device.wrapsLeft = 2;
    EXPECT_FALSE (add ("big", 1024, 100, 16));
    EXPECT_EQ (ctx->n_buffers, 13);
    // The live count has to equal the 13 registered entries, so no wrap made for a refused range
    // may stay behind.
    EXPECT_EQ (device.live, 13);
}

// ---- Back-end operations ----

class MetalBackendTest : public MetalRegistryTest
{
protected:
    // The base set-up comes first because it makes the context that the back-end then takes over.
    void SetUp() override
    {
        MetalRegistryTest::SetUp();
        backend = ggml_backend_metal_make (ctx);
        ASSERT_NE (backend, nullptr);
    }
    // Freeing the back-end deletes the context, which leaves ctx dangling. The base tear-down gets
    // a fresh, empty one to delete, and its live count then proves that the back-end released the
    // wraps it had registered.
    void TearDown() override
    {
        ggml_backend_free (backend);
        ctx = makeContext (16, 64); // the back-end released its own
        MetalRegistryTest::TearDown();
    }

    ggml_backend* backend = nullptr;
};

TEST_F (MetalBackendTest, TableEntries)
{
    EXPECT_STREQ (ggml_backend_name (backend), "Metal");
    EXPECT_TRUE (ggml_backend_is_metal (backend));
    EXPECT_EQ (ggml_backend_get_alignment (backend), 32u);
    EXPECT_EQ (backend->iface.graph_plan_create, nullptr);
    EXPECT_TRUE (ggml_backend_add_buffer (backend, "a", memory.data(), 64, 0));
    EXPECT_EQ (ctx->n_buffers, 1);

    // The counter is global and outlives a single test, so it is reset before the call that is
    // counted.
    graphsComputed = 0;
    ggml_cgraph graph {};
    ggml_backend_graph_compute (backend, &graph);
    EXPECT_EQ (graphsComputed, 1);

    ggml_backend_buffer* buffer = ggml_backend_alloc_buffer (backend, 40);
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (ggml_backend_buffer_get_base (buffer)) % 16, 0u);
    ASSERT_EQ (ctx->n_buffers, 2);
    // Allocated memory enters the same table as added ranges, here as the second entry after "a",
    // and starts on a 16-byte page.
    EXPECT_STREQ (ctx->buffers[1].name, "backend");
    ggml_backend_buffer_free (buffer);
}

TEST_F (MetalBackendTest, TransfersStayInsideTheirTensors)
{
    ggml_tensor tensor = floatsAt (memory.data());
    const float values[4] = { 1, 2, 3, 4 };
    // Sixteen bytes from offset 4 would end at byte 20 of a 16-byte tensor. The read below, 12
    // bytes from offset 8, ends at 20 too.
    EXPECT_EQ (
        failedConditionIn (metalPath, [&] { backend->iface.set_tensor_async (backend, &tensor, values, 4, 16); }),
        "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"");
    EXPECT_EQ (failedConditionIn (metalPath,
                                  [&]
                                  {
                                      float into[4];
                                      backend->iface.get_tensor_async (backend, &tensor, into, 8, 12);
                                  }),
               "offset + size <= ggml_nbytes(tensor) && \"tensor read out of bounds\"");
    // The four bytes asked for lie within the tensor's size, so only the missing data pointer can
    // stop the call.
    ggml_tensor unallocated = floatsAt (nullptr);
    EXPECT_EQ (
        failedConditionIn (metalPath, [&] { backend->iface.set_tensor_async (backend, &unallocated, values, 0, 4); }),
        "tensor->data != NULL && \"tensor not allocated\"");

    // No range is registered in this test, so these transfers work on the tensor's host memory
    // without a lookup in the table. Upload and download, tested next, do need a registered range.
    backend->iface.set_tensor_async (backend, &tensor, values, 0, 16);
    float back[4] {};
    backend->iface.get_tensor_async (backend, &tensor, back, 0, 16);
    EXPECT_EQ (std::memcmp (values, back, 16), 0);
}

TEST_F (MetalBackendTest, UploadAndDownloadNeedARegisteredRange)
{
    ASSERT_TRUE (ggml_backend_add_buffer (backend, "a", memory.data(), 64, 0));
    ggml_tensor inside = floatsAt (memory.data() + 16);
    ggml_backend_tensor_upload (backend, &inside);
    ggml_backend_tensor_download (backend, &inside);

    ggml_tensor outside = floatsAt (memory.data() + 512);
    for (auto transfer : { ggml_backend_tensor_upload, ggml_backend_tensor_download })
        EXPECT_EQ (failedConditionIn (metalPath, [&] { transfer (backend, &outside); }),
                   "binding.buffer != NULL && \"tensor outside the registered buffers\"");
}

TEST_F (MetalBackendTest, DownloadingARangeNeedsItsNameOnce)
{
    ASSERT_TRUE (ggml_backend_add_buffer (backend, "mBuffNet", memory.data(), 64, 0));
    ASSERT_TRUE (ggml_backend_add_buffer (backend, "twice", memory.data() + 64, 64, 0));
    ASSERT_TRUE (ggml_backend_add_buffer (backend, "twice", memory.data() + 128, 64, 0));
    ggml_backend_buffer_read_back (backend, "mBuffNet");
    // Two entries share this name, so the search stops on the second match. An unknown name runs
    // through the whole table and stops on the empty result instead.
    EXPECT_EQ (failedConditionIn (metalPath, [&] { ggml_backend_buffer_read_back (backend, "twice"); }),
               "buffer == NULL");
    EXPECT_EQ (failedConditionIn (metalPath, [&] { ggml_backend_buffer_read_back (backend, "unknown"); }), "buffer");
}

// ---- Device gate, split and library ----

TEST (MetalDeviceGate, NeedsMacOS11AMac2DeviceAndUnifiedMemory)
{
    struct Case
    {
        ggml_metal_device_description device;
        bool usable;
    };
    // Each refused case misses a single requirement, so no check can hide behind another. The
    // fifth value is not required: it is false in the first case, which is usable.
    const Case cases[] = {
        { { 11, 0, true, true, false, true }, true },  { { 14, 2, true, true, true, true }, true },
        { { 10, 15, true, true, true, true }, false }, { { 12, 0, false, true, true, true }, false },
        { { 12, 0, true, false, true, true }, false }, { { 12, 0, true, true, true, false }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ (ggml_metal_device_is_usable (c.device), c.usable) << c.device.os_major << "." << c.device.os_minor;

    EXPECT_TRUE (ggml_metal_conv_matrix_path (true, 8, 16));
    // 24 channels are refused even on Apple7, and 16 are refused without it.
    EXPECT_FALSE (ggml_metal_conv_matrix_path (true, 8, 24));
    EXPECT_FALSE (ggml_metal_conv_matrix_path (false, 16, 16));
#if ! defined(__APPLE__)
    EXPECT_EQ (ggml_backend_metal_init(), nullptr);
#endif
}

TEST (MetalCommandBuffers, NodesAreSplitIntoFourRuns)
{
    struct Case
    {
        int nodes;
        std::vector<int> counts;
    };
    // Runs take the node count divided by four, rounded up, until the nodes are used up: 9 nodes
    // give 3 per buffer, so the fourth gets none.
    const Case cases[] = { { 5, { 2, 2, 1, 0 } },
                           { 8, { 2, 2, 2, 2 } },
                           { 0, { 0, 0, 0, 0 } },
                           { 1, { 1, 0, 0, 0 } },
                           { 9, { 3, 3, 3, 0 } } };
    for (const Case& c : cases)
    {
        // Carries the end of one run to the start of the next, so a gap, an overlap or a node left
        // out at the end fails.
        int next = 0;
        for (int cb = 0; cb < 4; ++cb)
        {
            const ggml_metal_node_range range = ggml_metal_command_buffer_nodes (c.nodes, 4, cb);
            EXPECT_EQ (range.begin, next) << c.nodes << " nodes, buffer " << cb;
            EXPECT_EQ (range.end - range.begin, c.counts[size_t (cb)]) << c.nodes << " nodes, buffer " << cb;
            next = range.end;
        }
        EXPECT_EQ (next, c.nodes);
    }
}

TEST (MetalKernelLibrary, SourceDefinesExactlyTheLoadedKernels)
{
    std::set<std::string> loaded;
    for (const char* name : ggml_metal_kernel_names)
        loaded.insert (name);
    // The set drops repeated names, so its size matches the count only if each name in the table
    // is unique.
    EXPECT_EQ (loaded.size(), size_t (GGML_METAL_KERNEL_COUNT));
    EXPECT_EQ (ggml_metal_kernel_index ("kernel_add"), 0);
    EXPECT_EQ (ggml_metal_kernel_index ("kernel_conv_1d_small_kern_simpl_f16"), 99);
    EXPECT_EQ (ggml_metal_kernel_index ("kernel_missing"), -1);

    std::ifstream file (CORVANE_SOURCE_DIR "/tensor/ggml-metal.metal");
    ASSERT_TRUE (file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    // A kernel is defined directly, as a named instance of a template, or by a macro given its name.
    const std::regex kernel (R"((?:kernel\s+void\s+|host_name\s*\(\s*"|\n[A-Z_0-9]+\s*\(\s*"?)(kernel_\w+))");
    // A multiset keeps repeats, so a kernel defined twice in the source fails the comparison just
    // as a missing or an extra one does.
    std::multiset<std::string> defined;
    for (auto it = std::sregex_iterator (source.begin(), source.end(), kernel); it != std::sregex_iterator(); ++it)
        defined.insert ((*it)[1].str());
    EXPECT_EQ (defined, std::multiset<std::string> (loaded.begin(), loaded.end()));
}
} // namespace
