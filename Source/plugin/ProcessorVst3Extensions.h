#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// What the processor tells a VST3 host beyond JUCE's defaults: that the parameters of the plug-in's
// earlier format map index for index onto this one's. JUCE 7 has no hooks for the two compatibility
// answers, so they are this class's own members; no extra interface is offered and the first input bus
// is the main one. The processor makes one on the host's first question and keeps it (message thread).
class ProcessorVst3Extensions : public juce::VST3ClientExtensions
{
public:
    using InterfaceId = std::array<std::byte, 16>;

    explicit ProcessorVst3Extensions (juce::AudioProcessor& owner) : processor (owner) {}

    int32_t queryIEditController (const Steinberg::TUID, void** object) override;
    int32_t queryIAudioProcessor (const Steinberg::TUID, void** object) override;
    void setIComponentHandler (Steinberg::FUnknown*) override {}
    void setIHostApplication (Steinberg::FUnknown*) override {}
    bool getPluginHasMainInput() const override { return true; }
    // No earlier plug-in class is named, and any class asked about maps each parameter index to the
    // identifier of the parameter that has it now.
    std::vector<InterfaceId> getCompatibleClasses() const { return {}; }
    std::map<uint32_t, juce::String> getCompatibleParameterIds (const InterfaceId& compatibleClass) const;

private:
    juce::AudioProcessor& processor;
};
