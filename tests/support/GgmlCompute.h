#pragma once

// Runs a tensor-library graph on the processor with a work buffer of the planned size.

#include "tensor/ggml.h"

#include <cstdint>
#include <vector>

namespace ggml_support
{
inline ggml_cplan computeGraph (ggml_cgraph* graph, int n_threads)
{
    ggml_cplan plan = ggml_graph_plan (graph, n_threads);
    std::vector<uint8_t> work (plan.work_size);
    plan.work_data = work.empty() ? nullptr : work.data();
    ggml_graph_compute (graph, &plan);
    return plan;
}
} // namespace ggml_support
