/*
 * Checks the forward and reverse delay lines with float and double samples. Tests build their own
 * lines, typically push a ramp of whole numbers through processSample, and read the result back
 * through outputs, taps, positions or the raw buffer. The ramp values and chosen fractions are
 * exact in both types, so results can be compared exactly. A forward line reads behind its write
 * position, while a reverse line walks its read position backwards against the writes.
 */
#include "framework/dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Norvex;

// The fixture holds no state and exists to carry the sample type, so tests do not depend on their
// order.
template <typename T>
class DelayLineTyped : public ::testing::Test
{
};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (DelayLineTyped, SampleTypes);

TYPED_TEST (DelayLineTyped, ConstructionSizesTheBufferTwiceTheDelay)
{
    struct Case
    {
        int delay;
        int length;
    };
    for (const Case c : { Case { 4410, 8820 }, Case { 44100, 88200 }, Case { 1, 2 } })
    {
        DelayLine<TypeParam> line (c.delay);
        EXPECT_EQ (line.length, c.length);
        EXPECT_EQ (line.readIndex, 0);
        EXPECT_EQ (line.writeIndex, c.delay);
        EXPECT_EQ (line.initialDelay, c.delay);
        // The default rate is 44100 Hz here, so 4410 samples make 100 ms.
        EXPECT_DOUBLE_EQ (line.initialDelayMs, c.delay * 1000.0 / 44100.0);
    }
}

TYPED_TEST (DelayLineTyped, DelaysByTheInitialDelay)
{
    DelayLine<TypeParam> line (4410);
    for (int i = 0; i < 4410; ++i)
        ASSERT_EQ (line.processSample (static_cast<TypeParam> (i + 1)), TypeParam (0)) << i;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (line.processSample (TypeParam (0)), static_cast<TypeParam> (i + 1)) << i;
}

