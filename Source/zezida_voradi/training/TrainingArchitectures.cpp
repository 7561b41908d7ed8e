/*
 * Keeps the predefined network shapes and stopping rules, and turns a run's JSON settings into a
 * network configuration and into limits on the trainer. Shapes, ids and names are parallel arrays
 * joined by index: an id is looked up to an index, and the index picks a configuration text that
 * is parsed on request. Unknown choices fall back to the standard architecture, while an unknown
 * stopping scenario leaves the trainer as it was.
 */
#include "zezida_voradi/training/TrainingArchitectures.h"

#include "zezida_voradi/training/TrainingWrapper.h"

#include <optional>
#include <vector>

namespace
{
// The values that differ between architectures; configurationText fixes the rest. An unset stage
// leaves its key out of the text.
struct ArchitectureShape
{
    int channels, headSize, kernelSize;
    std::vector<int> firstDilations, secondDilations;
    std::optional<int> preStage, postStage;
};

// Writes two chained layer arrays. The second takes the first one's channels as input and the
// first one's head size as its own channels: with 16 channels and head size 8 the arrays run 1 to
// 16 and 16 to 8, and the second ends in a head of size 1. Changing one of these numbers alone
// would break the chain.
std::string configurationText (const ArchitectureShape& shape)
{
    const auto dilations = [] (const std::vector<int>& values)
    {
        std::string text = "[";
        for (size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::to_string (values[i]);
        return text + "]";
    };
    const std::string kernel = std::to_string (shape.kernelSize);
    std::string text =
        R"({"layers": [{"input_size": 1, "condition_size": 1, "channels": )" + std::to_string (shape.channels)
        + R"(, "head_size": )" + std::to_string (shape.headSize) + R"(, "kernel_size": )" + kernel
        + R"(, "dilations": )" + dilations (shape.firstDilations)
        + R"(, "activation": "Tanh", "gated": false, "head_bias": false}, )" + R"({"condition_size": 1, "input_size": )"
        + std::to_string (shape.channels) + R"(, "channels": )" + std::to_string (shape.headSize)
        + R"(, "head_size": 1, "kernel_size": )" + kernel + R"(, "dilations": )" + dilations (shape.secondDilations)
        + R"(, "activation": "Tanh", "gated": false, "head_bias": true}], "head_scale": 0.02, "head": null)";
    if (shape.postStage.has_value())
        text += R"(, "post_ir_size": )" + std::to_string (*shape.postStage);
    if (shape.preStage.has_value())
        text += R"(, "pre_ir_size": )" + std::to_string (*shape.preStage);
    return text + "}";
}

// Built on the first call and kept for the life of the program, so references into it stay valid.
const std::array<std::string, trainingArchitectureCount>& configurationTexts()
{
    static const std::array<std::string, trainingArchitectureCount> texts = []
    {
        const std::vector<int> d7 { 1, 2, 4, 8, 16, 32, 64 };
        const std::vector<int> d10 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
        const std::vector<int> d11 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024 };
        // With kernel size 3 a layer looks back twice its dilation. d7 and d13 sum to 127 + 1919 =
        // 2046, the same as d10 used twice, so the two smallest shapes see as far back as the
        // standard one.
        const std::vector<int> d13 { 128, 256, 512, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
        // The order must match trainingArchitectureIds and trainingArchitectureNames. The last two
        // values are the pre stage and the post stage, in that order: { {}, 128 } has only a post
        // stage.
        const ArchitectureShape shapes[trainingArchitectureCount] = {
            { 8, 4, 3, d7, d13, {}, {} },    { 12, 6, 3, d7, d13, {}, {} },    { 16, 8, 3, d10, d10, {}, {} },
            { 16, 8, 3, d10, d10, {}, 128 }, { 16, 8, 3, d10, d10, {}, 1024 }, { 16, 8, 3, d11, d11, {}, {} },
            { 24, 12, 3, d10, d10, {}, {} }, { 24, 12, 3, d11, d11, {}, {} },  { 16, 8, 6, d10, d10, {}, {} },
            { 16, 8, 3, d10, d10, 128, {} }, { 16, 8, 3, d10, d10, 128, 128 },
        };
        std::array<std::string, trainingArchitectureCount> result;
        for (int i = 0; i < trainingArchitectureCount; ++i)
            result[size_t (i)] = configurationText (shapes[i]);
        return result;
    }();
    return texts;
}
} // namespace

// Runs refer to these ids by exact text. A new entry needs its place in the shapes and names too;
// a std::array with too few initialisers still compiles and ends in empty strings.
const std::array<std::string, trainingArchitectureCount> trainingArchitectureIds {
    "EWA_FEATHER",
    "EWA_LIGHT",
    "EWA_STANDARD",
    "EWA_STANDARD_WITH_IR",
    "EWA_STANDARD_WITH_LONG_IR",
    "EWA_LONG",
    "EWA_HEAVY",
    "EWA_LONGANDHEAVY",
    "EWA_DEEP",
    "EWA_STANDARD_WITH_PRE_IR",
    "EWA_STANDARD_WITH_PRE_AND_POST_IR"
};

const std::array<std::string, trainingArchitectureCount> trainingArchitectureNames {
    "Feather", "Light",          "Standard", "Standard with IR",     "Standard with Long IR",        "Long",
    "Heavy",   "Long and Heavy", "Deep",     "Standard with Pre IR", "Standard with Pre and Post IR"
};

// Each row gives minimum epochs, maximum epochs and loss threshold. The two "ALWAYS" rows set
// minimum and maximum to the same count.
const std::array<StoppingScenario, 3> stoppingScenarios { { { "ESC_SCENARIO_1", 50, 170, 0.012 },
                                                            { "ESC_SCENARIO_ALWAYS_50", 50, 50, 0.012 },
                                                            { "ESC_SCENARIO_ALWAYS_170", 170, 170, 0.012 } } };

// The comparison is exact and case-sensitive; an id that is not listed, such as an empty one,
// gives the standard index rather than an error.
int trainingArchitectureIndex (const std::string& id)
{
    for (int i = 0; i < trainingArchitectureCount; ++i)
        if (trainingArchitectureIds[size_t (i)] == id)
            return i;
    return standardTrainingArchitecture;
}

const std::string& trainingArchitectureConfiguration (int index)
{
    if (index < 0 || index >= trainingArchitectureCount)
        index = standardTrainingArchitecture;
    return configurationTexts()[size_t (index)];
}

// An explicit "config" wins over "predefined_config" and is returned unchecked. A run that is not
// an object, or whose predefined name is not a string, gets the standard architecture.
nlohmann::json chooseNetworkConfiguration (const nlohmann::json& run)
{
    if (run.is_object() && run.contains ("config"))
        return run.at ("config");
    int index = standardTrainingArchitecture;
    if (run.is_object() && run.contains ("predefined_config") && run.at ("predefined_config").is_string())
        index = trainingArchitectureIndex (run.at ("predefined_config").get<std::string>());
    return nlohmann::json::parse (trainingArchitectureConfiguration (index));
}

void applyStoppingCriteria (const nlohmann::json& run, TrainingWrapper& trainer)
{
    if (! run.is_object())
        return;
    // The presence of this key settles the matter: a predefined scenario beside it is not read,
    // even when the override is not an object. Only the values it contains are written, so the
    // others keep what the trainer already had; a value of the wrong type makes get throw.
    if (run.contains ("override_stopping_criteria"))
    {
        const nlohmann::json& values = run.at ("override_stopping_criteria");
        if (! values.is_object())
            return;
        if (values.contains ("minimum_epochs"))
            trainer.minimumEpochs = uint64_t (values.at ("minimum_epochs").get<int64_t>());
        if (values.contains ("maximum_epochs"))
            trainer.maximumEpochs = uint64_t (values.at ("maximum_epochs").get<int64_t>());
        if (values.contains ("minimum_validation_loss"))
            trainer.lossThreshold = values.at ("minimum_validation_loss").get<double>();
        return;
    }
    if (! run.contains ("predefined_stopping_criteria"))
        return;
    // "ESC_SCENARIO_1" sets 50, 170 and 0.012 together. A value that matches no name, or is not a
    // string, changes nothing.
    for (const StoppingScenario& scenario : stoppingScenarios)
        if (run.at ("predefined_stopping_criteria") == scenario.name)
        {
            trainer.minimumEpochs = scenario.minimumEpochs;
            trainer.maximumEpochs = scenario.maximumEpochs;
            trainer.lossThreshold = scenario.lossThreshold;
            return;
        }
}
