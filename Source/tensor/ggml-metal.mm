// The Metal back-end's device layer (macOS only): the default device and its gate, the queue, the kernel
// library carried in the program with its pipelines, no-copy buffers over host memory, the compute
// encoder behind ggml_metal_encoder, graph execution on four command buffers encoded in parallel, and
// release. Built without automatic reference counting: every object made by a "new" call or a create
// function is released here.

#import <Foundation/Foundation.h>
#import <Metal/Metal.h>

#include "tensor/ggml-metal.h"

#include "tensor/ggml-impl.h"

#include <cstddef>
#include <new>
#include <unistd.h>

// Assertion lines of this file name the Metal back-end.
#undef GGML_FAMILY_PATH
#define GGML_FAMILY_PATH "Source/tensor/ggml-metal"

// The compiled kernel library, embedded by the build.
namespace ggml_metal_embedded
{
extern const char kernelLibrary[];
extern const std::size_t kernelLibrarySize;
} // namespace ggml_metal_embedded

namespace
{
constexpr NSUInteger scratchLength = 64u * 1024u * 1024u;

void* wrapHostMemory (void* device, void* data, size_t length)
{
    id<MTLBuffer> buffer = [(id<MTLDevice>) device newBufferWithBytesNoCopy:data
                                                                     length:length
                                                                    options:MTLResourceStorageModeShared
                                                                deallocator:nil];
    return (void*) buffer;
}

void releaseBuffer (void* buffer)
{
    [(id<MTLBuffer>) buffer release];
}

void* bufferContents (void* buffer)
{
    return [(id<MTLBuffer>) buffer contents];
}

class ComputeEncoder : public ggml_metal_encoder
{
public:
    ComputeEncoder (const ggml_metal_context* context, id<MTLComputeCommandEncoder> target)
        : ctx (context), encoder (target)
    {
    }

    void set_pipeline (const char* kernel) override
    {
        const int index = ggml_metal_kernel_index (kernel);
        GGML_ASSERT(index >= 0);
        [encoder setComputePipelineState:(id<MTLComputePipelineState>) ctx->kernels[index].pipeline];
    }

    void set_buffer (int index, void* buffer, size_t offset) override
    {
        [encoder setBuffer:(id<MTLBuffer>) buffer offset:offset atIndex:NSUInteger (index)];
    }

    void set_bytes (int index, const void* bytes, size_t length) override
    {
        [encoder setBytes:bytes length:length atIndex:NSUInteger (index)];
    }

    void set_threadgroup_memory (int index, size_t length) override
    {
        [encoder setThreadgroupMemoryLength:length atIndex:NSUInteger (index)];
    }

    void dispatch_threads (ggml_metal_size grid, ggml_metal_size group) override
    {
        [encoder dispatchThreads:MTLSizeMake (grid.x, grid.y, grid.z)
            threadsPerThreadgroup:MTLSizeMake (group.x, group.y, group.z)];
    }

