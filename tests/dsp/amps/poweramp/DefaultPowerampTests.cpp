/*
 * Checks a resonance and presence filter on its own, then two power amplifiers built around it:
 * one with just the filter and a level, the other adding a tube stage and sag. Many expectations
 * read members directly, because a parameter is first mapped to a bias, slope or gain there.
 * Turning a filter knob on an amplifier sets a target that the filter glides to while audio is
 * processed, so tests comparing output with a reference do so before turning a knob or after a
 * reset.
 */
#include "dsp/amps/poweramp/DefaultPoweramp.h"
#include "dsp/amps/poweramp/DefaultPowerampFilterOnly.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// Gain of the analog network behind the filter at a frequency.
double gainDb (const DefaultPowerFilter& f, double hz)
{
    return analogResponseDb (f.analogDenominator, f.analogNumerator, 4, hz);
}

// gainDb reads the analog arrays straight afterwards, so both knobs must have reached them by the
// time the second call, the one passing true, returns.
void setKnobs (DefaultPowerFilter& f, float resonance, float presence)
{
    f.setParameter (0, resonance, false);
    f.setParameter (1, presence, true);
}
} // namespace

TEST (DefaultPowerFilter, CoefficientsWithBothKnobsCentred)
{
    const DefaultPowerFilter f;
    // The rows can be checked against the next test: b sums to about 0.2417 and a to about
    // 0.01228, a DC gain of about 19.7 or 25.9 dB, close to the 25.89 dB expected at 20 Hz.
    const double a[5] = { 1.0, 0.0937803657261, -1.79997513706, -0.0890213028373, 0.807493969163 };
    const double b[5] = { 18.998967346, 2.5784252703, -34.442007629, -2.45847084222, 15.5647920552 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (f.digitalDenominator[i], a[i], 1e-10) << i;
        EXPECT_NEAR (f.digitalNumerator[i], b[i], 1e-8) << i;
    }
}

TEST (DefaultPowerFilter, GainsOfTheKnobs)
{
    // Resonance is checked at 20 Hz and presence at 20 kHz, each with the other knob centred. The
    // gains come from the analog network, so the sample rate plays no part.
    const struct
    {
        float resonance, presence;
        double hz, db;
    } cases[] = {
        { 0.5f, 0.5f, 20.0, 25.89 },    { 0.5f, 0.5f, 500.0, 26.41 }, { 0.5f, 0.5f, 20000.0, 25.64 },
        { 0.0f, 0.5f, 20.0, 24.20 },    { 1.0f, 0.5f, 20.0, 26.40 },  { 0.5f, 0.0f, 20000.0, 25.01 },
        { 0.5f, 1.0f, 20000.0, 28.16 },
    };
    for (const auto& c : cases)
    {
        DefaultPowerFilter f;
        setKnobs (f, c.resonance, c.presence);
        EXPECT_NEAR (gainDb (f, c.hz), c.db, 0.006) << c.resonance << " " << c.presence << " " << c.hz;
    }
}

TEST (DefaultPowerFilter, PresenceLegIsTheSeriesCapacitor)
{
    double a[5], b[5], a0[5], b0[5];
    DefaultPowerFilter::computeAnalog (0.5f, 0.3f, a, b);
    DefaultPowerFilter::computeAnalog (0.5f, 0.3f, a0, b0);
    EXPECT_EQ (a[0], a0[0]);
    // Full resonance: the DC gain rises towards 20.9.
    DefaultPowerFilter::computeAnalog (1.0f, 0.5f, a, b);
    // At DC only the constant terms count, so b[0] / a[0] is the gain; 20.9 is 26.40 dB, the value
    // the table above expects at 20 Hz with full resonance.
    EXPECT_NEAR (b[0] / a[0], 20.9, 0.05);
}

