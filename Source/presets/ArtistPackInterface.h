#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CachedResampledImage;

namespace juce
{
class AudioProcessor;
} // namespace juce

// A profile pack as the browsers, the Discover views and the processor see it.
class ArtistPackInterface : public juce::ChangeBroadcaster
{
public:
    // One preset of a pack.
    class PresetInterface
    {
    public:
        virtual ~PresetInterface() = default;
        virtual std::string getName() const = 0;
        // Loads the preset into the processor when it is one that loads pack presets.
        virtual void loadIntoProcessor (juce::AudioProcessor* processor) = 0;
    };

    // Load states.
    enum LoadState : int32_t
    {
        notLoaded = 0,
        loading = 1,
        loaded = 2,
        failed = 4,
        needsNewerPlugin = 5
    };

    ~ArtistPackInterface() override = default;

    virtual std::string getName() const = 0;
    // The cover (owned by the pack), or null.
    virtual CachedResampledImage* getCoverImage() const = 0;
    // The product logo shown for packs without a cover.
    virtual juce::Image getDefaultImage() const = 0;
    virtual int32_t getLoadState() const = 0;
    virtual std::string getAuthor() const = 0;
    virtual std::string getCaption() const = 0;
    virtual std::string getDescription() const = 0;
    // Returns once the pack is neither waiting nor loading, polling every 20 ms; starts no load.
    virtual void waitUntilLoaded() const = 0;
    // 0 unless the pack is loaded.
    virtual int32_t getNumPresets() const = 0;
    // One new preset object per preset of the loaded pack, in the pack's order; none otherwise.
    virtual std::vector<std::unique_ptr<PresetInterface>> getPresets() const = 0;
    virtual bool isAmpExpansion() const = 0;
    virtual std::string getReleaseDate() const = 0;
    // The tile's progress bar reads it; the loaders never change it.
    virtual double& getProgress() = 0;
    // A waiting or failed pack is loaded again at once on the calling thread; others stay.
    virtual void reload() = 0;
};
