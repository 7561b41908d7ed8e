#include "common/images/CustomImageCache.h"

#include "common/images/CorvaneResourceLoader.h"

CustomImageCache::~CustomImageCache()
{
    customImageCacheHolder.clear (this);
}

CachedResampledImage* CustomImageCache::getImage (const std::string& name)
{
    CustomImageCache* cache = customImageCacheHolder.get();
    if (auto found = cache->images.find (name); found != cache->images.end())
        return found->second.get();
    auto wrapper =
        CachedResampledImage::create (CorvaneResourceLoader::loadImageFromArchive ("Corvane", Norvex::String (name)));
    return cache->images.emplace (name, std::move (wrapper)).first->second.get();
}
