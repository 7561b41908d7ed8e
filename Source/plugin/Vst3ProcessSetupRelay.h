#pragma once

#include "framework/core/AudioThread.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <functional>

// The audio processor interface a VST3 host reaches: JUCE's own, passed every call unchanged, and the
// plug-in told of the rate and the largest block once the host has set the processing up with them.
// A host sets it up before it activates the plug-in and may read the latency in between, when JUCE 7
// has not yet given the plug-in the rate. The reference count is that of JUCE's component, whose
// plug-in instance owns this relay. Set up, arrangement and latency calls come on the message thread
// with the processing stopped; process comes on the audio thread and goes straight through.
class Vst3ProcessSetupRelay : public Steinberg::Vst::IAudioProcessor
{
public:
    using SetUp = std::function<void (double sampleRate, int maximumBlockSize)>;

    Vst3ProcessSetupRelay (Steinberg::Vst::IAudioProcessor& juceProcessor, SetUp onSetUp)
        : inner (juceProcessor), setUp (std::move (onSetUp))
    {
    }

    Steinberg::Vst::IAudioProcessor& relayed() const { return inner; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return inner.queryInterface (iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return inner.addRef(); }
    // The last reference may take this relay with the component: nothing of it is read afterwards.
    Steinberg::uint32 PLUGIN_API release() override { return inner.release(); }

    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
                                                      Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override
    {
        return inner.setBusArrangements (inputs, numIns, outputs, numOuts);
    }
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection direction, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arrangement) override
    {
        return inner.getBusArrangement (direction, index, arrangement);
    }
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override
    {
        return inner.canProcessSampleSize (symbolicSampleSize);
    }
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return inner.getLatencySamples(); }
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override
    {
        const Steinberg::tresult result = inner.setupProcessing (setup);
        if (result == Steinberg::kResultTrue && setUp)
            setUp (setup.sampleRate, static_cast<int> (setup.maxSamplesPerBlock));
        return result;
    }
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override
    {
        return inner.setProcessing (state);
    }
    NORVEX_AUDIO_THREAD Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override
    {
        return inner.process (data);
    }
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return inner.getTailSamples(); }

private:
    Steinberg::Vst::IAudioProcessor& inner;
    SetUp setUp;
};