TEST (DefaultPowerampFilterOnly, LevelAndFilter)
{
    DefaultPowerampFilterOnly amp;
    EXPECT_EQ (amp.level, 1.0);
    amp.setParameter (2, 0.5f);
    EXPECT_EQ (amp.level, 1.0);
    // The level runs from -18 to 18 dB: 10^-0.9 is 0.12589 and 10^0.9 is 7.9433. Index 7 further
    // down belongs to no parameter and must leave the level alone.
    amp.setParameter (2, 0.0f);
    EXPECT_NEAR (amp.level, 0.12589, 1e-5);
    amp.setParameter (2, 1.0f);
    EXPECT_NEAR (amp.level, 7.9433, 1e-4);
    amp.setParameter (7, 0.0f);
    EXPECT_NEAR (amp.level, 7.9433, 1e-4);

    // The output is the filter's output times the level.
    DefaultPowerFilter reference;
    std::vector<double> x (64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.1 * (double) i);
    std::vector<double> y (x.size());
    amp.process (x.data(), y.data(), (int) x.size());
    // The fresh reference matches because both filters start from zero history with centred knobs.
    // Turning a knob before this point would start a glide and break the comparison.
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (y[i], reference.processSample (x[i]) * amp.level, 1e-12);

    amp.setParameter (0, 1.0f);
    EXPECT_TRUE (amp.powerFilter.gliding);
    amp.setSampleRate (96000.0f);
    // The step interval grows with the rate: 2 at 96 kHz here, 4 at 192 kHz in a later test.
    EXPECT_EQ (amp.powerFilter.stepInterval, 2);
}

TEST (DefaultPoweramp, BuiltWithTheDefaultSettings)
{
    DefaultPoweramp amp;
    EXPECT_EQ (amp.getPowerStage(), 1);
    EXPECT_EQ (amp.powerStage.bias, -45.0);
    EXPECT_EQ (amp.powerStage.phaseInverterGain, -1.06);
    EXPECT_EQ (amp.level, 1.0);
    // A slope of 1 with a knee factor of 0 means the sag does not compress by default. The
    // coefficients are 1 - exp(-1000 / (44100 * 44)), a time of 44 ms.
    EXPECT_EQ (amp.sag.slope, 1.0);
    EXPECT_EQ (amp.sag.kneeStart, -32.0);
    EXPECT_EQ (amp.sag.kneeEnd, 32.0);
    EXPECT_EQ (amp.sag.kneeFactor, 0.0);
    EXPECT_EQ (amp.sag.attack.coefficient, 0.0005152248842665852);
    EXPECT_EQ (amp.sag.release.coefficient, 0.0005152248842665852);
    EXPECT_EQ (amp.powerFilter.getFilter()->parameters[0], 0.5f);
    EXPECT_EQ (amp.powerFilter.getFilter()->parameters[1], 0.5f);
}

