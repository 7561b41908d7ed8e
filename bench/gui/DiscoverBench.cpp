// The Discover widgets and picture cache: an action icon of a card (the archive's download strip,
// 46 x 46 at a display scale of 1.25, toggled on and highlighted) painted once, and a picture
// request answered from memory.

#include "common/images/CustomImageCache.h"
#include "gui/discover/DiscoverButtons.h"
#include "gui/discover/ProfileImageCache.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
void ExchangeWidgetPaint (benchmark::State& state)
{
    auto* strip = CustomImageCache::getImage ("QX_Download_Icon_Filmstrip.png");
    ExchangeWidget widget (*strip, false, "download");
    widget.greenWhenOn = true;
    widget.setToggleState (true, juce::dontSendNotification);
    widget.setSize (46, 46);
    juce::Image canvas (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (1.25f));
    for (auto _ : state)
    {
        widget.paintButton (g, true, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (ExchangeWidgetPaint)->Unit (benchmark::kMicrosecond);

void RequestImageHit (benchmark::State& state)
{
    const auto folder = juce::File (juce::String (std::filesystem::temp_directory_path().string()))
                            .getNonexistentChildFile ("corvane-bench", {}, false);
    folder.createDirectory();
    juce::Image picture (juce::Image::ARGB, 64, 64, true);
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat().writeImageToStream (picture, bytes);
    ProfileImageCache::cacheFileFor (folder, "alice.png").replaceWithData (bytes.getData(), bytes.getDataSize());
    ProfileImageCache cache;
    const std::string key = "alice.png", url = "https://127.0.0.1/alice.png";
    cache.requestImage (key, url, nullptr, folder);
    for (auto _ : state)
        benchmark::DoNotOptimize (cache.requestImage (key, url, nullptr, folder));
    folder.deleteRecursively();
}
BENCHMARK (RequestImageHit)->Unit (benchmark::kNanosecond);
} // namespace
