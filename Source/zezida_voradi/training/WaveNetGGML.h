#pragma once

// The trace network as tensors of the tensor library: layer arrays of dilated convolutions with tanh, a
// conditioning input mixed into every layer, a residual path, a head summing every layer's activation and
// a head scale, with optional single-channel convolution stages before and after. Built once against a
// measuring allocator (to size the parameter buffer) and once for real.

#include "tensor/ggml-alloc.h"
#include "tensor/ggml.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Moves the first ggml_nelements (tensor) values of the list into the tensor, dimension 0 outermost and
// dimension 3 innermost, and erases them from the list. Throws std::runtime_error when the list is short.
void loadTensorFromRawData (std::vector<float>& rawData, ggml_tensor* tensor);

// What lets a trainer drop the layers' inputs after the forward pass: each input's first samples, copied
// when the layer is made, and every input rebuilt backwards from the next one (through the layer's 1x1
// convolution) for the filter gradients, which then read the rebuilt values in place of the kept ones.
struct WaveNetRebuild
{
    // Tensors in the order the forward pass should make them: each layer's copied samples, then its head.
    std::vector<ggml_tensor*> forwardOrder;
    std::vector<ggml_rebuilt_source> inputs;
    // The head 1x1 convolutions' filters, the last array's first, whose gradients come before all others:
    // each array's head then goes as soon as the loss's gradient reaches it, instead of staying beside the
    // later arrays' activations.
    std::vector<ggml_tensor*> firstFilters;
};

// One convolution and its trainable weight (output, input, kernel) and bias (1, output, 1).
class Conv1dGGML
{
public:
    Conv1dGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, int32_t inputChannels, int32_t outputChannels,
                int32_t kernelSize, int32_t dilation, bool hasBias, std::string name);

    // The convolution of x, its bias and the injected signal added, then tanh when asked; outputLength <= 0
    // gives the full valid length.
    ggml_tensor* forward (ggml_tensor* x, ggml_tensor* inject, bool applyTanh, int32_t outputLength) const;

    ggml_context* context;
    int32_t inputChannels, outputChannels, kernelSize, dilation;
    bool hasBias;
    std::string name;
    ggml_tensor* weight = nullptr;
    ggml_tensor* bias = nullptr;
};

class LayerGGML
{
public:
    LayerGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name, int32_t conditionSize,
               int32_t channels, int32_t kernelSize, int32_t dilation);

    ggml_context* context;
    std::string name;
    Conv1dGGML conv, inputMixer, oneByOne;
};

class LayerArrayGGML
{
public:
    // Reads the array's seven keys (JSON type errors propagate) and builds its convolutions.
    LayerArrayGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name,
                    const nlohmann::json& configuration);

    // (head output, residual output) for input x, conditioning c and the head of the arrays before. With a
    // rebuild, its layers' inputs are added to it; residualUsed tells whether the residual output is read
    // (else the last layer's input has nothing to be rebuilt from).
    std::pair<ggml_tensor*, ggml_tensor*> forward (ggml_tensor* x, ggml_tensor* c, ggml_tensor* headIn, bool hasHeadIn,
                                                   WaveNetRebuild* rebuild = nullptr, bool residualUsed = true) const;
    // 1 + (kernel_size - 1) * sum of the dilations, from the stored configuration.
    int32_t receptiveField() const;

    // The seven keys of a layer-array object; a missing key reads as null (JSON type errors propagate).
    struct Keys
    {
        int32_t inputSize, conditionSize, headSize, channels, kernelSize;
        std::vector<int32_t> dilations;
        bool headBias;
    };
    static Keys readKeys (const nlohmann::json& configuration);

    ggml_context* context;
    std::string name;
    Conv1dGGML rechannel, headRechannel;
    std::vector<std::unique_ptr<LayerGGML>> layers;
    // The keys the array was built from, with "activation" "Tanh" and "gated" false.
    nlohmann::json configuration;

private:
    LayerArrayGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name, const Keys& keys);
};

class WaveNetGGML
{
public:
    // Builds the network of configuration["config"], placing every tensor with alloc. Outside measure mode
    // the parameters are filled: from configuration["weights"] when present, else at random.
    static std::unique_ptr<WaveNetGGML> create (ggml_type type, ggml_context* ctx, ggml_allocr* alloc,
                                                const nlohmann::json& configuration);

    // Output (time, head size of the last array, batch) of an input (time, 1, batch); with a rebuild, every
    // layer input that can be rebuilt is added to it.
    ggml_tensor* forward (ggml_tensor* input, WaveNetRebuild* rebuild = nullptr) const;
    // Input samples beyond the output's: an input of T + R - 1 samples gives T outputs.
    int32_t receptiveField() const;
    // Every tensor of the weight list in its order (the head scale included).
    void forEachWeightTensor (const std::function<void (ggml_tensor*)>& visit) const;
    int64_t weightCount() const;

    ggml_context* context = nullptr;
    ggml_tensor* headScale = nullptr;
    std::unique_ptr<Conv1dGGML> postStage, preStage;
    std::vector<std::unique_ptr<LayerArrayGGML>> layerArrays;

private:
    WaveNetGGML() = default;
};
