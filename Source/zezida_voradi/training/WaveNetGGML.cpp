/*
 * Builds the network's tensors from the JSON configuration and wires them into a forward graph.
 * Creation runs the same allocations in measure mode and for real, but touches tensor data only
 * for real. In the forward pass every layer array receives the same conditioning signal, while the
 * head sum and the residual signal travel from array to array. When a rebuild is passed, the
 * arrays also record how layer inputs can be recovered from later values. One traversal fixes the
 * order of the weight list, and both loading and counting go through it.
 */
#include "zezida_voradi/training/WaveNetGGML.h"

#include "zezida_voradi/training/TrainingConfigurationCheck.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <tuple>

void loadTensorFromRawData (std::vector<float>& rawData, ggml_tensor* tensor)
{
    const int64_t numel = ggml_nelements (tensor);
    if (numel < 0 || size_t (numel) > rawData.size())
        throw std::runtime_error ("numel <= raw_data.size()");
    size_t k = 0;
    // Dimension 0 varies slowest here although it is the contiguous one in memory, so a plain
    // block copy would scramble the values. For a 2 x 3 tensor the list fills (0,0), (0,1), (0,2),
    // then (1,0).
    for (int i0 = 0; i0 < tensor->ne[0]; ++i0)
        for (int i1 = 0; i1 < tensor->ne[1]; ++i1)
            for (int i2 = 0; i2 < tensor->ne[2]; ++i2)
                for (int i3 = 0; i3 < tensor->ne[3]; ++i3)
                    ggml_set_f32_nd (tensor, i0, i1, i2, i3, rawData[k++]);
    // Erasing what was used lets the next call start at its own first value.
    rawData.erase (rawData.begin(), rawData.begin() + ptrdiff_t (numel));
}

namespace
{
// A trainable tensor placed by the allocator and, outside measure mode, filled with uniform values in
// [-bound, bound) from the C library's generator, kernel index outermost and output channel innermost.
ggml_tensor* newParameter (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, int64_t ne0, int64_t ne1, int64_t ne2,
                           float bound, const std::string& name)
{
    ggml_tensor* t = ggml_new_tensor_3d (ctx, type, ne0, ne1, ne2);
    ggml_allocr_alloc (alloc, t);
    // In measure mode the allocator only adds up sizes, so there is no memory behind data to write
    // to.
    if (! ggml_allocr_is_measure (alloc))
    {
        std::memset (t->data, 0, ggml_nbytes (t));
        const float low = -bound;
        for (int i2 = 0; i2 < ne2; ++i2)
            for (int i1 = 0; i1 < ne1; ++i1)
                for (int i0 = 0; i0 < ne0; ++i0)
                {
                    // Scales the integer by 2^-31 and stretches it over the range: with a bound of
                    // 0.25, a draw of 2^30 gives 0.5 * 0.5 - 0.25 = 0.
                    const float r = float (std::rand());
                    ggml_set_f32_nd (t, i0, i1, i2, 0, r * 0x1p-31f * (bound - low) + low);
                }
    }
    ggml_set_name (t, (name).c_str());
    // This call creates t->grad, so naming, placing and clearing the gradient must come after it.
    // The gradient is placed in measure mode too, which keeps the measured size equal to the real
    // one.
    ggml_set_param (ctx, t);
    ggml_set_name (t->grad, (name + "_grad").c_str());
    ggml_allocr_alloc (alloc, t->grad);
    if (! ggml_allocr_is_measure (alloc))
        std::memset (t->grad->data, 0, ggml_nbytes (t->grad));
    return t;
}

int32_t intAt (const nlohmann::json& object, const char* key)
{
    static const nlohmann::json null;
    // A null fails the conversion, so a missing key raises the same kind of JSON type error as a
    // value of the wrong type.
    return (object.contains (key) ? object.at (key) : null).get<int32_t>();
}
} // namespace

Conv1dGGML::Conv1dGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, int32_t inputChannels_,
                        int32_t outputChannels_, int32_t kernelSize_, int32_t dilation_, bool hasBias_,
                        std::string name_)
    : context (ctx), inputChannels (inputChannels_), outputChannels (outputChannels_), kernelSize (kernelSize_),
      dilation (dilation_), hasBias (hasBias_), name (std::move (name_))
{
    // Shrinks with the number of inputs summed per output: kernel 3 and 16 input channels give 1 /
    // sqrt(48), about 0.144. The bias uses the same bound.
    const float bound = 1.0f / std::sqrt (float (kernelSize) * float (inputChannels));
    weight = newParameter (type, ctx, alloc, outputChannels, inputChannels, kernelSize, bound, name + "_filt");
    if (hasBias)
        bias = newParameter (type, ctx, alloc, 1, outputChannels, 1, bound, name + "_bias");
}

