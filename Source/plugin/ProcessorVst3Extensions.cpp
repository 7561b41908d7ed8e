#include "ProcessorVst3Extensions.h"

#include "Vst3ProcessSetupRelay.h"

ProcessorVst3Extensions::ProcessorVst3Extensions (juce::AudioProcessor& owner, SetUp onProcessSetUp)
    : processor (owner), processSetUp (std::move (onProcessSetUp))
{
}

ProcessorVst3Extensions::~ProcessorVst3Extensions() = default;

int32_t ProcessorVst3Extensions::queryIEditController (const Steinberg::TUID, void** object)
{
    *object = nullptr;
    return -1;
}

// JUCE's VST3 component asks here before it answers a query itself. It is the play head JUCE gives the
// processor, so the audio processor interface it implements is at hand; anywhere else (another format,
// a processor built directly) nothing is answered.
int32_t ProcessorVst3Extensions::queryIAudioProcessor (const Steinberg::TUID iid, void** object)
{
    *object = nullptr;
    if (! Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Vst::IAudioProcessor_iid))
        return Steinberg::kNoInterface;
    auto* juceProcessor = dynamic_cast<Steinberg::Vst::IAudioProcessor*> (processor.getPlayHead());
    if (juceProcessor == nullptr)
        return Steinberg::kNoInterface;
    // A relay the host may still hold is never replaced: another component gets JUCE's own.
    if (relay == nullptr)
        relay = std::make_unique<Vst3ProcessSetupRelay> (*juceProcessor, processSetUp);
    else if (&relay->relayed() != juceProcessor)
        return Steinberg::kNoInterface;
    relay->addRef();
    *object = static_cast<Steinberg::Vst::IAudioProcessor*> (relay.get());
    return Steinberg::kResultOk;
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
