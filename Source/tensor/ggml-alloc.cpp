// The graph allocator: a sorted free list with best fit and merging, a per-call table of child and view
// counts, and the two passes over a forward graph and its backward graph.

#include "tensor/ggml-alloc.h"

#include "tensor/ggml-impl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

// Assertion lines of this file name the allocator.
#undef GGML_FAMILY_PATH
#define GGML_FAMILY_PATH "Source/tensor/ggml-alloc"

struct ggml_allocr_lifetimes
{
    struct Span
    {
        size_t size;
        int64_t first, end; // placement steps: allocated at first, free from end on
        size_t offset;
    };
    bool recording = true;
    int64_t step = 0;
    std::unordered_map<const ggml_tensor*, size_t> index;
    std::vector<Span> spans;
    // Every tensor whose memory the recording run set, to be cleared after it.
    std::vector<ggml_tensor*> placed;
};

namespace
{
constexpr int32_t MAX_FREE_BLOCKS = GGML_ALLOCR_MAX_FREE_BLOCKS;
// The fake range of a measuring allocator: from 4096 to the largest size_t.
constexpr uintptr_t measureBase = 0x1000;

size_t alignedSize (const ggml_allocr* alloc, size_t size)
{
    return size + (alloc->alignment - size % alloc->alignment) % alloc->alignment;
}

size_t allocationSize (ggml_allocr* alloc, ggml_tensor* tensor)
{
    return alignedSize (alloc, ggml_backend_buffer_get_alloc_size (alloc->buffer, tensor));
}

ggml_allocr* newAllocator (ggml_backend_buffer* buffer, bool owned, size_t alignment, bool measure)
{
    auto* alloc = static_cast<ggml_allocr*> (std::calloc (1, sizeof (ggml_allocr)));
    if (alloc == nullptr)
    {
        if (owned)
            ggml_backend_buffer_free (buffer);
        GGML_ASSERT(alloc != NULL);
    }
    alloc->buffer = buffer;
    alloc->buffer_owned = owned;
    alloc->data = ggml_backend_buffer_get_base (buffer);
    alloc->alignment = alignment;
    alloc->measure = measure;
    const size_t pad = (alignment - reinterpret_cast<uintptr_t> (alloc->data) % alignment) % alignment;
    const size_t size = ggml_backend_buffer_get_size (buffer);
    alloc->n_free_blocks = 1;
    alloc->free_blocks[0].addr = static_cast<char*> (alloc->data) + pad;
    alloc->free_blocks[0].size = size > pad ? size - pad : 0;
    return alloc;
}

ggml_allocr_hash_node* hashGet (ggml_allocr* alloc, ggml_tensor* t)
{
    const size_t start = reinterpret_cast<uintptr_t> (t) % GGML_ALLOCR_HASH_SIZE;
    size_t i = start;
    do
    {
        ggml_allocr_hash_node& node = alloc->hash_table[i];
        if (node.t == t)
            return &node;
        if (node.t == nullptr)
        {
            node.t = t;
            return &node;
        }
        i = (i + 1) % GGML_ALLOCR_HASH_SIZE;
    } while (i != start);
    GGML_ASSERT(false);
}

void initView (ggml_allocr* alloc, ggml_tensor* view)
{
    if (alloc->lifetimes != nullptr && alloc->lifetimes->recording)
        alloc->lifetimes->placed.push_back (view);
    ggml_tensor* source = view->view_src;
    // A view of a tensor that has no memory would point nowhere.
    GGML_ASSERT(source->data != NULL);
    view->backend = source->backend;
    view->buffer = source->buffer;
    view->data = static_cast<char*> (source->data) + view->view_offs;
    ggml_backend_buffer_init_tensor (alloc->buffer, view);
}

void allocateNode (ggml_allocr* alloc, ggml_tensor* node)
{
    if (node->data != nullptr)
        return;
    if (ggml_is_view (node))
        initView (alloc, node);
    else
        ggml_allocr_alloc (alloc, node);
}

// The moments of an Adam step node and the single-precision copy of a parameter that is not single
// precision, placed before anything else of the call; zeroed and filled unless measuring.
void placeAdamState (ggml_allocr* alloc, ggml_tensor* node)
{
    for (int s = 2; s <= 4; ++s)
    {
        ggml_tensor* state = node->src[s];
        // Already placed by an earlier call over the same graphs: the optimiser keeps its state.
        if (state == nullptr || state->data != nullptr)
            continue;
        ggml_allocr_alloc (alloc, state);
        if (alloc->measure)
            continue;
        if (s < 4)
        {
            std::memset (state->data, 0, ggml_nbytes (state));
            continue;
        }
        const ggml_tensor* param = node->src[0];
        for (int i0 = 0; i0 < param->ne[0]; ++i0)
            for (int i1 = 0; i1 < param->ne[1]; ++i1)
                for (int i2 = 0; i2 < param->ne[2]; ++i2)
                    for (int i3 = 0; i3 < param->ne[3]; ++i3)
                        ggml_set_f32_nd (state, i0, i1, i2, i3, ggml_get_f32_nd (param, i0, i1, i2, i3));
    }
}

// Nodes [first, end) of a graph.
struct NodeRange
{
    const ggml_cgraph* graph;
    int first;
    int end;
};

void countGraph (ggml_allocr* alloc, NodeRange range)
{
    for (int i = range.first; i < range.end; ++i)
    {
        ggml_tensor* node = range.graph->nodes[i];
        if (node->op == GGML_OP_SPECIAL_ADAM_STEP)
            placeAdamState (alloc, node);
        if (ggml_is_view (node))
        {
            hashGet (alloc, node->view_src)->n_views += 1;
            if (node->buffer == nullptr && node->data != nullptr)
                initView (alloc, node);
        }
        for (int s = 0; s < GGML_MAX_SRC && node->src[s] != nullptr; ++s)
        {
            ggml_tensor* source = node->src[s];
            hashGet (alloc, source)->n_children += 1;
            if (ggml_is_view (source) && source->buffer == nullptr && source->data != nullptr)
                initView (alloc, source);
        }
    }
}

// A window over zeros marked as never reading its zero gradient (the first source), when nothing else
// reads that gradient: the gradient then shares the result's memory instead of taking its own.
bool sharesResultMemory (ggml_allocr* alloc, const ggml_tensor* node)
{
    if (node->op != GGML_OP_ACC || node->op_params[5] == 0 || node->op_params[6] == 0)
        return false;
    ggml_tensor* zero = node->src[0];
    return zero->data == nullptr && ! ggml_is_view (zero) && hashGet (alloc, zero)->n_children == 1;
}

// The source a node is computed over, when the allocator allows that and one qualifies; else null.
ggml_tensor* overwrittenSource (ggml_allocr* alloc, const ggml_tensor* node)
{
    if (! alloc->in_place || node->data != nullptr || ggml_is_view (node))
        return nullptr;
    int candidates[2] = { -1, -1 };
    if (node->op == GGML_OP_CONV_1D_SMALL_KERN)
        candidates[0] = 3;
    else if (node->op == GGML_OP_ADD_AND_TRIM || node->op == GGML_OP_ADD_AND_TANH_BACK)
        candidates[0] = 0, candidates[1] = 1;
    for (int s : candidates)
    {
        ggml_tensor* source = s >= 0 ? node->src[s] : nullptr;
        if (source == nullptr || ggml_is_view (source) || source->data == nullptr || source->buffer != alloc->buffer
            || source->type != node->type || ! ggml_are_same_shape (source, node) || ! ggml_is_contiguous (source)
            || ! ggml_is_contiguous (node))
            continue;
        const ggml_allocr_hash_node* counts = hashGet (alloc, source);
        if (counts->n_children == 1 && counts->n_views == 0)
            return source;
    }
    return nullptr;
}

void placeGraph (ggml_allocr* alloc, NodeRange range)
{
    for (int i = range.first; i < range.end; ++i)
    {
        ggml_tensor* node = range.graph->nodes[i];
        const bool sharedZero = sharesResultMemory (alloc, node);
        for (int s = sharedZero ? 1 : 0; s < GGML_MAX_SRC && node->src[s] != nullptr; ++s)
            allocateNode (alloc, node->src[s]);
        // Every result gets fresh memory, unless it may be computed over a source's.
        if (ggml_tensor* source = overwrittenSource (alloc, node))
        {
            node->data = source->data;
            node->buffer = source->buffer;
            ggml_backend_buffer_init_tensor (alloc->buffer, node);
            if (ggml_allocr_lifetimes* const lifetimes = alloc->lifetimes)
            {
                if (lifetimes->recording)
                    lifetimes->placed.push_back (node);
                const auto found = lifetimes->index.find (source);
                if (found != lifetimes->index.end())
                    lifetimes->index[node] = found->second;
            }
        }
        else
            allocateNode (alloc, node);
        if (sharedZero)
        {
            ggml_tensor* zero = node->src[0];
            if (alloc->lifetimes != nullptr && alloc->lifetimes->recording)
                alloc->lifetimes->placed.push_back (zero);
            zero->data = node->data;
            zero->buffer = node->buffer;
            zero->backend = node->backend;
        }

        for (int s = 0; s < GGML_MAX_SRC && node->src[s] != nullptr; ++s)
        {
            ggml_tensor* parent = node->src[s];
            ggml_allocr_hash_node* counts = hashGet (alloc, parent);
            counts->n_children -= 1;
            if (counts->n_children != 0 || counts->n_views != 0)
                continue;
            if (ggml_is_view (parent))
            {
                ggml_tensor* viewSource = parent->view_src;
                ggml_allocr_hash_node* sourceCounts = hashGet (alloc, viewSource);
                sourceCounts->n_views -= 1;
                if (sourceCounts->n_views == 0 && sourceCounts->n_children == 0 && viewSource->data != node->data)
                    ggml_allocr_free_tensor (alloc, viewSource);
            }
            else if (parent->data != node->data)
                ggml_allocr_free_tensor (alloc, parent);
        }
    }
}

// Whether the second graph runs the first one's nodes first, in the same order (a backward graph built
// from its forward graph does): then both can share one placement in which every node counts once.
bool backwardRepeatsForward (const ggml_cgraph* forward, const ggml_cgraph* backward)
{
    if (backward->n_nodes < forward->n_nodes)
        return false;
    for (int i = 0; i < forward->n_nodes; ++i)
        if (backward->nodes[i] != forward->nodes[i])
            return false;
    return true;
}
using Span = ggml_allocr_lifetimes::Span;

// Offsets for the spans in the given order, each at the lowest offset where it overlaps no span placed
// before it that lives at the same time. Returns the end of the highest span.
size_t placeSpans (const std::vector<Span*>& order)
{
    std::vector<const Span*> placed, concurrent;
    size_t top = 0;
    for (Span* span : order)
    {
        concurrent.clear();
        for (const Span* other : placed)
            if (other->first < span->end && span->first < other->end)
                concurrent.push_back (other);
        std::sort (concurrent.begin(), concurrent.end(),
                   [] (const Span* a, const Span* b) { return a->offset < b->offset; });
        size_t offset = 0;
        for (const Span* other : concurrent)
        {
            if (other->offset >= offset + span->size)
                break;
            offset = std::max (offset, other->offset + other->size);
        }
        span->offset = offset;
        top = std::max (top, offset + span->size);
        placed.push_back (span);
    }
    return top;
}

// The offsets of the recorded spans: placed longest-living first (a trainer's activations then lie packed
// below everything that comes and goes), or largest first, whichever ends lower (on a tie the first, so
// every allocator over the same graphs chooses the same).
void planOffsets (ggml_allocr_lifetimes& lifetimes)
{
    auto byLife = [] (const Span* a, const Span* b)
    {
        const int64_t la = a->end - a->first, lb = b->end - b->first;
        return la != lb ? la > lb : a->size != b->size ? a->size > b->size : a->first < b->first;
    };
    auto bySize = [] (const Span* a, const Span* b)
    { return a->size != b->size ? a->size > b->size : a->first < b->first; };
    std::vector<Span*> order;
    for (Span& span : lifetimes.spans)
        order.push_back (&span);
    std::stable_sort (order.begin(), order.end(), byLife);
    const size_t longestFirst = placeSpans (order);
    std::vector<size_t> offsets;
    for (const Span& span : lifetimes.spans)
        offsets.push_back (span.offset);
    std::stable_sort (order.begin(), order.end(), bySize);
    if (placeSpans (order) < longestFirst)
        return;
    for (size_t i = 0; i < offsets.size(); ++i)
        lifetimes.spans[i].offset = offsets[i];
}

void allocGraphPasses (ggml_allocr* alloc, ggml_cgraph* const graphs[2]);

// The same passes over a measuring range record each tensor's span, then leave every tensor as it was; the
// spans' offsets are then planned. Returns the plan's high-water mark.
size_t recordPlan (size_t alignment, bool in_place, ggml_cgraph* const graphs[2], ggml_allocr_lifetimes& lifetimes)
{
    ggml_allocr* recorder = ggml_allocr_new_measure (alignment);
    recorder->lifetimes = &lifetimes;
    recorder->in_place = in_place;
    allocGraphPasses (recorder, graphs);
    ggml_allocr_free (recorder);
    for (ggml_tensor* tensor : lifetimes.placed)
    {
        tensor->data = nullptr;
        tensor->buffer = nullptr;
    }
    planOffsets (lifetimes);
    lifetimes.recording = false;
    size_t top = 0;
    for (const ggml_allocr_lifetimes::Span& span : lifetimes.spans)
        top = std::max (top, span.offset + span.size);
    return top;
}
} // namespace

