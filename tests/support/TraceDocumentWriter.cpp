/*
 * Generates trace model documents as JSON, with weights that follow from a seed. The weight count
 * is computed from the same stage list that is written to the config, so the flat weight array
 * always has the length the layers call for. Weights go out in a fixed order: leading impulse
 * response, network, head scale, trailing impulse response. A reader splits the array by position
 * alone, so that order must not change.
 */
#include "TraceDocumentWriter.h"

#include <random>

namespace corvane::test
{
std::vector<TraceStage> standardTraceStages()
{
    const std::vector<int64_t> dilations { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    return { TraceStage { 1, 1, 8, 16, 3, dilations, false }, TraceStage { 16, 1, 1, 8, 3, dilations, true } };
}

int64_t traceWeightCount (const std::vector<TraceStage>& stages, int64_t preIrSize, int64_t postIrSize)
{
    // The 1 is the head scale, stored as a weight. For the standard stages the first array holds
    // 16 + 1072 * 10 + 128 = 10,864 weights and the second 128 + 280 * 10 + 8 + 1 = 2,937; with
    // the head scale that makes 13,802.
    int64_t total = preIrSize + 1 + postIrSize;
    for (const TraceStage& s : stages)
    {
        const int64_t c = s.channels;
        const int64_t perLayer = c * c * s.kernelSize + c + c * s.conditionSize + c * c + c;
        total +=
            c * s.inputSize + perLayer * int64_t (s.dilations.size()) + s.headSize * c + (s.headBias ? s.headSize : 0);
    }
    return total;
}

nlohmann::json writeTraceDocument (const std::vector<TraceStage>& stages, const TraceDocumentOptions& options)
{
    nlohmann::json layers = nlohmann::json::array();
    for (const TraceStage& s : stages)
        layers.push_back ({ { "input_size", s.inputSize },
                            { "condition_size", s.conditionSize },
                            { "head_size", s.headSize },
                            { "channels", s.channels },
                            { "kernel_size", s.kernelSize },
                            { "dilations", s.dilations },
                            { "head_bias", s.headBias },
                            { "gated", false },
                            { "activation", "Tanh" } });
    nlohmann::json config { { "layers", layers }, { "head_scale", options.configHeadScale } };
    // A size of zero is normally left out, so a document without impulse responses has neither
    // key; writeIrSizes forces both to appear.
    if (options.writeIrSizes || options.preIrSize != 0)
        config["pre_ir_size"] = options.preIrSize;
    if (options.writeIrSizes || options.postIrSize != 0)
        config["post_ir_size"] = options.postIrSize;

    std::mt19937 random (options.seed);
    std::uniform_real_distribution<float> uniform (-options.weightRange, options.weightRange);
    auto impulse = [] (std::vector<float>& w, int64_t size)
    {
        // The taps run 1, 0.25, 0.0625, 0.0278 and so on; the first is handled apart because i * i
        // would be zero there.
        for (int64_t i = 0; i < size; ++i)
            w.push_back (i == 0 ? 1.0f : 0.25f / float (i * i));
    };
    std::vector<float> weights;
    impulse (weights, options.preIrSize);
    // The count includes the head scale, which is taken off here because it is appended separately
    // after the random weights.
    const int64_t network = traceWeightCount (stages, 0, 0) - 1;
    for (int64_t i = 0; i < network; ++i)
        weights.push_back (uniform (random));
    weights.push_back (options.headScale);
    impulse (weights, options.postIrSize);

    nlohmann::json document {
        { "version", "0.5.1" }, { "architecture", "WaveNet" }, { "config", config }, { "weights", weights }
    };
    if (options.sampleRate > 0.0)
        document["samplerate"] = options.sampleRate;
    return document;
}

const std::string& smallPlayableTraceModel()
{
    // Serialised once and then shared. With no impulse responses this shape has 4 + 76 * 2 + 4 + 1
    // = 161 weights.
    static const std::string model = writeTraceDocument ({ TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } }).dump();
    return model;
}
} // namespace corvane::test
