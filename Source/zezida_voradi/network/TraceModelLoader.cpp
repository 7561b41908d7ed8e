/*
 * Turns a parsed JSON document into a WaveNetModel: it checks version and architecture, collects
 * the parameters of each stage, reads the scalar settings and constructs the model last.
 * Unsupported values throw std::runtime_error, while missing required keys or wrong types throw
 * the JSON library's own exceptions.
 */
#include "zezida_voradi/network/TraceModelLoader.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Norvex
{
void loadTraceModel (std::unique_ptr<WaveNetModel>& target, const nlohmann::json& document)
{
    // The previous model is destroyed before anything is read, so target is empty after any
    // exception, including one from the model's constructor.
    target.reset();
    const std::set<std::string> versions { "0.5.0", "0.5.1" };

    const auto version = document.at ("version").get<std::string>();
    if (versions.count (version) == 0)
        throw std::runtime_error ("Model config is an unsupported version");

    const auto architecture = document.at ("architecture").get<std::string>();
    const nlohmann::json config = document.at ("config");
    const auto weights = document.at ("weights").get<std::vector<float>>();
    if (architecture != "WaveNet")
        throw std::runtime_error ("Unrecognized architecture");

    std::vector<WaveNetStageParams> stages;
    // Operator [] on a const JSON object requires the key to exist, hence the contains tests here
    // and below. Without layers the value is null, its size is 0 and the stage list stays empty.
    const nlohmann::json layers =
        config.is_object() && config.contains ("layers") ? config["layers"] : nlohmann::json();
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const nlohmann::json stage = layers[i];
        WaveNetStageParams p;
        p.dilations = stage.at ("dilations").get<std::vector<int64_t>>();
        p.input_size = stage.at ("input_size").get<int64_t>();
        p.condition_size = stage.at ("condition_size").get<int64_t>();
        p.head_size = stage.at ("head_size").get<int64_t>();
        p.channels = stage.at ("channels").get<int64_t>();
        p.kernel_size = stage.at ("kernel_size").get<int64_t>();
        p.head_bias = stage.at ("head_bias").get<bool>();
        stages.push_back (std::move (p));

        // A missing gated key counts as not gated, whereas a missing activation is refused.
        // Throwing after the push_back is harmless because stages is local.
        if (stage.contains ("gated") && stage["gated"] == true)
            throw std::runtime_error ("Current implementation does not support gated layers");
        if (! stage.contains ("activation") || stage["activation"] != "Tanh")
            throw std::runtime_error ("Current implementation only supports Tanh activation");
    }

    // Required, unlike the two sizes, which default to 0, and the sample rate, which defaults to
    // 48000.
    const auto headScale = config.at ("head_scale").get<float>();
    int64_t postIrSize = 0, preIrSize = 0;
    if (config.is_object())
    {
        if (config.contains ("post_ir_size"))
            postIrSize = config["post_ir_size"].get<int64_t>();
        if (config.contains ("pre_ir_size"))
            preIrSize = config["pre_ir_size"].get<int64_t>();
    }
    float sampleRate = 48000.0f;
    if (document.is_object() && document.contains ("samplerate"))
        sampleRate = document["samplerate"].get<float>();

    target = std::make_unique<WaveNetModel> (stages, postIrSize, weights, preIrSize, headScale, sampleRate);
}
} // namespace Norvex
