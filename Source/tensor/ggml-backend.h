#pragma once

// Back-ends: places where graphs are computed and tensor memory lives. Every back-end is one record with a
// table of 18 operations in a fixed slot order, and hands out memory as buffer records with a table of 5
// operations; an absent operation is an empty entry. The CPU back-end computes on the processor's threads
// and owns host buffers; a GPU back-end is told about those buffers by name.

#include "tensor/ggml.h"

#include <cstddef>

struct ggml_backend;
struct ggml_backend_buffer;
typedef void* ggml_backend_graph_plan_t;

// ---- Buffers ----

struct ggml_backend_buffer_i
{
    void (*free_buffer) (ggml_backend_buffer* buffer);
    void* (*get_base) (ggml_backend_buffer* buffer);
    size_t (*get_alloc_size) (ggml_backend_buffer* buffer, ggml_tensor* tensor);
    void (*init_tensor) (ggml_backend_buffer* buffer, ggml_tensor* tensor);
    void (*free_tensor) (ggml_backend_buffer* buffer, ggml_tensor* tensor);
};

struct ggml_backend_buffer
{
    ggml_backend_buffer_i iface;
    ggml_backend* backend; // none for a buffer over foreign memory
    void* context;         // host buffers: the allocated block
    size_t size;           // usable bytes, as requested
};

// A new buffer record; released with ggml_backend_buffer_free.
ggml_backend_buffer* ggml_backend_buffer_init (ggml_backend* backend, ggml_backend_buffer_i iface, void* context,
                                               size_t size);
// Calls free_buffer when present, then releases the record. Accepts none.
void ggml_backend_buffer_free (ggml_backend_buffer* buffer);
void* ggml_backend_buffer_get_base (ggml_backend_buffer* buffer);
size_t ggml_backend_buffer_get_size (const ggml_backend_buffer* buffer);
// Bytes a tensor takes in the buffer: get_alloc_size when present, else ggml_nbytes.
size_t ggml_backend_buffer_get_alloc_size (ggml_backend_buffer* buffer, ggml_tensor* tensor);
void ggml_backend_buffer_init_tensor (ggml_backend_buffer* buffer, ggml_tensor* tensor);
void ggml_backend_buffer_free_tensor (ggml_backend_buffer* buffer, ggml_tensor* tensor);
// The block address (the buffer's context) rounded up to the next multiple of 256.
void* ggml_backend_buffer_aligned_base (ggml_backend_buffer* buffer);
// A buffer over memory it does not own (no free_buffer, aligned base): size bytes from data.
ggml_backend_buffer* ggml_backend_foreign_buffer_init (void* data, size_t size);

// ---- Back-ends ----

struct ggml_backend_i
{
    const char* (*get_name) (ggml_backend* backend);
    void (*free) (ggml_backend* backend);
    ggml_backend_buffer* (*alloc_buffer) (ggml_backend* backend, size_t size);
    size_t (*get_alignment) (ggml_backend* backend);
    void (*set_tensor_async) (ggml_backend* backend, ggml_tensor* tensor, const void* data, size_t offset, size_t size);
    void (*get_tensor_async) (ggml_backend* backend, const ggml_tensor* tensor, void* data, size_t offset, size_t size);
    void (*synchronize) (ggml_backend* backend);
    void (*cpy_tensor_from) (ggml_backend* backend, ggml_tensor* src, ggml_tensor* dst);
    void (*cpy_tensor_to) (ggml_backend* backend, ggml_tensor* src, ggml_tensor* dst);
    ggml_backend_graph_plan_t (*graph_plan_create) (ggml_backend* backend, ggml_cgraph* cgraph);
    void (*graph_plan_free) (ggml_backend* backend, ggml_backend_graph_plan_t plan);
    void (*graph_plan_compute) (ggml_backend* backend, ggml_backend_graph_plan_t plan);
    void (*graph_compute) (ggml_backend* backend, ggml_cgraph* cgraph);
    bool (*supports_op) (ggml_backend* backend, const ggml_tensor* op);
    void (*upload_tensor) (ggml_backend* backend, const ggml_tensor* tensor);
    void (*download_tensor) (ggml_backend* backend, const ggml_tensor* tensor);
    bool (*add_buffer) (ggml_backend* backend, const char* name, void* data, size_t size, size_t max_tensor_size);
    void (*download_buffer) (ggml_backend* backend, const char* name);
};

struct ggml_backend
{
    ggml_backend_i iface;
    void* context;
};

const char* ggml_backend_name (ggml_backend* backend);
// Releases the back-end's context and record. Accepts none.
void ggml_backend_free (ggml_backend* backend);
// A buffer of at least size bytes owned by the caller; none when the memory is refused.
ggml_backend_buffer* ggml_backend_alloc_buffer (ggml_backend* backend, size_t size);
size_t ggml_backend_get_alignment (ggml_backend* backend);

// Transfers through the tensor's own back-end (the back-end of its buffer); offset and size in bytes.
void ggml_backend_tensor_set_async (ggml_tensor* tensor, const void* data, size_t offset, size_t size);
void ggml_backend_tensor_get_async (const ggml_tensor* tensor, void* data, size_t offset, size_t size);
// The same, returning when the transfer is complete.
void ggml_backend_tensor_set (ggml_tensor* tensor, const void* data, size_t offset, size_t size);
void ggml_backend_tensor_get (const ggml_tensor* tensor, void* data, size_t offset, size_t size);
void ggml_backend_synchronize (ggml_backend* backend);
// Copies src into dst across back-ends: through the destination's cpy_tensor_from when it has one, else the
// source's cpy_tensor_to, else through host memory.
void ggml_backend_tensor_copy (ggml_tensor* src, ggml_tensor* dst);

ggml_backend_graph_plan_t ggml_backend_graph_plan_create (ggml_backend* backend, ggml_cgraph* cgraph);
void ggml_backend_graph_plan_free (ggml_backend* backend, ggml_backend_graph_plan_t plan);
void ggml_backend_graph_plan_compute (ggml_backend* backend, ggml_backend_graph_plan_t plan);
void ggml_backend_graph_compute (ggml_backend* backend, ggml_cgraph* cgraph);
bool ggml_backend_supports_op (ggml_backend* backend, const ggml_tensor* op);

// The device's copy of a tensor, or of a whole registered buffer, kept in step with host memory.
void ggml_backend_tensor_upload (ggml_backend* backend, const ggml_tensor* tensor);
void ggml_backend_tensor_download (ggml_backend* backend, const ggml_tensor* tensor);
bool ggml_backend_add_buffer (ggml_backend* backend, const char* name, void* data, size_t size, size_t max_tensor_size);
void ggml_backend_buffer_read_back (ggml_backend* backend, const char* name);

// The back-end of the tensor's buffer; none for a tensor without one.
ggml_backend* ggml_get_backend (const ggml_tensor* tensor);

// ---- CPU back-end ----

// "CPU": host buffers (size + 256 bytes, base rounded up to 256), graphs computed on 4 threads.
ggml_backend* ggml_backend_cpu_init();
bool ggml_backend_is_cpu (const ggml_backend* backend);
void ggml_backend_cpu_set_n_threads (ggml_backend* backend_cpu, int n_threads);

// The CPU back-end's state: its thread count and the work buffer its graph computations share, which only
// ever grows.
struct ggml_backend_cpu_context
{
    int32_t n_threads;
    void* work_data;
    size_t work_size;
};

// A CPU plan: the plan and a copy of the graph it was made for, with its own work buffer.
struct ggml_backend_plan_cpu
{
    ggml_cplan cplan;
    ggml_cgraph cgraph;
};
