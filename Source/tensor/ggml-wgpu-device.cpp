// The WebGPU back-end's device: the context and its call thread, the device objects and storage
// buffers, uploads and downloads, and the back-end's entry points. Graph computation is in
// ggml-wgpu-graph.cpp, the kernels' text in ggml-wgpu-kernels.cpp.

#include "tensor/ggml-wgpu.h"

#include "tensor/ggml-wgpu-impl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace ggml_wgpu_api;

namespace
{

// Reports a failed condition under the fixed path GGML_WGPU_PATH and the line handed in, so a
// shared helper such as readBack can name the place that called it.
void fail (int line, const char* condition)
{
    ggml_assert_failed (GGML_WGPU_PATH, line, condition);
}

// Runs the work on the context's call thread, then checks for a device failure on the calling
// thread. Callers count on the work being over when this returns: their lambdas capture locals by
// reference, and the results are read right after. Creation and release use ctx->calls->run
// directly instead; creation reads ctx->failed itself.
void run (ggml_wgpu_context* ctx, const std::function<void()>& work)
{
    ctx->calls->run (work);
    ggml_wgpu_raise_device_failure (ctx);
}

const char* levelName (uint32_t loggingType)
{
    // The implementation's logging types: 1 verbose, 2 info, 3 warning, 4 error.
    switch (loggingType)
    {
        case 4: return "error";
        case 3: return "warn";
        case 2: return "info";
        case 1: return "debug";
        default: return "unknown_level";
    }
}

void ggml_wgpu_log_callback (uint32_t type, string_view message, void*, void*)
{
    // Only errors and warnings are reported.
    if (type == 1 || type == 2)
        return;
    // The message is a pointer with a length, so the precision bounds the print and no closing
    // zero is relied on.
    std::fprintf (stderr, "[wgpu] [%s] %.*s\n", levelName (type), int (message.length), message.data);
}

// Runs inside the implementation, so it only prints and marks the context as failed; raising the
// failure is left to run, once the work has returned. The userdata is the context registered in
// the device descriptor, which therefore has to outlive the device.
void ggml_wgpu_error_callback (const handle*, uint32_t type, string_view message, void* userdata, void*)
{
    std::fprintf (stdout, "[new_er_log] Error type %u: %.*s\n", type, int (message.length),
                  message.data != nullptr ? message.data : "");
    std::fflush (stdout);
    std::fprintf (stderr, "GGML_ASSERT: %s:%d: %s\n", GGML_WGPU_PATH, ggml_wgpu_error_callback_line, "false");
    std::fflush (stderr);
    static_cast<ggml_wgpu_context*> (userdata)->failed = true;
}

// Called from work that is already on the call thread. The buffer is not mapped at creation, and a
// null handle is passed on for the caller to check.
handle createBuffer (ggml_wgpu_context* ctx, const char* label, uint64_t usage, uint64_t size)
{
    const buffer_descriptor descriptor { nullptr, text (label), usage, size, 0 };
    return ctx->api->DeviceCreateBuffer (ctx->device, &descriptor);
}

// Rounds up to a multiple of 256: 0 stays 0, 1 and 256 give 256, 257 gives 512.
uint64_t roundUp256 (uint64_t n)
{
    return (n + 255) / 256 * 256;
}

// Releases every object of the context that exists (on the call thread), then the context.
void releaseContext (ggml_wgpu_context* ctx)
{
    // Without a call thread no device object was ever made, so only the host memory is left to
    // free. With one, each handle is checked for null, because creation may have stopped at any
    // step and the context started out zeroed.
    if (ctx->calls != nullptr)
    {
        const functions& f = *ctx->api;
        // Goes straight to the call thread without the failure check of run, so a context whose
        // device has failed can still be taken down. Objects made from the device go first, then
        // the device, the adapter and the instance, and the display is let go last, the reverse of
        // the order in createDeviceObjects.
        ctx->calls->run (
            [&]
            {
                for (int i = 0; i < ctx->n_buffers; ++i)
                    if (ctx->buffers[i].buffer != nullptr)
                        f.BufferRelease (ctx->buffers[i].buffer);
                for (ggml_wgpu_kernel& kernel : ctx->kernels)
                {
                    if (kernel.pipeline != nullptr)
                        f.ComputePipelineRelease (kernel.pipeline);
                    if (kernel.module != nullptr)
                        f.ShaderModuleRelease (kernel.module);
                }
                if (ctx->pipeline_layout != nullptr)
                    f.PipelineLayoutRelease (ctx->pipeline_layout);
                if (ctx->bind_group_layout != nullptr)
                    f.BindGroupLayoutRelease (ctx->bind_group_layout);
                for (handle placeholder : ctx->placeholder_buffers)
                    if (placeholder != nullptr)
                        f.BufferRelease (placeholder);
                if (ctx->tensor_dimension_operation_params != nullptr)
                    f.BufferRelease (ctx->tensor_dimension_operation_params);
                if (ctx->queue != nullptr)
                    f.QueueRelease (ctx->queue);
                if (ctx->device != nullptr)
                    f.DeviceRelease (ctx->device);
                if (ctx->adapter != nullptr)
                    f.AdapterRelease (ctx->adapter);
                if (ctx->instance != nullptr)
                {
                    // Lets the implementation deliver what the releases left pending.
                    f.InstanceProcessEvents (ctx->instance);
                    f.InstanceRelease (ctx->instance);
                }
                if (ctx->holds_display)
                    let_go_gl_display();
            });
        // The thread object goes only after the releases have run on it, and before the context
        // that holds the pointer.
        delete ctx->calls;
    }
    std::free (ctx->tensor_dimension_operation_params_host);
    std::free (ctx);
}

// The adapter the implementation offered for each back-end choice, remembered for the process once it
// offered one. Asking again would load and start the driver anew (a software GL renderer: its
// compiler and two threads per core), so a run that cannot use the adapter learns it from here.
struct OfferedAdapter
{
    uint32_t backend = 0;
    adapter_properties own;
};
// Guards offeredAdapters, which all contexts of the process share.
std::mutex offeredLock;
std::vector<OfferedAdapter> offeredAdapters;

// The caller must hold offeredLock, which is not recursive and so is not taken here. The pointer
// leads into the vector and may dangle after the next push_back, so it must not be kept beyond the
// lock.
const OfferedAdapter* findOffered (uint32_t backend)
{
    for (const OfferedAdapter& offered : offeredAdapters)
        if (offered.backend == backend)
            return &offered;
    return nullptr;
}

void rememberOffered (uint32_t backend, const adapter_properties& own)
{
    const std::lock_guard<std::mutex> guard (offeredLock);
    // The first answer for a back-end choice stays; contexts created later add no duplicate.
    if (findOffered (backend) == nullptr)
        offeredAdapters.push_back ({ backend, own });
}

// Whether an adapter with these properties may serve as the GPU: a hardware one, or a software one where
// that was asked for.
bool serves (const adapter_properties& own)
{
    // The stored properties are the adapter's own; what is reported for them and whether software
    // is allowed are worked out anew on each call, so a remembered adapter is judged by the
    // settings of the moment.
    const adapter_properties properties = reported_adapter_properties (own);
    if (is_hardware_adapter (properties) || software_adapter_allowed())
        return true;
    std::fprintf (stderr, "[wgpu] the adapter \"%s\" renders in software: it is not used as a GPU\n",
                  properties.device.c_str());
    return false;
}

// Whether the context's adapter may serve as the GPU (see serves); remembers what it is.
bool adapterServes (ggml_wgpu_context* ctx, uint32_t backend)
{
    const functions& f = *ctx->api;
    adapter_info info {};
    if (f.AdapterGetInfo (ctx->adapter, &info) != status_success)
        return false;
    // The properties are taken before the members of info are freed, and are used after that, so
    // they must not point into info.
    const adapter_properties own = adapter_properties::of (info);
    f.AdapterInfoFreeMembers (info);
    rememberOffered (backend, own);
    return serves (own);
}

// The steps of ggml_wgpu_init that talk to the implementation; false at the first that fails.
bool createDeviceObjects (ggml_wgpu_context* ctx)
{
    const functions& f = *ctx->api;
    // Taken before the instance exists and noted in the context, so that releaseContext lets go of
    // it exactly when it was held.
    ctx->holds_display = hold_gl_display();
    ctx->instance = f.CreateInstance (nullptr);
    if (ctx->instance == nullptr)
        return false;

    const adapter_choice choice = choose_adapter();
    const request_adapter_options options { nullptr, choice.feature_level, power_high_performance,
                                            0,       choice.backend,       nullptr };
    {
        // The request is asynchronous: the waiter stores the delivered handle in ctx->adapter. The
        // result of the wait is not needed, since a refusal and a timeout both leave the handle
        // null, which the check below catches.
        waiter w (ctx->instance);
        f.InstanceRequestAdapter (ctx->instance, &options, w.info (waiter::delivers_handle, &ctx->adapter));
        w.wait (f, ggml_wgpu_request_seconds);
    }
    if (ctx->adapter == nullptr)
        return false;
    // Judged before a device is requested, so an unsuitable adapter costs no device; its
    // properties are remembered by then, and the next ggml_wgpu_init can stop before creating an
    // instance.
    if (! adapterServes (ctx, choice.backend))
        return false;

    // The device gets the adapter's own limits: the defaults of the compatibility level are far below
    // what the kernels dispatch (workgroups of 256, large storage bindings).
    limits adapterLimits {};
    if (f.AdapterGetLimits (ctx->adapter, &adapterLimits) != status_success)
        return false;
    device_descriptor descriptor {};
    descriptor.required_limits = &adapterLimits;
    // Registered with the device itself, so that errors from the creation calls below already
    // reach ctx->failed.
    descriptor.uncaptured_error.callback = reinterpret_cast<void*> (&ggml_wgpu_error_callback);
    descriptor.uncaptured_error.userdata1 = ctx;
    {
        waiter w (ctx->instance);
        f.AdapterRequestDevice (ctx->adapter, &descriptor, w.info (waiter::delivers_handle, &ctx->device));
        w.wait (f, ggml_wgpu_request_seconds);
    }
    if (ctx->device == nullptr)
        return false;
    f.DeviceSetLoggingCallback (ctx->device,
                                { nullptr, reinterpret_cast<void*> (&ggml_wgpu_log_callback), nullptr, nullptr });

    // The limits the device really has are kept: ggml_wgpu_add_buffer splits regions by their
    // max_buffer_size.
    if (f.DeviceGetLimits (ctx->device, &ctx->limits) != status_success)
        return false;
    ctx->queue = f.DeviceGetQueue (ctx->device);
    if (ctx->queue == nullptr)
        return false;

    // One uniform buffer with a slot for each of up to GGML_MAX_NODES graph nodes; the host array
    // allocated in ggml_wgpu_init has the same number of slots.
    ctx->tensor_dimension_operation_params =
        createBuffer (ctx, "tensor_dimension_operation_params", usage_uniform | usage_copy_dst,
                      uint64_t (GGML_MAX_NODES) * GGML_WGPU_PARAMS_SLOT_SIZE);
    if (ctx->tensor_dimension_operation_params == nullptr)
        return false;
    for (int i = 0; i < GGML_MAX_SRC; ++i)
    {
        // The fixed part takes 19 characters, which leaves room for ten digits and the closing
        // zero.
        char label[30];
        std::snprintf (label, sizeof (label), "placeholder_buffer_%d", i);
        ctx->placeholder_buffers[i] = createBuffer (ctx, label, usage_storage, PLACEHOLDER_BUFFER_SIZE);
        if (ctx->placeholder_buffers[i] == nullptr)
            return false;
    }
    // The parameters sit at binding 7, the one uniform entry of the layout below, so this entry
    // can be filled once here. It spans 512 bytes from offset 0, not the whole buffer.
    ctx->bind_group_entries[7] = { nullptr, 7, ctx->tensor_dimension_operation_params, 0, 512, nullptr, nullptr };
    ctx->n_buffers = 0;

    // One layout serves every kernel: bindings 0 to 6 are storage buffers and 7 is the parameter
    // slot. A minimum size of 0 for the storage bindings leaves their size check to the dispatch,
    // while the uniform must cover a full slot. The order has to agree with the bindings declared
    // in the kernel texts.
    bind_group_layout_entry entries[8] {};
    for (uint32_t i = 0; i < 8; ++i)
    {
        entries[i].binding = i;
        entries[i].visibility = stage_compute;
        entries[i].buffer.type = i < 7 ? binding_storage : binding_uniform;
        entries[i].buffer.min_binding_size = i < 7 ? 0 : GGML_WGPU_PARAMS_SLOT_SIZE;
    }
    const bind_group_layout_descriptor layoutDescriptor { nullptr, text ("ggml-wgpu-bind-group-layout"), 8, entries };
    ctx->bind_group_layout = f.DeviceCreateBindGroupLayout (ctx->device, &layoutDescriptor);
    if (ctx->bind_group_layout == nullptr)
        return false;
    const pipeline_layout_descriptor pipelineDescriptor { nullptr, text ("ggml-wgpu-pipeline-layout"), 1,
                                                          &ctx->bind_group_layout, 0 };
    ctx->pipeline_layout = f.DeviceCreatePipelineLayout (ctx->device, &pipelineDescriptor);
    if (ctx->pipeline_layout == nullptr)
        return false;

    // The shared pieces are joined once and put before each kernel's own text, so every module is
    // compiled with the same declarations.
    std::string prefix;
    for (const char* piece : ggml_wgpu_prefix_texts)
        prefix += piece;
    for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
    {
        const std::string source = prefix + ggml_wgpu_kernel_texts[k];
        const std::string name = ggml_wgpu_kernel_names[k];
        const std::string moduleLabel = "ggml_shader_module_" + name;
        const std::string pipelineLabel = "compute_pipeline_" + name;
        // Each kernel text must define an entry point called kernel_ followed by its name in
        // ggml_wgpu_kernel_names; the names and the texts are matched by index.
        const std::string entryPoint = "kernel_" + name;
        const shader_source_wgsl wgsl { { nullptr, s_type_shader_source_wgsl }, { source.data(), source.size() } };
        const shader_module_descriptor moduleDescriptor { &wgsl, text (moduleLabel.c_str()) };
        ctx->kernels[k].module = f.DeviceCreateShaderModule (ctx->device, &moduleDescriptor);
        // WebGPU can return a non-null handle for an invalid object and report the error through
        // the callback, so the null check alone is not enough. The same holds for the pipeline
        // below.
        if (ctx->kernels[k].module == nullptr || ctx->failed)
            return false;
        compute_pipeline_descriptor computeDescriptor {};
        computeDescriptor.label = text (pipelineLabel.c_str());
        computeDescriptor.layout = ctx->pipeline_layout;
        computeDescriptor.compute.module = ctx->kernels[k].module;
        computeDescriptor.compute.entry_point = text (entryPoint.c_str());
        ctx->kernels[k].pipeline = f.DeviceCreateComputePipeline (ctx->device, &computeDescriptor);
        if (ctx->kernels[k].pipeline == nullptr || ctx->failed)
            return false;
    }
    // Gives callbacks that are still pending a chance to run before ctx->failed is read for the
    // last time.
    f.InstanceProcessEvents (ctx->instance);
    return ! ctx->failed;
}

// ---- Transfers ----

// Queue writes take whole 32-bit words: a tail of fewer than 4 bytes goes up in a zero-padded word, so a
// region of any size can be mirrored without reading past its end.
void writeHostBytes (ggml_wgpu_context* ctx, handle buffer, const void* data, uint64_t bytes)
{
    // With 10 bytes, whole is 8: two words are written directly, and the last 2 bytes follow at
    // offset 8 with two zeros behind them. The device buffer must have room for the padded word,
    // which the rounded view sizes of ggml_wgpu_add_buffer provide.
    const uint64_t whole = bytes & ~uint64_t (3);
    if (whole > 0)
        ctx->api->QueueWriteBuffer (ctx->queue, buffer, 0, data, size_t (whole));
    if (whole < bytes)
    {
        uint8_t word[4] = { 0, 0, 0, 0 };
        std::memcpy (word, static_cast<const uint8_t*> (data) + whole, size_t (bytes - whole));
        ctx->api->QueueWriteBuffer (ctx->queue, buffer, whole, word, 4);
    }
}

// Copies len bytes from the device buffer at offset into host memory at `to`, through a staging buffer.
void readBack (ggml_wgpu_context* ctx, handle from, uint64_t offset, uint64_t len, uint64_t stagingSize, void* to,
               const char* encoderLabel, const char* commandLabel, int line)
{
    const functions& f = *ctx->api;
    // Set on the call thread and reported only after run has returned, so that the staging objects
    // are released before the failure is raised.
    const char* failure = nullptr;
    uint32_t mapStatus = status_success;
    // Copies and mappings move whole words; only the asked bytes reach host memory.
    const uint64_t words = (len + 3) & ~uint64_t (3);
    // For len = 10, words is 12: the staging buffer holds at least 12 bytes, 12 are copied and
    // mapped, and 10 go to the host. The caller's size can only make the buffer larger.
    stagingSize = std::max (stagingSize, words);
    run (ctx,
         [&]
         {
             // WebGPU lets a mappable read buffer be a copy destination and nothing else, so a
             // storage buffer cannot be mapped itself and its bytes have to pass through this one.
             handle staging = createBuffer (ctx, "ph", usage_map_read | usage_copy_dst, stagingSize);
             if (staging == nullptr)
             {
                 failure = "staging";
                 return;
             }
             const labelled_descriptor encoderDescriptor { nullptr, text (encoderLabel) };
             handle encoder = f.DeviceCreateCommandEncoder (ctx->device, &encoderDescriptor);
             if (encoder == nullptr)
             {
                 failure = "command_encoder";
                 f.BufferRelease (staging);
                 return;
             }
             f.CommandEncoderCopyBufferToBuffer (encoder, from, offset, staging, 0, words);
             const labelled_descriptor commandDescriptor { nullptr, text (commandLabel) };
             handle command = f.CommandEncoderFinish (encoder, &commandDescriptor);
             if (command == nullptr)
             {
                 failure = "command_buffer";
                 f.CommandEncoderRelease (encoder);
                 f.BufferRelease (staging);
                 return;
             }
             f.QueueSubmit (ctx->queue, 1, &command);
             // The copy is submitted before the mapping is requested; the mapping completes only
             // once the queue has finished with the staging buffer, so this one wait covers both.
             waiter w (ctx->instance);
             f.BufferMapAsync (staging, map_mode_read, 0, size_t (words), w.info (waiter::status_first));
             if (w.wait (f, ggml_wgpu_work_seconds))
             {
                 ctx->map_done = 1;
                 // The mapped range is valid only until the unmap, so the bytes are copied out in
                 // between.
                 const void* mapped = f.BufferGetConstMappedRange (staging, 0, size_t (words));
                 if (mapped == nullptr)
                     failure = "buf";
                 else
                     std::memcpy (to, mapped, size_t (len));
                 f.BufferUnmap (staging);
             }
             else
             {
                 // Status 0 stands for a wait that ended without the callback having come;
                 // otherwise the status it delivered is kept for the message.
                 mapStatus = w.done ? w.status : 0;
             }
             f.CommandBufferRelease (command);
             f.CommandEncoderRelease (encoder);
             f.BufferDestroy (staging);
             f.BufferRelease (staging);
         });
    // An unset map_done with no earlier failure means that the mapping itself did not succeed; the
    // other failures already carry their own name.
    if (! ctx->map_done && failure == nullptr)
    {
        // A failed or lost mapping ends the wait and the download.
        std::fprintf (stdout, "[compute] buffer_map status=%#.8x\n", mapStatus);
        std::fflush (stdout);
        failure = "ctx->map_done";
    }
    // Cleared for the next download, which would otherwise take this one's success for its own.
    ctx->map_done = 0;
    if (failure != nullptr)
        fail (line, failure);
}

// ---- Back-end interface ----

ggml_wgpu_context* contextOf (ggml_backend* backend)
{
    return static_cast<ggml_wgpu_context*> (backend->context);
}

const char* wgpuGetName (ggml_backend*)
{
    return "WebGPU";
}

void wgpuBufferFreeBuffer (ggml_backend_buffer* buffer)
{
    // The context pointer is the host memory itself, obtained with aligned_alloc, so free is the
    // matching call.
    std::free (buffer->context);
}

void* wgpuBufferGetBase (ggml_backend_buffer* buffer)
{
    return buffer->context;
}

constexpr ggml_backend_buffer_i wgpuBufferInterface { wgpuBufferFreeBuffer, wgpuBufferGetBase, nullptr, nullptr,
                                                      nullptr };

// The tensors of this back-end live in host memory, and a device buffer mirrors the block.
// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding, and a size
// of 0 is taken as 1 so that a block of 256 bytes still exists.
ggml_backend_buffer* ggml_backend_wgpu_alloc_buffer (ggml_backend* backend, size_t size)
{
    void* data = std::aligned_alloc (256, size_t (roundUp256 (size == 0 ? 1 : size)));
    ggml_wgpu_add_buffer (contextOf (backend), "backend", data, size, 0);
    ggml_backend_buffer* buffer = ggml_backend_buffer_init (backend, wgpuBufferInterface, data, size);
    if (buffer == nullptr)
        std::free (data);
    return buffer;
}

size_t wgpuGetAlignment (ggml_backend*)
{
    return 32;
}

// Despite its name the copy is finished on return, and it reaches host memory only. The device
// sees the new bytes after an upload, for instance through ggml_backend_wgpu_upload_tensor.
void ggml_backend_wgpu_set_tensor_async (ggml_backend* backend, ggml_tensor* tensor, const void* data, size_t offset,
                                         size_t size)
{
    GGML_WGPU_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor write out of bounds");
    GGML_WGPU_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_WGPU_ASSERT(ggml_get_backend(tensor) == backend && "tensor not allocated on this backend");
    std::memcpy (static_cast<char*> (tensor->data) + offset, data, size);
}

// Reads the host copy as it stands and does not ask the device; results that exist only there must
// be downloaded first.
void ggml_backend_wgpu_get_tensor_async (ggml_backend* backend, const ggml_tensor* tensor, void* data, size_t offset,
                                         size_t size)
{
    GGML_WGPU_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor read out of bounds");
    GGML_WGPU_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_WGPU_ASSERT(ggml_get_backend(tensor) == backend && "tensor not allocated on this backend");
    std::memcpy (data, static_cast<const char*> (tensor->data) + offset, size);
}

// The set and get functions above finish their copies before returning, so they leave nothing to
// wait for.
void wgpuSynchronize (ggml_backend*) {}

void wgpuGraphCompute (ggml_backend* backend, ggml_cgraph* cgraph)
{
    ggml_wgpu_graph_compute (contextOf (backend), cgraph);
}

bool wgpuSupportsOp (ggml_backend*, const ggml_tensor*)
{
    return true;
}

// The tensor must lie whole inside one registered buffer and be contiguous, because its bytes go
// up as a single block. QueueWriteBuffer takes its copy of the data during the call, so the host
// memory may change once run has returned.
void ggml_backend_wgpu_upload_tensor (ggml_backend* backend, const ggml_tensor* t)
{
    ggml_wgpu_context* ctx = contextOf (backend);
    const std::optional<ggml_wgpu_location> id_dst = ggml_wgpu_get_buffer (ctx, t);
    GGML_WGPU_ASSERT(id_dst);
    GGML_WGPU_ASSERT(ggml_is_contiguous(t));
    run (ctx,
         [&] { ctx->api->QueueWriteBuffer (ctx->queue, id_dst->buffer, id_dst->offset, t->data, ggml_nbytes (t)); });
}

// Brings the device's bytes back over the tensor's host memory and waits for them, so the data can
// be read on return.
void ggml_backend_wgpu_download_tensor (ggml_backend* backend, const ggml_tensor* t)
{
    ggml_wgpu_context* ctx = contextOf (backend);
    GGML_WGPU_ASSERT(ggml_is_contiguous(t));
    const std::optional<ggml_wgpu_location> id_src = ggml_wgpu_get_buffer (ctx, t);
    GGML_WGPU_ASSERT(id_src);
    const uint64_t len = ggml_nbytes (t);
    readBack (ctx, id_src->buffer, id_src->offset, len, len, t->data, "ggml_command_encoder_get_tensor",
              "command_buffer_get_tensor", __LINE__);
}

bool ggml_backend_wgpu_add_buffer (ggml_backend* backend, const char* name, void* data, size_t size, size_t max_size)
{
    return ggml_wgpu_add_buffer (contextOf (backend), name, data, size, max_size);
}

// Finds the buffer by name and copies all of it back to its host memory. The name must belong to
// exactly one entry: a second match fails the assertion, and the views of a split region share one
// name.
void ggml_backend_wgpu_download_buffer (ggml_backend* backend, const char* name)
{
    ggml_wgpu_context* ctx = contextOf (backend);
    const ggml_wgpu_buffer* buffer = nullptr;
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        if (ctx->buffers[i].name == nullptr || std::strcmp (ctx->buffers[i].name, name) != 0)
            continue;
        GGML_WGPU_ASSERT(buffer == NULL);
        buffer = &ctx->buffers[i];
    }
    GGML_WGPU_ASSERT(buffer);
    const handle id_src = buffer->buffer;
    GGML_WGPU_ASSERT(id_src);
    // The staging buffer gets the rounded size of the device buffer, but only the registered size
    // reaches the host: for 10 bytes, 256 are allocated, 12 copied and 10 stored.
    readBack (ctx, id_src, 0, buffer->size, roundUp256 (buffer->size), buffer->data,
              "ggml_command_encoder_read_back_buffer", "command_buffer_read_back_buffer", __LINE__);
}

