// The back-end layer's dispatch through the operation tables, host buffers and the CPU back-end.

#include "tensor/ggml-backend.h"

#include "tensor/ggml-impl.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// Assertion lines of this file name the back-end layer.
#undef GGML_FAMILY_PATH
#define GGML_FAMILY_PATH "Source/tensor/ggml-backend"

namespace
{
// This value is both the rounding step for host buffer bases and the alignment the CPU back-end
// reports. An allocator over a CPU buffer therefore finds its base already aligned and adds no
// padding at the front.
constexpr size_t hostAlignment = 256;
} // namespace

// ---- Buffers ----

ggml_backend_buffer* ggml_backend_buffer_init (ggml_backend* backend, ggml_backend_buffer_i iface, void* context,
                                               size_t size)
{
    // A failed allocation gives null instead of an exception. The context is not released in that
    // case and still belongs to the caller.
    auto* buffer = new (std::nothrow) ggml_backend_buffer { iface, backend, context, size };
    return buffer;
}

void ggml_backend_buffer_free (ggml_backend_buffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The hook runs before the delete because it still reads the buffer's context. A buffer
    // without the hook leaves its memory to whoever supplied it.
    if (buffer->iface.free_buffer != nullptr)
        buffer->iface.free_buffer (buffer);
    delete buffer;
}

void* ggml_backend_buffer_get_base (ggml_backend_buffer* buffer)
{
    return buffer->iface.get_base (buffer);
}

size_t ggml_backend_buffer_get_size (const ggml_backend_buffer* buffer)
{
    return buffer->size;
}

size_t ggml_backend_buffer_get_alloc_size (ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    // The graph allocator asks for this size when it places a tensor and again when it frees it,
    // so a hook has to give the same answer both times or the free list would get back a different
    // range than was taken.
    if (buffer->iface.get_alloc_size != nullptr)
        return buffer->iface.get_alloc_size (buffer, tensor);
    return ggml_nbytes (tensor);
}

// The allocator calls this once the tensor's data and buffer are set, for views as well as for
// tensors with memory of their own.
void ggml_backend_buffer_init_tensor (ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    if (buffer->iface.init_tensor != nullptr)
        buffer->iface.init_tensor (buffer, tensor);
}

void ggml_backend_buffer_free_tensor (ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    if (buffer->iface.free_tensor != nullptr)
        buffer->iface.free_tensor (buffer, tensor);
}

void* ggml_backend_buffer_aligned_base (ggml_backend_buffer* buffer)
{
    const auto address = reinterpret_cast<uintptr_t> (buffer->context);
    // Rounds up to the next multiple of 256. Address 4097 gives 4352 / 256 = 17, so 4352, while
    // 4096 stays 4096. This is pure address arithmetic, so it also works for the measuring
    // allocator's fake range, which is not real memory.
    const uintptr_t aligned = (address + hostAlignment - 1) / hostAlignment * hostAlignment;
    return reinterpret_cast<void*> (aligned);
}

namespace
{
void hostBufferFree (ggml_backend_buffer* buffer)
{
    // The context holds the address the block was allocated at. The rounded base may lie further
    // in and must not be passed to free.
    std::free (buffer->context);
}

// The null entries make size queries fall back to ggml_nbytes and turn the per-tensor hooks into
// no-ops.
constexpr ggml_backend_buffer_i hostBufferInterface { hostBufferFree, ggml_backend_buffer_aligned_base, nullptr,
                                                      nullptr, nullptr };
constexpr ggml_backend_buffer_i foreignBufferInterface { nullptr, ggml_backend_buffer_aligned_base, nullptr, nullptr,
                                                         nullptr };
} // namespace

ggml_backend_buffer* ggml_backend_foreign_buffer_init (void* data, size_t size)
{
    // With no back-end set, ggml_get_backend returns null for tensors in such a buffer, so the
    // transfer functions below stop at their assertions, and ggml_allocr_new_from_buffer refuses
    // the buffer.
    return ggml_backend_buffer_init (nullptr, foreignBufferInterface, data, size);
}

// ---- Back-ends ----

const char* ggml_backend_name (ggml_backend* backend)
{
    return backend->iface.get_name (backend);
}

void ggml_backend_free (ggml_backend* backend)
{
    if (backend != nullptr)
        backend->iface.free (backend);
}

ggml_backend_buffer* ggml_backend_alloc_buffer (ggml_backend* backend, size_t size)
{
    return backend->iface.alloc_buffer (backend, size);
}

size_t ggml_backend_get_alignment (ggml_backend* backend)
{
    return backend->iface.get_alignment (backend);
}

