// The LV2 entry point of the plug-in.
//
// JUCE's LV2 client refuses to instantiate unless the host announces the bounded-block-length
// feature, yet simple hosts such as offline file renderers bound every block by the maximum block
// length option they pass and never announce it. When a host passes that option, this entry
// announces the bound on its behalf and hands over to JUCE's client. JUCE's client writes the latency
// port only after each block, so a host reading it before the first would find whatever it put there:
// this entry writes the rig's latency at the host's rate into the port when the host connects it and
// when it activates the instance. Everything else is JUCE's. This file defines the real entry; the
// rename applies to JUCE's client only.
#undef lv2_descriptor

#include "plugin/BuiltProcessorRecord.h"
#include "rig/AudioRig.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

// JUCE's own entry, renamed at compile time for this target (see Source/plugin/CMakeLists.txt).
extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
// The instances this entry made, each with its rig and its latency port. The host may connect a port
// on its audio thread: looking an instance up neither allocates nor locks. More instances than the
// table holds play on, their latency ports written by JUCE's client after each block only.
struct LatencyPort
{
    std::atomic<LV2_Handle> instance { nullptr };
    const Norvex::AudioRig* rig = nullptr;
    uint32_t index = 0;
    std::atomic<float*> value { nullptr };
};
std::array<LatencyPort, 256> latencyPorts;

LatencyPort* latencyPortOf (LV2_Handle instance)
{
    for (auto& port : latencyPorts)
        if (port.instance.load (std::memory_order_acquire) == instance)
            return &port;
    return nullptr;
}

void writeLatency (const LatencyPort& port)
{
    if (float* value = port.value.load (std::memory_order_relaxed))
        *value = static_cast<float> (port.rig->getLatencySamples());
}

// JUCE's client numbers the audio inputs, then the outputs, then its MIDI input and output ports, then
// the latency port.
void rememberLatencyPort (LV2_Handle instance, const BuiltProcessorRecord::Built& built)
{
    if (instance == nullptr || built.rig == nullptr)
        return;
    // The slot is claimed first, so two hosts' threads instantiating at once never write one slot; the
    // host sees the instance (and may connect its ports) only once this returns.
    for (auto& port : latencyPorts)
    {
        LV2_Handle none = nullptr;
        if (! port.instance.compare_exchange_strong (none, instance, std::memory_order_acq_rel))
            continue;
        port.rig = built.rig;
        port.index = static_cast<uint32_t> (built.inputs + built.outputs + 2);
        port.value.store (nullptr);
        return;
    }
}

const void* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data != nullptr ? (*feature)->data : *feature;
    return nullptr;
}

bool hostPassesMaximumBlockLength (const LV2_Feature* const* features)
{
    auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return false;

    const LV2_URID maxBlockLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
        if (option->key == maxBlockLength && option->value != nullptr && option->size > 0)
            return true;
    return false;
}

LV2_Handle instantiate (const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const LV2_Descriptor* client = juceLv2Descriptor (0);
    if (client == nullptr)
        return nullptr;
    (void) descriptor;

    if (findFeature (features, LV2_BUF_SIZE__boundedBlockLength) != nullptr
        || ! hostPassesMaximumBlockLength (features))
    {
        LV2_Handle instance = client->instantiate (client, sampleRate, bundlePath, features);
        rememberLatencyPort (instance, BuiltProcessorRecord::take());
        return instance;
    }

    // The client reads the features only while it instantiates, so a local list is enough.
    static const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> extended;
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        extended.push_back (*feature);
    extended.push_back (&bounded);
    extended.push_back (nullptr);
    LV2_Handle instance = client->instantiate (client, sampleRate, bundlePath, extended.data());
    rememberLatencyPort (instance, BuiltProcessorRecord::take());
    return instance;
}

void connectPort (LV2_Handle instance, uint32_t index, void* data)
{
    juceLv2Descriptor (0)->connect_port (instance, index, data);
    LatencyPort* port = latencyPortOf (instance);
    if (port == nullptr || index != port->index)
        return;
    port->value.store (static_cast<float*> (data), std::memory_order_relaxed);
    writeLatency (*port);
}

void activate (LV2_Handle instance)
{
    juceLv2Descriptor (0)->activate (instance);
    if (const LatencyPort* port = latencyPortOf (instance))
        writeLatency (*port);
}

void cleanup (LV2_Handle instance)
{
    if (LatencyPort* port = latencyPortOf (instance))
    {
        port->value.store (nullptr);
        port->instance.store (nullptr, std::memory_order_release);
    }
    juceLv2Descriptor (0)->cleanup (instance);
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor = []
    {
        LV2_Descriptor result = *juceLv2Descriptor (0);
        result.instantiate = instantiate;
        result.connect_port = connectPort;
        result.activate = activate;
        result.cleanup = cleanup;
        return result;
    }();
    return index == 0 ? &descriptor : nullptr;
}
