#pragma once

// A training configuration comes from outside (a trace model can serve as one), and the tensor library
// stops the process on a broken precondition: the network's keys, sizes and consistency are checked here
// before any library call, and the buffers they imply are bounded.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace training_check
{
// Memory one set-up may plan for its network and batch.
constexpr uint64_t memoryBudget = uint64_t (2) << 30;

// Checks configuration["config"] for a network trained on segments of segmentLength outputs in batches of
// batchSize: JSON type errors stay the JSON library's, every other fault throws std::runtime_error naming
// the key ("config.layers[1].dilations is empty"). Returns the network's receptive field.
int64_t checkNetworkConfiguration (const nlohmann::json& configuration, uint64_t segmentLength, uint64_t batchSize);

// A JSON number as a single-precision float (beyond its range: an infinity). Other JSON types raise the
// JSON library's type error.
float toFloat (const nlohmann::json& value);
// A float list ("weights", "optimizer_data") under the same rules.
std::vector<float> toFloats (const nlohmann::json& list);
} // namespace training_check
