/*
 * Checks that the amplifier core holds the right preamp in certain slots, passes control changes
 * on to them and plays audio through them. The tests look up a slot with dynamic_cast, so a wrong
 * type shows up as null. Controls enter through applyParameter by number; audio goes in blocks
 * through processDoubleLayout0 after the rate, block size and slot index are set.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/preamps/SvtPreamp.h"
#include "dsp/amps/preamps/VeskarPreamp.h"
#include "dsp/amps/preamps/WizardPreamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (CorePreampSlots, BassAndWizardModelsSitInTheirSlots)
{
    CorvaneCore core;
    auto* full = dynamic_cast<WizardPreamp*> (core.preampModels[1]);
    auto* shortOne = dynamic_cast<WizardPreamp*> (core.preampModels[2]);
    ASSERT_NE (full, nullptr);
    ASSERT_NE (shortOne, nullptr);
    // Slots 1 and 2 hold the same class, so the cast cannot tell them apart; only this flag shows
    // whether they were swapped.
    EXPECT_FALSE (full->isShortVariant());
    EXPECT_TRUE (shortOne->isShortVariant());
    EXPECT_NE (dynamic_cast<SvtPreamp*> (core.preampModels[9]), nullptr);
}

TEST (CorePreampSlots, MiddleControlReachesTheBassPreampAndEveryTonestack)
{
    CorvaneCore core;
    auto* svt = dynamic_cast<SvtPreamp*> (core.preampModels[9]);
    ASSERT_NE (svt, nullptr);
    core.applyParameter (63, 0.2f);
    // The target changes at once but the filter glides towards it during processing, so the test
    // reads targets, not current values.
    EXPECT_TRUE (svt->midrange.gliding);
    EXPECT_EQ (svt->midrange.targets[0], 0.2f);
    for (auto* tonestack : core.tonestacks)
    {
        // Empty tonestack slots are allowed and skipped.
        if (tonestack != nullptr)
        {
            EXPECT_EQ (tonestack->targets[1], 0.2f);
        }
    }

    core.applyParameter (61, 0.7f);
    EXPECT_EQ (svt->gainPot.targets[0], 0.7f);
    auto* wizard = dynamic_cast<WizardPreamp*> (core.preampModels[2]);
    // This preamp has two gain networks on one knob; both must get the new target.
    EXPECT_EQ (wizard->gainPotFromTriode.targets[0], 0.7f);
    EXPECT_EQ (wizard->gainPotFromSource.targets[0], 0.7f);
}

TEST (CorePreampSlots, SelectedModelsPlayThroughTheCore)
{
    for (int slot : { 1, 2, 9 })
    {
        CorvaneCore core;
        core.setSampleRate (48000.0f);
        core.setBlockSize (256);
        core.setPreampIndex (slot);
        ASSERT_EQ (core.getPreampIndex(), slot);
        // 40 blocks of 256 samples, about 0.21 s. Slot 9 gets a bass note at 55 Hz, the others 196
        // Hz.
        const auto x = pluck (48000.0, 256 * 40, 0.3, slot == 9 ? 55.0 : 196.0);
        std::vector<double> y (x);
        // Runs in place: input and output are the same buffer.
        for (int b = 0; b < 40; ++b)
            core.processDoubleLayout0 (y.data() + b * 256, y.data() + b * 256, 256);
        const auto s = summarise (y);
        EXPECT_TRUE (s.finite) << slot;
        // A low bar that only rules out silence; the peak limit below rules out a runaway.
        EXPECT_GT (s.rms, 1e-5) << slot;
        EXPECT_LT (s.peak, 100.0) << slot;
    }
}

TEST (CorePreampSlots, VeskarSitsInTheLastSlotAndPlays)
{
    CorvaneCore core;
    // Asserted before playing, since the sound checks alone would also pass with another model in
    // slot 10.
    ASSERT_NE (dynamic_cast<VeskarPreamp*> (core.preampModels[10]), nullptr);

    core.setSampleRate (44100.0f);
    core.setBlockSize (256);
    core.setPreampIndex (10);
    const auto x = pluck (44100.0, 256 * 40, 0.3, 196.0);
    std::vector<double> y (x);
    for (int b = 0; b < 40; ++b)
        core.processDoubleLayout0 (y.data() + b * 256, y.data() + b * 256, 256);
    const auto s = summarise (y);
    EXPECT_TRUE (s.finite);
    EXPECT_GT (s.rms, 1e-5);
    EXPECT_LT (s.peak, 100.0);
}
