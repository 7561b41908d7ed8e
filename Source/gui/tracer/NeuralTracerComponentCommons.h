#pragma once

#include <cstdint>

namespace NeuralTracerComponentCommons
{
// What the tracer wizard is opened for; every page is built for one of these.
enum DisplayMode : int32_t
{
    newTracingSession = 0, // welcome and the tracing pages (single or batch)
    traceEditor = 1,       // type, settings and save pages of one existing trace
    saveOneTrace = 2,      // the save page of one existing trace
    saveSelectedTraces = 3 // the save page applied to several selected traces
};

// Every page is designed at this size and scaled by the host.
constexpr int pageDesignWidth = 1089;
constexpr int pageDesignHeight = 517;
} // namespace NeuralTracerComponentCommons
