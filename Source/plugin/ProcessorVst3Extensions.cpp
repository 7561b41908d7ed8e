#include "CorvaneProfilerAudioProcessor.h"

CorvaneProfilerAudioProcessor::CorvaneVST3ClientExtensions* CorvaneProfilerAudioProcessor::getVST3ClientExtensions()
{
    if (clientExtensions == nullptr)
        clientExtensions = std::make_unique<CorvaneVST3ClientExtensions> (*this);
    return clientExtensions.get();
}

int32_t CorvaneProfilerAudioProcessor::CorvaneVST3ClientExtensions::queryIEditController (const Steinberg::TUID,
                                                                                          void** object)
{
    *object = nullptr;
    return -1;
}

int32_t CorvaneProfilerAudioProcessor::CorvaneVST3ClientExtensions::queryIAudioProcessor (const Steinberg::TUID,
                                                                                          void** object)
{
    *object = nullptr;
    return -1;
}

std::map<uint32_t, juce::String>
CorvaneProfilerAudioProcessor::CorvaneVST3ClientExtensions::getCompatibleParameterIds (const InterfaceId&) const
{
    std::map<uint32_t, juce::String> identifiers;
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameters[i]);
        identifiers[static_cast<uint32_t> (i)] = hosted != nullptr ? hosted->getParameterID() : juce::String();
    }
    return identifiers;
}
