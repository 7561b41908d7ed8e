#pragma once

class CorvaneProfilerAudioProcessor;
class LibraryProcessorInterface;
class MidiLearnListener;
class NeuralTraceManager;
class NeuralTraceTracingManager;

namespace Norvex::juce_ext
{
class AudioApplication;
}

// The processor as the window's panels and pages reach it, for files that hold the processor by
// reference: its own header brings in every block of the rig, this one nothing. Each returns the
// same object the processor's definition would give by conversion or member access.
namespace ProcessorAccess
{
// The host adapter the panels are editors of.
Norvex::juce_ext::AudioApplication& application (CorvaneProfilerAudioProcessor& processor);
// The processor as the library views (browsers and managers) see it.
LibraryProcessorInterface& library (CorvaneProfilerAudioProcessor& processor);
// The listener of the panels' learn menus.
MidiLearnListener& learnListener (CorvaneProfilerAudioProcessor& processor);
// The user's traces and the Neural Tracer's session.
NeuralTraceManager& traceManager (CorvaneProfilerAudioProcessor& processor);
NeuralTraceTracingManager& tracingManager (CorvaneProfilerAudioProcessor& processor);
} // namespace ProcessorAccess