ggml_tensor* Conv1dGGML::forward (ggml_tensor* x, ggml_tensor* inject, bool applyTanh, int32_t outputLength) const
{
    // Without a bias the member is still null and is passed on as such.
    return ggml_conv_1d_small_kern (context, weight, x, bias, inject, applyTanh, dilation, outputLength);
}

// The part names are built from the member name, since name_ has been moved from; this relies on
// name being declared before the convolutions. The input mixer has no bias of its own because its
// output is injected into conv, which has one.
LayerGGML::LayerGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name_, int32_t conditionSize,
                      int32_t channels, int32_t kernelSize, int32_t dilation)
    : context (ctx), name (std::move (name_)),
      conv (type, ctx, alloc, channels, channels, kernelSize, dilation, true, name + "_conv"),
      inputMixer (type, ctx, alloc, conditionSize, channels, 1, 1, false, name + "_input_mixer"),
      oneByOne (type, ctx, alloc, channels, channels, 1, 1, true, name + "_1x1")
{
}

LayerArrayGGML::Keys LayerArrayGGML::readKeys (const nlohmann::json& c)
{
    static const nlohmann::json null;
    Keys keys {};
    keys.inputSize = intAt (c, "input_size");
    keys.conditionSize = intAt (c, "condition_size");
    keys.headSize = intAt (c, "head_size");
    keys.channels = intAt (c, "channels");
    keys.kernelSize = intAt (c, "kernel_size");
    keys.dilations = (c.contains ("dilations") ? c.at ("dilations") : null).get<std::vector<int32_t>>();
    keys.headBias = (c.contains ("head_bias") ? c.at ("head_bias") : null).get<bool>();
    return keys;
}

// Delegating means that all keys are read before the first tensor is made, so a bad key throws
// with nothing added to the context.
LayerArrayGGML::LayerArrayGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name_,
                                const nlohmann::json& c)
    : LayerArrayGGML (type, ctx, alloc, std::move (name_), readKeys (c))
{
}

LayerArrayGGML::LayerArrayGGML (ggml_type type, ggml_context* ctx, ggml_allocr* alloc, std::string name_,
                                const Keys& keys)
    : context (ctx), name (std::move (name_)),
      rechannel (type, ctx, alloc, keys.inputSize, keys.channels, 1, 1, false, name + "_rechannel"),
      headRechannel (type, ctx, alloc, keys.channels, keys.headSize, 1, 1, keys.headBias, name + "_head_rechannel")
{
    // receptiveField() reads the kernel size and dilations back from this object, so it must match
    // the layers built below.
    configuration = nlohmann::json { { "input_size", keys.inputSize },   { "condition_size", keys.conditionSize },
                                     { "head_size", keys.headSize },     { "channels", keys.channels },
                                     { "kernel_size", keys.kernelSize }, { "dilations", keys.dilations },
                                     { "activation", "Tanh" },           { "gated", false },
                                     { "head_bias", keys.headBias } };
    // One layer per dilation, numbered from 1, which gives names such as "ls1_layer1_conv_filt".
    for (size_t i = 0; i < keys.dilations.size(); ++i)
        layers.push_back (std::make_unique<LayerGGML> (type, ctx, alloc, name + "_layer" + std::to_string (i + 1),
                                                       keys.conditionSize, keys.channels, keys.kernelSize,
                                                       keys.dilations[i]));
}

namespace
{
// A copy of x's first samples, not differentiable, made as a forward node.
ggml_tensor* firstSamples (ggml_context* ctx, ggml_tensor* x, int64_t count)
{
    // The view alone would still point into x's memory; the copy lets x be released. Clearing both
    // gradients keeps the backward graph from going through this path.
    ggml_tensor* window = ggml_view_4d (ctx, x, count, x->ne[1], x->ne[2], x->ne[3], x->nb[1], x->nb[2], x->nb[3], 0);
    window->grad = nullptr;
    ggml_tensor* copy = ggml_cont (ctx, window);
    copy->grad = nullptr;
    return copy;
}
} // namespace

