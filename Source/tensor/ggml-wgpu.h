#pragma once

// The WebGPU back-end: graphs of the trainer computed by WGSL kernels on a WebGPU device. Tensors keep
// their data in host memory; registered host regions are mirrored in GPU storage buffers, and uploads and
// downloads keep host and device in step where the trainer asks for it.

#include "tensor/ggml-backend.h"
#include "tensor/ggml-wgpu-platform.h"
#include "tensor/ggml.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#define GGML_WGPU_MAX_BUFFERS 16
#define GGML_WGPU_DST_BINDING_INDEX 6
#define GGML_WGPU_PARAMS_BINDING_INDEX 7
#define GGML_WGPU_PARAMS_SLOT_SIZE 512
#define GGML_WGPU_KERNEL_COUNT 44
#define PLACEHOLDER_BUFFER_SIZE (size_t (8) << 20)

// One operand as every kernel reads it: extents, strides in elements, an unused offset.
struct TensorDimensionParam
{
    int32_t ne[4];
    uint32_t nb[4];
    uint32_t offset;
    uint32_t filler[3];
};

// One node's parameter record: its six sources, itself and its eight operation parameter words.
struct TensorDimensionParams
{
    TensorDimensionParam tensor_dimension_params[GGML_MAX_SRC + 1];
    int32_t params[3][4];
};

// One 512-byte slot of the parameter buffer.
struct ggml_wgpu_params_slot : TensorDimensionParams
{
    uint8_t unused[GGML_WGPU_PARAMS_SLOT_SIZE - sizeof (TensorDimensionParams)];
};
static_assert (sizeof (TensorDimensionParams) == 384);
static_assert (sizeof (ggml_wgpu_params_slot) == GGML_WGPU_PARAMS_SLOT_SIZE);

// One registered host region, or one view of a region split to fit the device's largest buffer.
struct ggml_wgpu_buffer
{
    const char* name; // the caller's text, not copied
    void* data;
    uint64_t size;
    ggml_wgpu_api::handle buffer;
};

struct ggml_wgpu_kernel
{
    ggml_wgpu_api::handle module;
    ggml_wgpu_api::handle pipeline;
};

struct ggml_wgpu_context
{
    ggml_wgpu_api::handle instance;
    ggml_wgpu_api::handle adapter;
    ggml_wgpu_api::handle device;
    ggml_wgpu_api::limits limits;
    ggml_wgpu_api::handle queue;
    ggml_wgpu_api::handle bind_group_layout;
    ggml_wgpu_api::handle pipeline_layout;
    ggml_wgpu_api::handle tensor_dimension_operation_params;
    ggml_wgpu_api::handle placeholder_buffers[GGML_MAX_SRC];
    ggml_wgpu_params_slot* tensor_dimension_operation_params_host; // GGML_MAX_NODES slots
    ggml_wgpu_api::bind_group_entry bind_group_entries[8];
    int32_t n_buffers;
    ggml_wgpu_buffer buffers[GGML_WGPU_MAX_BUFFERS];
    uint8_t map_done;
    ggml_wgpu_kernel kernels[GGML_WGPU_KERNEL_COUNT];

    // The implementation's functions and the one thread that calls them.
    const ggml_wgpu_api::functions* api;
    ggml_wgpu_api::call_thread* calls;
    // Set by the device's error callback: the device reported an error that nothing captured.
    bool failed;
    // Holds the default display from before its instance was made (ggml_wgpu_api::hold_gl_display).
    bool holds_display;
};

// The kernels' names in the order they are made and stored; kernel k's entry point is "kernel_" + name.
extern const char* const ggml_wgpu_kernel_names[GGML_WGPU_KERNEL_COUNT];
// The four pieces of text every kernel's module starts with, and each kernel's own text.
extern const char* const ggml_wgpu_prefix_texts[4];
extern const char* const ggml_wgpu_kernel_texts[GGML_WGPU_KERNEL_COUNT];

// A complete context (device, layouts, parameter and placeholder buffers, all 44 pipelines), or none
// when the library, the adapter, the device or any object cannot be had.
ggml_wgpu_context* ggml_wgpu_init();
// Releases a context made by ggml_wgpu_init without a back-end record.
void ggml_wgpu_free (ggml_wgpu_context* ctx);
// A back-end record around a new context, or none.
ggml_backend* ggml_backend_wgpu_init();
bool ggml_backend_is_wgpu (const ggml_backend* backend);
void ggml_backend_wgpu_free (ggml_backend* backend);

// Registers the host region [data, data + size) and uploads its contents. max_size: the largest byte
// extent that must lie wholly in one view of a split region. False when the registry is full, the
// region starts inside a registered one, its views would not fit the registry or a device buffer cannot
// be made; true for no data (nothing registered).
bool ggml_wgpu_add_buffer (ggml_wgpu_context* ctx, const char* name, void* data, size_t size, size_t max_size);

struct ggml_wgpu_location
{
    ggml_wgpu_api::handle buffer;
    size_t offset;
};
// The device buffer holding the tensor whole and the tensor's offset in it, first region first.
std::optional<ggml_wgpu_location> ggml_wgpu_get_buffer (ggml_wgpu_context* ctx, const ggml_tensor* tensor);

// Computes the graph: one parameter record per node, one submission, back when the device is done.
void ggml_wgpu_graph_compute (ggml_wgpu_context* ctx, ggml_cgraph* graph);