// Filled by position, so the order must follow the fields of ggml_backend_i; the null entries keep
// the later functions in their places.
constexpr ggml_backend_i wgpuInterface {
    wgpuGetName,
    ggml_backend_wgpu_free,
    ggml_backend_wgpu_alloc_buffer,
    wgpuGetAlignment,
    ggml_backend_wgpu_set_tensor_async,
    ggml_backend_wgpu_get_tensor_async,
    wgpuSynchronize,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    wgpuGraphCompute,
    wgpuSupportsOp,
    ggml_backend_wgpu_upload_tensor,
    ggml_backend_wgpu_download_tensor,
    ggml_backend_wgpu_add_buffer,
    ggml_backend_wgpu_download_buffer,
};
} // namespace

ggml_wgpu_context* ggml_wgpu_init()
{
    const functions* api = load();
    if (api == nullptr)
        return nullptr;
    {
        // An adapter known not to serve is not asked for again (see OfferedAdapter).
        const std::lock_guard<std::mutex> guard (offeredLock);
        // The lock ends with this block, before createDeviceObjects runs on the call thread and
        // takes it again in rememberOffered. Held across that run, it would leave the two threads
        // waiting for each other.
        if (const OfferedAdapter* offered = findOffered (choose_adapter().backend);
            offered != nullptr && ! serves (offered->own))
            return nullptr;
    }
    // Zeroed memory lets releaseContext tell which objects exist at any point of a failed
    // creation. It is given back with free, so no constructor or destructor of the context runs.
    auto* ctx = static_cast<ggml_wgpu_context*> (std::calloc (1, sizeof (ggml_wgpu_context)));
    if (ctx == nullptr)
        return nullptr;
    ctx->api = api;
    ctx->tensor_dimension_operation_params_host =
        static_cast<ggml_wgpu_params_slot*> (std::calloc (GGML_MAX_NODES, sizeof (ggml_wgpu_params_slot)));
    if (ctx->tensor_dimension_operation_params_host == nullptr)
    {
        releaseContext (ctx);
        return nullptr;
    }
    ctx->calls = new ggml_wgpu_api::call_thread();
    bool made = false;
    // Creation runs on the same thread as later calls and the release. The flag is read after run
    // returns, and a false one takes down whatever was made so far.
    ctx->calls->run ([&] { made = createDeviceObjects (ctx); });
    if (! made)
    {
        releaseContext (ctx);
        return nullptr;
    }
    return ctx;
}