std::pair<ggml_tensor*, ggml_tensor*> LayerArrayGGML::forward (ggml_tensor* x, ggml_tensor* c, ggml_tensor* headIn,
                                                               bool hasHeadIn, WaveNetRebuild* rebuild,
                                                               bool residualUsed) const
{
    x = rechannel.forward (x, nullptr, false, -1);
    // The length left after all layers. With kernel 3 and dilations 1 and 2, an x of 106 samples
    // shrinks to 104 and then to 100, which is n.
    const int64_t n = x->ne[0] - (receptiveField() - 1);
    ggml_tensor* head = nullptr;
    // Layers [0, rebuilt) have their inputs rebuilt from their residual outputs. With single-tap
    // convolutions an input is no longer than its residual output and stays as it is.
    const bool reachesBack = ! layers.empty() && layers[0]->conv.kernelSize > 1;
    // With three layers, all 3 inputs are rebuilt when the residual output is used and 2 when it
    // is not.
    const size_t rebuilt = rebuild == nullptr || ! reachesBack ? 0 : residualUsed ? layers.size() : layers.size() - 1;
    std::vector<ggml_tensor*> inputs, residuals, leads;
    for (size_t l = 0; l < layers.size(); ++l)
    {
        const LayerGGML& layer = *layers[l];
        // This layer's valid output length; the mixer and the 1x1 convolution are held to it so
        // that their results line up with z.
        const auto m = int32_t (x->ne[0] - int64_t (layer.conv.kernelSize - 1) * layer.conv.dilation);
        if (l < rebuilt)
        {
            // Keeps the x->ne[0] - m samples that the shorter residual output cannot cover: 4 for
            // kernel 3 and dilation 2.
            leads.push_back (firstSamples (context, x, x->ne[0] - m));
            rebuild->forwardOrder.push_back (leads.back());
        }
        inputs.push_back (x);
        ggml_tensor* mix = layer.inputMixer.forward (c, nullptr, false, m);
        ggml_tensor* z = layer.conv.forward (x, mix, true, -1);
        // Injecting x adds the layer's input to the 1x1 output, which forms the residual path and
        // is what makes the input recoverable later.
        x = layer.oneByOne.forward (z, x, false, m);
        residuals.push_back (x);
        // The first array starts its sum with z itself, later ones add to the previous head. Each
        // addition trims to n, and a lone layer's z already has that length.
        if (l == 0)
            head = hasHeadIn ? ggml_add_and_trim (context, headIn, z, n) : z;
        else
            head = ggml_add_and_trim (context, head, z, n);
        if (rebuild != nullptr)
            rebuild->forwardOrder.push_back (head);
    }
    if (rebuilt > 0)
    {
        // From the top down, each input from the one above it, rebuilt or (at the top) kept.
        ggml_tensor* above = rebuilt == layers.size() ? x : inputs[rebuilt];
        for (size_t l = rebuilt; l-- > 0;)
        {
            // residuals[l] is the node that added input l to the 1x1 output, above carries that
            // node's values, and leads[l] supplies the missing start. The result becomes above for
            // the layer below, so the loop must run downwards.
            above = ggml_conv_1d_small_kern_rebuild_inject (context, residuals[l], above, leads[l]);
            rebuild->inputs.push_back ({ inputs[l], above });
        }
    }
    if (rebuild != nullptr)
        rebuild->firstFilters.insert (rebuild->firstFilters.begin(), headRechannel.weight);
    return { headRechannel.forward (head, nullptr, false, -1), x };
}

int32_t LayerArrayGGML::receptiveField() const
{
    int32_t sum = 0;
    // Kernel 3 with dilations 1, 2 and 4 gives 1 + 2 * 7 = 15.
    for (int32_t d : configuration.at ("dilations").get<std::vector<int32_t>>())
        sum += d;
    return 1 + (configuration.at ("kernel_size").get<int32_t>() - 1) * sum;
}

