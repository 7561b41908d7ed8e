/*
 * Checks how a MultimodeChorus passes its macro parameters down to the separate LabChorus models
 * behind it, and how it moves between those models by name. The parameter tests set a macro and
 * read voices, filters and levels straight from getModel, so they cover models that are not active
 * too. The remaining tests run audio to show that an inactive model keeps its state and that
 * control changes and processing do not allocate. Each test builds its own instances, so nothing
 * carries over.
 */
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

float plain (LabChorus& model, int index)
{
    return model.getParameterPlainValue (index);
}

std::vector<double> tone (size_t n, double step)
{
    std::vector<double> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::sin (step * (double) i);
    return x;
}

// No parameter is set here, so every value must come from construction. The levels that follow the
// mix stand at half of what MixSetsEachModelsBalance expects at mix 1: -1.4265 against -2.853 for
// Ensamble, -1.5 against -3 for the second phaser chorus filter.
TEST (MultimodeChorus, MacrosRunOnceAtTheirDefaultsAfterTheModelValues)
{
    MultimodeChorus chorus;
    EXPECT_EQ (chorus.getNumParameters(), 7);
    EXPECT_EQ (chorus.getActiveModelIndex(), MultimodeChorus::Ensamble);

    auto& ensamble = chorus.getModel (MultimodeChorus::Ensamble);
    EXPECT_NEAR (ensamble.getParameterValue (LabChorus::ADepthParameter), 0.75f, 1e-6);
    EXPECT_NEAR (ensamble.getParameterValue (LabChorus::BDepthParameter), 0.75f, 1e-6);
    EXPECT_NEAR (ensamble.voiceB.lfo.frequency, 6.505, 1e-3);
    EXPECT_NEAR (ensamble.voiceA.lfo.frequency, 2.99, 1e-2); // voice A keeps its model rate
    EXPECT_NEAR (ensamble.wet, 0.35, 1e-6);
    EXPECT_NEAR (plain (ensamble, LabChorus::OutputLevelParameter), -1.4265, 1e-4);

    auto& juno = chorus.getModel (MultimodeChorus::Juno);
    EXPECT_NEAR (plain (juno, LabChorus::AExcursionParameter), 3.5, 1e-4);
    // No rate is set, so the block's starting rate counts: at 44100 Hz an excursion of 3.5 ms is
    // 3.5 * 44.1 = 154.35 samples.
    EXPECT_EQ (juno.voiceA.delay.initialDelay, 156); // ceil (154.35) + 1
    EXPECT_NEAR (juno.getParameterValue (LabChorus::BDepthParameter), 0.53f, 1e-6);
    EXPECT_NEAR (juno.voiceB.lfo.frequency, 2.0, 1e-4);
    EXPECT_NEAR (juno.wet, 0.5, 1e-6);
    EXPECT_NEAR (plain (juno, LabChorus::OutputLevelParameter), -1.549, 1e-4);

    auto& spring = chorus.getModel (MultimodeChorus::Spring);
    EXPECT_NEAR (plain (spring, LabChorus::BExcursionParameter), 65.0, 1e-3);
    EXPECT_NEAR (spring.voiceA.feedback, 0.465, 1e-6);
    EXPECT_NEAR (spring.voiceB.feedback, 0.465, 1e-6);
    EXPECT_NEAR (spring.dry, 0.65, 1e-6);

    auto& phaserChorus = chorus.getModel (MultimodeChorus::PhaserChorus);
    EXPECT_NEAR (phaserChorus.voiceB.lfo.frequency, 5.1, 1e-4);
    EXPECT_NEAR (phaserChorus.voiceA.lfo.frequency, 0.2018, 1e-3);
    EXPECT_NEAR (plain (phaserChorus, LabChorus::Filter2GainParameter), -1.5, 1e-4);
    EXPECT_NEAR (phaserChorus.spread, 2.0, 1e-6);
}

// Juno changes in one jump between 0.49 and 0.51, while the same control moves Spring's excursion
// along a straight line: 0.49 gives 30 * 0.49 + 50 = 64.7.
TEST (MultimodeChorus, AssignableOneSwitchesBetweenTheTwoJunoModes)
{
    struct Case
    {
        float position;
        double excursionMs, depth, rateHz;
    };
    const Case cases[] = {
        { 0.0f, 3.3, 0.68, 0.9 }, { 0.49f, 3.3, 0.68, 0.9 }, { 0.51f, 3.5, 0.53, 2.0 }, { 1.0f, 3.5, 0.53, 2.0 }
    };
    MultimodeChorus chorus;
    auto& juno = chorus.getModel (MultimodeChorus::Juno);
    for (const auto& c : cases)
    {
        chorus.setParameter (MultimodeChorus::Assignable01Parameter, c.position);
        // The test counts on voice B's parameters having the same order as voice A's, so that one
        // fixed offset turns an A index into its B counterpart; reordering one group alone would
        // make these reads hit the wrong parameter.
        for (const int voice : { 0, LabChorus::BWaveformParameter - LabChorus::AWaveformParameter })
        {
            EXPECT_NEAR (plain (juno, LabChorus::AExcursionParameter + voice), c.excursionMs, 1e-4) << c.position;
            EXPECT_NEAR (juno.getParameterValue (LabChorus::ADepthParameter + voice), c.depth, 1e-6) << c.position;
        }
        EXPECT_NEAR (juno.voiceA.lfo.frequency, c.rateHz, 1e-4) << c.position;
        EXPECT_NEAR (juno.voiceB.lfo.frequency, c.rateHz, 1e-4) << c.position;
        EXPECT_NEAR (plain (chorus.getModel (MultimodeChorus::Spring), LabChorus::AExcursionParameter),
                     30.0 * c.position + 50.0, 1e-3);
    }
}