size_t ggml_allocr_planned_size (size_t alignment, bool in_place, ggml_cgraph* const graphs[2])
{
    ggml_allocr_lifetimes lifetimes;
    return recordPlan (alignment, in_place, graphs, lifetimes) + alignment;
}

void ggml_allocr_set_planned (ggml_allocr* alloc, bool planned)
{
    alloc->planned = planned;
}

void ggml_allocr_set_in_place (ggml_allocr* alloc, bool in_place)
{
    alloc->in_place = in_place;
}

ggml_allocr* ggml_allocr_new_measure (size_t alignment)
{
    GGML_ASSERT(alignment > 0);
    ggml_backend_buffer* buffer =
        ggml_backend_foreign_buffer_init (reinterpret_cast<void*> (measureBase), SIZE_MAX - measureBase);
    GGML_ASSERT(buffer != NULL);
    return newAllocator (buffer, true, alignment, true);
}

ggml_allocr* ggml_allocr_new_from_buffer (ggml_backend_buffer* buffer)
{
    GGML_ASSERT(buffer != NULL && buffer->backend != NULL);
    return newAllocator (buffer, false, ggml_backend_get_alignment (buffer->backend), false);
}

void ggml_allocr_free (ggml_allocr* alloc)
{
    if (alloc == nullptr)
        return;
    if (alloc->buffer_owned)
        ggml_backend_buffer_free (alloc->buffer);
    std::free (alloc);
}

