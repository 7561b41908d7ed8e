#pragma once

// What the training loop asks of its compute engine, batch by batch. The engine of a real run is
// TrainingGraphGGML; the loop itself knows only this interface.

#include "zezida_voradi/training/TraceModelDocument.h"
#include "zezida_voradi/training/TrainingDataSet.h"

#include <nlohmann/json.hpp>

class TrainingCompute
{
public:
    virtual ~TrainingCompute() = default;

    // Fills batch slot `slot` with segment `segment` of the pair and returns the sum of the squares of the
    // slot's target values as stored.
    virtual float fillSlot (const TrainingDataPair& pair, int slot, int segment) = 0;
    // Writes the optimiser's parameters of one step into every Adam step node.
    virtual void setStepParameters (float learningRate, float stepNumber) = 0;
    // Uploads the batch and runs the forward pass, the loss, the gradients and the Adam steps.
    virtual void trainBatch() = 0;
    // Uploads the batch, runs the forward pass and returns the loss as computed (gradient scale included).
    virtual float validateBatch() = 0;
    virtual float gradientScale() const = 0;
    // Brings the network parameters back into host memory.
    virtual void readBackParameters() = 0;
    virtual nlohmann::json modelDocument (const TraceTrainingRecord& record) const = 0;
};