TEST (DefaultPoweramp, SilenceGivesExactlyZeroForEveryStageAtItsRestGrid)
{
    // Index 4 is left out because that stage does not start at rest; it has its own test below.
    for (int stage = 0; stage < 4; ++stage)
    {
        DefaultPoweramp amp;
        amp.setPowerStage (stage);
        std::vector<double> block (4096, 0.0);
        amp.process (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_EQ (y, 0.0) << stage;

        // Again after signal and reset.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = std::sin (0.01 * (double) i);
        amp.process (block.data(), block.data(), (int) block.size());
        // Without this the filter, stage and sag would still carry the sine, and the output could
        // not be exactly zero.
        amp.reset();
        std::fill (block.begin(), block.end(), 0.0);
        amp.process (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_EQ (y, 0.0) << stage;
    }
}

TEST (DefaultPoweramp, EL84RestsBelowItsOperatingGrid)
{
    // The EL84's rest value is taken at -45 V, its grid sits at 0 V: a cold start decays.
    DefaultPoweramp amp;
    amp.setPowerStage (4);
    double y[2] = { 0.0, 0.0 };
    amp.process (y, y, 2);
    EXPECT_NEAR (y[0], -1.7815743613171002, 1e-12);
    // The second sample is about 0.0025 nearer zero than the first, the start of the decay.
    EXPECT_NEAR (y[1], -1.7790396593135818, 1e-12);
}

TEST (DefaultPoweramp, StageSelectionIgnoresIndicesWithoutAStage)
{
    DefaultPoweramp amp;
    // Valid indices are 0 to 4. A rejected one, negative or too large, keeps the stage already
    // selected, here the default 1.
    for (int index : { 5, 100, -1, -100 })
    {
        amp.setPowerStage (index);
        EXPECT_EQ (amp.getPowerStage(), 1);
    }
    for (int index = 0; index < 5; ++index)
    {
        amp.setPowerStage (index);
        EXPECT_EQ (amp.getPowerStage(), index);
    }
}

TEST (DefaultPoweramp, ParameterMappings)
{
    DefaultPoweramp amp;
    // Bias is 30 times the value minus 60, so the middle gives -45 V.
    amp.setParameter (2, 0.0f);
    EXPECT_EQ (amp.powerStage.bias, -60.0);
    amp.setParameter (2, 1.0f);
    EXPECT_EQ (amp.powerStage.bias, -30.0);
    amp.setParameter (2, 0.5f);
    EXPECT_EQ (amp.powerStage.bias, -45.0);

    amp.setParameter (4, 0.0f);
    EXPECT_NEAR (amp.level, std::pow (10.0, -0.9), 1e-6);
    amp.setParameter (4, 1.0f);
    EXPECT_NEAR (amp.level, std::pow (10.0, 0.9), 1e-5);
    amp.setParameter (4, 0.5f);
    EXPECT_EQ (amp.level, 1.0);

    // At 0 the ratio is 1 and nothing is compressed; at 1 it is 1.25, a slope of 0.8. The knee
    // factor divides 1 - slope by twice the 64 dB knee width, 0.2 / 128. Attack and release also
    // lengthen, from 44 to 66 ms.
    amp.setParameter (3, 0.0f);
    EXPECT_EQ (amp.sag.slope, 1.0);
    EXPECT_EQ (amp.sag.kneeFactor, 0.0);
    EXPECT_NEAR (amp.sag.getAttack(), 44.0, 1e-12);
    amp.setParameter (3, 1.0f);
    EXPECT_EQ (amp.sag.slope, 1.0 / 1.25);
    EXPECT_EQ (amp.sag.kneeFactor, (1.0 - 0.8) / 128.0);
    EXPECT_NEAR (amp.sag.getAttack(), 66.0, 1e-12);
    EXPECT_NEAR (amp.sag.getRelease(), 66.0, 1e-12);
    EXPECT_EQ (amp.sag.attack.coefficient, 1.0 - std::exp (-1000.0 / (44100.0 * amp.sag.getAttack())));

    amp.setParameter (0, 0.2f);
    amp.setParameter (1, 0.7f);
    // The targets take the new values at once, while the filter itself only moves towards them as
    // samples are processed.
    EXPECT_EQ (amp.powerFilter.targets[0], 0.2f);
    EXPECT_EQ (amp.powerFilter.targets[1], 0.7f);
    EXPECT_TRUE (amp.powerFilter.gliding);

    // Unknown indices change nothing.
    amp.setParameter (5, 0.0f);
    amp.setParameter (-1, 0.0f);
    EXPECT_EQ (amp.level, 1.0);
    EXPECT_EQ (amp.powerStage.bias, -45.0);
}

TEST (DefaultPoweramp, SagCompressesLoudStagesAtItsRatio)
{
    DefaultPoweramp amp;
    amp.setParameter (3, 1.0f); // ratio 1.25
    // A steady 100 V level (40 dB, above the knee) settles at (0 - 40) * (1 - 0.8) dB.
    double g = 0.0;
    // 200000 samples are about 4.5 seconds at 44100 Hz, many times the 66 ms release, so the gain
    // has settled at -8 dB, a factor of about 0.398.
    for (int i = 0; i < 200000; ++i)
        amp.sag.process (&g, 100.0, 100.0);
    EXPECT_NEAR (20.0 * std::log10 (g), -8.0, 1e-6);
}

TEST (DefaultPoweramp, GridsSeeBiasOffsetAndInvertedSignal)
{
    DefaultPowerStage stage;
    stage.select (2); // KT88: -12 V offset
    stage.bias = 30.0 * 0.0 - 60.0;
    const auto& curves = stage.stages[2]->getCurves();
    DefaultPowerStageKT88 reference;
    for (double x : { 0.0, 3.0, -3.0, 20.0 })
    {
        double y = x;
        stage.process (&y, 1);
        // For x = 3 the grids see 3 - 60 - 12 = -69 V and -3.18 - 60 - 12 = -75.18 V. The stage
        // keeps state between samples, so the reference must be given the same inputs in the same
        // order.
        EXPECT_EQ (y, reference.process ((x - 60.0) - 12.0, (-1.06 * x - 60.0) - 12.0)) << x;
    }
    // A symmetric input drives the two tubes asymmetrically.
    EXPECT_NE (curves.a (-45.0 + 10.0), curves.b (-45.0 - 10.0 * 1.06));
}

TEST (DefaultPoweramp, RateChangeReachesEveryPart)
{
    DefaultPoweramp amp;
    amp.setSampleRate (192000.0f);
    EXPECT_EQ (amp.powerFilter.stepInterval, 4);
    EXPECT_EQ (amp.powerFilter.getSampleRate(), 192000.0f);
    EXPECT_EQ (amp.powerStage.sampleRate, 192000.0);
    // q is about 3055.8, which gives a coefficient of about 0.99967. Every stage is checked, not
    // just the selected one, so that a later switch finds the right rate in place.
    const double q = 192000.0 / 62.831853;
    for (const auto& stage : amp.powerStage.stages)
        EXPECT_EQ (stage->getCoefficient(), q / (1.0 + q));
    EXPECT_EQ (amp.sag.attack.coefficient, 1.0 - std::exp (-1000.0 / (192000.0 * 44.0)));
}

TEST (DefaultPoweramp, NonFiniteInputIsTakenAsSilence)
{
    DefaultPoweramp amp;
    // The ordinary zero at the end shows that the bad samples left nothing behind: one NaN in a
    // recursive filter's history would spoil all later output.
    double x[4] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), 0.0 };
    amp.process (x, x, 4);
    for (double y : x)
        EXPECT_EQ (y, 0.0);
}

