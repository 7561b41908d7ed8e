// Behaviour every guitar preamp model shares: rest after reset, empty blocks,
// non-finite input, other ids, a plucked tone, a rate change without reset.
#include "dsp/amps/preamps/Ac30Preamp.h"
#include "dsp/amps/preamps/BassmanPreamp.h"
#include "dsp/amps/preamps/Evh5153Preamp.h"
#include "dsp/amps/preamps/Pv5150Preamp.h"
#include "dsp/amps/preamps/TCrownPreamp.h"
#include "dsp/amps/preamps/Vh4Preamp.h"

#include "support/CircuitTestSignals.h"
#include "support/PreampRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// Stays empty because each test builds its own models from TypeParam; it exists since typed tests
// need a fixture template.
template <typename Model>
class GuitarPreampModel : public ::testing::Test
{
};

using Models = ::testing::Types<BassmanPreamp, Evh5153Preamp, Pv5150Preamp, TCrownPreamp, Vh4Preamp, Ac30Preamp>;
// Runs each test below once per type in Models, so a new model is covered by adding it to that
// list.
TYPED_TEST_SUITE (GuitarPreampModel, Models);

// Both halves of the model, as the core runs them around a flat tonestack.
template <typename Model>
void runBothHalves (Model& model, double* data, int n)
{
    model.process (data, data, n);
    // For a model that does all its work before the tonestack this is a plain copy, as in the
    // Evh5153 preamp.
    model.processAfterTonestack (data, data, n);
}
} // namespace

TYPED_TEST (GuitarPreampModel, SilenceAfterResetStaysSilent)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 176400.0f })
    {
        TypeParam model;
        model.setSampleRate (rate);
        // After the rate change, so that the model rests under the coefficients it will run with.
        model.reset();
        std::vector<double> block (8192, 0.0);
        model.process (block.data(), block.data(), (int) block.size());
        // The first sample must be exactly zero, since the state starts at rest; later ones may
        // drift by rounding, up to 1e-9.
        EXPECT_EQ (block[0], 0.0) << rate;
        for (double y : block)
            ASSERT_LE (std::abs (y), 1e-9) << rate;
        // Clears what the first half left behind, so the second half is judged on true silence.
        std::fill (block.begin(), block.end(), 0.0);
        model.processAfterTonestack (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_LE (std::abs (y), 1e-9) << rate;
    }
}

TYPED_TEST (GuitarPreampModel, EmptyBlocksWriteNothing)
{
    TypeParam model;
    double x[2] = { 1.0, 2.0 };
    model.process (x, x, 0);
    // A negative count has to act like an empty block; taken as a size it would run far outside
    // the array.
    model.process (x, x, -3);
    model.processAfterTonestack (x, x, 0);
    EXPECT_EQ (x[0], 1.0);
    EXPECT_EQ (x[1], 2.0);

    // Nothing moved: silence still gives exactly zero.
    double z[4] = {};
    // Had an empty call read the 1.0 or 2.0 above, the filter memory would now give something
    // other than zero.
    model.process (z, z, 4);
    for (double y : z)
        EXPECT_EQ (y, 0.0);
}

// A bad sample has to be replaced by zero before it reaches any filter, because the feedback would
// keep a NaN for good.
TYPED_TEST (GuitarPreampModel, NonFiniteInputIsTakenAsSilence)
{
    TypeParam withBad, reference;
    auto signal = pluck (44100.0, 4096, 0.5);
    auto bad = signal;
    bad[100] = std::numeric_limits<double>::quiet_NaN();
    bad[2000] = std::numeric_limits<double>::infinity();
    bad[3000] = -std::numeric_limits<double>::infinity();
    // The reference gets zeros at the same places, so the outputs must match bit for bit, also
    // long after each bad sample.
    signal[100] = signal[2000] = signal[3000] = 0.0;
    withBad.process (bad.data(), bad.data(), (int) bad.size());
    reference.process (signal.data(), signal.data(), (int) signal.size());
    for (size_t i = 0; i < bad.size(); ++i)
        ASSERT_EQ (bad[i], signal[i]) << i;
}

TYPED_TEST (GuitarPreampModel, OnlyTheGainPotIsAParameter)
{
    TypeParam model, reference;
    // Id 0 is the gain. The other ids, negative ones included, have to be ignored without an
    // error.
    model.setParameter (1, 0.0f);
    model.setParameter (-1, 1.0f);
    model.setParameter (7, 1.0f);
    auto a = pluck (44100.0, 2048, 0.5);
    auto b = a;
    runBothHalves (model, a.data(), (int) a.size());
    runBothHalves (reference, b.data(), (int) b.size());
    EXPECT_EQ (a, b);
    // Equal sound could hide a glide that had only just begun, so the flag is checked too.
    EXPECT_FALSE (model.gainPot.gliding);
}