TEST (MultimodeChorus, MixSetsEachModelsBalance)
{
    MultimodeChorus chorus;
    chorus.setParameter (MultimodeChorus::MixParameter, 1.0f);
    auto& phaserChorus = chorus.getModel (MultimodeChorus::PhaserChorus);
    EXPECT_NEAR (phaserChorus.wet, 0.7, 1e-6);
    EXPECT_NEAR (phaserChorus.dry, 0.3, 1e-6);
    // The filter holds a linear gain, so -3 dB is compared as about 0.708. Each side has a filter
    // of its own, and both must follow the mix.
    EXPECT_NEAR (phaserChorus.filtersLeft.filter2.gain, std::pow (10.0, -3.0 / 20.0), 1e-6);
    EXPECT_NEAR (phaserChorus.filtersRight.filter2.gain, std::pow (10.0, -3.0 / 20.0), 1e-6);
    EXPECT_NEAR (plain (chorus.getModel (MultimodeChorus::Ensamble), LabChorus::OutputLevelParameter), -2.853, 1e-4);
    EXPECT_NEAR (plain (chorus.getModel (MultimodeChorus::Juno), LabChorus::OutputLevelParameter), -3.098, 1e-4);

    chorus.setParameter (MultimodeChorus::MixParameter, 0.0f);
    // The comparison is exact: at mix 0 no trace of the wet path may be left in any model, not
    // only in the active one.
    for (int model = 0; model < MultimodeChorus::numModels; ++model)
        EXPECT_EQ (chorus.getModel (model).wet, 0.0) << model;
    EXPECT_EQ (chorus.getModel (MultimodeChorus::Spring).dry, 1.0);
    EXPECT_EQ (phaserChorus.dry, 1.0);
}

TEST (MultimodeChorus, UnknownModelNamesAndOtherValuesLeaveTheModel)
{
    MultimodeChorus chorus;
    chorus.setMetadata (MultimodeChorus::modelKey, Variant (String ("Spring")));
    // Spring has to be active before the loop, or its checks would mean nothing. The accepted name
    // is spelled Ensamble, so Ensemble counts as unknown there.
    ASSERT_EQ (chorus.getActiveModelIndex(), MultimodeChorus::Spring);
    for (const auto& value : { Variant (String ("Ensemble")), Variant (String ("")), Variant (3) })
    {
        chorus.applyMetadata (MultimodeChorus::modelKey, value);
        EXPECT_EQ (chorus.getActiveModelIndex(), MultimodeChorus::Spring);
    }
}

TEST (MultimodeChorus, ASwitchBackResumesTheModelsMemories)
{
    // Both instances get the same first and third input in the same block sizes. Only the Juno
    // stretch in between differs, so any state that Ensamble advanced or cleared meanwhile shows
    // up as an unequal sample.
    MultimodeChorus switching, steady;
    const auto first = tone (4096, 0.05), second = tone (4096, 0.11), third = tone (1024, 0.07);
    std::vector<double> left (4096), right (4096), steadyLeft (4096), steadyRight (4096);

    switching.processDoubleLayout2 (first.data(), left.data(), right.data(), 4096);
    steady.processDoubleLayout2 (first.data(), steadyLeft.data(), steadyRight.data(), 4096);

    switching.setMetadata (MultimodeChorus::modelKey, Variant (String ("Juno")));
    switching.processDoubleLayout2 (second.data(), left.data(), right.data(), 4096);
    switching.setMetadata (MultimodeChorus::modelKey, Variant (String ("Ensamble")));

    // The model left held still: it carries on exactly as one that never switched.
    switching.processDoubleLayout2 (third.data(), left.data(), right.data(), 1024);
    steady.processDoubleLayout2 (third.data(), steadyLeft.data(), steadyRight.data(), 1024);
    for (size_t i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (left[i], steadyLeft[i]) << i;
        ASSERT_EQ (right[i], steadyRight[i]) << i;
    }
    // Two silent outputs would be equal as well, so this proves that the comparison saw a signal.
    EXPECT_NE (left[100], 0.0);
}

TEST (MultimodeChorus, AutomationAndModelSwitchesAllocateNothing)
{
    MultimodeChorus chorus;
    chorus.setSampleRate (48000.0f);
    const auto input = tone (256, 0.09);
    std::vector<double> left (256), right (256);
    const Variant names[] = { Variant (String ("Ensamble")), Variant (String ("Juno")), Variant (String ("Spring")),
                              Variant (String ("Phaser Chorus")) };
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                // Since 5 and 13 have no common factor, the 13 steps take each parameter through
                // all positions from 0/12 to 12/12 once, in jumps: index 0 goes 0, 5/12, 10/12,
                // 2/12 and so on.
                for (int index = 0; index < MultimodeChorus::numParameters; ++index)
                    chorus.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                chorus.setParameter (MultimodeChorus::StatusParameter, 1.0f);
                chorus.applyMetadata (MultimodeChorus::modelKey, names[step % 4]);
                chorus.processDoubleLayout0 (input.data(), left.data(), 256);
                chorus.processDoubleLayout2 (input.data(), left.data(), right.data(), 256);
                chorus.processDoubleLayout3 (input.data(), input.data(), left.data(), right.data(), 256);
            }
        });
    EXPECT_EQ (allocations, 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

} // namespace
