// libFuzzer target: a training configuration from outside (a trace model can be one) must set the trainer
// up or be refused with an exception, never stop the process, and a set-up that succeeds must run one
// training step and one validation pass.

#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const nlohmann::json configuration = nlohmann::json::parse (data, data + size, nullptr, false);
    if (configuration.is_discarded())
        return 0;

    std::unique_ptr<TrainingGraphGGML> graph;
    try
    {
        graph = std::make_unique<TrainingGraphGGML> (configuration, 64, 1, false, 1);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    ggml_backend_graph_compute (graph->mBackend, graph->mGb.get());
    ggml_backend_graph_compute (graph->mBackend, graph->mGf.get());
    return 0;
}
