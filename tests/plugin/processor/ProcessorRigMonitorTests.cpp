#include "common/core/ControlMap.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
// The window's face of the rig over the processor's own rig: what a view reads is the rig's, and what
// a view sets reaches the rig's blocks through the rig's hand-over.
class ProcessorRigMonitor : public ::testing::Test
{
protected:
    CorvaneProfilerAudioProcessor processor;
    Norvex::AudioRig& rig = processor.getRig();
    RigMonitor& monitor = processor.getRigMonitor();
};

TEST_F (ProcessorRigMonitor, ShowsTheRigsMetersAndClearsTheInputPeak)
{
    const float levels[4] = { 0.125f, 0.25f, 0.5f, 0.75f };
    // This thread runs the blocks: it stands in for the audio that moves the meters.
    ASSERT_TRUE (rig.configureBlocksHere (
        [&] (Norvex::RigBlocks& b)
        {
            for (int meter = 0; meter < 4; ++meter)
                b.levelMeters[meter].setState (levels[meter]);
        }));
    for (int meter = 0; meter < 4; ++meter)
        EXPECT_EQ (monitor.getMeterLevel (meter), rig.blocks().levelMeters[meter].getLevel()) << meter;
    EXPECT_GT (monitor.getMeterLevel (3), monitor.getMeterLevel (0));

    ASSERT_TRUE (rig.configureBlocksHere ([] (Norvex::RigBlocks& b) { b.inputPeak.raise (0.625f); }));
    EXPECT_EQ (monitor.getInputPeak(), 0.625f);
    monitor.clearInputPeak();
    EXPECT_EQ (rig.blocks().inputPeak.get(), 0.0f);
}

// The rig's own hand-over: applied at once on the thread that runs the blocks (here the test's), by
// the next block otherwise.
TEST_F (ProcessorRigMonitor, ATunerParameterHandedOverReachesTheRigsTuner)
{
    EXPECT_EQ (&monitor.getTuner(), &rig.blocks().tuner);
    for (const float wanted : { 1.0f, 0.0f })
    {
        monitor.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, wanted);
        ASSERT_TRUE (rig.startBlock());
        EXPECT_EQ (rig.blocks().tuner.getParameterValue (Norvex::GuitarTuner::StatusParameter), wanted);
        // The view reads the setting the block applied, not the block's program.
        EXPECT_EQ (monitor.getTuner().getAppliedSetting (Norvex::GuitarTuner::StatusParameter), wanted);
    }
}

TEST_F (ProcessorRigMonitor, TheTracePreviewIsTheRigsFlagAndItsPlayerTheRigsPreviewPlayer)
{
    EXPECT_EQ (&monitor.getPreviewTracePlayer(), &rig.blocks().previewTracePlayer);
    for (const bool on : { true, false })
    {
        monitor.setTracePreviewOn (on);
        EXPECT_EQ (rig.blocks().tracerOpen.load(), on);
        EXPECT_EQ (monitor.isTracePreviewOn(), on);
    }
}

// The views read the preview player and never write it: an entry they set, and the tone match, go
// through the monitor to the rig's one way into the player.
TEST_F (ProcessorRigMonitor, ThePreviewPlayerIsReadOnlyAndItsEntriesGoThroughTheMonitor)
{
    static_assert (std::is_const_v<std::remove_reference_t<decltype (monitor.getPreviewTracePlayer())>>);
    const Norvex::String& key = Norvex::TracePlayerKeys::PreviewRawTrace;
    for (const bool raw : { true, false })
    {
        monitor.handOverPreviewMetadata (key, Norvex::Variant (raw));
        EXPECT_EQ (rig.blocks().previewTracePlayer.getMetadata (key).getBool(), raw);
        EXPECT_EQ (monitor.getPreviewTracePlayer().copyMetadata (key).getBool(), raw);
    }
    EXPECT_TRUE (monitor.getPreviewTracePlayer().copyMetadata ("No such entry").isNull());
    EXPECT_TRUE (monitor.matchPreviewTrace ("", "", "").failed());
    EXPECT_EQ (rig.blocks().previewTracePlayer.getProcessingState(), Norvex::AudioProcessor::Active);
}

TEST_F (ProcessorRigMonitor, ATappedRateReachesEveryTremoloEngine)
{
    constexpr int plainRate = ControlMap::hostControl ("Tremolo Rate").receiverParameter;
    constexpr int multimodeRate = ControlMap::hostControl ("Tremolo Rate").twinParameter;
    const auto rates = monitor.setTremoloRate (multimodeRate, plainRate, 4.0f);
    ASSERT_TRUE (rig.startBlock());
    EXPECT_EQ (rig.blocks().multimodeTremolo.getParameterValue (multimodeRate), rates.multimode);
    EXPECT_EQ (rig.blocks().tremoloLeft.getParameterValue (plainRate), rates.plain);
    EXPECT_EQ (rig.blocks().tremoloRight.getParameterValue (plainRate), rates.plain);
    EXPECT_NEAR (rig.blocks().multimodeTremolo.getParameterPlainValue (multimodeRate), 4.0f, 1e-3f);
    EXPECT_NEAR (rig.blocks().tremoloLeft.getParameterPlainValue (plainRate), 4.0f, 1e-3f);
    EXPECT_NEAR (rig.blocks().tremoloRight.getParameterPlainValue (plainRate), 4.0f, 1e-3f);
}

// Each engine limits a tapped rate to its own range: the plain tremolos run from 1 Hz, the multimode
// one goes down to a beat of three seconds.
TEST_F (ProcessorRigMonitor, EachTremoloEngineLimitsATappedRateToItsRange)
{
    constexpr int plainRate = ControlMap::hostControl ("Tremolo Rate").receiverParameter;
    constexpr int multimodeRate = ControlMap::hostControl ("Tremolo Rate").twinParameter;
    const struct
    {
        float hertz;
        float multimode;
        float plain;
    } cases[] = { { 2.0f, 2.0f, 2.0f }, { 5.0f, 5.0f, 5.0f }, { 1.0f / 3.0f, 1.0f / 3.0f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hertz);
        monitor.setTremoloRate (multimodeRate, plainRate, c.hertz);
        ASSERT_TRUE (rig.startBlock());
        EXPECT_NEAR (rig.blocks().multimodeTremolo.getParameterPlainValue (multimodeRate), c.multimode, 1e-3f);
        EXPECT_NEAR (rig.blocks().tremoloLeft.getParameterPlainValue (plainRate), c.plain, 1e-4f);
        EXPECT_NEAR (rig.blocks().tremoloRight.getParameterPlainValue (plainRate), c.plain, 1e-4f);
    }
}
} // namespace
