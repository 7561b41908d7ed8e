#pragma once

// The eleven built-in trace networks and the stopping scenarios of a training run, and how a run
// configuration (JSON) chooses among them.

#include <nlohmann/json.hpp>

#include <array>
#include <string>

class TrainingWrapper;

constexpr int trainingArchitectureCount = 11;
constexpr int standardTrainingArchitecture = 2;

// The identifiers a run configuration carries and the names shown to the user, by architecture index.
extern const std::array<std::string, trainingArchitectureCount> trainingArchitectureIds;
extern const std::array<std::string, trainingArchitectureCount> trainingArchitectureNames;

// The architecture index of an identifier (exact, case-sensitive); the standard one when none matches.
int trainingArchitectureIndex (const std::string& id);

// The network configuration text of an architecture index, in the form the network builder reads under
// "config".
const std::string& trainingArchitectureConfiguration (int index);

// The network configuration of a run configuration: its "config" when present, else the architecture
// its "predefined_config" names (the standard one when absent, unknown, or not a JSON object).
nlohmann::json chooseNetworkConfiguration (const nlohmann::json& runConfiguration);

struct StoppingScenario
{
    const char* name;
    uint64_t minimumEpochs;
    uint64_t maximumEpochs;
    double lossThreshold;
};

extern const std::array<StoppingScenario, 3> stoppingScenarios;

// Sets the trainer's stopping values from "override_stopping_criteria" when present (an object: each
// present member), else from the scenario "predefined_stopping_criteria" names; otherwise the trainer keeps
// its values.
void applyStoppingCriteria (const nlohmann::json& runConfiguration, TrainingWrapper& trainer);
