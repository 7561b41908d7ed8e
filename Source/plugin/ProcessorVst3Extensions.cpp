#include "ProcessorVst3Extensions.h"

int32_t ProcessorVst3Extensions::queryIEditController (const Steinberg::TUID, void** object)
{
    *object = nullptr;
    return -1;
}

int32_t ProcessorVst3Extensions::queryIAudioProcessor (const Steinberg::TUID, void** object)
{
    *object = nullptr;
    return -1;
}

std::map<uint32_t, juce::String> ProcessorVst3Extensions::getCompatibleParameterIds (const InterfaceId&) const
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