TYPED_TEST (GuitarPreampModel, GainKnobGlidesOnePercentPerUpdate)
{
    TypeParam model;
    model.setParameter (0, 1.0f);
    auto* filter = model.gainPot.getFilter();
    EXPECT_EQ (filter->parameters[0], 0.5f); // nothing moves before processing
    double x = 0.0;
    model.process (&x, &x, 1);
    // The first processed sample makes one update: 0.01 * 1.0 + 0.99 * 0.5 = 0.505. The formula is
    // repeated in float because the comparison is exact.
    EXPECT_EQ (filter->parameters[0], 0.01f * 1.0f + (1.0f - 0.01f) * 0.5f);
    std::vector<double> block (2000, 0.0);
    // The gap of 0.5 shrinks by 1 percent per update and needs about 619 updates to fall below
    // 0.001; they must fit into these 2000 samples.
    model.process (block.data(), block.data(), (int) block.size());
    EXPECT_FALSE (model.gainPot.gliding);
    EXPECT_NEAR (filter->parameters[0], 1.0f, 0.001f);
}

// A reset starts the model again on its knob: a gain turned just before it plays as one turned
// long before, with nothing left to glide.
TYPED_TEST (GuitarPreampModel, AResetEndsTheGainGlideOnTheKnob)
{
    TypeParam justTurned, longTurned;
    for (TypeParam* model : { &justTurned, &longTurned })
    {
        model->setSampleRate (48000.0f);
        model->setParameter (0, 0.9f);
    }
    std::vector<double> silence (4800, 0.0);
    // 16 samples leave the first model in mid-glide, while 4800 let the second one finish.
    justTurned.process (silence.data(), silence.data(), 16);
    longTurned.process (silence.data(), silence.data(), (int) silence.size());
    // Makes sure the two models really differ before the reset; otherwise the comparison would
    // prove nothing.
    ASSERT_TRUE (justTurned.gainPot.gliding);
    ASSERT_FALSE (longTurned.gainPot.gliding);
    justTurned.reset();
    longTurned.reset();
    EXPECT_FALSE (justTurned.gainPot.gliding);
    // Exactly the knob value: reset jumps to the target, where a glide would stop just short of
    // it.
    EXPECT_EQ (justTurned.gainPot.getFilter()->parameters[0], 0.9f);
    const auto tone = pluck (48000.0, 4096, 0.5);
    EXPECT_EQ (renderThroughBothHalves (justTurned, tone, 256), renderThroughBothHalves (longTurned, tone, 256));
}

TYPED_TEST (GuitarPreampModel, PluckedToneIsFiniteBoundedAndAudible)
{
    for (float knob : { 0.0f, 0.5f, 1.0f })
    {
        TypeParam model;
        model.setSampleRate (48000.0f);
        model.setParameter (0, knob);
        // Ends the glide, so the whole second of sound is made at the knob position under test.
        model.reset();
        const auto s = summarise (renderThroughBothHalves (model, pluck (48000.0, 48000, 0.3), 256));
        EXPECT_TRUE (s.finite) << knob;
        // Also holds at knob 0, so the lowest gain setting is quiet but not mute.
        EXPECT_GT (s.rms, 0.01) << knob;
        EXPECT_LT (s.peak, 500.0) << knob;
    }
}

TYPED_TEST (GuitarPreampModel, RateChangeKeepsStateAndStaysBounded)
{
    TypeParam model;
    std::vector<double> block (512);
    double peakBefore = 0.0, peakSwitch = 0.0, peakAfter = 0.0, phase = 0.0;
    for (int b = 0; b < 60; ++b)
    {
        // Between blocks and without a reset, as when the rate changes while the amp is running.
        if (b == 20)
            model.setSampleRate (96000.0f);
        const double rate = b >= 20 ? 96000.0 : 44100.0;
        for (auto& v : block)
        {
            v = 0.05 * std::sin (phase);
            // The phase runs on across the rate change, so the sine has no jump and a transient
            // can only come from the model.
            phase += 2.0 * M_PI * 100.0 / rate;
        }
        runBothHalves (model, block.data(), (int) block.size());
        for (double y : block)
        {
            ASSERT_TRUE (std::isfinite (y));
            // The filters keep their registers under re-derived coefficients, which gives a
            // short transient in the first block at the new rate (the core settles it).
            auto& peak = b < 20 ? peakBefore : (b == 20 ? peakSwitch : peakAfter);
            peak = std::max (peak, std::abs (y));
        }
    }
    EXPECT_GT (peakBefore, 0.01);
    EXPECT_LT (peakSwitch, 10.0 * peakBefore);
    // From the second block at the new rate on, the level has to be back near the old one; a state
    // that kept growing would fail here.
    EXPECT_LT (peakAfter, 1.5 * peakBefore);
    // Shows that the new rate also reached the gain pot, which now takes a step at every second
    // sample.
    EXPECT_EQ (model.gainPot.stepInterval, 2);
}
