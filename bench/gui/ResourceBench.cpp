// The resource archive and image caches: the first load of the generated archive (read and inflate
// every entry; goal under 150 ms), a bitmap look-up once decoded, and a cached picture drawn with
// drawAt against a plain drawImageAt of an image of the same size.

#include "common/images/CachedResampledImage.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/core/File.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
void ArchiveFirstLoad (benchmark::State& state)
{
    // Archives load once per process: every run loads a fresh copy under a new name.
    const auto root = Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory);
    const auto resources = std::filesystem::path (root.getFullPathName().toUTF8()) / "Tolvaris/Corvane/Resources";
    static int run = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string name = "BenchCopy" + std::to_string (run++);
        std::filesystem::copy_file (resources / "Corvane.rsc", resources / (name + ".rsc"));
        state.ResumeTiming();
        const auto& archive = CorvaneResourceLoader::ensureArchiveLoaded (Norvex::String (name));
        benchmark::DoNotOptimize (&archive);
    }
}
BENCHMARK (ArchiveFirstLoad)->Unit (benchmark::kMillisecond)->Iterations (corvane::bench::runCount (8));

void GetImageHit (benchmark::State& state)
{
    auto keep = CorvaneResourceLoader::getImage ("KnobPedalV3.png");
    for (auto _ : state)
    {
        auto image = CorvaneResourceLoader::getImage ("KnobPedalV3.png");
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (GetImageHit)->Unit (benchmark::kMicrosecond);

// A 160 x 160 picture drawn into 80 x 80 at a display scale of 1.25 (Arg 1) or as a plain image.
void DrawCachedPicture (benchmark::State& state)
{
    const bool cached = state.range (0) != 0;
    juce::Image source (juce::Image::ARGB, 160, 160, true);
    source.clear (source.getBounds(), juce::Colours::orange);
    auto picture = CachedResampledImage::create (source);
    const juce::Image plain (juce::Image::ARGB, 100, 100, true);
    juce::Image canvas (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (1.25f));
    for (auto _ : state)
    {
        if (cached)
            picture->drawAt (g, { 10, 10, 80, 80 });
        else
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (0.8f));
            g.drawImageAt (plain, 12, 12);
        }
    }
    state.SetLabel (cached ? "drawAt hit" : "drawImageAt");
}
BENCHMARK (DrawCachedPicture)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);
} // namespace
