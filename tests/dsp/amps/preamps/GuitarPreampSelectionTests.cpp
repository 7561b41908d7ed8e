// The guitar preamp models in the amplifier core: each sits in its slot, is
// selected by its index, takes the core's preamp gain and shapes the amp path.
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/preamps/Ac30Preamp.h"
#include "dsp/amps/preamps/BassmanPreamp.h"
#include "dsp/amps/preamps/Evh5153Preamp.h"
#include "dsp/amps/preamps/Pv5150Preamp.h"
#include "dsp/amps/preamps/TCrownPreamp.h"
#include "dsp/amps/preamps/Vh4Preamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// False for an empty slot as well as for another type, since dynamic_cast gives null in both
// cases.
template <typename Model>
bool holds (const CorvaneCore& core, int slot)
{
    return dynamic_cast<Model*> (core.preampModels[slot]) != nullptr;
}

// The slot must hold a Model, because the result of the cast is used directly. It reads the
// target, which is set at once, and not the gliding value.
template <typename Model>
float gainTarget (const CorvaneCore& core, int slot)
{
    return dynamic_cast<Model*> (core.preampModels[slot])->gainPot.targets[0];
}

// Builds a new core for each slot, so no state from one model can colour the next. The tone is 94
// blocks of 256 samples, about half a second at 48 kHz.
std::vector<double> renderThroughCore (int slot)
{
    CorvaneCore core;
    core.setSampleRate (48000.0f);
    core.setBlockSize (256);
    core.setPreampIndex (slot);
    // Called after the slot is chosen, so the render starts from rest with the final settings.
    core.reset();
    auto x = pluck (48000.0, 94 * 256, 0.3);
    std::vector<double> y (x.size());
    // The length is a multiple of 256, so the last block is a full one and stays inside both
    // vectors.
    for (size_t start = 0; start < x.size(); start += 256)
        core.processDoubleLayout0 (x.data() + start, y.data() + start, 256);
    return y;
}
} // namespace

TEST (GuitarPreampSelection, EachModelSitsInItsSlot)
{
    CorvaneCore core;
    EXPECT_TRUE (holds<BassmanPreamp> (core, 0));
    EXPECT_TRUE (holds<Evh5153Preamp> (core, 3));
    EXPECT_TRUE (holds<Ac30Preamp> (core, 4));
    EXPECT_TRUE (holds<Pv5150Preamp> (core, 6));
    EXPECT_TRUE (holds<TCrownPreamp> (core, 7));
    EXPECT_TRUE (holds<Vh4Preamp> (core, 8));
    for (int slot : { 0, 3, 4, 6, 7, 8 })
    {
        // Reading the index back shows that the core accepted the slot and did not fall back to
        // another.
        core.setPreampIndex (slot);
        EXPECT_EQ (core.getPreampIndex(), slot);
    }
}

TEST (GuitarPreampSelection, PreampGainReachesEveryModel)
{
    CorvaneCore core;
    // One call sets the gain on these six models, whichever is selected, so switching models later
    // keeps the knob position.
    core.applyParameter (61, 0.8f);
    EXPECT_EQ (gainTarget<BassmanPreamp> (core, 0), 0.8f);
    EXPECT_EQ (gainTarget<Evh5153Preamp> (core, 3), 0.8f);
    EXPECT_EQ (gainTarget<Ac30Preamp> (core, 4), 0.8f);
    EXPECT_EQ (gainTarget<Pv5150Preamp> (core, 6), 0.8f);
    EXPECT_EQ (gainTarget<TCrownPreamp> (core, 7), 0.8f);
    EXPECT_EQ (gainTarget<Vh4Preamp> (core, 8), 0.8f);
}

TEST (GuitarPreampSelection, EachSelectedModelShapesTheAmpPath)
{
    // Keeps the complete renders, because the last step compares the slots pair by pair.
    std::map<int, std::vector<double>> outputs;
    for (int slot : { 0, 3, 4, 6, 7, 8 })
    {
        const auto y = renderThroughCore (slot);
        double energy = 0.0, peak = 0.0;
        for (double v : y)
        {
            ASSERT_TRUE (std::isfinite (v)) << slot;
            energy += v * v;
            peak = std::max (peak, std::abs (v));
        }
        // The level must exceed 1e-4, so a silent slot cannot pass as different from the others.
        EXPECT_GT (std::sqrt (energy / (double) y.size()), 1e-4) << slot;
        EXPECT_LT (peak, 100.0) << slot;
        // Six slots give 15 pairs. If the core ignored the index, the renders would be equal and
        // the comparison below would fail.
        outputs[slot] = y;
    }
    // Every model sounds different from every other.
    for (auto a = outputs.begin(); a != outputs.end(); ++a)
        for (auto b = std::next (a); b != outputs.end(); ++b)
            EXPECT_NE (a->second, b->second) << a->first << " vs " << b->first;
}

TEST (GuitarPreampSelection, Vh4RunsItsLastStageAfterTheTonestack)
{
    CorvaneCore core;
    core.setSampleRate (48000.0f);
    core.setBlockSize (256);
    core.setPreampIndex (8);
    core.reset();
    auto* vh4 = dynamic_cast<Vh4Preamp*> (core.preampModels[8]);
    ASSERT_NE (vh4, nullptr);
    // Zero beforehand, so a change after the block can only come from processing.
    EXPECT_EQ (vh4->stageD.blockerOutPrev, 0.0);
    auto x = pluck (48000.0, 256, 0.3);
    core.processDoubleLayout0 (x.data(), x.data(), 256);
    // This stage belongs to the half after the tonestack; a moved memory proves that the core
    // called that half too.
    EXPECT_NE (vh4->stageD.blockerOutPrev, 0.0);
    EXPECT_NE (vh4->eq2.y1, 0.0);

    // A model that is not selected stays at rest.
    auto* tcrown = dynamic_cast<TCrownPreamp*> (core.preampModels[7]);
    // Still exactly zero although the core has just processed a block, so a model that is not
    // selected gets no audio.
    EXPECT_EQ (tcrown->stageD.blockerOutPrev, 0.0);
    const double c = 48000.0 / 502.654825;
    // The rate does reach a model that is not selected: c is about 95.49 at 48 kHz, which gives
    // 0.98964. It is therefore ready when its slot is chosen.
    EXPECT_NEAR (tcrown->stageD.blockerCoeff, c / (1.0 + c), 1e-15);
}
