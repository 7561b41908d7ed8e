#pragma once

#include "ProcessorTailLength.h"

#include "framework/program/Program.h"

#include <atomic>

class NeuralTraceCabinetManager;
class NeuralTraceManager;
class ProcessorParameterHost;
class ProcessorTraceLoader;
class ProcessorTraceSlots;
namespace Norvex
{
class AudioRig;
}
namespace Norvex::juce_ext
{
class AudioApplication;
}

// What each program and session metadata entry does to the rig when it changes: the reverb's
// algorithm, the routing, the amplifier type, the trace slots, the traced amplifier's cabinets, the
// effect models; the input level, the tuner, the transposers and the trace list's selection. The host
// adapter stores every change before the processor passes it on. Message thread; it holds the host
// adapter, the rig, the trace list, the traced amplifiers' cabinets, the parameter host and the trace
// slots and loader of the processor that owns it.
class ProcessorMetadataApplication
{
public:
    ProcessorMetadataApplication (Norvex::juce_ext::AudioApplication& hostAdapter, Norvex::AudioRig& rigToDrive,
                                  NeuralTraceManager& traceList, NeuralTraceCabinetManager& cabinets,
                                  ProcessorParameterHost& parameters, ProcessorTraceSlots& slots,
                                  ProcessorTraceLoader& loader)
        : application (hostAdapter), rig (rigToDrive), traces (traceList), traceCabinets (cabinets),
          parameterHost (parameters), traceSlots (slots), traceLoader (loader)
    {
    }

    void applyProgramEntry (const Norvex::String& key, const Norvex::Variant& value);
    void applySessionEntry (const Norvex::String& key, const Norvex::Variant& value);

    // While a pack preset's program is applied its empty trace slots keep the pack's traces.
    bool skipEmptyTraceSlots = false;

    // The reverb algorithm last given to the rig, for the tail the host reads (any thread).
    ProcessorTailLength::ReverbAlgorithm reverbAlgorithmInPlay() const
    {
        return reverbAlgorithm.load (std::memory_order_relaxed);
    }

private:
    void applyAmpType (const Norvex::Variant& value);
    void applyRouting (const Norvex::Variant& value);
    void applyReverbAlgorithm (const Norvex::Variant& value);
    void applyTraceCabinet (int slot, const Norvex::Variant& value);

    Norvex::juce_ext::AudioApplication& application;
    Norvex::AudioRig& rig;
    NeuralTraceManager& traces;
    NeuralTraceCabinetManager& traceCabinets;
    ProcessorParameterHost& parameterHost;
    ProcessorTraceSlots& traceSlots;
    ProcessorTraceLoader& traceLoader;
    Norvex::String currentAmpType; // the amplifier type the engine was last switched to (empty: none)
    std::atomic<ProcessorTailLength::ReverbAlgorithm> reverbAlgorithm {
        ProcessorTailLength::ReverbAlgorithm::longPlate
    };
};
