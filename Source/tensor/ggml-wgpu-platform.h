#pragma once

// The WebGPU implementation as the back-end reaches it: our own declarations of the records and functions
// of the standard webgpu.h C interface that the back-end uses (the layout of the pinned Dawn build), the
// library loaded at run time, and one thread that makes every call into it. The OpenGL ES device binds to
// the thread that creates it, while the trainer sets up on one thread and trains on another, so no call
// is made from the caller's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ggml_wgpu_api
{
typedef void* handle;

struct string_view
{
    const char* data;
    size_t length;
};

inline string_view text (const char* s)
{
    return { s, s == nullptr ? 0 : std::char_traits<char>::length (s) };
}

struct chained
{
    const chained* next;
    uint32_t s_type;
};

struct future
{
    uint64_t id;
};

// Callback record of the asynchronous requests: chain, mode, function, two user pointers.
struct callback_info
{
    const void* next;
    uint32_t mode;
    void* callback;
    void* userdata1;
    void* userdata2;
};

struct limits
{
    void* next;
    uint32_t textures_and_bindings[14];
    uint64_t max_uniform_buffer_binding_size;
    uint64_t max_storage_buffer_binding_size;
    uint32_t min_uniform_buffer_offset_alignment;
    uint32_t min_storage_buffer_offset_alignment;
    uint32_t max_vertex_buffers;
    uint64_t max_buffer_size;
    uint32_t vertex_and_colour[5];
    uint32_t max_compute_workgroup_storage_size;
    uint32_t max_compute_invocations_per_workgroup;
    uint32_t max_compute_workgroup_size_x;
    uint32_t max_compute_workgroup_size_y;
    uint32_t max_compute_workgroup_size_z;
    uint32_t max_compute_workgroups_per_dimension;
    uint32_t max_immediate_size;
};

struct request_adapter_options
{
    const void* next;
    uint32_t feature_level;
    uint32_t power_preference;
    uint32_t force_fallback_adapter;
    uint32_t backend_type;
    handle compatible_surface;
};

struct device_descriptor
{
    const void* next;
    string_view label;
    size_t required_feature_count;
    const uint32_t* required_features;
    const limits* required_limits;
    struct
    {
        const void* next;
        string_view label;
    } default_queue;
    struct
    {
        const void* next;
        uint32_t mode;
        void* callback;
        void* userdata1;
        void* userdata2;
    } device_lost;
    struct
    {
        const void* next;
        void* callback;
        void* userdata1;
        void* userdata2;
    } uncaptured_error;
};

struct buffer_descriptor
{
    const void* next;
    string_view label;
    uint64_t usage;
    uint64_t size;
    uint32_t mapped_at_creation;
};

struct buffer_binding_layout
{
    const void* next;
    uint32_t type;
    uint32_t has_dynamic_offset;
    uint64_t min_binding_size;
};

struct bind_group_layout_entry
{
    const void* next;
    uint32_t binding;
    uint64_t visibility;
    uint32_t binding_array_size;
    buffer_binding_layout buffer;
    struct
    {
        const void* next;
        uint32_t type;
    } sampler;
    struct
    {
        const void* next;
        uint32_t sample_type, view_dimension, multisampled;
    } texture;
    struct
    {
        const void* next;
        uint32_t access, format, view_dimension;
    } storage_texture;
};

struct bind_group_layout_descriptor
{
    const void* next;
    string_view label;
    size_t entry_count;
    const bind_group_layout_entry* entries;
};

struct pipeline_layout_descriptor
{
    const void* next;
    string_view label;
    size_t bind_group_layout_count;
    const handle* bind_group_layouts;
    uint32_t immediate_size;
};

struct shader_source_wgsl
{
    chained chain;
    string_view code;
};

struct shader_module_descriptor
{
    const void* next;
    string_view label;
};

struct compute_pipeline_descriptor
{
    const void* next;
    string_view label;
    handle layout;
    struct
    {
        const void* next;
        handle module;
        string_view entry_point;
        size_t constant_count;
        const void* constants;
    } compute;
};

struct bind_group_entry
{
    const void* next;
    uint32_t binding;
    handle buffer;
    uint64_t offset;
    uint64_t size;
    handle sampler;
    handle texture_view;
};

struct bind_group_descriptor
{
    const void* next;
    string_view label;
    handle layout;
    size_t entry_count;
    const bind_group_entry* entries;
};

struct labelled_descriptor
{
    const void* next;
    string_view label;
};

struct compute_pass_descriptor
{
    const void* next;
    string_view label;
    const void* timestamp_writes;
};

// Values of the interface's enumerations and flags used here.
enum : uint32_t
{
    callback_mode_allow_process_events = 2,
    status_success = 1,
    feature_level_compatibility = 1,
    feature_level_core = 2,
    power_high_performance = 2,
    backend_metal = 5,
    backend_vulkan = 6,
    backend_opengles = 8,
    s_type_shader_source_wgsl = 2,
    binding_uniform = 2,
    binding_storage = 3,
};

enum : uint64_t
{
    usage_map_read = 0x01,
    usage_copy_src = 0x04,
    usage_copy_dst = 0x08,
    usage_uniform = 0x40,
    usage_storage = 0x80,
    stage_compute = 0x4,
    map_mode_read = 0x1,
};

// What an adapter says of itself: texts of the implementation's own (freed by AdapterInfoFreeMembers),
// its back-end and its kind (adapter_type_*).
struct adapter_info
{
    const void* next;
    string_view vendor;
    string_view architecture;
    string_view device;
    string_view description;
    uint32_t backend_type;
    uint32_t adapter_type;
    uint32_t vendor_id;
    uint32_t device_id;
    uint32_t subgroup_min_size;
    uint32_t subgroup_max_size;
};

enum : uint32_t
{
    adapter_type_discrete_gpu = 1,
    adapter_type_integrated_gpu = 2,
    adapter_type_cpu = 3,
    adapter_type_unknown = 4,
};

struct logging_callback_info
{
    const void* next;
    void* callback;
    void* userdata1;
    void* userdata2;
};

// The functions, resolved from the library.
struct functions
{
    handle (*CreateInstance) (const void*);
    future (*InstanceRequestAdapter) (handle, const request_adapter_options*, callback_info);
    void (*InstanceProcessEvents) (handle);
    uint32_t (*AdapterGetLimits) (handle, limits*);
    uint32_t (*AdapterGetInfo) (handle, adapter_info*);
    void (*AdapterInfoFreeMembers) (adapter_info);
    future (*AdapterRequestDevice) (handle, const device_descriptor*, callback_info);
    void (*DeviceSetLoggingCallback) (handle, logging_callback_info);
    uint32_t (*DeviceGetLimits) (handle, limits*);
    handle (*DeviceGetQueue) (handle);
    handle (*DeviceCreateBuffer) (handle, const buffer_descriptor*);
    handle (*DeviceCreateBindGroupLayout) (handle, const bind_group_layout_descriptor*);
    handle (*DeviceCreatePipelineLayout) (handle, const pipeline_layout_descriptor*);
    handle (*DeviceCreateShaderModule) (handle, const shader_module_descriptor*);
    handle (*DeviceCreateComputePipeline) (handle, const compute_pipeline_descriptor*);
    handle (*DeviceCreateBindGroup) (handle, const bind_group_descriptor*);
    handle (*DeviceCreateCommandEncoder) (handle, const labelled_descriptor*);
    void (*QueueWriteBuffer) (handle, handle, uint64_t, const void*, size_t);
    void (*QueueSubmit) (handle, size_t, const handle*);
    future (*QueueOnSubmittedWorkDone) (handle, callback_info);
    handle (*CommandEncoderBeginComputePass) (handle, const compute_pass_descriptor*);
    void (*CommandEncoderCopyBufferToBuffer) (handle, handle, uint64_t, handle, uint64_t, uint64_t);
    handle (*CommandEncoderFinish) (handle, const labelled_descriptor*);
    void (*ComputePassEncoderSetPipeline) (handle, handle);
    void (*ComputePassEncoderSetBindGroup) (handle, uint32_t, handle, size_t, const uint32_t*);
    void (*ComputePassEncoderDispatchWorkgroups) (handle, uint32_t, uint32_t, uint32_t);
    void (*ComputePassEncoderEnd) (handle);
    future (*BufferMapAsync) (handle, uint64_t, size_t, size_t, callback_info);
    const void* (*BufferGetConstMappedRange) (handle, size_t, size_t);
    void (*BufferUnmap) (handle);
    void (*BufferDestroy) (handle);
    void (*BufferRelease) (handle);
    void (*BindGroupRelease) (handle);
    void (*BindGroupLayoutRelease) (handle);
    void (*PipelineLayoutRelease) (handle);
    void (*ShaderModuleRelease) (handle);
    void (*ComputePipelineRelease) (handle);
    void (*ComputePassEncoderRelease) (handle);
    void (*CommandBufferRelease) (handle);
    void (*CommandEncoderRelease) (handle);
    void (*QueueRelease) (handle);
    void (*DeviceRelease) (handle);
    void (*AdapterRelease) (handle);
    void (*InstanceRelease) (handle);
};

// The library's functions, loaded once per process; none when no library is found or one lacks a
// function. Looked for at CORVANE_WEBGPU_LIBRARY alone when it is set, else beside the program, then in
// the source tree's .deps/webgpu/.
const functions* load();
// Where the library was found, or why it was not.
std::string library_description();

// Which adapter to ask for on this system: Metal on macOS; elsewhere OpenGL ES at the compatibility
// level, or Vulkan at the core level when CORVANE_WGPU_BACKEND says "vulkan".
struct adapter_choice
{
    uint32_t backend;
    uint32_t feature_level;
};
adapter_choice choose_adapter();

// The process's default EGL display, on which the OpenGL ES implementation finds its adapter. It
// opens the display through a libEGL of its own loading and, releasing its last instance, destroys
// its contexts and unloads that libEGL without ending the display: the driver keeps the display's
// threads (Mesa's software rasteriser: two per core and a shader cache thread) until the process
// ends, and the next instance opens another display beside it. So each context holds libEGL from
// before its instance is made (hold_gl_display) until everything it made is released
// (let_go_gl_display, on the thread that made the calls, which lets go of the thread's current
// context): the implementation meets the same display each time, and when the last holder lets go
// the display is ended with its threads, unless it was in use before the first hold (a host's own).
// Nothing on macOS or with another back-end (hold_gl_display says false: nothing to let go of).
bool hold_gl_display();
void let_go_gl_display();

// What the adapter choice goes by: the adapter's kind and the names its driver gives.
struct adapter_properties
{
    uint32_t adapter_type = adapter_type_unknown;
    std::string vendor, architecture, device, description;

    static adapter_properties of (const adapter_info& info);
};

// A GPU of the machine's own: not a CPU-type adapter, and no driver name that says it renders in software
// (llvmpipe, lavapipe, softpipe, swrast, SwiftShader, ...). Such an adapter would train many times slower
// than the CPU back-end, so it is never offered as the GPU.
bool is_hardware_adapter (const adapter_properties& properties);

// Whether a software adapter may serve after all: only when CORVANE_WGPU_SOFTWARE_ADAPTER is "1", the
// explicit choice of the tests and benchmarks that exercise the device code on machines without a GPU.
bool software_adapter_allowed();

// Tests put their own properties in place of what the adapter reports (empty: the adapter's own); set
// while no back-end is being made.
void set_reported_adapter_properties (std::function<adapter_properties (const adapter_properties&)> replace);
// The adapter's properties, or what a test put in their place.
adapter_properties reported_adapter_properties (const adapter_properties& own);

// One thread that makes every call into the implementation, in the order they are handed over.
class call_thread
{
public:
    call_thread();
    ~call_thread();
    call_thread (const call_thread&) = delete;
    call_thread& operator= (const call_thread&) = delete;

    // Runs the work on the thread and returns when it has finished.
    void run (const std::function<void()>& work);

private:
    struct state;
    std::unique_ptr<state> s;
};

// One asynchronous operation awaited on the call thread: `info` makes the callback record of the request
// (the callback reports to this waiter; a handle the request delivers is stored at `result`), `wait`
// processes the instance's events until the callback has come or `seconds` have passed. True when the
// callback came with a success status.
class waiter
{
public:
    enum kind
    {
        delivers_handle, // (status, handle, message, user data, user data)
        status_first     // (status, ...)
    };

    explicit waiter (handle instance) : instance (instance) {}
    ~waiter();

    callback_info info (kind k, handle* result = nullptr);
    bool wait (const functions& f, double seconds);

    bool done = false;
    uint32_t status = 0;

private:
    handle instance;
};
} // namespace ggml_wgpu_api
