/*
 * Tests low-frequency oscillators and what is built on them: sample-and-hold with smoothing, a
 * delay-line pitch modulator and a sine made by rotation. An oscillator returns the value at its
 * current phase and then advances by its increment, which setSampleRate derives from frequency and
 * rate. Changing the frequency therefore has no effect until the rate is set again, and reset
 * returns to the configured start. The later tests demand that faster routes, rotating or
 * skipping, end where plain calls do, in phase to the last bit.
 */
#include "framework/dsp/Oscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace Norvex;

// One expected value, at depth 1 and offset 0, of a waveform at a phase counted in periods from 0
// to 1.
struct PhaseCase
{
    int waveform;
    double phase;
    double value;
};

// Covers the jumps and turning points: the square is already -1 at 0.5, the two ramps start at
// opposite ends, and the triangle peaks at 0.5. The sine at 1/12 is sin(30 degrees) = 0.5. Number
// 7 names no waveform here and must give 0.
const std::vector<PhaseCase> phaseCases {
    { 0, 0.0, 0.0 },   { 0, 0.25, 1.0 }, { 0, 0.5, 0.0 },  { 0, 0.75, -1.0 }, { 0, 1.0 / 12.0, 0.5 },
    { 1, 0.0, 1.0 },   { 1, 0.49, 1.0 }, { 1, 0.5, -1.0 }, { 1, 0.99, -1.0 }, { 2, 0.0, -1.0 },
    { 2, 0.25, -0.5 }, { 2, 0.75, 0.5 }, { 3, 0.0, 1.0 },  { 3, 0.25, 0.5 },  { 3, 0.75, -0.5 },
    { 4, 0.0, -1.0 },  { 4, 0.25, 0.0 }, { 4, 0.5, 1.0 },  { 4, 0.75, 0.0 },  { 4, 0.875, -0.5 },
    { 7, 0.3, 0.0 },
};

TEST (Oscillator, WaveformValuesAtKnownPhases)
{
    for (const auto& c : phaseCases)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << c.waveform << " phase " << c.phase);
        LFO<double> lfo;
        lfo.waveform = c.waveform;
        lfo.phase = c.phase;
        // The value belongs to the phase just set; the advance comes after it. Fresh objects in
        // each round keep one case's advance out of the next.
        EXPECT_NEAR (lfo.getNextValue(), c.value, 1e-12);

        // Depth scales and offset shifts the waveform value.
        LFO<double> scaled;
        scaled.waveform = c.waveform;
        scaled.phase = c.phase;
        scaled.depth = 2.0;
        scaled.offset = 0.5;
        // For example, a waveform value of -1 becomes 2 * -1 + 0.5 = -1.5.
        EXPECT_NEAR (scaled.getNextValue(), 2.0 * c.value + 0.5, 1e-12);
    }
}

TEST (Oscillator, SampleRateSetsPeriodAndIncrement)
{
    LFO<double> lfo;
    lfo.frequency = 3.0;
    lfo.setSampleRate (48000.0f);
    EXPECT_EQ (lfo.periodSamples, 16000);
    // Compared exactly, so the increment must be formed as 1 / (rate / frequency); frequency /
    // rate may round differently.
    EXPECT_EQ (lfo.increment, 1.0 / (48000.0 / 3.0));
    lfo.frequency = 7.0;
    lfo.setSampleRate (44100.0f);
    // 44100 / 7 = 6300, taken up only because setSampleRate ran after the frequency changed.
    EXPECT_EQ (lfo.periodSamples, 6300);
}