void ggml_wgpu_free (ggml_wgpu_context* ctx)
{
    if (ctx != nullptr)
        releaseContext (ctx);
}

ggml_backend* ggml_backend_wgpu_init()
{
    ggml_wgpu_context* ctx = ggml_wgpu_init();
    if (ctx == nullptr)
        return nullptr;
    // The back-end owns the context from here on; ggml_backend_wgpu_free gives up both.
    return new ggml_backend { wgpuInterface, ctx };
}

bool ggml_backend_is_wgpu (const ggml_backend* backend)
{
    // The address of the name function identifies the back-end, not the text it returns. A null
    // back-end gives false.
    return backend != nullptr && backend->iface.get_name == wgpuGetName;
}

// The context goes first, since it is reached through the back-end. Unlike ggml_wgpu_free, this
// needs a non-null pointer.
void ggml_backend_wgpu_free (ggml_backend* backend)
{
    ggml_wgpu_free (contextOf (backend));
    delete backend;
}

// Registers a host region and uploads its contents to one or more new device buffers. max_size is
// the size of the largest tensor in the region and matters only when the region has to be split.
// Null data counts as success and adds no entry, provided the table is not already full.
bool ggml_wgpu_add_buffer (ggml_wgpu_context* ctx, const char* name, void* data, size_t size, size_t max_size)
{
    if (ctx->n_buffers >= GGML_WGPU_MAX_BUFFERS)
        return false;
    if (data == nullptr)
        return true;
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        // A region that starts inside a registered one is refused, which also catches the same
        // pointer given twice, where offs is 0. A start just past the end, with offs equal to the
        // size, is accepted.
        const intptr_t offs = static_cast<char*> (data) - static_cast<char*> (ctx->buffers[i].data);
        if (offs >= 0 && uint64_t (offs) < ctx->buffers[i].size)
            return false;
    }
    const uint64_t size_aligned = roundUp256 (size);
    const uint64_t max_buffer_size = ctx->limits.max_buffer_size;

    struct view
    {
        uint64_t start, size;
    };
    std::vector<view> views;
    if (size_aligned <= max_buffer_size)
    {
        views.push_back ({ 0, size_aligned });
    }
    else
    {
        // Neighbouring views overlap by more than the largest tensor, so a tensor of up to
        // max_size bytes lies whole in at least one of them. For max_size = 1000 the overlap is
        // 256 * (4 + 1) = 1280 bytes.
        const uint64_t size_ovlp = 256 * ((uint64_t (max_size) + 255) / 256 + 1);
        // A step that is not positive would never reach the end of the region.
        if (size_ovlp >= max_buffer_size)
            return false;
        const uint64_t size_step = max_buffer_size - size_ovlp;
        // With a limit of 4096, an overlap of 1280 and a size of 6000, the step is 2816 and the
        // views are 0 with 4096 bytes, 2816 with 3328 and 5632 with 512. A tensor of 1000 bytes at
        // 2800 ends at 3800, inside the first view.
        for (uint64_t i = 0; i < size; i += size_step)
            views.push_back ({ i, i + max_buffer_size > size ? size_aligned - i : max_buffer_size });
    }
    // Nothing is registered unless every view has an entry.
    if (views.size() > size_t (GGML_WGPU_MAX_BUFFERS - ctx->n_buffers))
        return false;

    bool ok = true;
    run (ctx,
         [&]
         {
             for (const view& v : views)
             {
                 ggml_wgpu_buffer& entry = ctx->buffers[ctx->n_buffers];
                 entry.name = name;
                 entry.data = static_cast<char*> (data) + v.start;
                 // A single view keeps the exact size, which bounds lookups and downloads to the
                 // caller's region; split views record the size of their device buffer.
                 entry.size = views.size() == 1 ? uint64_t (size) : v.size;
                 entry.buffer =
                     createBuffer (ctx, "storage_buffer", usage_storage | usage_copy_src | usage_copy_dst, v.size);
                 if (entry.buffer == nullptr)
                 {
                     // The entry is cleared and not counted, so no lookup meets a half-filled one.
                     entry = {};
                     ok = false;
                     return;
                 }
                 // A view may reach past the region because its size is rounded up: the one at
                 // 5632 in a region of 6000 bytes has 512 bytes, but only 368 are read from the
                 // host.
                 const uint64_t bytes = std::min<uint64_t> (v.size, uint64_t (size) - v.start);
                 writeHostBytes (ctx, entry.buffer, entry.data, bytes);
                 // Counted only once the buffer exists and its contents are queued, as lookups and
                 // the release go by n_buffers.
                 ++ctx->n_buffers;
             }
         });
    return ok;
}

// Translates a tensor's host address into a device buffer and an offset. The first entry that
// holds the whole tensor wins, so a tensor in the overlap of two views resolves to the earlier
// one.
std::optional<ggml_wgpu_location> ggml_wgpu_get_buffer (ggml_wgpu_context* ctx, const ggml_tensor* tensor)
{
    const int64_t nbytes = int64_t (ggml_nbytes (tensor));
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        // Signed, so that a tensor below the region gives a negative offset and is passed over.
        // One at offset 4000 with 200 bytes does not fit an entry of 4096, and the search goes on
        // to the next.
        const int64_t offs = static_cast<const char*> (tensor->data) - static_cast<const char*> (ctx->buffers[i].data);
        if (offs >= 0 && offs + nbytes <= int64_t (ctx->buffers[i].size))
        {
            if (ctx->buffers[i].buffer == nullptr)
                return std::nullopt;
            return ggml_wgpu_location { ctx->buffers[i].buffer, size_t (offs) };
        }
    }
    return std::nullopt;
}
