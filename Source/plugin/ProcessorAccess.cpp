/*
 * Hands out a processor's bases, and two managers reached through its services, by reference and
 * without copying; the conversions need the complete class, so its full header is included here
 * rather than by callers.
 */
#include "ProcessorAccess.h"

#include "CorvaneProfilerAudioProcessor.h"

namespace ProcessorAccess
{
Norvex::juce_ext::AudioApplication& application (CorvaneProfilerAudioProcessor& processor)
{
    return processor;
}

LibraryProcessorInterface& library (CorvaneProfilerAudioProcessor& processor)
{
    return processor;
}

MidiLearnListener& learnListener (CorvaneProfilerAudioProcessor& processor)
{
    return processor;
}

NeuralTraceManager& traceManager (CorvaneProfilerAudioProcessor& processor)
{
    return processor.getServices().traceManager;
}

NeuralTraceTracingManager& tracingManager (CorvaneProfilerAudioProcessor& processor)
{
    return processor.getServices().tracingManager;
}
} // namespace ProcessorAccess
