#pragma once

#include "support/TraceDocumentWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test
{
// A trace network shape to play: its layer arrays and impulse responses.
struct TraceArchitecture
{
    std::string name;
    std::vector<TraceStage> stages;
    int64_t preIrSize = 0;
    int64_t postIrSize = 0;

    // Multiply-adds per sample of the layer arrays (taps, mix-ins, projections, head projections).
    double multiplyAddsPerSample() const;
    TraceDocumentOptions documentOptions() const;
};

// The trainer's eleven networks in its order (Feather 8/4 … Standard with Pre and Post IR), then
// widths people capture with other tools: a 4/2 network, and 18/9 and 32/16 ones.
const std::vector<TraceArchitecture>& traceArchitectures();
} // namespace corvane::test