bool ggml_allocr_is_measure (const ggml_allocr* alloc)
{
    return alloc->measure;
}

size_t ggml_allocr_max_size (const ggml_allocr* alloc)
{
    return alloc->max_size;
}

size_t ggml_allocr_max_tensor_size (const ggml_allocr* alloc)
{
    return alloc->max_tensor_size;
}

void ggml_allocr_alloc (ggml_allocr* alloc, ggml_tensor* tensor)
{
    GGML_ASSERT(!ggml_is_view(tensor));
    GGML_ASSERT(tensor->data == NULL);

    const size_t size = allocationSize (alloc, tensor);

    ggml_allocr_lifetimes* const lifetimes = alloc->lifetimes;
    if (lifetimes != nullptr && lifetimes->recording)
    {
        lifetimes->index[tensor] = lifetimes->spans.size();
        lifetimes->spans.push_back ({ size, lifetimes->step++, INT64_MAX, 0 });
        lifetimes->placed.push_back (tensor);
    }
    else if (lifetimes != nullptr)
    {
        // Planned: the offset from the start of the free range the allocator began with.
        const auto found = lifetimes->index.find (tensor);
        GGML_ASSERT(found != lifetimes->index.end() && "a tensor the plan does not know");
        const ggml_allocr_lifetimes::Span& span = lifetimes->spans[found->second];
        GGML_ASSERT(span.size == size);
        const size_t pad =
            (alloc->alignment - reinterpret_cast<uintptr_t> (alloc->data) % alloc->alignment) % alloc->alignment;
        const size_t end = pad + span.offset + size;
        GGML_ASSERT(end <= ggml_backend_buffer_get_size (alloc->buffer) && "the plan does not fit the buffer");
        tensor->data = static_cast<char*> (alloc->data) + pad + span.offset;
        tensor->buffer = alloc->buffer;
        ggml_backend_buffer_init_tensor (alloc->buffer, tensor);
        alloc->max_size = end > alloc->max_size ? end : alloc->max_size;
        alloc->max_tensor_size = size > alloc->max_tensor_size ? size : alloc->max_tensor_size;
        return;
    }

    // Best fit among the inner blocks; on a tie the later one. The tail only when none fits.
    size_t largest = 0;
    size_t bestSize = SIZE_MAX;
    int best = -1;
    for (int i = 0; i < alloc->n_free_blocks - 1; ++i)
    {
        const ggml_allocr_free_block& block = alloc->free_blocks[i];
        largest = block.size > largest ? block.size : largest;
        if (block.size >= size && block.size <= bestSize)
        {
            best = i;
            bestSize = block.size;
        }
    }
    if (best == -1)
    {
        const ggml_allocr_free_block& tail = alloc->free_blocks[alloc->n_free_blocks - 1];
        largest = tail.size > largest ? tail.size : largest;
        if (tail.size >= size)
            best = alloc->n_free_blocks - 1;
        else
        {
            std::fprintf (stderr, "%s: not enough space in the buffer (needed %zu, largest block available %zu)\n",
                          "ggml_allocr_alloc", size, largest);
            std::fflush (stderr);
            GGML_ASSERT(!"not enough space in the buffer");
        }
    }

    ggml_allocr_free_block& block = alloc->free_blocks[best];
    void* addr = block.addr;
    block.addr = static_cast<char*> (block.addr) + size;
    block.size -= size;
    if (block.size == 0)
    {
        alloc->n_free_blocks -= 1;
        for (int j = best; j < alloc->n_free_blocks; ++j)
            alloc->free_blocks[j] = alloc->free_blocks[j + 1];
    }

    GGML_ASSERT(((((char *)addr) - ((char*)(alloc->data)))%(alloc->alignment))==0);

    tensor->data = addr;
    tensor->buffer = alloc->buffer;
    ggml_backend_buffer_init_tensor (alloc->buffer, tensor);

    const size_t end = size_t (static_cast<char*> (addr) - static_cast<char*> (alloc->data)) + size;
    alloc->max_size = end > alloc->max_size ? end : alloc->max_size;
    alloc->max_tensor_size = size > alloc->max_tensor_size ? size : alloc->max_tensor_size;
}

