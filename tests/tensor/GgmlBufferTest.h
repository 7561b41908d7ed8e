#pragma once

#include "GgmlTestSupport.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"

namespace ggml_test
{
// A CPU back-end and one of its buffers with an allocator over it; tensors come from a no-alloc context.
class CpuBufferTest : public GraphTest
{
protected:
    bool noAlloc() const override { return true; }
    virtual size_t bufferSize() const = 0;

    void SetUp() override
    {
        GraphTest::SetUp();
        backend = ggml_backend_cpu_init();
        buffer = ggml_backend_alloc_buffer (backend, bufferSize());
        ASSERT_NE (buffer, nullptr);
        alloc = ggml_allocr_new_from_buffer (buffer);
    }

    void TearDown() override
    {
        ggml_allocr_free (alloc);
        ggml_backend_buffer_free (buffer);
        ggml_backend_free (backend);
        GraphTest::TearDown();
    }

    ggml_backend* backend = nullptr;
    ggml_backend_buffer* buffer = nullptr;
    ggml_allocr* alloc = nullptr;
};
} // namespace ggml_test
