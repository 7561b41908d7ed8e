// The LV2 entry point of the plug-in.
//
// JUCE's LV2 client refuses to instantiate unless the host announces the bounded-block-length
// feature, yet simple hosts such as offline file renderers bound every block by the maximum block
// length option they pass and never announce it. When a host passes that option, this entry
// announces the bound on its behalf and hands over to JUCE's client; everything else is JUCE's.
// This file defines the real entry; the rename applies to JUCE's client only.
#undef lv2_descriptor

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <vector>

// JUCE's own entry, renamed at compile time for this target (see Source/plugin/CMakeLists.txt).
extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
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
        return client->instantiate (client, sampleRate, bundlePath, features);

    // The client reads the features only while it instantiates, so a local list is enough.
    static const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> extended;
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        extended.push_back (*feature);
    extended.push_back (&bounded);
    extended.push_back (nullptr);
    return client->instantiate (client, sampleRate, bundlePath, extended.data());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor = []
    {
        LV2_Descriptor result = *juceLv2Descriptor (0);
        result.instantiate = instantiate;
        return result;
    }();
    return index == 0 ? &descriptor : nullptr;
}
