#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Processor = CorvaneProfilerAudioProcessor;

namespace
{
struct Drained
{
    int blocks = 0;
    int64_t samples = 0;
    UsageRecords::Block last;
};

Drained drain (Processor& processor)
{
    Drained drained;
    UsageRecords::Block block;
    while (processor.getServices().usageBlocks.pop (block))
    {
        ++drained.blocks;
        drained.samples += block.sampleCount;
        drained.last = block;
    }
    return drained;
}

void play (Processor& processor, int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Each block is noted with its samples, rate, switches and the Neural Tracer's state; a queue that
// fills up loses no played time, and the timer reports and empties it.
TEST (ProcessorUsage, EveryBlockIsNotedAndTheTimerReportsThem)
{
    Processor processor;
    // As a host's wrapper does: the rate first, then the preparation.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    drain (processor);
    processor.getRig().setTracerOpen (true);
    for (int samples : { 512, 100, 0, 37 })
        play (processor, samples);
    const Drained noted = drain (processor);
    EXPECT_EQ (noted.blocks, 4);
    EXPECT_EQ (noted.samples, 649);
    EXPECT_EQ (noted.last.sampleRate, 48000);
    EXPECT_TRUE (noted.last.tracerOpen);
    EXPECT_EQ (noted.last.ampStatus, processor.getParameters()[Norvex::AudioRig::ampStatusIndex]->getValue());
    EXPECT_GT (noted.last.timestampMs, 0);

    processor.getRig().setTracerOpen (false);
    const int blocks = UsageRecords::BlockQueue::capacity + 10;
    for (int i = 0; i < blocks; ++i)
        play (processor, 64);
    const Drained full = drain (processor);
    EXPECT_EQ (full.blocks, UsageRecords::BlockQueue::capacity);
    play (processor, 64); // carries the samples of the blocks that found the queue full
    EXPECT_EQ (full.samples + drain (processor).samples, static_cast<int64_t> (blocks + 1) * 64);

    play (processor, 128);
    // The message thread's timer reports the block.
    EXPECT_TRUE (corvane::test::runMessageLoopUntil ([&] { return processor.getServices().usageBlocks.isEmpty(); }))
        << "reported by the timer";
    EXPECT_EQ (drain (processor).blocks, 0);
}

TEST (ProcessorUsage, TheReportReadsTheProgramTheSlotsAndTheInstance)
{
    Processor processor;
    const UsageRecords::Context context = processor.getServices().collectUsageContext();
    EXPECT_EQ (context.ampType, "CorvaneAmp");
    EXPECT_EQ (context.profilePack, "Corvane Core Vol 01");
    for (const auto& slot : context.slots)
        EXPECT_EQ (slot.name, processor.getServices().traceManager.defaultTraceProgram.getName().toStdString());
    EXPECT_EQ (context.usageId, processor.getServices().usageId);
    EXPECT_EQ (context.hostType, processor.getServices().usageHostType);
    EXPECT_TRUE (context.accountId.empty()) << "nobody is signed in";
    // The installed core pack names the main entity, an artist pack under its name; the product
    // is named for the other programs.
    ASSERT_EQ (context.packs.size(), 1u);
    EXPECT_EQ (context.packs[0].name, "Corvane Core Vol 01");
    EXPECT_EQ (context.packs[0].identifier, "Corvane Core Vol 01");
    EXPECT_EQ (context.packs[0].isAmpPack, processor.getProfilesManager().getPack (0)->isAmpExpansion());
    EXPECT_EQ (context.productIdentifier, "Tolvaris Corvane");
    UsageRecords::Block block;
    const auto report = UsageRecords::buildReport (block, context);
    ASSERT_FALSE (report.mUsageEntities.empty());
    EXPECT_EQ (report.mUsageEntities[0].mId, "Corvane Core Vol 01\x1f" + context.profileName);
}

// Each slot's entry carries the export text the program keeps under that slot's key, in slot order.
TEST (ProcessorUsage, TheReportCarriesEachSlotsTextUnderItsKey)
{
    Processor processor;
    Norvex::Program* program = processor.getCurrentProgramObject();
    ASSERT_NE (program, nullptr);
    const char* const keys[] = { "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace", "TracerStomp3Trace" };
    for (int k = 0; k < 4; ++k)
        program->setMetadata (keys[k], Norvex::Variant (Norvex::String ("text of ") + keys[k]));

    const UsageRecords::Context context = processor.getServices().collectUsageContext();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (context.slotTexts[k], std::string ("text of ") + keys[k]) << keys[k];
}

// Favourite packs of the settings file wait for a signed-in account: only an exact
// "USER_ID_CHANGED" runs the move again, and nothing moves while nobody is signed in.
TEST (ProcessorUsage, FavouritePacksWaitForASignIn)
{
    auto* favourites = dynamic_cast<FavoritePackSettings*> (
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::favoritePacks));
    ASSERT_NE (favourites, nullptr);
    favourites->packNames.clear();
    EXPECT_FALSE (Processor().getServices().isWaitingForSignIn());

    favourites->packNames.add (Norvex::String ("Corvane Core Vol 01"));
    {
        Processor processor;
        EXPECT_TRUE (processor.getServices().isWaitingForSignIn());
        processor.getServices().actionListenerCallback ("USER_ID_CHANGED ");
        processor.getServices().actionListenerCallback ("USER_ID_CHANGED");
        EXPECT_TRUE (processor.getServices().isWaitingForSignIn()) << "still signed out";
        EXPECT_EQ (favourites->packNames.size(), 1);
    }
    favourites->packNames.clear();
}
} // namespace
