/*
 * Checks how a run's JSON settings become a network configuration and a set of stopping limits,
 * and compares the built-in networks with the table used by other tests. Both choosers fall back
 * to defaults on unknown names or values of the wrong type instead of failing. The tables here
 * depend on order, since a row's position is also the architecture's index.
 */
#include "zezida_voradi/training/TrainingArchitectures.h"
#include "zezida_voradi/training/TrainingConfigurationCheck.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include "support/TraceArchitectures.h"

#include <gtest/gtest.h>

namespace
{
// An unknown id would not fail here but return the standard network, so a misspelt id only shows
// up when the values are compared.
nlohmann::json configurationOf (const std::string& name)
{
    // The nested braces build a JSON object with one key, not an array.
    return chooseNetworkConfiguration ({ { "predefined_config", name } });
}

std::vector<int> dilationsOf (const nlohmann::json& configuration, int array)
{
    // at() throws when a key or array is absent, so a malformed configuration fails the test
    // instead of being read as empty.
    return configuration.at ("layers").at (size_t (array)).at ("dilations").get<std::vector<int>>();
}
} // namespace

TEST (TrainingArchitectures, ElevenNetworksAsATable)
{
    const std::vector<int> d7 { 1, 2, 4, 8, 16, 32, 64 };
    const std::vector<int> d10 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    const std::vector<int> d11 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024 };
    // Continues where d7 stops: d7 followed by d13 gives the same twenty dilations as d10 followed
    // by d10, only split at a different point between the two layer arrays.
    const std::vector<int> d13 { 128, 256, 512, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    const struct
    {
        const char* id;
        const char* name;
        int channels, headSize, kernel;
        std::vector<int> first, second;
        int pre, post; // 0: absent
    } rows[] = {
        { "EWA_FEATHER", "Feather", 8, 4, 3, d7, d13, 0, 0 },
        { "EWA_LIGHT", "Light", 12, 6, 3, d7, d13, 0, 0 },
        { "EWA_STANDARD", "Standard", 16, 8, 3, d10, d10, 0, 0 },
        { "EWA_STANDARD_WITH_IR", "Standard with IR", 16, 8, 3, d10, d10, 0, 128 },
        { "EWA_STANDARD_WITH_LONG_IR", "Standard with Long IR", 16, 8, 3, d10, d10, 0, 1024 },
        { "EWA_LONG", "Long", 16, 8, 3, d11, d11, 0, 0 },
        { "EWA_HEAVY", "Heavy", 24, 12, 3, d10, d10, 0, 0 },
        { "EWA_LONGANDHEAVY", "Long and Heavy", 24, 12, 3, d11, d11, 0, 0 },
        { "EWA_DEEP", "Deep", 16, 8, 6, d10, d10, 0, 0 },
        { "EWA_STANDARD_WITH_PRE_IR", "Standard with Pre IR", 16, 8, 3, d10, d10, 128, 0 },
        { "EWA_STANDARD_WITH_PRE_AND_POST_IR", "Standard with Pre and Post IR", 16, 8, 3, d10, d10, 128, 128 },
    };
    // Has to stop the test on a mismatch, because the loop indexes `rows` up to
    // trainingArchitectureCount.
    ASSERT_EQ (std::size (rows), size_t (trainingArchitectureCount));
    for (int i = 0; i < trainingArchitectureCount; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (trainingArchitectureIds[size_t (i)], row.id);
        EXPECT_EQ (trainingArchitectureNames[size_t (i)], row.name);
        // The id must lead back to its own position, so the ids, the names and the index lookup
        // have to be reordered together.
        EXPECT_EQ (trainingArchitectureIndex (row.id), i);
        const nlohmann::json c = configurationOf (row.id);
        const nlohmann::json& first = c.at ("layers").at (0);
        const nlohmann::json& second = c.at ("layers").at (1);
        EXPECT_EQ (c.at ("layers").size(), 2u);
        EXPECT_EQ (first.at ("input_size"), 1);
        EXPECT_EQ (first.at ("channels"), row.channels);
        EXPECT_EQ (first.at ("head_size"), row.headSize);
        EXPECT_EQ (first.at ("head_bias"), false);
        // The two arrays are chained: the second takes as many inputs as the first has channels,
        // and has as many channels as the first's head. Standard goes from 1 input to 16 channels
        // with a head of 8, then from 16 inputs to 8 channels with a head of 1.
        EXPECT_EQ (second.at ("input_size"), row.channels);
        EXPECT_EQ (second.at ("channels"), row.headSize);
        EXPECT_EQ (second.at ("head_size"), 1);
        EXPECT_EQ (second.at ("head_bias"), true);
        for (const nlohmann::json* array : { &first, &second })
        {
            EXPECT_EQ (array->at ("kernel_size"), row.kernel);
            EXPECT_EQ (array->at ("condition_size"), 1);
            EXPECT_EQ (array->at ("activation"), "Tanh");
            EXPECT_EQ (array->at ("gated"), false);
        }
        EXPECT_EQ (dilationsOf (c, 0), row.first);
        EXPECT_EQ (dilationsOf (c, 1), row.second);
        EXPECT_EQ (c.at ("head_scale"), 0.02);
        EXPECT_TRUE (c.at ("head").is_null());
        // value() with a default of 0 cannot tell an absent key from a stored zero, so presence is
        // checked separately: a network without an IR must not have the key at all.
        EXPECT_EQ (c.contains ("pre_ir_size"), row.pre != 0);
        EXPECT_EQ (c.contains ("post_ir_size"), row.post != 0);
        EXPECT_EQ (c.value ("pre_ir_size", 0), row.pre);
        EXPECT_EQ (c.value ("post_ir_size", 0), row.post);
        // The trainer's set-up accepts every built-in network.
        EXPECT_GT (training_check::checkNetworkConfiguration ({ { "config", c } }, 8192, 16), 0);
    }
}