std::unique_ptr<WaveNetGGML> WaveNetGGML::create (ggml_type type, ggml_context* ctx, ggml_allocr* alloc,
                                                  const nlohmann::json& configuration)
{
    const nlohmann::json& config = configuration.at ("config");
    // A missing size and a size of 0 both mean that the stage is not built.
    const int32_t postSize = config.contains ("post_ir_size") ? config.at ("post_ir_size").get<int32_t>() : 0;
    const int32_t preSize = config.contains ("pre_ir_size") ? config.at ("pre_ir_size").get<int32_t>() : 0;
    const auto layers = config.at ("layers").get<std::vector<nlohmann::json>>();
    const float headScaleValue = training_check::toFloat (config.at ("head_scale"));

    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<WaveNetGGML> net (new WaveNetGGML());
    net->context = ctx;
    for (size_t i = 0; i < layers.size(); ++i)
        net->layerArrays.push_back (
            std::make_unique<LayerArrayGGML> (type, ctx, alloc, "ls" + std::to_string (i + 1), layers[i]));

    const bool real = ! ggml_allocr_is_measure (alloc);
    // Not marked as a parameter, unlike the convolution weights, so it gets no gradient tensor
    // here.
    net->headScale = ggml_new_tensor_1d (ctx, type, 1);
    ggml_set_name (net->headScale, "head_scale");
    ggml_allocr_alloc (alloc, net->headScale);
    if (real)
    {
        std::memset (net->headScale->data, 0, ggml_nbytes (net->headScale));
        ggml_set_f32_1d (net->headScale, 0, headScaleValue);
    }

    if (postSize != 0)
        net->postStage = std::make_unique<Conv1dGGML> (type, ctx, alloc, 1, 1, postSize, 1, false, "post_ir");
    if (preSize != 0)
        net->preStage = std::make_unique<Conv1dGGML> (type, ctx, alloc, 1, 1, preSize, 1, false, "pre_ir");

    // The list includes the head scale, so its value replaces the one set from "head_scale" above.
    if (real && configuration.contains ("weights"))
    {
        std::vector<float> weights = training_check::toFloats (configuration.at ("weights"));
        // Checked up front so that a short list throws before any tensor is overwritten; surplus
        // values at the end are ignored.
        if (int64_t (weights.size()) < net->weightCount())
            throw std::runtime_error ("Too few values in \"weights\"");
        net->forEachWeightTensor ([&weights] (ggml_tensor* t) { loadTensorFromRawData (weights, t); });
    }
    return net;
}

ggml_tensor* WaveNetGGML::forward (ggml_tensor* input, WaveNetRebuild* rebuild) const
{
    ggml_tensor* c = preStage != nullptr ? preStage->forward (input, nullptr, false, -1) : input;
    ggml_tensor* x = c;
    ggml_tensor* head = nullptr;
    // The first array has no head to add to, and nothing reads the last array's residual output;
    // the two flags say so.
    for (size_t i = 0; i < layerArrays.size(); ++i)
        std::tie (head, x) = layerArrays[i]->forward (x, c, head, i != 0, rebuild, i + 1 < layerArrays.size());
    ggml_tensor* y = ggml_scale_impl (context, head, headScale, false);
    return postStage != nullptr ? postStage->forward (y, nullptr, false, -1) : y;
}

int32_t WaveNetGGML::receptiveField() const
{
    // Each part adds its reach minus one: two arrays of 15 give 1 + 14 + 14 = 29, and a post stage
    // of 64 taps raises that to 92.
    int32_t r = preStage != nullptr ? preStage->kernelSize : 1;
    for (const auto& array : layerArrays)
        r += array->receptiveField() - 1;
    return r + (postStage != nullptr ? postStage->kernelSize - 1 : 0);
}

// The order is the layout of the "weights" list, with each bias right after its weight. It differs
// from the order of creation, and changing it would load values into the wrong tensors.
void WaveNetGGML::forEachWeightTensor (const std::function<void (ggml_tensor*)>& visit) const
{
    auto convolution = [&visit] (const Conv1dGGML& conv)
    {
        visit (conv.weight);
        if (conv.bias != nullptr)
            visit (conv.bias);
    };
    if (preStage != nullptr)
        convolution (*preStage);
    for (const auto& array : layerArrays)
    {
        convolution (array->rechannel);
        for (const auto& layer : array->layers)
        {
            convolution (layer->conv);
            convolution (layer->inputMixer);
            convolution (layer->oneByOne);
        }
        convolution (array->headRechannel);
    }
    // The head scale sits between the last array and the post stage.
    visit (headScale);
    if (postStage != nullptr)
        convolution (*postStage);
}

int64_t WaveNetGGML::weightCount() const
{
    int64_t count = 0;
    // A 16 to 16 channel convolution with kernel 3 and a bias counts 768 + 16 = 784.
    forEachWeightTensor ([&count] (ggml_tensor* t) { count += ggml_nelements (t); });
    return count;
}