ggml_backend* ggml_get_backend (const ggml_tensor* tensor)
{
    // Null means either that the tensor has no buffer or that its buffer has no back-end, so
    // callers check the result before they use it.
    return tensor->buffer != nullptr ? tensor->buffer->backend : nullptr;
}

void ggml_backend_tensor_set_async (ggml_tensor* tensor, const void* data, size_t offset, size_t size)
{
    ggml_backend* backend = ggml_get_backend (tensor);
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_ASSERT(backend != NULL && "tensor buffer not set");
    backend->iface.set_tensor_async (backend, tensor, data, offset, size);
}

void ggml_backend_tensor_get_async (const ggml_tensor* tensor, void* data, size_t offset, size_t size)
{
    ggml_backend* backend = ggml_get_backend (tensor);
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_ASSERT(backend != NULL && "tensor buffer not set");
    backend->iface.get_tensor_async (backend, tensor, data, offset, size);
}

void ggml_backend_tensor_set (ggml_tensor* tensor, const void* data, size_t offset, size_t size)
{
    ggml_backend_tensor_set_async (tensor, data, offset, size);
    ggml_backend_synchronize (ggml_get_backend (tensor));
}

void ggml_backend_tensor_get (const ggml_tensor* tensor, void* data, size_t offset, size_t size)
{
    ggml_backend_tensor_get_async (tensor, data, offset, size);
    ggml_backend_synchronize (ggml_get_backend (tensor));
}

void ggml_backend_synchronize (ggml_backend* backend)
{
    backend->iface.synchronize (backend);
}

void ggml_backend_tensor_copy (ggml_tensor* src, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src, dst) && "cannot copy tensors with different layouts");
    if (src == dst)
        return;
    ggml_backend* from = ggml_get_backend (src);
    ggml_backend* to = ggml_get_backend (dst);
    GGML_ASSERT(from != NULL && to != NULL && "tensor buffer not set");
    // The destination's hook is tried first. The CPU back-end has both hooks, so the staging path
    // is reached only when neither side is the CPU, the destination cannot pull and the source
    // cannot push.
    if (to->iface.cpy_tensor_from != nullptr)
        to->iface.cpy_tensor_from (to, src, dst);
    else if (from->iface.cpy_tensor_to != nullptr)
        from->iface.cpy_tensor_to (from, src, dst);
    else
    {
        // Through host memory: the source's bytes read, then written into the destination.
        const size_t bytes = ggml_nbytes (src);
        void* staging = std::malloc (bytes);
        GGML_ASSERT(staging != NULL);
        // Both calls wait for their transfer: the staging block is complete before it is written
        // out, and no longer in use when it is freed.
        ggml_backend_tensor_get (src, staging, 0, bytes);
        ggml_backend_tensor_set (dst, staging, 0, bytes);
        std::free (staging);
    }
}

// The plan is an opaque pointer whose layout belongs to the back-end that made it, so it must be
// computed and freed through that same back-end.
ggml_backend_graph_plan_t ggml_backend_graph_plan_create (ggml_backend* backend, ggml_cgraph* cgraph)
{
    return backend->iface.graph_plan_create (backend, cgraph);
}

void ggml_backend_graph_plan_free (ggml_backend* backend, ggml_backend_graph_plan_t plan)
{
    backend->iface.graph_plan_free (backend, plan);
}

void ggml_backend_graph_plan_compute (ggml_backend* backend, ggml_backend_graph_plan_t plan)
{
    backend->iface.graph_plan_compute (backend, plan);
}

void ggml_backend_graph_compute (ggml_backend* backend, ggml_cgraph* cgraph)
{
    backend->iface.graph_compute (backend, cgraph);
}

bool ggml_backend_supports_op (ggml_backend* backend, const ggml_tensor* op)
{
    return backend->iface.supports_op (backend, op);
}

void ggml_backend_tensor_upload (ggml_backend* backend, const ggml_tensor* tensor)
{
    if (backend->iface.upload_tensor != nullptr)
        backend->iface.upload_tensor (backend, tensor);
}

void ggml_backend_tensor_download (ggml_backend* backend, const ggml_tensor* tensor)
{
    if (backend->iface.download_tensor != nullptr)
        backend->iface.download_tensor (backend, tensor);
}

bool ggml_backend_add_buffer (ggml_backend* backend, const char* name, void* data, size_t size, size_t max_tensor_size)
{
    // A back-end without the hook answers false, which tells the caller that nothing was
    // registered.
    if (backend->iface.add_buffer == nullptr)
        return false;
    return backend->iface.add_buffer (backend, name, data, size, max_tensor_size);
}

void ggml_backend_buffer_read_back (ggml_backend* backend, const char* name)
{
    if (backend->iface.download_buffer != nullptr)
        backend->iface.download_buffer (backend, name);
}

