#pragma once

#include "zezida_voradi/training/TrainingCompute.h"

#include <memory>
#include <utility>

namespace corvane::test
{
// A trainer's engine that hands every call to the engine it wraps: a test's engine overrides only the
// calls it watches or holds. Runs on the trainer's thread, as the engine it wraps.
class ForwardingCompute : public TrainingCompute
{
public:
    explicit ForwardingCompute (std::unique_ptr<TrainingCompute> engine) : inner (std::move (engine)) {}

    float fillSlot (const TrainingDataPair& pair, int slot, int segment) override
    {
        return inner->fillSlot (pair, slot, segment);
    }
    void setStepParameters (float learningRate, float stepNumber) override
    {
        inner->setStepParameters (learningRate, stepNumber);
    }
    void trainBatch() override { inner->trainBatch(); }
    float validateBatch() override { return inner->validateBatch(); }
    float gradientScale() const override { return inner->gradientScale(); }
    void readBackParameters() override { inner->readBackParameters(); }
    nlohmann::json modelDocument (const TraceTrainingRecord& record) const override
    {
        return inner->modelDocument (record);
    }

protected:
    std::unique_ptr<TrainingCompute> inner;
};
} // namespace corvane::test
