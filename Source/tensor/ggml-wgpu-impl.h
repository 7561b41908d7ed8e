#pragma once

// Shared by the WebGPU back-end's sources only: its assertion, the device-error raise and the bounds of
// its waits.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-wgpu.h"

// Assertion lines of the back-end name its own source family.
#define GGML_WGPU_PATH "Source/tensor/ggml-wgpu"

#define GGML_WGPU_ASSERT(x)                                    \
    do                                                         \
    {                                                          \
        if (! (x))                                             \
            ggml_assert_failed (GGML_WGPU_PATH, __LINE__, #x); \
    } while (0)

// The line the device's error callback names in its assertion line.
constexpr int ggml_wgpu_error_callback_line = 2351;
// Bounds of the waits on the device: requests answer quickly, submitted work may run long on a software
// device but must not hang the caller for ever.
constexpr double ggml_wgpu_request_seconds = 60.0;
constexpr double ggml_wgpu_work_seconds = 1800.0;

// A device error reported by the error callback has printed its lines; it reaches the caller's handler
// once control is back on the caller's thread.
inline void ggml_wgpu_raise_device_failure (const ggml_wgpu_context* ctx)
{
    if (ctx->failed)
        ggml_fail_silently (GGML_WGPU_PATH, ggml_wgpu_error_callback_line, "false");
}