// The increment is exactly 0.25, which binary floating point holds without error. The phases
// repeat as 0, 0.25, 0.5, 0.75 with no drift, so two high and two low values alternate cleanly.
TEST (Oscillator, SquareAtAQuarterOfTheRate)
{
    LFO<double> lfo;
    lfo.waveform = 1;
    lfo.frequency = 11025.0;
    lfo.setSampleRate (44100.0f);
    lfo.reset();
    const double expected[4] = { 1.0, 1.0, -1.0, -1.0 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (lfo.getNextValue(), expected[i % 4]) << i;
}

TEST (Oscillator, PhaseWrapsInBothDirections)
{
    LFO<double> lfo;
    lfo.waveform = 2;
    lfo.phase = 0.95;
    lfo.increment = 0.1;
    lfo.getNextValue();
    // 0.95 + 0.1 = 1.05 wraps to 0.05.
    EXPECT_NEAR (lfo.phase, 0.05, 1e-12);

    lfo.frequency = -1000.0;
    lfo.setSampleRate (10000.0f);
    EXPECT_DOUBLE_EQ (lfo.increment, -0.1);
    lfo.phase = 0.05;
    lfo.getNextValue();
    // A negative frequency runs the phase backwards: 0.05 - 0.1 = -0.05 wraps to 0.95.
    EXPECT_NEAR (lfo.phase, 0.95, 1e-12);
    EXPECT_LT (lfo.phase, 1.0);
}

TEST (Oscillator, ResetStartsFromPhaseOffsetPlusTheWaveformsInitialPhase)
{
    LFO<double> lfo;
    lfo.initialPhase[0] = 0.75;
    lfo.phaseOffset = 0.1;
    lfo.reset();
    // Slot 0 of initialPhase belongs to the sine, the waveform in use: 0.75 + 0.1 = 0.85. Waveform
    // 3 below has its own slot, which is still 0, so only the 0.1 remains.
    EXPECT_DOUBLE_EQ (lfo.phase, 0.85);
    lfo.waveform = 3;
    lfo.reset();
    EXPECT_DOUBLE_EQ (lfo.phase, 0.1);

    // The doubler's set-up: sine from its initial phase 0.75 with depth and offset 0.5 starts at 0.
    LFO<double> doubler;
    doubler.frequency = 2.0;
    doubler.depth = 0.5;
    doubler.offset = 0.5;
    doubler.initialPhase[0] = 0.75;
    doubler.setSampleRate (44100.0f);
    doubler.reset();
    // At phase 0.75 the sine is -1, and -1 * 0.5 + 0.5 = 0, so the sweep starts at its lowest
    // point.
    EXPECT_NEAR (doubler.getNextValue(), 0.0, 1e-15);
}

TEST (Oscillator, RandomWaveformIsTheLinearCongruentialSequence)
{
    LFO<double> lfo;
    lfo.waveform = 5;
    lfo.randomSeed = 1;
    lfo.reset();

    uint32_t state = 1;
    std::vector<double> first;
    for (int i = 0; i < 20; ++i)
    {
        // The 64-bit product keeps all bits before the mask reduces it modulo 2^32. Starting from
        // seed 1, the first state is the multiplier itself.
        state = static_cast<uint32_t> ((static_cast<uint64_t> (state) * 663608941u) & 0xFFFFFFFFu);
        // The shift leaves 23 random bits for the float's mantissa, and the constant sets the
        // exponent for the range 2 to 4. Subtracting 3 then gives values from -1 up to, but not
        // including, 1.
        const uint32_t bits = (state >> 9) | 0x40000000u;
        float f;
        std::memcpy (&f, &bits, sizeof f);
        ASSERT_GE (f, 2.0f);
        ASSERT_LT (f, 4.0f);
        const double v = lfo.getNextValue();
        if (i == 0)
        {
            EXPECT_EQ (lfo.randomState, 663608941u);
        }
        EXPECT_EQ (v, static_cast<double> (f - 3.0f));
        EXPECT_EQ (lfo.lastRandom, v);
        EXPECT_EQ (lfo.lastRandomBits, bits);
        first.push_back (v);
    }

    // Resetting goes back to the seed, so the same twenty numbers must come again.
    lfo.reset();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (lfo.getNextValue(), first[i]);

    // Random depth and offset shape the value before depth and offset.
    lfo.randomDepth = 0.5;
    lfo.randomOffset = 0.25;
    lfo.depth = 2.0;
    lfo.reset();
    EXPECT_EQ (lfo.getNextValue(), (first[0] * 0.5 + 0.25) * 2.0);
}

// Builds a rising ramp that climbs 0.2 per sample, so each held value tells at which phase it was
// taken. The frequency and hold time must be set before setSampleRate, which turns them into an
// increment and a sample count. The final reset makes the first call fetch a value at once.
LFOWithSampleAndHold<double> makeHold (float rate, double holdMs, bool advance)
{
    LFOWithSampleAndHold<double> lfo;
    lfo.waveform = 2;
    lfo.frequency = rate / 10.0; // ramp: increment 0.1
    lfo.holdMs = holdMs;
    lfo.advanceWhileHolding = advance;
    lfo.setSampleRate (rate);
    lfo.smoothing.mix = 0.0f; // held values pass unsmoothed
    lfo.reset();
    return lfo;
}

TEST (OscillatorWithSampleAndHold, HoldsForHoldSamplesCalls)
{
    auto running = makeHold (3000.0f, 1.0, true);
    EXPECT_EQ (running.holdSamples, 3);
    const double withAdvance[7] = { -1.0, -1.0, -1.0, -0.4, -0.4, -0.4, 0.2 };
    for (double expected : withAdvance)
        EXPECT_NEAR (running.getNextValue(), expected, 1e-12);

    auto paused = makeHold (3000.0f, 1.0, false);
    const double withoutAdvance[7] = { -1.0, -1.0, -1.0, -0.8, -0.8, -0.8, -0.6 };
    for (double expected : withoutAdvance)
        EXPECT_NEAR (paused.getNextValue(), expected, 1e-12);
}

TEST (OscillatorWithSampleAndHold, HoldSampleCounts)
{
    struct Case
    {
        float rate;
        double holdMs;
        int holdSamples;
    };
    // A fraction rounds up, so 44.1 becomes 45. Negative times count as no hold, and so does 1e12
    // ms, whose 4.8e13 samples would not fit in an int.
    for (const Case c : { Case { 44100.0f, 1.0, 45 }, Case { 48000.0f, 1.0, 48 }, Case { 48000.0f, 0.0, 0 },
                          Case { 48000.0f, -5.0, 0 }, Case { 48000.0f, 1.0e12, 0 } })
    {
        auto lfo = makeHold (c.rate, c.holdMs, true);
        EXPECT_EQ (lfo.holdSamples, c.holdSamples) << c.holdMs;
    }
    // No hold: a new value every call.
    auto lfo = makeHold (3000.0f, 0.0, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (lfo.getNextValue(), -1.0 + 0.2 * i, 1e-12);
}

TEST (OscillatorWithSampleAndHold, SmoothingFiltersTheHeldValue)
{
    auto lfo = makeHold (3000.0f, 1.0, true);
    lfo.smoothing.frequency = 200.0f;
    lfo.smoothing.mix = 1.0f;
    // Setting the rate again lets the smoothing filter work with the new 200 Hz; the reset then
    // clears what the set-up left behind.
    lfo.setSampleRate (3000.0f);
    lfo.reset();

    auto plain = makeHold (3000.0f, 1.0, true);
    // A copy carries the same coefficients, and its own reset starts it from rest. Fed with the
    // unsmoothed values of an equal oscillator, it must match the built-in smoothing exactly.
    VicanekFilter<double> reference = lfo.smoothing;
    reference.reset();
    for (int i = 0; i < 40; ++i)
    {
        const double held = plain.getNextValue();
        EXPECT_EQ (lfo.getNextValue(), reference.processSample (held)) << i;
    }

    // The reference was copied while its mix was 1, so it goes on giving the fully filtered value,
    // and the expected blend can be worked out by hand below.
    lfo.smoothing.mix = 0.25f;
    lfo.reset();
    plain.reset();
    reference.reset();
    for (int i = 0; i < 10; ++i)
    {
        const double held = plain.getNextValue();
        const double filtered = reference.processSample (held);
        EXPECT_NEAR (lfo.getNextValue(), 0.25 * filtered + 0.75 * held, 1e-15) << i;
    }
}

TEST (OscillatorWithSampleAndHold, ResetClearsTheHistoryAndTakesANewValueFirst)
{
    auto lfo = makeHold (3000.0f, 1.0, true);
    lfo.smoothing.mix = 1.0f;
    for (int i = 0; i < 5; ++i)
        lfo.getNextValue();
    lfo.reset();
    EXPECT_EQ (lfo.x1, 0.0);
    EXPECT_EQ (lfo.y2, 0.0);
    EXPECT_EQ (lfo.heldValue, 0.0);
    // One past the hold length means the hold has run out, so the next call takes a new value
    // instead of repeating the cleared 0.
    EXPECT_EQ (lfo.holdCounter, lfo.holdSamples + 1);
    lfo.getNextValue();
    // The ramp's value at phase 0; heldValue stores it before smoothing.
    EXPECT_EQ (lfo.heldValue, -1.0);
}

TEST (PitchModulator, AtTheLfoMinimumReadsTheFullDelayBack)
{
    PitchModulator<double> modulator (46);
    modulator.lfo.depth = 0.0; // v = 0
    std::vector<double> input (200);
    // Counts from 1, so a real sample cannot be mistaken for the silence read before the delay has
    // filled.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<double> (i + 1);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double out = modulator.processSample (input[i]);
        // Measured back from the advanced write position: d = 1 is the sample just written.
        const double expected = i >= 45 ? input[i - 45] : 0.0;
        EXPECT_EQ (out, expected) << i;
    }
}

TEST (PitchModulator, SweepsBetweenTheFullDelayAndOneSample)
{
    PitchModulator<double> modulator (46);
    modulator.lfo.depth = 0.0;
    modulator.lfo.offset = 1.0; // v = 1: the newest sample
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (modulator.processSample (i * 0.5), i * 0.5);

    PitchModulator<double> half (46);
    half.lfo.depth = 0.0;
    half.lfo.offset = 0.5; // d = 46 - 45 * 0.5 = 23.5
    std::vector<double> out;
    // A ramp as input makes the output show the delay directly, fractions included.
    for (int i = 0; i < 100; ++i)
        out.push_back (half.processSample (static_cast<double> (i)));
    // d = 23.5 back from the sample just written (d = 1): halfway between i - 22 and i - 23.
    EXPECT_DOUBLE_EQ (out[99], 99.0 - 22.5);
}

} // namespace

