/*
 * Two renders check that the amplifier gives finite samples at a plausible level with five power
 * stages. The first chains a preamp and a power amp by hand with fixed gains between and after
 * them; the second sends the same pluck through the complete core. Both overwrite the signal in
 * blocks of 480 samples and build fresh models for each stage, so no state carries over. The
 * limits are loose: they catch silence, runaway levels and NaN, not a change of tone.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/poweramp/DefaultPoweramp.h"
#include "dsp/amps/preamps/UberPreamp.h"

#include "support/CircuitTestSignals.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// A decaying plucked low E: fundamental and two partials, 1 s at the given rate.
std::vector<double> pluckedTone (double rate, double amplitude)
{
    return pluck (rate, (int) rate, amplitude, 82.41, 4.0, 0.6, 0.3);
}
} // namespace

TEST (AmpChainRender, PluckedToneThroughPreampAndPowerAmp)
{
    for (int tube = 0; tube < 5; ++tube)
    {
        SCOPED_TRACE (tube);
        UberPreamp preamp;
        DefaultPoweramp poweramp;
        preamp.setSampleRate (48000.0f);
        poweramp.setSampleRate (48000.0f);
        poweramp.setPowerStage (tube);
        preamp.reset();
        poweramp.reset();
        preamp.setParameter (0, 0.7f);
        poweramp.setParameter (3, 0.6f);

        auto signal = pluckedTone (48000.0, 0.2);
        // One second at 48 kHz makes 100 blocks of 480, so the models must carry their state from
        // block to block.
        corvane::test::processInBlocks (signal, 480,
                                        [&] (double* data, int n)
                                        {
                                            preamp.process (data, data, n);
                                            preamp.processAfterTonestack (data, data,
                                                                          n); // no tonestack in between here
                                            // The core applies the same 0.2 and 0.025 around its
                                            // power amp, but also multiplies by a level table
                                            // entry that this chain lacks.
                                            for (int i = 0; i < n; ++i)
                                                data[i] *= 0.2;
                                            poweramp.process (data, data, n);
                                            for (int i = 0; i < n; ++i)
                                                data[i] *= 0.025;
                                        });

        double energyStart = 0.0, energyEnd = 0.0, peak = 0.0;
        // The first quarter, 12000 samples, feeds energyStart and the rest energyEnd. The later
        // sum only has to be finite, since the pluck decays.
        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (signal[i])) << i;
            peak = std::max (peak, std::abs (signal[i]));
            (i < signal.size() / 4 ? energyStart : energyEnd) += signal[i] * signal[i];
        }
        EXPECT_GT (peak, 0.05);
        EXPECT_LT (peak, 20.0);
        EXPECT_GT (energyStart, 0.0);
        EXPECT_TRUE (std::isfinite (energyEnd));
    }
}

TEST (AmpChainRender, PluckedToneThroughTheAmplifierCore)
{
    for (int tube = 0; tube < 5; ++tube)
    {
        SCOPED_TRACE (tube);
        CorvaneCore core;
        core.setSampleRate (48000.0f);
        core.setBlockSize (480);
        core.powerampModels[0]->setPowerStage (tube);
        core.reset();

        auto signal = pluckedTone (48000.0, 0.2);
        for (size_t start = 0; start < signal.size(); start += 480)
        {
            double* data = signal.data() + start;
            // The minimum keeps a last short block inside the signal; with 48000 samples all
            // blocks are full.
            core.processDoubleLayout0 (data, data, (int) std::min<size_t> (480, signal.size() - start));
        }

        double peak = 0.0;
        for (double v : signal)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
        EXPECT_GT (peak, 1e-3);
        EXPECT_LT (peak, 10.0);
    }
}
