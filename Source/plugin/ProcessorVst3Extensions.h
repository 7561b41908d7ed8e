#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Vst3ProcessSetupRelay;

// What the processor tells a VST3 host beyond JUCE's defaults: that the parameters of the plug-in's
// earlier format map index for index onto this one's. JUCE 7 has no hooks for the two compatibility
// answers, so they are this class's own members; the first input bus is the main one. The one interface
// it answers is the audio processor's, inside JUCE's VST3 component: a relay to JUCE's own that tells
// the processor the rate the host sets up (see Vst3ProcessSetupRelay). The processor makes one on the
// host's first question and keeps it (message thread).
class ProcessorVst3Extensions : public juce::VST3ClientExtensions
{
public:
    using InterfaceId = std::array<std::byte, 16>;

    using SetUp = std::function<void (double sampleRate, int maximumBlockSize)>;

    ProcessorVst3Extensions (juce::AudioProcessor& owner, SetUp onProcessSetUp);
    ~ProcessorVst3Extensions() override;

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
    SetUp processSetUp;
    std::unique_ptr<Vst3ProcessSetupRelay> relay;
};
