#pragma once

// The graph allocator: places tensors inside one back-end buffer, single tensors on request and every
// tensor of a forward graph and its backward graph in one call, reusing an intermediate result's memory
// once its last consumer is placed. A measuring allocator works over a fake range of practically
// unlimited size; its high-water mark is the size the real buffer needs.

#include "tensor/ggml-backend.h"

#include <cstddef>
#include <cstdint>

#define GGML_ALLOCR_MAX_FREE_BLOCKS 256
#define GGML_ALLOCR_HASH_SIZE 32771

struct ggml_allocr_free_block
{
    void* addr;
    size_t size;
};

struct ggml_allocr_hash_node
{
    ggml_tensor* t;
    int32_t n_children;
    int32_t n_views;
};

// Sizes and lifetimes of a graph pass's tensors (recording), and the offsets planned from them.
struct ggml_allocr_lifetimes;

struct ggml_allocr
{
    ggml_backend_buffer* buffer;
    bool buffer_owned;
    void* data;
    size_t alignment;
    int32_t n_free_blocks;
    // Sorted by address, never two adjacent; the last is the highest free range (normally the tail).
    ggml_allocr_free_block free_blocks[GGML_ALLOCR_MAX_FREE_BLOCKS];
    // Per-tensor counts of one graph allocation, by address modulo the size with linear probing.
    ggml_allocr_hash_node hash_table[GGML_ALLOCR_HASH_SIZE];
    size_t max_size;
    size_t max_tensor_size;
    bool measure;
    // Whether graph passes place tensors by a plan made from a first, measuring run of the same passes.
    bool planned;
    // Whether a result of the processor's kernels that can be computed over a source's memory takes it, when
    // it is the source's last reader.
    bool in_place;
    // While such a plan is recorded or followed, null otherwise.
    ggml_allocr_lifetimes* lifetimes;
};

// A measuring allocator over the fake range from address 4096 to the end of the address space.
ggml_allocr* ggml_allocr_new_measure (size_t alignment);
// An allocator over an existing buffer (not owned), with its back-end's alignment.
ggml_allocr* ggml_allocr_new_from_buffer (ggml_backend_buffer* buffer);
// Releases an owned buffer, then the allocator. Accepts none.
void ggml_allocr_free (ggml_allocr* alloc);
bool ggml_allocr_is_measure (const ggml_allocr* alloc);
// Places one tensor that is neither a view nor placed yet: best fit among the inner free blocks, else the
// tail; sets its data and buffer.
void ggml_allocr_alloc (ggml_allocr* alloc, ggml_tensor* tensor);
// Returns a placed tensor's memory to the free list; tensors of other buffers are left alone.
void ggml_allocr_free_tensor (ggml_allocr* alloc, ggml_tensor* tensor);
// Places every tensor two graphs need: graphs[0] the forward graph, graphs[1] its backward graph. Adam
// step nodes get their moments (zeroed) and single-precision copies (filled from the parameter) first;
// nothing is written in measure mode. When the backward graph begins with the forward graph's nodes, those
// count once, so a forward result only forward nodes read is reused within the forward pass. Returns the
// high-water mark.
size_t ggml_allocr_alloc_graph (ggml_allocr* alloc, ggml_cgraph* const graphs[2]);
// Makes the graph passes first run over a measuring range to learn each tensor's size and the span of
// placements it lives through, then place every tensor at an offset planned from those spans: the
// longest-living first (or the largest first, when that ends lower), each at the lowest offset no tensor
// living at the same time overlaps. The graphs compute the same either way, only the addresses differ, and
// the high-water mark stays near the most memory ever alive at once, where the placement one by one leaves
// holes. Measuring and real allocators over the same graphs plan the same offsets. The free list knows
// nothing of a plan, so a planned allocator serves its one graph pass only.
void ggml_allocr_set_planned (ggml_allocr* alloc, bool planned);
// The buffer size a planned allocator needs to place these graphs, whatever the buffer's start: the plan's
// high-water mark and one alignment. Leaves every tensor as it was.
size_t ggml_allocr_planned_size (size_t alignment, bool in_place, ggml_cgraph* const graphs[2]);
// Lets a graph pass place a result over a source of the same shape that nothing reads after it, where the
// processor's kernel reads each position of that source before writing the same position: the injected
// signal of a small-kernel convolution, either operand of an untrimmed add-and-trim, and either operand of
// the tanh gradient. Off by default: GPU kernels may not allow it.
void ggml_allocr_set_in_place (ggml_allocr* alloc, bool in_place);
// The largest end offset handed out so far, and the largest single rounded size.
size_t ggml_allocr_max_size (const ggml_allocr* alloc);
size_t ggml_allocr_max_tensor_size (const ggml_allocr* alloc);
