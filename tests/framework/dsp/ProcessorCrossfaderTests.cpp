/*
 * Drives a crossfader that holds two instances of a processor, the active one and its twin, and
 * fades from one to the other when a published parameter changes. A published value waits until a
 * block takes it; the twin then gets it, both instances render, and the mix moves along a curve
 * until the twin becomes the active one. LevelSource renders a constant equal to its parameter, so
 * an output sample directly reveals the fade gain. The tests cover timing, waiting changes, reset,
 * long blocks, the curve shapes and publishing from a second thread.
 */
#include "framework/dsp/ProcessorCrossfader.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

/** Outputs its level setting (kind 0) on every sample, and remembers the input it last heard. */
struct LevelSource
{
    static constexpr int numKinds = 3;

    void setParameter (int kind, double value)
    {
        // Kinds outside 0 to 2 are dropped here and read back as 0.0 below, so a wrong kind can't
        // touch memory beyond the array.
        if (kind >= 0 && kind < numKinds)
            values[kind] = value;
    }
    double getParameter (int kind) const { return kind >= 0 && kind < numKinds ? values[kind] : 0.0; }
    void setSampleRate (float) {}
    void reset() { ++resets; }

    double values[numKinds] = { 1.0, 0.0, 0.0 };
    int resets = 0;
};

using Crossfader = ProcessorCrossfader<LevelSource, double>;

// Slots exist for kinds 0 and 1 only. Kind 2 is a valid parameter of LevelSource but has no slot,
// which the test of refused changes relies on.
struct CrossfaderFixture : ::testing::Test
{
    CrossfaderFixture()
    {
        crossfader.addSlot (0);
        crossfader.addSlot (1);
        crossfader.prepare (512, 2);
    }

    /** One block; every sample of both channels is the rendering instance's level. */
    std::vector<double> runBlock (int n = 512)
    {
        std::vector<double> left ((size_t) n), right ((size_t) n);
        double* outs[2] = { left.data(), right.data() };
        // The callback may be handed either instance, with the buffers that instance has to fill.
        // It must therefore write through out and use count, not the outer vectors or n.
        crossfader.process (outs, 2, n,
                            [] (LevelSource& source, int, int count, double* const* out)
                            {
                                for (int c = 0; c < 2; ++c)
                                    std::fill (out[c], out[c] + count, source.values[0]);
                            });
        // Both channels must get the same gain at the same sample, so checking the left one is
        // enough for the callers.
        EXPECT_EQ (left, right);
        return left;
    }

    Crossfader crossfader { 500.0, 1 };
};

// Half a second at 44100 Hz is 22050 samples. After 43 blocks of 512 the position is 22016, still
// short of that; block 44 takes it to 22528 and ends the fade.
TEST_F (CrossfaderFixture, AFadeLastsHalfASecondAndSwapsAfterBlock44)
{
    EXPECT_EQ (crossfader.getFadeLength(), 22050);
    EXPECT_EQ (crossfader.getTwinCapacity(), 512);
    ASSERT_TRUE (crossfader.publish (0, 3.0f));
    for (int block = 1; block <= 44; ++block)
    {
        const auto out = runBlock();
        // The fade position at the start of the block. Block 1 starts at 0, so its first sample is
        // still exactly the old level of 1.0 although the change has already been taken.
        const double b0 = (block - 1) * 512.0 / 22050.0;
        EXPECT_NEAR (out[0], 1.0 + 2.0 * Crossfader::curve (1, b0), 1e-12) << block;
        EXPECT_EQ (crossfader.isFading(), block < 44) << block;
    }
    EXPECT_EQ (crossfader.getActive().values[0], 3.0);
    EXPECT_EQ (crossfader.getTwin().values[0], 3.0); // the instance left behind keeps up
    EXPECT_EQ (crossfader.getTwin().resets, 1);
    EXPECT_EQ (runBlock()[0], 3.0);

    crossfader.setSampleRate (48000.0f);
    EXPECT_EQ (crossfader.getFadeLength(), 24000);
    crossfader.setSampleRate (44100.0f);
    EXPECT_EQ (crossfader.getFadeLength(), 22050);
}

// Two blocks leave the fade at sample 1024 of 22050. The reset doesn't fall back to the old level:
// the target value wins at once on both instances, and the next block starts at 3.0 without a new
// fade.
TEST_F (CrossfaderFixture, AResetEndsARunningFadeAtTheTwin)
{
    crossfader.publish (0, 3.0f);
    runBlock();
    runBlock();
    ASSERT_TRUE (crossfader.isFading());
    crossfader.reset();
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (crossfader.getFadePosition(), 0);
    EXPECT_EQ (crossfader.getActive().values[0], 3.0);
    EXPECT_EQ (crossfader.getTwin().values[0], 3.0);
    EXPECT_EQ (runBlock()[0], 3.0);
    EXPECT_FALSE (crossfader.isFading());
}