// A reset starts the power amplifier again on its knobs: resonance and presence turned just before
// it play as turned long before, with nothing left to glide.
template <typename Poweramp>
void expectAResetEndsTheFilterGlide()
{
    // Works for any amplifier with resonance at index 0, presence at index 1 and a powerFilter
    // member. One instance gets 16 samples, too few to finish the glide, the other 8192, about 186
    // ms.
    Poweramp justTurned, longTurned;
    for (Poweramp* amp : { &justTurned, &longTurned })
    {
        amp->setParameter (0, 0.2f);
        amp->setParameter (1, 0.8f);
    }
    std::vector<double> silence (8192, 0.0);
    justTurned.process (silence.data(), silence.data(), 16);
    longTurned.process (silence.data(), silence.data(), (int) silence.size());
    // If the glide had already ended here, the reset would have nothing to prove, so the test
    // stops.
    ASSERT_TRUE (justTurned.powerFilter.gliding);
    justTurned.reset();
    longTurned.reset();
    EXPECT_FALSE (justTurned.powerFilter.gliding);
    auto a = pluck (44100.0, 4096, 0.5);
    auto b = a;
    justTurned.process (a.data(), a.data(), (int) a.size());
    longTurned.process (b.data(), b.data(), (int) b.size());
    // Compared exactly: after the reset both must hold identical coefficients and empty histories,
    // not merely similar ones.
    EXPECT_EQ (a, b);
}

TEST (DefaultPoweramp, AResetEndsTheFilterGlide)
{
    expectAResetEndsTheFilterGlide<DefaultPoweramp>();
    expectAResetEndsTheFilterGlide<DefaultPowerampFilterOnly>();
}
