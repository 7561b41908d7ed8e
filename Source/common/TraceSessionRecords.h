#pragma once

#include "framework/core/String.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The plain records the tracer's managers and the window's faces of them share: where a trace is
// loaded, one recording of a tracing session, the state of a batch run and its error report's name.

// The name of a batch folder's list of the recordings that could not be traced.
extern const juce::String tracingErrorReportFileName;

// Where a trace is loaded: the stomp slot or the amplifier.
struct TracePlayers
{
    enum Type : int32_t
    {
        stompTracePlayer = 1,
        ampTracePlayer = 4
    };
};

// One processed recording of a tracing session.
struct TracingRecordingEntry
{
    Norvex::String path;
    bool isValid = false;
    // The recording check's error or level advice; empty until the entry has been checked.
    Norvex::String checkMessage;
    int32_t levelStatus = 0; // 0 good, 1 advice given, 2 clipping
    double headroomDb = 0.0;
    Norvex::String traceType;
    // Why the batch could not trace this recording; empty when it could or has not tried.
    Norvex::String errorText;
};

enum TracingState : int32_t
{
    Idle = 0,
    Running = 1,
    CancelRequested = 2,
    Finished = 3,
    FinishedWithErrors = 4
};