void ggml_allocr_free_tensor (ggml_allocr* alloc, ggml_tensor* tensor)
{
    // Parameters and inputs live in other buffers.
    if (tensor->buffer != alloc->buffer)
        return;
    char* const ptr = static_cast<char*> (tensor->data);
    const size_t size = allocationSize (alloc, tensor);
    ggml_backend_buffer_free_tensor (alloc->buffer, tensor);
    if (ggml_allocr_lifetimes* const lifetimes = alloc->lifetimes)
    {
        if (! lifetimes->recording)
            return; // the plan already keeps the memory apart for exactly this long
        const auto found = lifetimes->index.find (tensor);
        if (found != lifetimes->index.end())
            lifetimes->spans[found->second].end = lifetimes->step++;
    }

    auto removeBlock = [alloc] (int index)
    {
        alloc->n_free_blocks -= 1;
        for (int j = index; j < alloc->n_free_blocks; ++j)
            alloc->free_blocks[j] = alloc->free_blocks[j + 1];
    };

    for (int i = 0; i < alloc->n_free_blocks; ++i)
    {
        ggml_allocr_free_block& block = alloc->free_blocks[i];
        if (static_cast<char*> (block.addr) + block.size == ptr)
        {
            block.size += size;
            if (i < alloc->n_free_blocks - 1
                && static_cast<char*> (block.addr) + block.size == alloc->free_blocks[i + 1].addr)
            {
                block.size += alloc->free_blocks[i + 1].size;
                removeBlock (i + 1);
            }
            return;
        }
        if (ptr + size == block.addr)
        {
            block.addr = ptr;
            block.size += size;
            if (i > 0)
            {
                ggml_allocr_free_block& previous = alloc->free_blocks[i - 1];
                if (static_cast<char*> (previous.addr) + previous.size == block.addr)
                {
                    previous.size += block.size;
                    removeBlock (i);
                }
            }
            return;
        }
    }

    GGML_ASSERT(alloc->n_free_blocks < MAX_FREE_BLOCKS && "out of free blocks");
    int insert = 0;
    while (insert < alloc->n_free_blocks && alloc->free_blocks[insert].addr < static_cast<void*> (ptr))
        ++insert;
    for (int j = alloc->n_free_blocks; j > insert; --j)
        alloc->free_blocks[j] = alloc->free_blocks[j - 1];
    alloc->free_blocks[insert] = { ptr, size };
    alloc->n_free_blocks += 1;
}

