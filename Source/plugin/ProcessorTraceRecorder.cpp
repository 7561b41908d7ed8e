/*
 * Routes each change into the program of the current trace. On the message thread recordParameter
 * writes at once; elsewhere it posts to a cell that recordPendingParameters drains later. Both
 * paths end in recordNow, which, like recordEntry, looks up the target program only when it
 * writes.
 */
#include "ProcessorTraceRecorder.h"

#include "framework/juce_ext/AudioApplication.h"
#include "services/traces/NeuralTraceManager.h"

#include "common/core/ControlMap.h"

namespace
{
// Parameters of the instance rather than of the sound: a trace never records them.
NORVEX_AUDIO_THREAD bool isKeptOutOfTraces (int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    // An index with no control behind it counts as recordable.
    return control != nullptr && control->keptOutOfTraces;
}
} // namespace

void ProcessorTraceRecorder::recordParameter (int index, float value)
{
    // The bounds come before the cast to size_t below, which would turn -1 into a huge cell
    // number.
    if (loadingTrace || index < 0 || index >= ProcessorParameterList::parameterCount || isKeptOutOfTraces (index))
        return;
    if (application.isMessageThread())
    {
        recordNow (index, value);
        return;
    }
    pendingParameters.post (static_cast<size_t> (index), value);
}

bool ProcessorTraceRecorder::recordPendingParameters()
{
    // Asked before the drain, so the result tells what was waiting on entry.
    const bool waiting = pendingParameters.hasPending();
    pendingParameters.drain ([this] (size_t cell, float value) { recordNow (static_cast<int> (cell), value); });
    return waiting;
}

void ProcessorTraceRecorder::recordEntry (const Norvex::String& key, const Norvex::Variant& value)
{
    if (loadingTrace)
        return;
    if (Norvex::Program* trace = traceToRecordInto())
        trace->setMetadata (key, value);
}

Norvex::Program* ProcessorTraceRecorder::traceToRecordInto()
{
    // The registration rebuilds the trace list on its own thread: nothing is recorded meanwhile.
    if (traces.isRegistrationRunning())
        return nullptr;
    return traces.getCurrentProgramOfCurrentBank();
}

void ProcessorTraceRecorder::recordNow (int index, float value)
{
    Norvex::Program* const trace = traceToRecordInto();
    // The trace's program may hold fewer parameters than the plug-in's list; a value past its end
    // is dropped.
    if (trace != nullptr && index < trace->getNumParameters())
        trace->setParameterValue (index, value);
}
