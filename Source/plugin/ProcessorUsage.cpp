#include "CorvaneProfilerAudioProcessor.h"

// The audio thread's note of each block, reported by the services on the timer (ProcessorServices.cpp).
void CorvaneProfilerAudioProcessor::noteUsageBlock (int numSamples) noexcept
{
    UsageRecords::Block block;
    block.timestampMs = juce::Time::currentTimeMillis();
    block.sampleRate = static_cast<int32_t> (getSampleRate());
    block.sampleCount = numSamples;
    block.tracerOpen = rig.blocks().tracerOpen;
    block.ampStatus = parameterHost.hostParameterValue (Norvex::AudioRig::ampStatusIndex);
    for (int k = 0; k < 3; ++k)
        block.stompStatus[k] = parameterHost.hostParameterValue (ProcessorTraceLoader::stompTraceStatusIndices[k]);
    services.usageBlocks.push (block);
}
