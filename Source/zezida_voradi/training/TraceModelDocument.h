#pragma once

// The trace model document: a trained network's architecture, configuration and weights in the public
// WaveNet model form (version "0.5.0"), with its training record. Its "config" and "weights" are what
// the network builder reads, so a document also serves as a training configuration.

#include "zezida_voradi/training/WaveNetGGML.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TraceTrainingRecord
{
    uint64_t epochs = 0;
    double validationLoss = 0.0;
    std::vector<double> validationLossHistory;
    // Present when the run trained on recordings.
    struct DataSet
    {
        double sampleRate = 48000.0;
        std::string referencePath, processedPath;
    };
    std::optional<DataSet> dataSet;
};

// Reads the parameters from host memory: the caller brings the parameter buffer back from the device
// first.
nlohmann::json makeTraceModelDocument (const WaveNetGGML& network, const TraceTrainingRecord& record);
