/*
 * Provides a pack that tests can put into a chosen load state, and a way to hold back a server
 * reply. The pack's values are public fields which its getters read at each call, so a change made
 * during a test shows at the next query. The reply helper lets a test look at the state while a
 * request is still pending.
 */
#pragma once

#include "StandInServer.h"
#include "common/images/CachedResampledImage.h"
#include "presets/ArtistPackInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::test
{
// An installed pack whose load state, presets and texts a test sets; it counts its reloads.
class TestPack : public ArtistPackInterface
{
public:
    class Preset : public PresetInterface
    {
    public:
        explicit Preset (std::string presetName) : name (std::move (presetName)) {}
        std::string getName() const override { return name; }
        void loadIntoProcessor (juce::AudioProcessor*) override {}
        std::string name;
    };

    std::string getName() const override { return name; }
    CachedResampledImage* getCoverImage() const override { return nullptr; }
    juce::Image getDefaultImage() const override { return {}; }
    // Returned as set, so a test can move the pack through load states in its own order.
    int32_t getLoadState() const override { return state; }
    std::string getAuthor() const override { return author; }
    std::string getCaption() const override { return caption; }
    std::string getDescription() const override { return description; }
    // Returns at once in any state; a pack set to an unloaded state stays so until reload() or the
    // test changes it.
    void waitUntilLoaded() const override {}
    // Counts as empty until loaded: the two default names give 2 when loaded and 0 in any other
    // state.
    int32_t getNumPresets() const override { return state == loaded ? static_cast<int32_t> (presets.size()) : 0; }
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override
    {
        // Builds new objects from the names at each call and hands them to the caller, so they
        // stay valid if the list changes later.
        std::vector<std::unique_ptr<PresetInterface>> made;
        for (const auto& preset : presets)
            made.push_back (std::make_unique<Preset> (preset));
        return made;
    }
    bool isAmpExpansion() const override { return amp; }
    std::string getReleaseDate() const override { return {}; }
    // Hands out the field itself, so a holder of the reference sees later changes to it.
    double& getProgress() override { return progress; }
    void reload() override
    {
        // The reload completes within the call, and the count tells a test how often it was asked
        // for.
        ++reloads;
        state = loaded;
    }

    std::string name = "Velvet Drive";
    std::string author = "Mara Quill";
    std::string caption = "Twelve amps";
    std::string description = "Warm amps for a long night.";
    std::vector<std::string> presets { "One", "Two" };
    int32_t state = loaded;
    bool amp = false;
    double progress = 0.0;
    int reloads = 0;
};
// The path answers with the reply only once the gate is open; the gate starts closed.
inline void replyBehindGate (StandInServer& server, const std::string& path, AnswerGate& gate, StandInReply reply)
{
    // Closed before the path is registered, so that no request can slip through an open gate. The
    // handler keeps its own copy of the reply.
    gate.close();
    server.reply (path,
                  [passage = gate.passage(), reply] (const RecordedRequest&)
                  {
                      passage.pass();
                      return reply;
                  });
}
} // namespace corvane::test
