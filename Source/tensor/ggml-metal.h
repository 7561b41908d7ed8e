#pragma once

// The Metal back-end: graphs computed on the GPU of a Mac with unified memory. Host buffers are wrapped in
// place as Metal buffers (registered ranges), each node becomes one compute dispatch (two for the matrix
// path of the filter gradient) of a kernel of the compiled library the program carries, and a graph is
// encoded on four command buffers that run strictly in order.
//
// Everything that does not talk to the device lives here and in ggml-metal.cpp and is built on every
// platform: the registry, the node record, the encoding of every node against ggml_metal_encoder, the
// split into command buffers and the device gate. ggml-metal.mm (macOS only) supplies the device calls;
// elsewhere ggml_backend_metal_init returns none.

#include "tensor/ggml-backend.h"

#include <cstddef>
#include <cstdint>

#define GGML_METAL_MAX_BUFFERS 16
#define GGML_METAL_MAX_COMMAND_BUFFERS 32
#define GGML_METAL_KERNEL_COUNT 100

// GPU families the back-end asks about (MTLGPUFamily values).
#define GGML_METAL_GPU_FAMILY_APPLE7 1007
#define GGML_METAL_GPU_FAMILY_MAC2 2002

// The kernels of the library in load order; every one is loaded at initialisation.
extern const char* const ggml_metal_kernel_names[GGML_METAL_KERNEL_COUNT];
// The load-order index of a kernel, -1 for a name not in the library.
int ggml_metal_kernel_index (const char* name);

// ---- Device gate ----

// What initialisation learns about the system and its default device.
struct ggml_metal_device_description
{
    int os_major;
    int os_minor;
    bool has_device;
    bool supports_mac2;
    bool supports_apple7;
    bool has_unified_memory;
};

// macOS 11 or later and a default device of the Mac2 family with unified memory.
bool ggml_metal_device_is_usable (const ggml_metal_device_description& device);
// The convolutions' matrix path: an Apple7 device and both channel counts 8 or 16.
bool ggml_metal_conv_matrix_path (bool supports_apple7, int64_t channels_a, int64_t channels_b);

// ---- State ----

struct ggml_metal_context;

// The device calls the portable part needs; supplied by the platform layer (a fake one in tests).
struct ggml_metal_device_i
{
    // Encodes the graph on the context's command buffers and returns when the GPU has finished.
    void (*graph_compute) (ggml_metal_context* ctx, ggml_cgraph* graph);
    // Releases the context's device objects (not the registered entries' buffers) and the context.
    void (*release_context) (ggml_metal_context* ctx);
    // A Metal buffer over length bytes of host memory at data without copying; none on failure.
    void* (*wrap_host_memory) (void* device, void* data, size_t length);
    void (*release_buffer) (void* buffer);
    void* (*buffer_contents) (void* buffer);
};

// One registered host range. The name is not copied: the caller's text must outlive the back-end.
struct ggml_metal_buffer
{
    const char* name;
    void* data;
    size_t size;
    void* metal;
};

struct ggml_metal_kernel
{
    void* function;
    void* pipeline;
};

struct ggml_metal_context
{
    int32_t n_cb;
    void* device;
    void* queue;
    void* library;
    void* command_buffers[GGML_METAL_MAX_COMMAND_BUFFERS];
    void* command_encoders[GGML_METAL_MAX_COMMAND_BUFFERS];
    void* d_queue;
    void* scratch_buffer;
    int32_t n_buffers;
    ggml_metal_buffer buffers[GGML_METAL_MAX_BUFFERS];
    ggml_metal_kernel kernels[GGML_METAL_KERNEL_COUNT];

    // Facts of the system and device that registration and encoding depend on.
    size_t page_size;
    size_t max_buffer_length;
    bool supports_apple7;
    const ggml_metal_device_i* device_iface;
};

// ---- Registry ----

// Registers size bytes of host memory at data under name; tensors of at most max_size bytes must each lie
// wholly inside one Metal buffer, so a range longer than the device's largest buffer is covered by
// overlapping views. False when the table is full, data starts inside a registered range, a view cannot be
// made, or the views would not fit the free entries (nothing is registered then).
bool ggml_metal_add_buffer (ggml_metal_context* ctx, const char* name, void* data, size_t size, size_t max_size);

// The Metal buffer holding the whole tensor and the tensor's offset in it; none (offset 0) when no
// registered entry holds it.
struct ggml_metal_binding
{
    void* buffer;
    size_t offset;
};
ggml_metal_binding ggml_metal_get_buffer (const ggml_metal_context* ctx, const ggml_tensor* tensor);

// ---- Encoding ----

// What the kernels of the library's own operations read: every tensor's extents and strides in units of
// its type size, then the node's op_params.
struct ggml_metal_tensor_layout
{
    int64_t ne[4];
    int64_t nb[4];
};

struct ggml_metal_node_params
{
    ggml_metal_tensor_layout src[GGML_MAX_SRC];
    ggml_metal_tensor_layout node;
    int32_t op_params[8];
    uint8_t reserved[144];
};
static_assert (sizeof (ggml_metal_node_params) == 624);

// Zeroed, then filled from the node and its sources (absent sources stay zero).
ggml_metal_node_params ggml_metal_make_node_params (const ggml_tensor* node);

struct ggml_metal_size
{
    uint64_t x, y, z;
};

// The compute encoder as the node encoding uses it; the platform layer forwards to a Metal encoder.
class ggml_metal_encoder
{
public:
    virtual ~ggml_metal_encoder() = default;
    // The pipeline of the named kernel of the library.
    virtual void set_pipeline (const char* kernel) = 0;
    // buffer none binds no buffer.
    virtual void set_buffer (int index, void* buffer, size_t offset) = 0;
    virtual void set_bytes (int index, const void* bytes, size_t length) = 0;
    virtual void set_threadgroup_memory (int index, size_t length) = 0;
    virtual void dispatch_threads (ggml_metal_size grid, ggml_metal_size group) = 0;
    virtual void dispatch_threadgroups (ggml_metal_size groups, ggml_metal_size group) = 0;
};

// Encodes one node; nodes without work encode nothing, nodes the library cannot compute stop the program.
void ggml_metal_encode_node (const ggml_metal_context* ctx, ggml_tensor* node, ggml_metal_encoder& encoder);

// The nodes [begin, end) that command buffer index c of n_cb encodes.
struct ggml_metal_node_range
{
    int begin;
    int end;
};
ggml_metal_node_range ggml_metal_command_buffer_nodes (int n_nodes, int n_cb, int c);

// Encodes the nodes of command buffer c of the context's n_cb in order.
void ggml_metal_encode_command_buffer (const ggml_metal_context* ctx, ggml_cgraph* graph, int c,
                                       ggml_metal_encoder& encoder);

// ---- Back-end ----

// The back-end record over a prepared context (the platform layer's last step of initialisation). Freeing
// the back-end releases the registered entries' Metal buffers, then the context through its device table.
ggml_backend* ggml_backend_metal_make (ggml_metal_context* ctx);
// Copies a registered range's bytes from its Metal buffer to its host memory; the name must be
// registered exactly once.
void ggml_backend_metal_download_buffer (ggml_backend* backend, const char* name);

// The Metal back-end, or none: not macOS 11, no usable device, or the kernel library does not load.
ggml_backend* ggml_backend_metal_init();
bool ggml_backend_is_metal (const ggml_backend* backend);
