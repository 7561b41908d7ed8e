#include "dsp/pedals/lib/ImpedanceSimulator.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace NorvexLib;

constexpr double twoPi = 6.283185307179586;

std::vector<double> sine (double frequency, double rate, int n)
{
    std::vector<double> values (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t> (i)] = std::sin (twoPi * frequency * i / rate);
    return values;
}

// Peak of the second half, after the section has settled.
double settledPeakDecibels (const std::vector<double>& signal)
{
    double peak = 0.0;
    for (size_t i = signal.size() / 2; i < signal.size(); ++i)
        peak = std::max (peak, std::fabs (signal[i]));
    return 20.0 * std::log10 (peak);
}

void setKnob (ImpedanceSimulator<double>& simulator, float scale, float gain)
{
    simulator.section.outputScale = scale;
    designVicanekBiquad (simulator.section);
    simulator.section.gain = gain;
    designVicanekBiquad (simulator.section);
}

TEST (PedalLibImpedanceSimulator, NewSimulatorPassesItsInput)
{
    ImpedanceSimulator<double> simulator;
    EXPECT_EQ (simulator.section.frequency, 3200.0f);
    EXPECT_EQ (simulator.section.type, 3u);
    EXPECT_NEAR (simulator.section.b1, simulator.section.a1, 1e-12);
    EXPECT_NEAR (simulator.section.b2, simulator.section.a2, 1e-12);

    const auto input = sine (1234.0, 44100.0, 2048);
    std::vector<double> output (input.size());
    simulator.processDoubleLayout0 (input.data(), output.data(), static_cast<int> (input.size()));
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1e-9) << i;
}

TEST (PedalLibImpedanceSimulator, DefaultKnobLevels)
{
    // The fuzz's default knob: level 0.28, depth 0.28^4 at the centre.
    struct Case
    {
        double frequency;
        double decibels;
    };
    for (const auto& c : { Case { 0.0, -11.06 }, Case { 3200.0, -55.28 } })
    {
        ImpedanceSimulator<double> simulator;
        setKnob (simulator, 0.28f, 0.00614656f);
        auto signal = c.frequency > 0.0 ? sine (c.frequency, 44100.0, 44100) : std::vector<double> (44100, 1.0);
        simulator.processDoubleLayout0 (signal.data(), signal.data(), static_cast<int> (signal.size()));
        EXPECT_NEAR (settledPeakDecibels (signal), c.decibels, 0.01) << c.frequency;
    }
}

TEST (PedalLibImpedanceSimulator, MixBlendsTheDrySignal)
{
    ImpedanceSimulator<double> wet;
    ImpedanceSimulator<double> blended;
    setKnob (wet, 0.5f, 0.1f);
    setKnob (blended, 0.5f, 0.1f);
    blended.section.mix = 0.25f;
    const auto input = sine (3000.0, 44100.0, 256);
    std::vector<double> y (input.size());
    std::vector<double> out (input.size());
    wet.processDoubleLayout0 (input.data(), y.data(), 256);
    blended.processDoubleLayout0 (input.data(), out.data(), 256);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_DOUBLE_EQ (out[i], input[i] * 0.75 + y[i] * 0.25) << i;
}

TEST (PedalLibImpedanceSimulator, MemoryCarriesOverRateChangesAndAResetClearsIt)
{
    ImpedanceSimulator<double> simulator;
    setKnob (simulator, 0.28f, 0.00614656f);
    const auto input = sine (500.0, 44100.0, 64);
    std::vector<double> output (input.size());
    simulator.processDoubleLayout0 (input.data(), output.data(), 64);
    const VicanekBiquad before = simulator.section;

    // An empty block touches nothing.
    double untouched = -7.0;
    simulator.processDoubleLayout0 (input.data(), &untouched, 0);
    EXPECT_EQ (untouched, -7.0);

    simulator.setSampleRate (44100.0f);
    EXPECT_EQ (simulator.section.a1, before.a1);

    simulator.setSampleRate (48000.0f);
    VicanekBiquad expected = before;
    expected.sampleRate = 48000.0f;
    designVicanekBiquad (expected);
    EXPECT_EQ (simulator.section.a1, expected.a1);
    EXPECT_EQ (simulator.section.b0, expected.b0);
    EXPECT_NE (simulator.section.a1, before.a1);
    EXPECT_EQ (simulator.section.x1, before.x1);
    EXPECT_EQ (simulator.section.y2, before.y2);

    // A reset simulator plays as a new one.
    ASSERT_NE (simulator.section.y1, 0.0);
    simulator.reset();
    EXPECT_EQ (simulator.section.x1, 0.0);
    EXPECT_EQ (simulator.section.x2, 0.0);
    EXPECT_EQ (simulator.section.y1, 0.0);
    EXPECT_EQ (simulator.section.y2, 0.0);
}

TEST (PedalLibImpedanceSimulator, LayoutsAndPrecisions)
{
    ImpedanceSimulator<double> simulator;
    setKnob (simulator, 0.5f, 0.2f);
    ImpedanceSimulator<double> reference;
    setKnob (reference, 0.5f, 0.2f);
    const auto input = sine (2500.0, 44100.0, 100);

    // One input to two outputs: layout 0 then a copy.
    std::vector<double> left (100), right (100), expected (100);
    simulator.processDoubleLayout1 (input.data(), left.data(), right.data(), 100);
    reference.processDoubleLayout0 (input.data(), expected.data(), 100);
    EXPECT_EQ (left, expected);
    EXPECT_EQ (right, expected);

    // Two inputs: the base's empty entries write nothing.
    std::vector<double> l (100, -7.0), r (100, -7.0);
    simulator.processDoubleLayout3 (input.data(), input.data(), l.data(), r.data(), 100);
    simulator.processDoubleLayout4 (input.data(), input.data(), l.data(), r.data(), 100);
    EXPECT_EQ (l, std::vector<double> (100, -7.0));
    EXPECT_EQ (r, std::vector<double> (100, -7.0));

    // Single precision after a block size: the same section through the work buffers.
    simulator.setBlockSize (64);
    std::vector<float> floatInput (input.begin(), input.end());
    std::vector<float> floatOutput (100);
    simulator.processFloatLayout0 (floatInput.data(), floatOutput.data(), 100);
    std::vector<double> reference2 (100);
    std::vector<double> widened (floatInput.begin(), floatInput.end());
    reference.processDoubleLayout0 (widened.data(), reference2.data(), 100);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR (floatOutput[i], reference2[i], 1e-6) << i;
}

TEST (PedalLibImpedanceSimulator, ProcessingAllocatesNothing)
{
    ImpedanceSimulator<double> simulator;
    const auto input = sine (1000.0, 44100.0, 512);
    std::vector<double> output (input.size());
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&] { simulator.processDoubleLayout0 (input.data(), output.data(), 512); });
    EXPECT_EQ (allocations, 0);
}
} // namespace