TEST_F (CrossfaderFixture, TheLastBlockOfAFadeHoldsTheTwinBeyondTheLength)
{
    crossfader.publish (0, 5.0f);
    std::vector<double> last;
    for (int block = 0; block < 44; ++block)
        last = runBlock();
    // Block 44 covers samples 22016 .. 22527: from sample 34 on, b is held at 1.
    EXPECT_LT (last[33], 5.0);
    for (size_t i = 34; i < last.size(); ++i)
        ASSERT_EQ (last[i], 5.0) << i;
}

TEST_F (CrossfaderFixture, EqualValuesAndUntouchedSlotsStartNoFade)
{
    crossfader.publish (0, 1.0f); // the active value already
    runBlock();
    // The output alone couldn't show a needless fade from 1.0 to 1.0, so the state is asked
    // directly.
    EXPECT_FALSE (crossfader.isFading());
    // Slot 1's placeholder is 0 while the active value is 2: it is never applied.
    crossfader.getActive().values[1] = 2.0;
    for (int i = 0; i < 3; ++i)
        runBlock();
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (crossfader.getActive().values[1], 2.0);
    // A NaN never equals anything: it is faded in like any other value.
    crossfader.publish (1, std::numeric_limits<float>::quiet_NaN());
    runBlock();
    EXPECT_TRUE (crossfader.isFading());
}

// The value 7 is overwritten by 4 while the first fade still runs, so it is never heard. The
// running fade keeps its own target of 2 and its full 44 blocks.
TEST_F (CrossfaderFixture, ChangesDuringAFadeWaitAndOnlyTheNewestStartsTheNextFade)
{
    crossfader.publish (0, 2.0f);
    runBlock();
    crossfader.publish (0, 7.0f);
    crossfader.publish (0, 4.0f);
    // Starts at 1 because the block that took the first change is already part of the fade.
    int blocks = 1;
    while (crossfader.isFading())
    {
        runBlock();
        ++blocks;
    }
    EXPECT_EQ (blocks, 44);
    EXPECT_EQ (crossfader.getActive().values[0], 2.0);
    runBlock(); // takes the waiting change
    EXPECT_TRUE (crossfader.isFading());
    EXPECT_EQ (crossfader.getTwin().values[0], 4.0);
    // One block of the second fade has run, so 43 of these finish it. The last one runs after the
    // swap and would start another fade if the overwritten 7 were still queued.
    for (int i = 0; i < 44; ++i)
        runBlock();
    EXPECT_EQ (crossfader.getActive().values[0], 4.0);
    EXPECT_EQ (crossfader.getTwin().values[0], 4.0);
    EXPECT_FALSE (crossfader.isFading());
}

TEST_F (CrossfaderFixture, KindsWithoutASlotOrAnOffQueueAreNotTaken)
{
    EXPECT_FALSE (crossfader.publish (2, 1.0f));
    crossfader.queueEnabled = false;
    EXPECT_FALSE (crossfader.publish (0, 9.0f));
    // Setting both instances directly works without a slot and with the queue off, and takes
    // effect without a block being processed.
    crossfader.setOnBoth (2, 0.25);
    EXPECT_EQ (crossfader.getActive().values[2], 0.25);
    EXPECT_EQ (crossfader.getTwin().values[2], 0.25);
}

TEST_F (CrossfaderFixture, LongBlocksGoInPreparedPiecesWithoutAllocating)
{
    crossfader.publish (0, 3.0f);
    std::vector<double> left (2000), right (2000);
    double* outs[2] = { left.data(), right.data() };
    std::vector<int> counts;
    // Reserved before counting starts, so the eight push_back calls inside the callback don't add
    // allocations of their own.
    counts.reserve (16);
    const int allocations = AllocationCounter::countOnThisThread (
        [&]
        {
            crossfader.process (outs, 2, 2000,
                                [&] (LevelSource& source, int, int count, double* const* out)
                                {
                                    counts.push_back (count);
                                    for (int c = 0; c < 2; ++c)
                                        std::fill (out[c], out[c] + count, source.values[0]);
                                });
        });
    EXPECT_EQ (allocations, 0);
    // Twin and active for each of the pieces 512, 512, 512, 464.
    EXPECT_EQ (counts, (std::vector<int> { 512, 512, 512, 512, 512, 512, 464, 464 }));
    EXPECT_EQ (crossfader.getFadePosition(), 2000);
    // The first sample of a fade has position 0, so the sample at index 1999 has b = 1999 / 22050,
    // even though it lies in the fourth piece. The position must run on across the pieces without
    // a jump.
    EXPECT_NEAR (left[1999], 1.0 + 2.0 * Crossfader::curve (1, 1999.0 / 22050.0), 1e-12);
}

