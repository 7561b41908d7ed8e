// Building the profile pack manager over a folder of 100 installed packs (bank, PNG cover and
// metadata each): the folder scan, registration with cover decoding and metadata, and the index
// loader, which has nothing to read here.

#include "presets/PackFiles.h"

#include "presets/CorvaneProfilesManager.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
std::string coverBytes()
{
    juce::Image image (juce::Image::ARGB, 256, 256, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

void PackRegistration100Packs (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    corvane::test::TempHome home;
    const auto user = home.path() / "Content";
    const auto system = home.path() / "Traces";
    std::filesystem::create_directories (system);
    const std::string cover = coverBytes();
    for (int i = 0; i < 100; ++i)
    {
        corvane::test::PackFilesOnDisk pack;
        pack.name = "Pack " + std::to_string (i);
        pack.pack = corvane::test::packBankText (pack.name, { { "Lead" } });
        pack.cover = cover;
        pack.metadata = "Search;;artist;;2021-06-01;;105;;2.3.6;;Author;;Caption;;Description";
        pack.writeTo (user);
    }

    for (auto _ : state)
    {
        CorvaneProfilesManager manager (Norvex::File (Norvex::String (user.string())),
                                        Norvex::File (Norvex::String (system.string())), "2.7.4");
        benchmark::DoNotOptimize (manager.getNumPacks());
        while (manager.getIndexesState() == CorvaneProfilesManager::indexesLoading
               || manager.getIndexesState() == CorvaneProfilesManager::indexesNotStarted)
            std::this_thread::sleep_for (std::chrono::microseconds (50));
    }
}
BENCHMARK (PackRegistration100Packs)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