TEST (TrainingArchitectures, UnknownNamesAndMissingKeysGiveTheStandardNetwork)
{
    // The runs below cover wrong case, extra underscores, a leading space, a missing key, a run
    // that is not an object and a value that is not a string. Ids are matched exactly, without
    // trimming.
    const nlohmann::json standard = configurationOf ("EWA_STANDARD");
    for (const nlohmann::json& run :
         { nlohmann::json { { "predefined_config", "ewa_deep" } },
           nlohmann::json { { "predefined_config", "EWA_LONG_AND_HEAVY" } },
           nlohmann::json { { "predefined_config", " EWA_DEEP" } }, nlohmann::json::object(), nlohmann::json::array(),
           nlohmann::json { { "predefined_config", 8 } } })
        EXPECT_EQ (chooseNetworkConfiguration (run), standard) << run.dump();
    // An explicit "config" wins over the predefined name and comes back unchanged, even with no
    // layers, so choosing a configuration does not validate it.
    const nlohmann::json given = { { "layers", nlohmann::json::array() } };
    EXPECT_EQ (chooseNetworkConfiguration ({ { "config", given }, { "predefined_config", "EWA_DEEP" } }), given);
}

TEST (StoppingCriteria, ScenariosAndOverridesAsATable)
{
    // An override replaces the scenario instead of adjusting it. ALWAYS_170 with only
    // maximum_epochs 80 gives 50 to 80, because the missing minimum comes from the defaults of 50,
    // 170 and 0.012, not from the scenario. The last row shows that even an unusable override, the
    // number 3, cancels ALWAYS_50 and leaves the defaults. Unknown scenario names, including
    // lower-case ones, also give the defaults.
    const struct
    {
        nlohmann::json run;
        uint64_t minimum, maximum;
        double threshold;
    } cases[] = {
        { { { "predefined_stopping_criteria", "ESC_SCENARIO_1" } }, 50, 170, 0.012 },
        { { { "predefined_stopping_criteria", "ESC_SCENARIO_ALWAYS_50" } }, 50, 50, 0.012 },
        { { { "predefined_stopping_criteria", "ESC_SCENARIO_ALWAYS_170" } }, 170, 170, 0.012 },
        { { { "predefined_stopping_criteria", "esc_scenario_always_50" } }, 50, 170, 0.012 },
        { nlohmann::json::object(), 50, 170, 0.012 },
        { { { "predefined_stopping_criteria", "ESC_SCENARIO_ALWAYS_170" },
            { "override_stopping_criteria", { { "maximum_epochs", 80 } } } },
          50,
          80,
          0.012 },
        { { { "override_stopping_criteria",
              { { "minimum_epochs", 5 }, { "maximum_epochs", 9 }, { "minimum_validation_loss", 0.5 } } } },
          5,
          9,
          0.5 },
        { { { "predefined_stopping_criteria", "ESC_SCENARIO_ALWAYS_50" }, { "override_stopping_criteria", 3 } },
          50,
          170,
          0.012 },
    };
    for (const auto& c : cases)
    {
        // A new trainer for each case keeps limits set by one row from hiding a value the next row
        // fails to set.
        TrainingWrapper trainer;
        applyStoppingCriteria (c.run, trainer);
        EXPECT_EQ (trainer.minimumEpochs, c.minimum) << c.run.dump();
        EXPECT_EQ (trainer.maximumEpochs, c.maximum) << c.run.dump();
        EXPECT_EQ (trainer.lossThreshold, c.threshold) << c.run.dump();
    }
}