// Without a call to prepare the twin has nowhere to render, so the first block plays the old level
// and leaves the change waiting. The first block after prepare picks it up without a second
// publish.
TEST (ProcessorCrossfaderPreparation, ChangesWaitUntilTheTwinHasBuffers)
{
    Crossfader crossfader (500.0, 1);
    crossfader.addSlot (0);
    crossfader.publish (0, 2.0f);
    std::vector<double> out (64);
    double* outs[2] = { out.data(), nullptr };
    auto render = [] (LevelSource& source, int, int count, double* const* o)
    { std::fill (o[0], o[0] + count, source.values[0]); };
    crossfader.process (outs, 1, 64, render);
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (out[0], 1.0);
    crossfader.prepare (64, 1);
    crossfader.process (outs, 1, 64, render);
    EXPECT_TRUE (crossfader.isFading());
    EXPECT_EQ (crossfader.getTwin().values[0], 2.0);
}

TEST (ProcessorCrossfaderCurves, EveryTypeFollowsItsFormula)
{
    // This is 0.1f widened to double, about 1.5e-9 above 0.1. The tolerance of 1e-12 tells the two
    // apart, so types 5 and 6 must use the float constant.
    const double tenth = 0.10000000149011612;
    // The points for type 1 fit b / (9 - 8b), for example 0.5 / 5 = 0.1, and those for type 2 fit
    // 9b / (1 + 8b). Types 3 and 4 join half-size copies of these two, in opposite orders. Type 7
    // gives 8.5 / 9 at b = 1, so it doesn't reach full gain there. Types 0 and 8 return b
    // unchanged.
    struct Case
    {
        int type;
        double b, e;
    } cases[] = {
        { 1, 0.0, 0.0 },
        { 1, 0.5, 0.1 },
        { 1, 0.9, 0.5 },
        { 1, 1.0, 1.0 },
        { 2, 0.1, 0.5 },
        { 2, 0.5, 0.9 },
        { 2, 1.0, 1.0 },
        { 3, 0.25, 0.05 },
        { 3, 0.5, 0.5 },
        { 3, 0.75, 0.95 },
        { 4, 0.25, 0.45 },
        { 4, 0.75, 0.55 },
        { 5, 0.25, 0.5 * tenth },
        { 5, 0.5, tenth },
        { 5, 0.75, 0.25 * 1.7999999970197678 + tenth },
        { 6, 0.05, 0.025 / tenth },
        { 6, 0.55, (0.275 + 0.4) / 0.8999999985098839 },
        { 7, 0.05, (double) (0.5f / 9.0f) },
        { 7, 0.5, (double) (4.5f / 9.0f) },
        { 7, 1.0, (double) (8.5f / 9.0f) },
        { 0, 0.3, 0.3 },
        { 8, 0.7, 0.7 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Crossfader::curve (c.type, c.b), c.e, 1e-12) << c.type << " " << c.b;

    std::vector<double> out (4, 1.0), twin (4, 3.0);
    // The gain starts at b = 0.5 and grows by 0.25 a sample: 0.5, 0.75, 1.0, then 1.25, which is
    // held at 1. The curve turns these into 0.1, 0.25, 1 and 1, and the mix replaces the contents
    // of out.
    Crossfader::mixFade (out.data(), twin.data(), 4, 1, 0.25, 0.5);
    const double expected[] = { 1.0 + 2.0 * 0.1, 1.0 + 2.0 * 0.75 / 3.0, 3.0, 3.0 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (out[(size_t) i], expected[i], 1e-12) << i;
}

TEST (ProcessorCrossfaderThreads, APublisherThreadNeverDisturbsTheBlocksAndItsLastValueArrives)
{
    // A fade of 1 ms is about 44 samples, shorter than the 64-sample block, so a fade ends in the
    // block that starts it and a new change can be taken in the next.
    Crossfader crossfader (1.0, 1);
    crossfader.addSlot (0);
    crossfader.prepare (64, 1);
    std::atomic<bool> done { false };
    std::thread publisher (
        [&]
        {
            for (int i = 1; i <= 20000; ++i)
                crossfader.publish (0, (float) (i % 50));
            crossfader.publish (0, 123.0f);
            done = true;
        });
    std::vector<double> out (64);
    double* outs[1] = { out.data() };
    auto render = [] (LevelSource& source, int, int count, double* const* o)
    { std::fill (o[0], o[0] + count, source.values[0]); };
    while (! done)
    {
        crossfader.process (outs, 1, 64, render);
        // The levels in play are the initial 1, the values 0 to 49 and the final 123. A mix of two
        // of them stays between them, so a sample outside 0 to 123 would mean a torn value or a
        // bad gain.
        for (double v : out)
            ASSERT_TRUE (v >= 0.0 && v <= 123.0);
    }
    publisher.join();
    // After the join nothing more is published, so these blocks have at most the last waiting
    // value to take. The loop above may not have run at all if the publisher finished first.
    for (int i = 0; i < 8; ++i)
        crossfader.process (outs, 1, 64, render);
    EXPECT_EQ (crossfader.getActive().values[0], 123.0);
    EXPECT_EQ (out[63], 123.0);
}

} // namespace
