#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvane::test
{
// One layer array of a trace network document.
struct TraceStage
{
    int64_t inputSize = 1;
    int64_t conditionSize = 1;
    int64_t headSize = 1;
    int64_t channels = 8;
    int64_t kernelSize = 3;
    std::vector<int64_t> dilations { 1, 2, 4, 8 };
    bool headBias = false;
};

struct TraceDocumentOptions
{
    uint32_t seed = 1;
    float weightRange = 0.3f; // weights uniform in [−range, range]
    int64_t preIrSize = 0;
    int64_t postIrSize = 0;
    float headScale = 1.0f; // the last weight
    double configHeadScale = 0.02;
    bool writeIrSizes = false; // write "pre_ir_size"/"post_ir_size" even when 0
    double sampleRate = 0.0;   // 0: no "samplerate" key
};

// The networks of the standard set-up: 16 channels into an 8-channel head, then 8 channels into a
// 1-row head, kernel 3, dilations 1 … 512 in both (13,802 weights, receptive field 4,093 frames).
std::vector<TraceStage> standardTraceStages();

// How many weights a document with these stages and impulse responses holds.
int64_t traceWeightCount (const std::vector<TraceStage>& stages, int64_t preIrSize, int64_t postIrSize);

// A valid trace model document with seeded random weights. Impulse responses are a unit tap followed
// by a short decay, so they pass the signal.
nlohmann::json writeTraceDocument (const std::vector<TraceStage>& stages, const TraceDocumentOptions& options = {});

// The text of a small document the chain plays: one layer array of 4 channels, dilations 1 and 2.
const std::string& smallPlayableTraceModel();
} // namespace corvane::test
