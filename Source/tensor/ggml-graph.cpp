// Forward graphs: every tensor reached from a result, listed once, nodes after their sources.

#include "tensor/ggml-impl.h"

// Walks back from a result tensor depth first and appends every newly met tensor to the graph,
// sources before users. The graph's visited hash table, probed linearly by pointer, is the shared
// state that keeps a tensor with several users from being listed twice. Probing stops at the
// tensor or at an empty slot, and the table size as a result means the table is full without it.
size_t ggml_hash_find (ggml_tensor* const* hash_table, const ggml_tensor* tensor)
{
    const size_t first = size_t (reinterpret_cast<uintptr_t> (tensor) % GGML_GRAPH_HASHTABLE_SIZE);
    size_t i = first;
    while (hash_table[i] != nullptr && hash_table[i] != tensor)
    {
        i = (i + 1) % GGML_GRAPH_HASHTABLE_SIZE;
        if (i == first)
            return GGML_GRAPH_HASHTABLE_SIZE;
    }
    return i;
}

bool ggml_hash_insert (ggml_tensor** hash_table, ggml_tensor* tensor)
{
    const size_t i = ggml_hash_find (hash_table, tensor);
    // A full table stops here, before the size could be used as an index.
    GGML_ASSERT(i < GGML_GRAPH_HASHTABLE_SIZE);
    if (hash_table[i] == tensor)
        return true;
    GGML_ASSERT(hash_table[i] == NULL);
    hash_table[i] = tensor;
    return false;
}

bool ggml_hash_contains (ggml_tensor* const* hash_table, const ggml_tensor* tensor)
{
    const size_t i = ggml_hash_find (hash_table, tensor);
    return i < GGML_GRAPH_HASHTABLE_SIZE && hash_table[i] == tensor;
}

void ggml_visit_parents (ggml_cgraph* cgraph, ggml_tensor* node)
{
    // Marking the tensor before its sources are walked makes a second path to it return at once.
    if (ggml_hash_insert (cgraph->visited_hash_table, node))
        return;

    for (int k = 0; k < GGML_MAX_SRC; ++k)
    {
        const int slot = cgraph->order == GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT ? k : GGML_MAX_SRC - 1 - k;
        if (node->src[slot] != nullptr)
            ggml_visit_parents (cgraph, node->src[slot]);
    }

    if (node->op != GGML_OP_NONE || node->grad != nullptr)
    {
        GGML_ASSERT(cgraph->n_nodes < GGML_MAX_NODES);
        if (node->name[0] == '\0')
            ggml_format_name (node, "node_%d", cgraph->n_nodes);
        cgraph->nodes[cgraph->n_nodes] = node;
        // grads runs parallel to nodes, so both are written at the same index before the count
        // grows.
        cgraph->grads[cgraph->n_nodes] = node->grad;
        cgraph->n_nodes++;
    }
    else
    {
        GGML_ASSERT(cgraph->n_leafs < GGML_MAX_NODES);
        if (node->name[0] == '\0')
            ggml_format_name (node, "leaf_%d", cgraph->n_leafs);
        cgraph->leafs[cgraph->n_leafs] = node;
        cgraph->n_leafs++;
    }
}

void ggml_build_forward_expand (ggml_cgraph* cgraph, ggml_tensor* tensor)
{
    const int n0 = cgraph->n_nodes;
    ggml_visit_parents (cgraph, tensor);
    // The count stays put when the tensor was visited earlier or became a leaf, and then there is
    // no last node to check.
    if (cgraph->n_nodes > n0)
        GGML_ASSERT(cgraph->nodes[cgraph->n_nodes - 1] == tensor);
}

ggml_cgraph ggml_build_forward (ggml_tensor* tensor)
{
    ggml_cgraph result {};
    ggml_build_forward_expand (&result, tensor);
    return result;
}
