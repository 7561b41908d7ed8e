#pragma once

#include "common/core/LatestValueCells.h"
#include "framework/program/Program.h"
#include "rig/ProcessorParameterList.h"

class CorvaneProfilerAudioProcessor;

// The current trace of the user's traces records what the user changes while it plays, so saving the
// trace keeps it: parameter values and metadata entries. Nothing is recorded while a trace loads or
// while the registration rebuilds the trace list. The trace's program belongs to the message thread: a
// change arriving on another thread (host automation) is left in a lock-free cell and recorded there
// by the timer. It holds the processor that owns it.
class ProcessorTraceRecorder
{
public:
    explicit ProcessorTraceRecorder (CorvaneProfilerAudioProcessor& owner) : processor (owner) {}

    // Any thread; never allocates or locks. The instance's own parameters (kept out of traces) are skipped.
    void recordParameter (int index, float value);
    // The values left by other threads (message thread); true when any was waiting.
    bool recordPendingParameters();
    // Message thread; the caller leaves out the keys a trace never records.
    void recordEntry (const Norvex::String& key, const Norvex::Variant& value);

private:
    Norvex::Program* traceToRecordInto();
    void recordNow (int index, float value);

    CorvaneProfilerAudioProcessor& processor;
    LatestValueCells<ProcessorParameterList::parameterCount> pendingParameters;
};
