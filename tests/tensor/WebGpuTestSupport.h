#pragma once

// One WebGPU back-end shared by every test of the program (making its 44 pipelines is the slow part), and
// a graph test that computes the same graph on the device and on the processor.

#include "GgmlTestSupport.h"
#include "tensor/ggml-wgpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace wgpu_test
{
inline const char* const wgpuPath = "Source/tensor/ggml-wgpu";

// The shared back-end, made on first use on the calling thread; none without the library.
inline ggml_backend* sharedBackend()
{
    static ggml_backend* backend = ggml_backend_wgpu_init();
    return backend;
}

inline ggml_wgpu_context* sharedContext()
{
    return sharedBackend() == nullptr ? nullptr : static_cast<ggml_wgpu_context*> (sharedBackend()->context);
}

// Releases every registered region so that the next test starts with an empty registry.
inline void forgetRegions (ggml_wgpu_context* ctx)
{
    ctx->calls->run (
        [ctx]
        {
            for (int i = 0; i < ctx->n_buffers; ++i)
                if (ctx->buffers[i].buffer != nullptr)
                    ctx->api->BufferRelease (ctx->buffers[i].buffer);
        });
    ctx->n_buffers = 0;
    std::memset (ctx->buffers, 0, sizeof (ctx->buffers));
}

#define SKIP_WITHOUT_WEBGPU()                                                                     \
    do                                                                                            \
    {                                                                                             \
        if (wgpu_test::sharedContext() == nullptr)                                                \
            GTEST_SKIP() << "No WebGPU device: " << ggml_wgpu_api::library_description()          \
                         << " (scripts/bootstrap fetches the library; the software device needs " \
                         << "EGL_PLATFORM=surfaceless and CORVANE_WGPU_SOFTWARE_ADAPTER=1)";      \
    } while (0)

// A graph test whose context memory is one region of the shared device.
class WebGpuGraphTest : public ggml_test::GraphTest
{
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        SKIP_WITHOUT_WEBGPU();
        wctx = sharedContext();
        forgetRegions (wctx);
    }
    void TearDown() override
    {
        if (wctx != nullptr)
            forgetRegions (wctx);
        GraphTest::TearDown();
    }
    size_t poolSize() const override { return 32 * 1024 * 1024; }

    // Mirrors the whole context memory on the device (the tensors as they are now), alone.
    void mirror()
    {
        forgetRegions (wctx);
        ASSERT_TRUE (ggml_wgpu_add_buffer (wctx, "pool", ctx->mem_buffer, ctx->mem_size, 0));
    }

    // Computes `graph` on the device and brings every listed tensor back; the host copies of all other
    // tensors stay as they were.
    void computeOnDevice (ggml_cgraph* graph, const std::vector<ggml_tensor*>& results)
    {
        mirror();
        ggml_wgpu_graph_compute (wctx, graph);
        for (ggml_tensor* t : results)
            ggml_backend_tensor_download (sharedBackend(), t);
    }

    // The device's and the processor's values of `result` (and of every `alsoCompared` tensor) for the
    // graph ending in `result`, in row order.
    struct Comparison
    {
        std::vector<std::vector<float>> device, processor;
    };
    Comparison compareWithProcessor (ggml_tensor* result, std::vector<ggml_tensor*> alsoCompared = {})
    {
        auto graph = graphOf (result);
        return compareGraph (graph.get(), result, alsoCompared);
    }
    Comparison compareGraph (ggml_cgraph* graph, ggml_tensor* result, std::vector<ggml_tensor*> alsoCompared = {})
    {
        alsoCompared.insert (alsoCompared.begin(), result);
        // The processor's run first, from the inputs as they are; the host copies are then restored so
        // that the device starts from the same inputs.
        std::vector<uint8_t> saved (static_cast<uint8_t*> (ctx->mem_buffer),
                                    static_cast<uint8_t*> (ctx->mem_buffer) + ctx->mem_size);
        compute (graph, 2);
        Comparison c;
        for (ggml_tensor* t : alsoCompared)
            c.processor.push_back (rowOrder (t));
        std::memcpy (ctx->mem_buffer, saved.data(), saved.size());
        computeOnDevice (graph, alsoCompared);
        for (ggml_tensor* t : alsoCompared)
            c.device.push_back (rowOrder (t));
        return c;
    }

    static void expectClose (const Comparison& c, float relative, float absolute)
    {
        ASSERT_EQ (c.device.size(), c.processor.size());
        for (size_t t = 0; t < c.device.size(); ++t)
        {
            ASSERT_EQ (c.device[t].size(), c.processor[t].size());
            for (size_t i = 0; i < c.device[t].size(); ++i)
                ASSERT_NEAR (c.device[t][i], c.processor[t][i], absolute + relative * std::fabs (c.processor[t][i]))
                    << "tensor " << t << " element " << i;
        }
    }

    // A tensor holding a pattern of values that half precision represents exactly.
    ggml_tensor* pattern (ggml_type type, std::initializer_list<int64_t> shape, float phase, float amplitude = 1.0f)
    {
        int64_t ne[4] = { 1, 1, 1, 1 };
        int i = 0;
        for (auto n : shape)
            ne[i++] = n;
        std::vector<float> values;
        for (int k = 0; k < 97; ++k)
            values.push_back (amplitude * std::round (256.0f * std::sin (0.61f * float (k) + phase)) / 256.0f);
        ggml_tensor* t = ggml_new_tensor_4d (ctx, type, ne[0], ne[1], ne[2], ne[3]);
        // Spare slots of rows hold a large value that no kernel may let into a real result.
        const int64_t padded = int64_t (t->nb[1] / ggml_type_size (type));
        for (int64_t row = 0; row < ggml_nrows (t); ++row)
            for (int64_t i = ne[0]; i < padded; ++i)
            {
                if (type == GGML_TYPE_F16)
                    static_cast<uint16_t*> (t->data)[row * padded + i] = 0x63d0; // 1000 in half precision
                else
                    static_cast<float*> (t->data)[row * padded + i] = 1000.0f;
            }
        return setRowOrder (t, values);
    }

    ggml_tensor* scalarOf (float value, ggml_type type = GGML_TYPE_F32)
    {
        ggml_tensor* t = ggml_new_tensor_1d (ctx, type, 1);
        ggml_set_f32_1d (t, 0, value);
        return t;
    }

    ggml_wgpu_context* wctx = nullptr;
};
} // namespace wgpu_test