namespace
{
void allocGraphPasses (ggml_allocr* alloc, ggml_cgraph* const graphs[2])
{
    std::memset (alloc->hash_table, 0, sizeof (alloc->hash_table));
    const ggml_cgraph* forward = graphs[0];
    const ggml_cgraph* backward = graphs[1];
    // With the forward nodes counted once, a forward result the backward nodes do not read is freed after
    // its last forward consumer: the forward pass keeps only what the gradients need.
    const int backwardFirst = backwardRepeatsForward (forward, backward) ? forward->n_nodes : 0;
    const NodeRange ranges[2] = { { forward, 0, forward->n_nodes }, { backward, backwardFirst, backward->n_nodes } };
    for (const NodeRange& range : ranges)
        countGraph (alloc, range);
    for (const NodeRange& range : ranges)
        placeGraph (alloc, range);
}
} // namespace

size_t ggml_allocr_alloc_graph (ggml_allocr* alloc, ggml_cgraph* const graphs[2])
{
    if (! alloc->planned)
    {
        allocGraphPasses (alloc, graphs);
        return alloc->max_size;
    }
    ggml_allocr_lifetimes lifetimes;
    recordPlan (alloc->alignment, alloc->in_place, graphs, lifetimes);
    alloc->lifetimes = &lifetimes;
    allocGraphPasses (alloc, graphs);
    alloc->lifetimes = nullptr;
    return alloc->max_size;
}
