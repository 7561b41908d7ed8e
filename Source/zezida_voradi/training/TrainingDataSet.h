#pragma once

// The trainer's recordings in memory: the reference x (the test signal sent into the gear) and the
// processed recording y, as a training pair and a validation pair, and how one segment of a pair fills a
// batch slot of the trainer's input and target tensors.

#include "zezida_voradi/network/FloatTensor.h"

#include <cstdint>
#include <optional>
#include <string>

struct ggml_tensor;

// What the recording check found (rates in Hz, lengths in samples at the training rate).
struct RecordingCheckResult
{
    uint64_t segmentLength = 0;
    int32_t referenceOnset = 0;
    int32_t processedOnset = 0;
    int32_t alignmentOffset = 0;
    int32_t referenceLength = 0;
    int32_t processedLength = 0;
    int32_t alignedLength = 0;
    double referenceRate = 0.0;
    double processedRate = 0.0;
    double trainingRate = 0.0;
    bool ok = false;
    std::string message;
    std::string referencePath;
    std::string processedPath;
    double headroomDb = 0.0;
    int32_t levelStatus = 0; // 0 good, 1 advice to change the level, 2 clipping
};

// One stretch of both signals as owned (n, 1, 1) tensors of equal length.
class TrainingDataPair
{
public:
    // Copies in and out (usually views). Throws std::runtime_error when their lengths differ or either is
    // not (n, 1, 1).
    TrainingDataPair (const Norvex::FloatTensor& in, const Norvex::FloatTensor& out);

    uint64_t length() const { return input.rows; }

    Norvex::FloatTensor input;
    Norvex::FloatTensor output;
};

struct TrainingDataSet
{
    std::optional<TrainingDataPair> training;
    std::optional<TrainingDataPair> validation;
    RecordingCheckResult summary;
};

// Segments of segmentLength samples that cover a pair of n samples (the last one zero-padded).
uint64_t segmentCount (uint64_t n, uint64_t segmentLength);

// A (length, 1, 1) view of memory owned elsewhere.
Norvex::FloatTensor sampleView (float* data, uint64_t length);

// Fills batch slot `slot` of input (T + P, 1, B) and target (T, 1, B) with segment `segment` of the pair:
// the P samples of x before the segment (0 before the pair's start), the segment's x and y, and 0 past the
// pair's end. The segment must start inside the pair.
void fillBatchSlot (const TrainingDataPair& pair, ggml_tensor* input, ggml_tensor* target, int slot, int segment);