    void dispatch_threadgroups (ggml_metal_size groups, ggml_metal_size group) override
    {
        [encoder dispatchThreadgroups:MTLSizeMake (groups.x, groups.y, groups.z)
                threadsPerThreadgroup:MTLSizeMake (group.x, group.y, group.z)];
    }

private:
    const ggml_metal_context* ctx;
    id<MTLComputeCommandEncoder> encoder;
};

// The command buffers are enqueued before any is encoded, which fixes their order on the GPU; each is
// encoded on the concurrent queue and committed, and the caller waits for the encoding, then for the GPU.
API_AVAILABLE (macos (11.0)) void encodeAndRun (ggml_metal_context* ctx, ggml_cgraph* graph)
{
    @autoreleasepool
    {
        MTLComputePassDescriptor* pass = [MTLComputePassDescriptor computePassDescriptor];
        pass.dispatchType = MTLDispatchTypeSerial;

        id<MTLCommandQueue> queue = (id<MTLCommandQueue>) ctx->queue;
        const int n_cb = ctx->n_cb;
        for (int c = 0; c < n_cb; ++c)
        {
            id<MTLCommandBuffer> commandBuffer = [queue commandBuffer];
            [commandBuffer enqueue];
            ctx->command_buffers[c] = (void*) commandBuffer;
            ctx->command_encoders[c] = (void*) [commandBuffer computeCommandEncoderWithDescriptor:pass];
        }

        dispatch_queue_t encodingQueue = (dispatch_queue_t) ctx->d_queue;
        for (int c = 0; c < n_cb; ++c)
        {
            dispatch_async (encodingQueue, ^{
              id<MTLComputeCommandEncoder> target = (id<MTLComputeCommandEncoder>) ctx->command_encoders[c];
              ComputeEncoder encoder (ctx, target);
              ggml_metal_encode_command_buffer (ctx, graph, c, encoder);
              [target endEncoding];
              [(id<MTLCommandBuffer>) ctx->command_buffers[c] commit];
            });
        }
        dispatch_barrier_sync (encodingQueue, ^{});

        for (int c = 0; c < n_cb; ++c)
        {
            id<MTLCommandBuffer> commandBuffer = (id<MTLCommandBuffer>) ctx->command_buffers[c];
            [commandBuffer waitUntilCompleted];
            if ([commandBuffer status] != MTLCommandBufferStatusCompleted)
                GGML_ASSERT(false);
        }
    }
}

void graphCompute (ggml_metal_context* ctx, ggml_cgraph* graph)
{
    // Initialisation made sure of macOS 11; the check keeps the compiler's availability rules satisfied.
    if (@available (macOS 11.0, *))
        encodeAndRun (ctx, graph);
    else
        GGML_ASSERT(false);
}

void releaseContext (ggml_metal_context* ctx)
{
    for (ggml_metal_kernel& kernel : ctx->kernels)
    {
        [(id<MTLFunction>) kernel.function release];
        [(id<MTLComputePipelineState>) kernel.pipeline release];
    }
    [(id<MTLBuffer>) ctx->scratch_buffer release];
    [(id<MTLLibrary>) ctx->library release];
    [(id<MTLCommandQueue>) ctx->queue release];
    [(id<MTLDevice>) ctx->device release];
    if (ctx->d_queue != nullptr)
        dispatch_release ((dispatch_queue_t) ctx->d_queue);
    delete ctx;
}

const ggml_metal_device_i deviceInterface { graphCompute, releaseContext, wrapHostMemory, releaseBuffer,
                                            bufferContents };

// Pipelines for every kernel of the library, in load order; false at the first that cannot be made.
bool loadKernels (ggml_metal_context* ctx)
{
    id<MTLDevice> device = (id<MTLDevice>) ctx->device;
    id<MTLLibrary> library = (id<MTLLibrary>) ctx->library;
    for (int i = 0; i < GGML_METAL_KERNEL_COUNT; ++i)
    {
        NSString* name = [NSString stringWithUTF8String:ggml_metal_kernel_names[i]];
        id<MTLFunction> function = [library newFunctionWithName:name];
        if (function == nil)
            return false;
        ctx->kernels[i].function = (void*) function;
        NSError* error = nil;
        id<MTLComputePipelineState> pipeline = [device newComputePipelineStateWithFunction:function error:&error];
        if (pipeline == nil)
            return false;
        ctx->kernels[i].pipeline = (void*) pipeline;
    }
    return true;
}
} // namespace

ggml_backend* ggml_backend_metal_init()
{
    @autoreleasepool
    {
        ggml_metal_device_description description {};
        const NSOperatingSystemVersion version = [[NSProcessInfo processInfo] operatingSystemVersion];
        description.os_major = int (version.majorVersion);
        description.os_minor = int (version.minorVersion);
        if (description.os_major < 11)
            return nullptr;

        id<MTLDevice> device = MTLCreateSystemDefaultDevice();
        description.has_device = device != nil;
        if (device != nil)
        {
            if (@available (macOS 11.0, *))
            {
                description.supports_mac2 = [device supportsFamily:MTLGPUFamilyMac2];
                description.supports_apple7 = [device supportsFamily:MTLGPUFamilyApple7];
                description.has_unified_memory = [device hasUnifiedMemory];
            }
        }
        if (! ggml_metal_device_is_usable (description))
        {
            [device release];
            return nullptr;
        }

        auto* ctx = new (std::nothrow) ggml_metal_context {};
        if (ctx == nullptr)
        {
            [device release];
            return nullptr;
        }
        ctx->n_cb = 4;
        ctx->device = (void*) device;
        ctx->page_size = size_t (sysconf (_SC_PAGESIZE));
        ctx->max_buffer_length = size_t ([device maxBufferLength]);
        ctx->supports_apple7 = description.supports_apple7;
        ctx->device_iface = &deviceInterface;
        ctx->queue = (void*) [device newCommandQueue];
        ctx->d_queue = (void*) dispatch_queue_create ("ggml-metal", DISPATCH_QUEUE_CONCURRENT);
        ctx->scratch_buffer = (void*) [device newBufferWithLength:scratchLength options:MTLResourceStorageModePrivate];

        // The library bytes are the program's own constant data: no copy, nothing to free.
        dispatch_data_t bytes = dispatch_data_create (ggml_metal_embedded::kernelLibrary,
                                                      ggml_metal_embedded::kernelLibrarySize, nullptr, ^{});
        NSError* error = nil;
        ctx->library = (void*) [device newLibraryWithData:bytes error:&error];
        dispatch_release (bytes);

        // A failed step releases everything made so far; the trainer then takes the next back-end.
        const bool ready = ctx->queue != nullptr && ctx->d_queue != nullptr && ctx->scratch_buffer != nullptr
                           && ctx->library != nullptr && loadKernels (ctx);
        ggml_backend* backend = ready ? ggml_backend_metal_make (ctx) : nullptr;
        if (backend == nullptr)
            releaseContext (ctx);
        return backend;
    }
}