namespace
{

using namespace Norvex;

// The rotating sine against the evaluated one: a million calls at several rates and start phases,
// with an owner moving the phase, changing the frequency and switching the waveform midway.
TEST (QuadratureLFO, FollowsThePlainSineWithinRounding)
{
    // A limit for the worst of a million samples, so an error that builds up over the run would be
    // caught and not averaged away.
    constexpr double tolerance = 1e-13;
    const struct
    {
        double frequency, startPhase;
    } cases[] = { { 0.1, 0.75 }, { 0.3, 0.0 }, { 10.0, 0.123 }, { 1234.5, 0.5 }, { 0.0001, 0.999 } };
    for (const auto& c : cases)
    {
        LFO<double> plain;
        QuadratureLFO<double> turned;
        // Both oscillators get the same set-up through their common base, so any difference comes
        // from how the sine is made.
        for (Oscillator<double>* lfo : { (Oscillator<double>*) &plain, (Oscillator<double>*) &turned })
        {
            lfo->frequency = c.frequency;
            lfo->depth = 0.8;
            lfo->offset = 0.5;
            lfo->initialPhase[Oscillator<double>::Sine] = c.startPhase;
            lfo->setSampleRate (48000.0f);
            lfo->reset();
        }
        double largest = 0.0;
        for (int i = 0; i < 1000000; ++i)
        {
            // The phase is written straight into the field with no reset. The rotating version
            // must notice this and turn on from 0.3.
            if (i == 300000)
                for (Oscillator<double>* lfo : { (Oscillator<double>*) &plain, (Oscillator<double>*) &turned })
                    lfo->phase = 0.3;
            // Doubles the frequency and changes the rate without a reset, so the phase continues
            // while the angle turned per sample is new.
            if (i == 500000)
                for (Oscillator<double>* lfo : { (Oscillator<double>*) &plain, (Oscillator<double>*) &turned })
                {
                    lfo->frequency = 2.0 * c.frequency;
                    lfo->setSampleRate (44100.0f);
                }
            // For 100 samples the triangle runs and the phase moves on without the sine being
            // needed. When the sine returns it must take up the current phase and not the one it
            // stopped at.
            if (i == 700000 || i == 700100)
                for (Oscillator<double>* lfo : { (Oscillator<double>*) &plain, (Oscillator<double>*) &turned })
                    lfo->waveform = i == 700000 ? Oscillator<double>::Triangle : Oscillator<double>::Sine;
            const double a = plain.getNextValue(), b = turned.getNextValue();
            largest = std::max (largest, std::abs (a - b));
            // The phases must agree to the bit, unlike the values, so both versions have to
            // advance the phase with the same additions.
            ASSERT_EQ (plain.phase, turned.phase) << c.frequency << " " << i;
        }
        EXPECT_LT (largest, tolerance) << c.frequency;
    }
}

TEST (QuadratureLFO, HoldsWithAZeroIncrementAndStartsExactlyAtItsPhase)
{
    QuadratureLFO<double> lfo;
    lfo.phase = 0.2;
    lfo.increment = 0.0;
    const double first = lfo.getNextValue();
    // The first value is a direct sine evaluation, so it is equal to the bit; the repeated
    // zero-angle turns after it may round slightly.
    EXPECT_EQ (first, std::sin (2.0 * 3.14159265358979323846 * 0.2));
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (lfo.getNextValue(), first, 1e-15);
}

// Skipping n values leaves the modulator where reading them would: what it reads next is the same
// to the bit, for the plain LFO and for the turned phasor across its resyncs.
TEST (LFO, SkipMovesOnAsReadingTheValues)
{
    const struct
    {
        int waveform, skipped;
    } cases[] = { { Oscillator<double>::Sine, 0 },      { Oscillator<double>::Sine, 1 },
                  { Oscillator<double>::Sine, 127 },    { Oscillator<double>::Sine, 128 },
                  { Oscillator<double>::Sine, 300 },    { Oscillator<double>::Sine, 96001 },
                  { Oscillator<double>::Random, 300 },  { Oscillator<double>::Triangle, 257 },
                  { Oscillator<double>::Square, 96000 } };
    for (const auto& c : cases)
    {
        LFO<double> plainRead, plainSkipped;
        QuadratureLFO<double> turnedRead, turnedSkipped, turnedSkippedInBlocks;
        LFO<double>* const lfos[] = { &plainRead, &plainSkipped, &turnedRead, &turnedSkipped, &turnedSkippedInBlocks };
        for (LFO<double>* lfo : lfos)
        {
            lfo->waveform = c.waveform;
            lfo->frequency = 3.7;
            lfo->setSampleRate (48000.0f);
            lfo->reset();
            // One value is read first, so the skips start from a running oscillator and not from
            // the state just after reset.
            lfo->getNextValue();
        }
        for (int i = 0; i < c.skipped; ++i)
        {
            plainRead.getNextValue();
            turnedRead.getNextValue();
        }
        // Skipping 0 is among the cases and must change nothing. For the random waveform the skip
        // also has to move the generator on, one step per value.
        plainSkipped.skip (c.skipped);
        turnedSkipped.skip (c.skipped);
        // As an owner resting block after block skips it.
        for (int left = c.skipped; left > 0; left -= 100)
            turnedSkippedInBlocks.skip (std::min (left, 100));
        // A thousand further values are compared, so a phase that is right now but a later
        // correction at the wrong moment would still fail.
        for (int i = 0; i < 1000; ++i)
        {
            const double plain = plainRead.getNextValue(), turned = turnedRead.getNextValue();
            ASSERT_EQ (plain, plainSkipped.getNextValue()) << c.skipped << " " << i;
            ASSERT_EQ (turned, turnedSkipped.getNextValue()) << c.skipped << " " << i;
            ASSERT_EQ (turned, turnedSkippedInBlocks.getNextValue()) << c.skipped << " " << i;
        }
    }
}

// The phase skipped by many calls at once lands where the calls take it, bit for bit, whatever
// the frequency, the rate and the length: across binades, wraps and a sweep held still.
TEST (LFO, LongSkipsLandOnThePhaseTheCallsReach)
{
    for (const double frequency : { 0.0, 0.013, 0.5, 3.7, 440.0, 9000.0 })
        for (const float rate : { 44100.0f, 48000.0f, 192000.0f })
            for (const int skipped : { 1, 63, 4096, 1234567 })
            {
                LFO<double> read, skipping;
                for (LFO<double>* lfo : { &read, &skipping })
                {
                    // The period in samples is rate / frequency, which has no usable value at 0
                    // Hz. The still case is therefore set up at 1 Hz and its increment zeroed
                    // afterwards.
                    lfo->frequency = frequency > 0.0 ? frequency : 1.0;
                    lfo->setSampleRate (rate);
                    lfo->reset();
                    if (frequency == 0.0)
                        lfo->increment = 0.0; // a held sweep
                    lfo->getNextValue();
                }
                for (int i = 0; i < skipped; ++i)
                    read.getNextValue();
                // Adding the increment one call at a time rounds at each step, so phase + n *
                // increment would usually land some bits away. The skip has to reproduce that
                // stepwise rounding to pass.
                skipping.skip (skipped);
                ASSERT_EQ (read.phase, skipping.phase) << frequency << " Hz at " << rate << ", " << skipped;
            }
}

} // namespace
