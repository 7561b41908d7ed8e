#include "CorvaneProfilerAudioProcessor.h"

#include "common/core/ControlMap.h"

// Where a change of a flat parameter goes: the rig's blocks (see AudioRig::dispatch), then the current
// trace. Host automation calls this on the audio thread, so nothing here allocates; the effect model
// routines, which read and write metadata, run at once on the message thread and are posted there
// from any other thread.
namespace
{
// Parameters of the instance rather than of the sound: a trace never records them.
bool isKeptOutOfTraces (int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    return control != nullptr && control->keptOutOfTraces;
}

} // namespace

void CorvaneProfilerAudioProcessor::onParameterChanged (int index, float value)
{
    rig.dispatch (index, value);
    mirrorParameterIntoTrace (index, value);
}

// The current trace records what the user changes while it plays, so saving the trace keeps it.
// The trace's program belongs to the message thread: a change arriving on another thread (host
// automation) is left in a lock-free cell and recorded there by the timer.
void CorvaneProfilerAudioProcessor::mirrorParameterIntoTrace (int index, float value)
{
    if (loadingTrace || index < 0 || index >= ProcessorParameterList::parameterCount || isKeptOutOfTraces (index))
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        recordInTrace (index, value);
        return;
    }
    pendingMirror.post (static_cast<size_t> (index), value);
}

void CorvaneProfilerAudioProcessor::recordPendingMirrorValues()
{
    pendingMirror.drain ([this] (size_t cell, float value) { recordInTrace (static_cast<int> (cell), value); });
}

Norvex::Program* CorvaneProfilerAudioProcessor::traceToRecordInto()
{
    // The registration rebuilds the trace list on its own thread: nothing is recorded meanwhile.
    if (services.traceManager.isRegistrationRunning())
        return nullptr;
    return services.traceManager.getCurrentProgramOfCurrentBank();
}

void CorvaneProfilerAudioProcessor::recordInTrace (int index, float value)
{
    Norvex::Program* const trace = traceToRecordInto();
    if (trace != nullptr && index < trace->getNumParameters())
        trace->setParameterValue (index, value);
}
