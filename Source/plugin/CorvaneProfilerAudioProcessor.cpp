#include "CorvaneProfilerAudioProcessor.h"

CorvaneProfilerAudioProcessor::CorvaneProfilerAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

CorvaneProfilerAudioProcessor::~CorvaneProfilerAudioProcessor() = default;

const juce::String CorvaneProfilerAudioProcessor::getName() const
{
    return "Tolvaris Corvane";
}

void CorvaneProfilerAudioProcessor::prepareToPlay(double, int) {}

void CorvaneProfilerAudioProcessor::releaseResources() {}

void CorvaneProfilerAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // Output channels without a matching input carry whatever the host left there: silence them.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}

void CorvaneProfilerAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    destination.reset();
}

void CorvaneProfilerAudioProcessor::setStateInformation(const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneProfilerAudioProcessor();
}