TYPED_TEST (DelayLineTyped, SetDelayZeroPassesTheInputAndLengthMinusOneIsTheLongest)
{
    DelayLine<TypeParam> line (10);
    // Zero delay must return the sample just passed in, so processSample has to write before it
    // reads.
    line.setDelay (0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (line.processSample (static_cast<TypeParam> (i)), static_cast<TypeParam> (i));

    line.reset();
    // The length is 20, so 19 is the longest delay: one step more would land on the write slot
    // again. The first input, 1, comes out at index 19.
    line.setDelay (line.length - 1);
    std::vector<TypeParam> out;
    for (int i = 0; i < 60; ++i)
        out.push_back (line.processSample (static_cast<TypeParam> (i + 1)));
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ (out[i], i < 19 ? TypeParam (0) : static_cast<TypeParam> (i + 1 - 19)) << i;
}

TYPED_TEST (DelayLineTyped, TapsCountBackFromTheWritePosition)
{
    DelayLine<TypeParam> line (8);
    for (int i = 1; i <= 20; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // The last written sample was 20.
    EXPECT_EQ (line.getTap (1), TypeParam (20));
    EXPECT_EQ (line.getTap (2), TypeParam (19));
    EXPECT_EQ (line.getTap (5), TypeParam (16));
    // Position 2.5 lies halfway between tap 2 (19) and tap 3 (18); position 1.25 gives 0.75 * 20 +
    // 0.25 * 19 = 19.75.
    EXPECT_EQ (line.getInterpolatedTap (2.5), static_cast<TypeParam> (18.5));
    EXPECT_EQ (line.getInterpolatedTap (1.25), static_cast<TypeParam> (19.75));
    EXPECT_EQ (line.getInterpolatedTap (3.0), TypeParam (18));
    EXPECT_EQ (line.getOutput(), line.getDelayedSample());
}

TYPED_TEST (DelayLineTyped, InterpolatedTapWrapsAroundTheBufferStart)
{
    DelayLine<TypeParam> line (2); // length 4
    // Writing starts at slot 2, so 1 to 4 land in slots 2, 3, 0 and 1.
    for (int i = 1; i <= 4; ++i)
        line.processSample (static_cast<TypeParam> (i)); // write position is back at 2
    line.processSample (TypeParam (5));
    line.processSample (TypeParam (6)); // write index 0 now
    ASSERT_EQ (line.writeIndex, 0);
    // Position 0 is slot 0, the next to be overwritten, which still holds 3. Position 1 wraps back
    // to slot 3, which holds 6, so halfway between them is 4.5.
    EXPECT_EQ (line.getInterpolatedTap (0.5), static_cast<TypeParam> (0.5 * 3 + 0.5 * 6));
    EXPECT_EQ (line.getTap (1), TypeParam (6));
}

TYPED_TEST (DelayLineTyped, TapInMillisecondsUsesTheSampleRate)
{
    DelayLine<TypeParam> line (100);
    line.sampleRate = 1000.0f;
    for (int i = 1; i <= 100; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // 3 ms at 1 kHz is (to the rounding of 0.001f) three samples back: d = 1 is the newest (100).
    EXPECT_NEAR (static_cast<double> (line.getTapMs (3.0)), 98.0, 1e-5);
}

TYPED_TEST (DelayLineTyped, EnsureCapacityGrowsByDoublingAndClears)
{
    DelayLine<TypeParam> line (5); // length 10
    for (int i = 1; i <= 7; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // A delay of 9 already fits in 10 slots, so the line and its samples stay as they are.
    line.ensureCapacity (line.length - 1);
    EXPECT_EQ (line.length, 10);
    EXPECT_EQ (line.getTap (1), TypeParam (7));

    // A delay of 10 needs an eleventh slot, so the length doubles. Growing drops the old samples
    // and puts the write position back at the initial delay.
    line.ensureCapacity (10);
    EXPECT_EQ (line.length, 20);
    EXPECT_EQ (line.readIndex, 0);
    EXPECT_EQ (line.writeIndex, 5);
    for (int d = 1; d < 20; ++d)
        EXPECT_EQ (line.getTap (d), TypeParam (0));

    // The length doubles from 20 through 40 and 80 to 160, because 80 is still too short for 85.
    line.ensureCapacity (85);
    EXPECT_EQ (line.length, 160);
}

TYPED_TEST (DelayLineTyped, ZeroLengthRequestStillMakesAWorkingLine)
{
    // One slot is the minimum. Write and read then share it, so the input comes straight back.
    DelayLine<TypeParam> line (0);
    EXPECT_EQ (line.length, 1);
    EXPECT_EQ (line.processSample (TypeParam (3)), TypeParam (3));
    line.ensureCapacity (5);
    EXPECT_EQ (line.length, 8);

    DelayLine<TypeParam> negative (-4);
    EXPECT_EQ (negative.length, 1);
    EXPECT_EQ (negative.processSample (TypeParam (2)), TypeParam (2));
}

TYPED_TEST (DelayLineTyped, ResetRestoresTheInitialDelay)
{
    DelayLine<TypeParam> line (3);
    line.setDelay (1);
    for (int i = 1; i <= 4; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // Reset has to undo setDelay (1) and also clear the buffer, or some of 1 to 4 would come out
    // before the first 9.
    line.reset();
    EXPECT_EQ (line.readIndex, 0);
    EXPECT_EQ (line.writeIndex, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (line.processSample (TypeParam (9)), TypeParam (0));
    EXPECT_EQ (line.processSample (TypeParam (0)), TypeParam (9));
}

TYPED_TEST (DelayLineTyped, CopyFromTakesSamplesAndOptionallyPositions)
{
    DelayLine<TypeParam> source (4);
    for (int i = 1; i <= 5; ++i)
        source.processSample (static_cast<TypeParam> (i));

    DelayLine<TypeParam> copy (4);
    copy.copyFrom (source, true);
    EXPECT_EQ (copy.readIndex, source.readIndex);
    EXPECT_EQ (copy.writeIndex, source.writeIndex);
    for (int d = 1; d < source.length; ++d)
        EXPECT_EQ (copy.getTap (d), source.getTap (d));

    DelayLine<TypeParam> longer (8);
    // With false the line keeps its own write position, 8, and takes just the samples.
    longer.copyFrom (source, false);
    EXPECT_EQ (longer.writeIndex, 8);
    for (int i = 0; i < source.length; ++i)
        EXPECT_EQ (longer.buffer[i], source.buffer[i]);

    // A shorter line takes what fits instead of writing past its end.
    DelayLine<TypeParam> shorter (2);
    shorter.copyFrom (source, true);
    for (int i = 0; i < shorter.length; ++i)
        EXPECT_EQ (shorter.buffer[i], source.buffer[i]);
    // A write index at or past the length would send the next write outside the buffer.
    EXPECT_LT (shorter.writeIndex, shorter.length);
}

// Adds 100 to each output, which shows whether a caller reached the override or the base version.
template <typename T>
struct CountingLine : DelayLine<T>
{
    using DelayLine<T>::DelayLine;
    T processSample (T x) override { return static_cast<T> (DelayLine<T>::processSample (x) + T (100)); }
};

TYPED_TEST (DelayLineTyped, ProcessBlockGoesThroughTheVirtualSampleOperation)
{
    CountingLine<TypeParam> line (1);
    const TypeParam input[4] = { 1, 2, 3, 4 };
    TypeParam output[4];
    line.processBlock (input, output, 4);
    EXPECT_EQ (output[0], TypeParam (100));
    EXPECT_EQ (output[1], TypeParam (101));
    EXPECT_EQ (output[3], TypeParam (103));
}

TYPED_TEST (DelayLineTyped, ReverseLineEnvelopeIsSilentWherePositionsMeet)
{
    ReverseDelayLine<TypeParam> line (50); // length 100
    line.reset();
    EXPECT_EQ (line.readIndex, 99);
    EXPECT_EQ (line.writeIndex, 0);
    // The values fit 1 - (1 - 2d / length)^4 for a distance d between the positions: 0 at d = 0, 1
    // at half the length, and 1 - 0.5^4 at d = 25.
    EXPECT_DOUBLE_EQ (line.envelope (10, 10), 0.0);
    EXPECT_DOUBLE_EQ (line.envelope (60, 10), 1.0);
    EXPECT_DOUBLE_EQ (line.envelope (35, 10), 1.0 - 0.0625);

    // Exponent 0 switches the window off, so the gain is 1 even where the positions meet.
    line.windowExponent = 0;
    EXPECT_DOUBLE_EQ (line.envelope (10, 10), 1.0);
    EXPECT_DOUBLE_EQ (line.envelope (42, 10), 1.0);
}

TYPED_TEST (DelayLineTyped, ReverseLinePlaysBackwards)
{
    ReverseDelayLine<TypeParam> line (4, 0); // length 8, no envelope
    line.reset();
    for (int i = 1; i <= 8; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // Buffer holds 1..8; the read position now walks backwards through it.
    std::vector<TypeParam> out;
    // Step i writes slot i and reads slot 7 - i. Step 4 reads slot 3, which step 3 has just set to
    // zero.
    for (int i = 0; i < 8; ++i)
        out.push_back (line.processSample (TypeParam (0)));
    // Newest first: 8, 7, 6, 5; then the read position meets the zeros written in this run.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (out[i], i < 4 ? static_cast<TypeParam> (8 - i) : TypeParam (0)) << i;
    EXPECT_EQ (line.getTap (3), line.getOutput());
    EXPECT_EQ (line.getTapMs (7.0), line.getOutput());
}

TYPED_TEST (DelayLineTyped, ReverseLineCapacityIsTwiceTheRequest)
{
    ReverseDelayLine<TypeParam> line (50); // length 100
    // Unlike the forward line, this one also shrinks: a request for 20 turns 100 slots into 40.
    line.ensureCapacity (20);
    EXPECT_EQ (line.length, 40);
    EXPECT_EQ (line.readIndex, 39);
    EXPECT_EQ (line.writeIndex, 0);
    line.ensureCapacity (80);
    EXPECT_EQ (line.length, 160);
    line.ensureCapacity (0);
    EXPECT_EQ (line.length, 1);
    EXPECT_EQ (line.processSample (TypeParam (1)), TypeParam (0)); // read meets write: silent
}

TYPED_TEST (DelayLineTyped, ReverseLineDelayedSampleIsTheForwardTap)
{
    ReverseDelayLine<TypeParam> line (3); // length 6
    line.reset();
    for (int i = 1; i <= 5; ++i)
        line.processSample (static_cast<TypeParam> (i));
    // writeIndex 5, initialDelay 3: index 2 holds the third sample.
    EXPECT_EQ (line.getDelayedSample(), TypeParam (3));
    // The delayed sample is counted back by initialDelay, which setDelay leaves alone.
    line.setDelay (1);
    EXPECT_EQ (line.getDelayedSample(), TypeParam (3));
}

} // namespace
