#pragma once

#include "common/core/LatestValueCells.h"
#include "framework/core/AudioThread.h"
#include "framework/program/Program.h"
#include "rig/ProcessorParameterList.h"

#include <atomic>

class NeuralTraceManager;
namespace Norvex::juce_ext
{
class AudioApplication;
}

// The current trace of the user's traces records what the user changes while it plays, so saving the
// trace keeps it: parameter values and metadata entries. Nothing is recorded while a trace loads or
// while the registration rebuilds the trace list. The trace's program belongs to the message thread: a
// change arriving on another thread (host automation) is left in a lock-free cell and recorded there
// by the timer. It holds the host adapter (for its message thread), the trace list and the loading
// flag of the processor that owns it.
class ProcessorTraceRecorder
{
public:
    ProcessorTraceRecorder (const Norvex::juce_ext::AudioApplication& hostAdapter, NeuralTraceManager& traceList,
                            const std::atomic<bool>& traceLoading)
        : application (hostAdapter), traces (traceList), loadingTrace (traceLoading)
    {
    }

    // Any thread; never allocates or locks. The instance's own parameters (kept out of traces) are skipped.
    NORVEX_AUDIO_THREAD void recordParameter (int index, float value);
    // The values left by other threads (message thread); true when any was waiting.
    bool recordPendingParameters();
    // Message thread; the caller leaves out the keys a trace never records.
    void recordEntry (const Norvex::String& key, const Norvex::Variant& value);

private:
    Norvex::Program* traceToRecordInto();
    void recordNow (int index, float value);

    const Norvex::juce_ext::AudioApplication& application;
    NeuralTraceManager& traces;
    const std::atomic<bool>& loadingTrace;
    LatestValueCells<ProcessorParameterList::parameterCount> pendingParameters;
};
