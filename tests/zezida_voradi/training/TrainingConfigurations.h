#pragma once

// Training configurations of the tests: the standard trace network and small ones built like it.

#include <nlohmann/json.hpp>

#include <vector>

namespace training_test
{
inline nlohmann::json layerArray (int inputSize, int headSize, int channels, int kernelSize, std::vector<int> dilations,
                                  bool headBias)
{
    return { { "input_size", inputSize },   { "condition_size", 1 },
             { "head_size", headSize },     { "channels", channels },
             { "kernel_size", kernelSize }, { "dilations", dilations },
             { "activation", "Tanh" },      { "gated", false },
             { "head_bias", headBias } };
}

// Arrays 1 -> 16 channels (head 8) and 16 -> 8 channels (head 1), kernel 3, dilations 1..512 each.
inline nlohmann::json standardConfiguration()
{
    const std::vector<int> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    return {
        { "config",
          { { "layers", { layerArray (1, 8, 16, 3, dilations, false), layerArray (16, 1, 8, 3, dilations, true) } },
            { "head_scale", 0.02 } } }
    };
}

// One array of two channels, kernel 2, dilations 1 and 2, with a head bias.
inline nlohmann::json tinyConfiguration()
{
    return { { "config", { { "layers", { layerArray (1, 1, 2, 2, { 1, 2 }, true) } }, { "head_scale", 0.5 } } } };
}

// Two small arrays: enough structure for every kind of node.
inline nlohmann::json smallConfiguration()
{
    return { { "config",
               { { "layers", { layerArray (1, 3, 4, 3, { 1, 2, 4 }, false), layerArray (4, 1, 3, 3, { 1, 3 }, true) } },
                 { "head_scale", 0.1 } } } };
}
} // namespace training_test
