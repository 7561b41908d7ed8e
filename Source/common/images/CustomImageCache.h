#pragma once

#include "common/images/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

// One resampling wrapper per image name of the product archive, kept for the life of the GUI so
// that pictures drawn at many sizes are resampled once per size. Deleted by JUCE's shutdown sweep;
// a later request builds a new, empty cache. Only creation is locked: message thread only.
class CustomImageCache : public juce::DeletedAtShutdown
{
public:
    CustomImageCache() = default;
    ~CustomImageCache() override;

    // The wrapper of that entry, owned by the cache and never null (a missing entry gives a
    // wrapper around a null image, which is not looked up again).
    static CachedResampledImage* getImage (const std::string& name);

    // The one cache of the process: creation under the lock, cleared by the cache's destructor
    // only while it still points to that cache.
    inline static juce::SingletonHolder<CustomImageCache, juce::CriticalSection, false> customImageCacheHolder;

private:
    std::map<std::string, std::unique_ptr<CachedResampledImage>> images;

    JUCE_DECLARE_NON_COPYABLE (CustomImageCache)
};