// The tests' table of trace architectures starts with the trainer's eleven, shape for shape, so the
// player's tests cover every network the trainer can make.
TEST (TrainingArchitectures, TheTestsTableOfTraceArchitecturesStartsWithTheTrainersEleven)
{
    const auto& architectures = corvane::test::traceArchitectures();
    // The tests' table may be longer than the trainer's list; only the leading entries are
    // compared, position by position.
    ASSERT_GE (architectures.size(), size_t (trainingArchitectureCount));
    for (int i = 0; i < trainingArchitectureCount; ++i)
    {
        const corvane::test::TraceArchitecture& architecture = architectures[size_t (i)];
        SCOPED_TRACE (architecture.name);
        EXPECT_EQ (architecture.name, trainingArchitectureNames[size_t (i)]);
        // This configuration is fetched by index as JSON text and parsed here, unlike the lookup
        // by id used above.
        const nlohmann::json configuration = nlohmann::json::parse (trainingArchitectureConfiguration (i));
        const auto& layers = configuration.at ("layers");
        // Stops the test on a different layer count, since the loop below uses the same index for
        // `stages`.
        ASSERT_EQ (layers.size(), architecture.stages.size());
        for (size_t s = 0; s < layers.size(); ++s)
        {
            const corvane::test::TraceStage& stage = architecture.stages[s];
            EXPECT_EQ (layers[s].at ("input_size").get<int64_t>(), stage.inputSize);
            EXPECT_EQ (layers[s].at ("channels").get<int64_t>(), stage.channels);
            EXPECT_EQ (layers[s].at ("head_size").get<int64_t>(), stage.headSize);
            EXPECT_EQ (layers[s].at ("kernel_size").get<int64_t>(), stage.kernelSize);
            EXPECT_EQ (layers[s].at ("dilations").get<std::vector<int64_t>>(), stage.dilations);
            EXPECT_EQ (layers[s].at ("head_bias").get<bool>(), stage.headBias);
        }
        // An absent IR key reads as 0, which must equal the size in the table, so 0 stands for no
        // IR there.
        EXPECT_EQ (configuration.value ("pre_ir_size", int64_t (0)), architecture.preIrSize);
        EXPECT_EQ (configuration.value ("post_ir_size", int64_t (0)), architecture.postIrSize);
    }
}