// ---- CPU back-end ----

namespace
{
ggml_backend_cpu_context* cpuContext (ggml_backend* backend)
{
    // The cast holds only for a back-end made by ggml_backend_cpu_init; nothing here checks it.
    return static_cast<ggml_backend_cpu_context*> (backend->context);
}

const char* cpuGetName (ggml_backend*)
{
    return "CPU";
}

void cpuFree (ggml_backend* backend)
{
    ggml_backend_cpu_context* context = cpuContext (backend);
    // The work block is null until a graph has needed one, which free accepts. Buffers made by
    // this back-end keep a pointer to it, so their tensors must not be transferred through it
    // afterwards.
    std::free (context->work_data);
    delete context;
    delete backend;
}

// A block for a host buffer. A large one (the trainer's graph buffer runs to hundreds of MB) starts on a
// huge-page boundary with the kernel asked for huge pages, so its pages are 2 MB rather than 4 KB ones; the
// advice is only advice, and without it the pages are ordinary ones. Its pages are then faulted in here, on
// the thread that makes the buffer, so that the first computation over it (a training step) does not pay
// for them: a large buffer is made to be used whole.
void* allocateHostBlock (size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = size_t (2) << 20;
    // The lower bound is 32 MB, and smaller blocks go to malloc. The upper bound keeps the
    // rounding below from overflowing.
    if (bytes >= 16 * hugePage && bytes <= SIZE_MAX - hugePage)
    {
        // Rounded to whole huge pages, so that the size is a multiple of the alignment passed to
        // aligned_alloc: 100 MB plus 256 bytes becomes 51 pages, or 102 MB.
        const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void* block = std::aligned_alloc (hugePage, rounded);
        if (block != nullptr)
        {
            // The advice has to come before the loop touches the block, because a page's size is
            // settled when it is first faulted in.
            madvise (block, rounded, MADV_HUGEPAGE);
            const long pageSize = sysconf (_SC_PAGESIZE);
            const size_t step = pageSize > 0 ? size_t (pageSize) : size_t (4096);
            // One write per page is enough to fault it in, and volatile keeps the compiler from
            // dropping the stores. The other bytes are not written, so callers must not count on a
            // zeroed block.
            for (size_t offset = 0; offset < rounded; offset += step)
                static_cast<volatile char*> (block)[offset] = 0;
        }
        return block;
    }
#endif
    return std::malloc (bytes);
}

ggml_backend_buffer* cpuAllocBuffer (ggml_backend* backend, size_t size)
{
    // The extra bytes keep the requested size usable behind the rounded-up base.
    if (size > SIZE_MAX - hostAlignment)
        return nullptr;
    // Rounding the base up skips at most 255 bytes, so 256 extra always cover it. The buffer
    // records the requested size, not the larger block.
    void* block = allocateHostBlock (size + hostAlignment);
    if (block == nullptr)
        return nullptr;
    ggml_backend_buffer* buffer = ggml_backend_buffer_init (backend, hostBufferInterface, block, size);
    // No buffer took over the block, so it has to be released here.
    if (buffer == nullptr)
        std::free (block);
    return buffer;
}

size_t cpuGetAlignment (ggml_backend*)
{
    return hostAlignment;
}

void cpuSetTensorAsync (ggml_backend*, ggml_tensor* tensor, const void* data, size_t offset, size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor write out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy (static_cast<char*> (tensor->data) + offset, data, size);
}

void cpuGetTensorAsync (ggml_backend*, const ggml_tensor* tensor, void* data, size_t offset, size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor read out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy (data, static_cast<const char*> (tensor->data) + offset, size);
}

// There is nothing to wait for: the CPU transfers are plain memcpy calls, finished when they
// return.
void cpuSynchronize (ggml_backend*) {}

void cpuCopyTensorFrom (ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    ggml_backend* source = ggml_get_backend (src);
    // The source's back-end writes straight into the destination's memory, without a staging
    // block. The wait after it makes the data complete on return.
    source->iface.get_tensor_async (source, src, dst->data, 0, ggml_nbytes (src));
    source->iface.synchronize (source);
}

void cpuCopyTensorTo (ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    ggml_backend* destination = ggml_get_backend (dst);
    destination->iface.set_tensor_async (destination, dst, src->data, 0, ggml_nbytes (src));
}

ggml_backend_graph_plan_t cpuGraphPlanCreate (ggml_backend* backend, ggml_cgraph* cgraph)
{
    auto* plan = static_cast<ggml_backend_plan_cpu*> (std::malloc (sizeof (ggml_backend_plan_cpu)));
    GGML_ASSERT(plan != NULL);
    // The thread count is read here, so a later ggml_backend_cpu_set_n_threads does not change an
    // existing plan.
    plan->cplan = ggml_graph_plan (cgraph, cpuContext (backend)->n_threads);
    // A shallow copy: the caller's graph struct may go away, but the tensors it points to must
    // outlive the plan.
    std::memcpy (&plan->cgraph, cgraph, sizeof (ggml_cgraph));
    // Set to null so that cpuGraphPlanFree can free it even when the graph needs no work memory.
    plan->cplan.work_data = nullptr;
    if (plan->cplan.work_size > 0)
    {
        auto* work_data = static_cast<uint8_t*> (std::malloc (plan->cplan.work_size));
        if (work_data == nullptr)
            std::free (plan);
        GGML_ASSERT(work_data != NULL);
        plan->cplan.work_data = work_data;
    }
    return plan;
}

void cpuGraphPlanFree (ggml_backend*, ggml_backend_graph_plan_t plan)
{
    auto* cpuPlan = static_cast<ggml_backend_plan_cpu*> (plan);
    std::free (cpuPlan->cplan.work_data);
    std::free (cpuPlan);
}

void cpuGraphPlanCompute (ggml_backend*, ggml_backend_graph_plan_t plan)
{
    auto* cpuPlan = static_cast<ggml_backend_plan_cpu*> (plan);
    ggml_graph_compute (&cpuPlan->cgraph, &cpuPlan->cplan);
}

void cpuGraphCompute (ggml_backend* backend, ggml_cgraph* cgraph)
{
    ggml_backend_cpu_context* context = cpuContext (backend);
    ggml_cplan plan = ggml_graph_plan (cgraph, context->n_threads);
    // The work block stays in the context and only grows. Graphs needing 100, 60 and 150 bytes
    // allocate 100, reuse it, then replace it with 150. Because the block is shared, one back-end
    // must not compute two graphs at the same time.
    if (plan.work_size > context->work_size)
    {
        // The old contents do not matter: a fresh block, not a copying reallocation.
        std::free (context->work_data);
        // Cleared before the allocation, so the recorded size never claims memory the context does
        // not hold.
        context->work_size = 0;
        context->work_data = std::malloc (plan.work_size);
        GGML_ASSERT(context->work_data != NULL);
        context->work_size = plan.work_size;
    }
    plan.work_data = static_cast<uint8_t*> (context->work_data);
    ggml_graph_compute (cgraph, &plan);
}

bool cpuSupportsOp (ggml_backend*, const ggml_tensor*)
{
    return true;
}

// Host and device memory are the same.
void cpuUploadTensor (ggml_backend*, const ggml_tensor*) {}
void cpuDownloadTensor (ggml_backend*, const ggml_tensor*) {}
void cpuDownloadBuffer (ggml_backend*, const char*) {}

bool cpuAddBuffer (ggml_backend*, const char*, void*, size_t, size_t)
{
    // The CPU can use the memory as it is, so there is nothing to register, and the caller still
    // hears success.
    return true;
}

// The entries are matched by position and must follow the field order of ggml_backend_i. Swapping
// two of the same signature, such as upload and download, would still compile.
constexpr ggml_backend_i cpuInterface {
    cpuGetName,      cpuFree,           cpuAllocBuffer,  cpuGetAlignment,    cpuSetTensorAsync, cpuGetTensorAsync,
    cpuSynchronize,  cpuCopyTensorFrom, cpuCopyTensorTo, cpuGraphPlanCreate, cpuGraphPlanFree,  cpuGraphPlanCompute,
    cpuGraphCompute, cpuSupportsOp,     cpuUploadTensor, cpuDownloadTensor,  cpuAddBuffer,      cpuDownloadBuffer
};
} // namespace

ggml_backend* ggml_backend_cpu_init()
{
    // Starts without a work block; the first graph that needs one allocates it.
    auto* context = new ggml_backend_cpu_context { GGML_DEFAULT_N_THREADS, nullptr, 0 };
    return new ggml_backend { cpuInterface, context };
}

bool ggml_backend_is_cpu (const ggml_backend* backend)
{
    // Compares the function pointer rather than the returned text, so another back-end that also
    // calls itself "CPU" is not mistaken for this one.
    return backend != nullptr && backend->iface.get_name == cpuGetName;
}

void ggml_backend_cpu_set_n_threads (ggml_backend* backend_cpu, int n_threads)
{
    // Checked before the context is cast, since another back-end's context has a different layout.
    GGML_ASSERT(ggml_backend_is_cpu(backend_cpu));
    GGML_ASSERT(n_threads > 0);
    cpuContext (backend_cpu)->n_threads = n_threads;
}
