#pragma once

// The trainer's compute engine for one run: the tensor-library context, the back-ends, three host buffers
// (fixed data, network parameters, graph) sized by measuring passes, the network, the input, target and
// loss tensors, the forward graph and the backward graph with one Adam step per parameter. The
// constructor does the whole set-up; a failure reaches the caller as an exception and leaves nothing.

#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"
#include "tensor/ggml.h"
#include "zezida_voradi/training/TrainingCompute.h"
#include "zezida_voradi/training/WaveNetGGML.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

// Appends an Adam step node for every parameter among the graph's nodes (the nodes present before the
// call): moments in single precision and, for a half-precision parameter, a single-precision copy.
void addAdamSteps (ggml_context* ctx, ggml_cgraph* backwardGraph);

class TrainingGraphGGML : public TrainingCompute
{
public:
    // configuration: the run's JSON object ("config", optional "weights", "optimizer_data", "precision").
    // Throws the JSON library's type errors and std::runtime_error for every other set-up failure.
    TrainingGraphGGML (const nlohmann::json& configuration, uint64_t segmentLength, uint64_t batchSize, bool useGpu,
                       int threads = 4);
    ~TrainingGraphGGML() override;
    TrainingGraphGGML (const TrainingGraphGGML&) = delete;
    TrainingGraphGGML& operator= (const TrainingGraphGGML&) = delete;

    // Bytes of the fixed buffer: input, target, loss scale, loss and loss gradient of both passes and the
    // graph constants, for single-precision values.
    static uint64_t fixedBufferSize (uint64_t segmentLength, uint64_t batchSize, uint64_t receptiveField);
    // "Total RAM used: <MB>MB" for a total in bytes.
    static std::string ramReport (uint64_t totalBytes);

    // The Adam step nodes of the backward graph, in node order.
    std::vector<ggml_tensor*> adamNodes() const;

    float fillSlot (const TrainingDataPair& pair, int slot, int segment) override;
    void setStepParameters (float learningRate, float stepNumber) override;
    void trainBatch() override;
    float validateBatch() override;
    float gradientScale() const override { return mGradientScale; }
    void readBackParameters() override;
    nlohmann::json modelDocument (const TraceTrainingRecord& record) const override;

    ggml_backend* mBackendCpu = nullptr;
    ggml_backend* mBackendGpu = nullptr; // Metal, else WebGPU, when a GPU was asked for and one was made
    ggml_backend* mBackend = nullptr;    // evaluates the graphs; not owned
    ggml_context* mCtx = nullptr;
    ggml_tensor* mInput = nullptr;
    ggml_tensor* mTarget = nullptr;
    ggml_tensor* mLoss = nullptr;
    std::unique_ptr<ggml_cgraph> mGf, mGb;
    ggml_allocr *mAllocFixed = nullptr, *mAllocNet = nullptr, *mAllocGraph = nullptr;
    ggml_backend_buffer *mBuffFixed = nullptr, *mBuffNet = nullptr, *mBuffGraph = nullptr;
    float mGradientScale = 1.0f;
    std::unique_ptr<WaveNetGGML> mModel;

    // The element type of the network's tensors, and whether the configuration asked for half precision.
    ggml_type mType = GGML_TYPE_F32;
    bool mLowPrecisionRequested = false;
    // Empty, or what the set-up changed from the request (no GPU: the CPU trains; low precision on the CPU
    // trains in single). The first part, when there is no GPU:
    static constexpr const char* noGpuNote = "No GPU was found: training on the CPU";
    std::string mStatusNote;
    // The three buffers and the context's memory.
    uint64_t mTotalBytes = 0;

private:
    void setUp (const nlohmann::json& configuration, uint64_t segmentLength, uint64_t batchSize, bool useGpu,
                int threads);
    // The loss of the network's output and both graphs, with the loss and its gradient in the fixed buffer.
    void buildLossAndGraphs (const WaveNetGGML& network, uint64_t segmentLength, uint64_t batchSize);
    void moveGraphConstants();
    void release();

    ggml_tensor* mLossScale = nullptr;
};
