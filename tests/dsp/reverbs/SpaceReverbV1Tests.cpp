/*
 * Checks SpaceReverbV1 by comparing the plug-in's internal fields and its rendered sound with
 * known numbers. A test usually builds a reverb through makeReverb, sets parameters, runs at least
 * one block so that they reach the network, and then reads fields or renders noise, an impulse or
 * silence. The reverbs are not shared between tests, but state does carry over from one render to
 * the next on the same instance, which the tests of tails and switching rely on. Exact comparisons
 * are used where two paths must give the same samples, and bounds where only decay, energy or
 * level matters.
 */
#include "ReverbTestSignals.h"
#include "dsp/reverbs/SpaceReverbV1.h"
#include "support/AllocationCounter.h"
#include "support/RenderInBlocks.h"
#include "support/RestThroughSilence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;
using corvane::test::silence;
using corvane::test::Stereo;
using Reverb = SpaceReverbV1;

// Both the prepared size and the default size of a call; the test of long blocks departs from it
// on purpose by calling with 2048.
constexpr int blockSize = 512;

// The fixed values go in before the rate and the block size. With `fixed` false the reverb keeps
// its constructor defaults, which the tests of defaults and of applyFixedValues need as their
// starting point.
std::unique_ptr<Reverb> makeReverb (bool fixed = true, float rate = 44100.0f, int block = blockSize)
{
    auto reverb = std::make_unique<Reverb> (String ("Spaceverb"));
    if (fixed)
        reverb->applyFixedValues();
    reverb->setSampleRate (rate);
    reverb->setBlockSize (block);
    return reverb;
}

// Adds a default block size to the shared helper. Being no template, it wins over
// corvane::test::runStereo, which the Stereo argument also brings into the overload set. The
// helper sets the stereo layout only if another one is active, so consecutive calls continue the
// same tail.
Stereo runStereo (Reverb& reverb, const Stereo& in, int block = blockSize)
{
    return corvane::test::runStereo (reverb, in, block);
}

// The right channel takes the seed plus 100, so noise (n, 3) pairs seeds 3 and 103. The two sides
// then differ, and a swap or mix-up of channels shows in a comparison.
Stereo noise (size_t n, unsigned seed)
{
    return { corvane::test::uniformNoise (n, seed), corvane::test::uniformNoise (n, seed + 100) };
}

// Runs stereo silence and drops the output. Its use is to let pending parameters take effect at a
// block start, or to let a tail move on by a known number of samples.
void runBlocks (Reverb& reverb, int blocks)
{
    runStereo (reverb, silence ((size_t) (blocks * blockSize)));
}

TEST (SpaceReverbV1, DefaultsMapInSinglePrecision)
{
    // Built without the fixed values, so these are the constructor's own settings: the input gain
    // reads 0.999 here but 0.214 once applyFixedValues has run.
    auto reverb = makeReverb (false);
    const auto& s = reverb->getAppliedSettings();
    EXPECT_EQ (s.dryGain, 1.0);
    EXPECT_EQ (s.wetGain, 1.0);
    // Compared exactly with the widened float, so a mapping calculated in double precision
    // throughout would fail even though it differs only in the last digits.
    EXPECT_EQ (s.regeneration, (double) 1.1696001f);
    EXPECT_EQ (reverb->network.regeneration, (double) 1.1696001f);
    EXPECT_EQ (reverb->network.preDelayLeft.initialDelay, 882); // 20 ms from 0.1 in single precision
    EXPECT_EQ (reverb->network.preDelayRight.initialDelay, 882);
    EXPECT_EQ (reverb->network.shifterLeft.maximum, 22050); // 500 ms
    // The second shifter runs over nine tenths of the first one's window: 0.9 x 22050 = 19845.
    EXPECT_EQ (reverb->network.shifterRight.maximum, 19845);
    EXPECT_EQ (reverb->network.inputFilterLeft.inputGain, (double) 0.999f);
    EXPECT_EQ (reverb->network.shimmerLevel, 0.25);
    EXPECT_EQ (reverb->network.outputTapSet, 0);
    EXPECT_FLOAT_EQ (reverb->highPassLeft.frequency, 20.0f);
    EXPECT_FLOAT_EQ (reverb->lowPassRight.frequency, 22050.0f);
    EXPECT_EQ (reverb->highPassRight.type, VicanekFilter<double>::HighPass);
    EXPECT_EQ (reverb->lowPassLeft.type, VicanekFilter<double>::LowPass);
    EXPECT_EQ (reverb->preStageLeft.lines[0].initialDelay, 45); // the 1 ms swept delay
    EXPECT_EQ (reverb->preStageRight.excursion, 9);
    EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Active);
    // The tail length in samples: 30 s x 44100.
    EXPECT_EQ (reverb->getTransitionLength(), 1323000);
}

TEST (SpaceReverbV1, ParametersReachTheNetworkAndTheSectionsAtTheNextBlock)
{
    auto reverb = makeReverb();
    auto& network = reverb->network;
    const struct
    {
        int parameter;
        float v;
        const char* what;
        double expected;
        // Null for the rows whose field cannot be read through a pointer to double, such as the
        // integer delay counts; the loop then picks the field by parameter.
        const double* actual;
    } rows[] = {
        { Reverb::PreDelayParameter, 1.0f, "pre-delay 200 ms", 8820.0, nullptr },
        { Reverb::PreDelayParameter, 0.0f, "pre-delay 0", 0.0, nullptr },
        { Reverb::HighPassFrequencyParameter, 0.5f, "high-pass", 118.0, nullptr },
        { Reverb::LowPassFrequencyParameter, 0.5f, "low-pass", 5805.0, nullptr },
        { Reverb::OutputNodesParameter, 0.49f, "single-tap set", 0.0, nullptr },
        { Reverb::OutputNodesParameter, 0.5f, "multi-tap set", 1.0, nullptr },
        { Reverb::OutputNodesParameter, 1.0f, "multi-tap set", 1.0, nullptr },
        { Reverb::ShimmerModeParameter, 0.5f, "first shifter", -2.0, &network.shifterLeft.rate },
        { Reverb::ShimmerModeParameter, 0.5f, "second shifter", -1.0, &network.shifterRight.rate },
        { Reverb::ShimmerModeParameter, 0.49f, "first shifter", -1.0, &network.shifterLeft.rate },
        { Reverb::ShimmerFactorParameter, 0.6f, "shimmer level", (double) 0.6f, &network.shimmerLevel },
        { Reverb::EarlyReflectionsParameter, 0.3f, "early level", (double) 0.3f, &network.earlyReflectionLevel },
        { Reverb::RegenerationParameter, 0.0f, "regeneration", 0.0, &network.regeneration },
    };
    // The rows share one reverb and run in order, so a later row starts from what the earlier ones
    // set. The pairs at 0.49 and 0.5 pin the switching point of the two-way choices: 0.5 already
    // selects the second.
    for (const auto& row : rows)
    {
        reverb->setParameter (row.parameter, row.v);
        // One block lies between setting and reading because the values are taken over when a
        // block starts; without it the fields would still hold the previous row's values.
        runBlocks (*reverb, 1);
        double actual = row.actual != nullptr ? *row.actual : 0.0;
        if (row.parameter == Reverb::PreDelayParameter)
            actual = network.preDelayLeft.initialDelay;
        else if (row.parameter == Reverb::HighPassFrequencyParameter)
            actual = reverb->highPassRight.frequency;
        else if (row.parameter == Reverb::LowPassFrequencyParameter)
            actual = reverb->lowPassLeft.frequency;
        else if (row.parameter == Reverb::OutputNodesParameter)
            actual = network.outputTapSet;
        // The tolerance leaves room for single precision: neighbouring floats near 5805 lie about
        // 0.0005 apart.
        EXPECT_NEAR (actual, row.expected, 1e-3) << row.what << " at " << row.v;
    }

    // The pre-stages take the normalised values with their own (equal) ranges.
    reverb->setParameter (Reverb::PreModulationRateParameter, 0.4f);
    reverb->setParameter (Reverb::PreModulationDepthParameter, 0.7f);
    // Read before a block has run: the new depth of 0.7 is still pending, and the stage keeps 0.
    EXPECT_EQ (reverb->preStageLeft.getParameterValue (Reverb::PreStage::ModulationDepthParameter), 0.0f);
    runBlocks (*reverb, 1);
    for (auto* stage : { &reverb->preStageLeft, &reverb->preStageRight })
    {
        EXPECT_EQ (stage->getParameterValue (Reverb::PreStage::ModulationRateParameter), 0.4f);
        EXPECT_EQ (stage->getParameterValue (Reverb::PreStage::ModulationDepthParameter), 0.7f);
        // The stage's parameter could be right while its running value is stale, so the depth that
        // the modulation works with is checked as well.
        EXPECT_DOUBLE_EQ (stage->modulationDepth, (double) 0.7f);
    }

    // Shimmer windows of 0 and 1 ms are the shortest window.
    for (float v : { 0.0f, 0.0005f })
    {
        // The parameter spans 2 s, so 0.0005 asks for 1 ms, about 44 samples. That is below the
        // floor of 128, and both values must end at the same shortest window.
        reverb->setParameter (Reverb::ShimmerPreDelayParameter, v);
        runBlocks (*reverb, 1);
        EXPECT_EQ (network.shifterLeft.maximum, 128) << v;
        EXPECT_EQ (network.shifterLeft.window, 104) << v;
        // The offset is half of the 104-sample window. The second shifter reaches the same floor,
        // although its window is otherwise shorter than the first one's.
        EXPECT_EQ (network.shifterRight.offset, 52) << v;
    }
}

TEST (SpaceReverbV1, FixedValuesAreSetThroughTheCurvesAndCommitted)
{
    // Here the fixed values follow the rate and block size, the reverse of the order in
    // makeReverb, and a block then carries them into the network.
    auto reverb = makeReverb (false);
    reverb->applyFixedValues();
    runBlocks (*reverb, 1);
    auto& network = reverb->network;
    // The literal is the float 0.075 written out as a double; the input gain of 0.214 below
    // follows the same pattern.
    EXPECT_EQ (network.earlyReflectionLevel, 0.07500000298023224);
    EXPECT_EQ (network.inputFilterLeft.inputGain, 0.21400000154972076);
    // The filter's two gains add up to 1, so the second is expected as the complement, worked out
    // in double precision from the widened float.
    EXPECT_EQ (network.inputFilterRight.gain, 1.0 - 0.21400000154972076);
    EXPECT_EQ (chainAllPassAt (network.chain3, 2).delayedGain, (double) 0.938f);
    EXPECT_EQ (network.allPass1.delayedGain, (double) 0.84f);
    EXPECT_EQ (network.allPass4.delayedGain, (double) 0.88f);
    EXPECT_EQ (chainAllPassAt (network.chain4, 0).gain, -0.5);
    EXPECT_EQ (chainAllPassAt (network.chain1, 0).gain, 0.406); // no setting reaches it
    EXPECT_EQ (network.dampingLeft.b, (double) 0.3f);
    EXPECT_EQ (network.allPass2.gain, -(double) 0.64f);
    EXPECT_EQ (network.allPass3.gain, -(double) 0.6f);
    EXPECT_EQ (chainAllPassAt (network.chain2, 1).gain, -(double) 0.4f);
    EXPECT_EQ (chainComb (network.chain3).gain, (double) 0.973f);
    EXPECT_EQ (chainComb (network.chain4).inputGain, 1.0 - (double) 0.953f);
    EXPECT_EQ (chainModulatedAllPass (network.chain3).modulator.depth, (double) 0.3f);
    EXPECT_EQ (chainModulatedAllPass (network.chain4).modulator.frequency, (double) 0.3f);
    EXPECT_EQ (network.outputTapSet, 0);
    // Committed means that each saved value equals the current one. If a fixed value were set
    // without being saved, the program would count as modified on a freshly built reverb.
    for (int i = 0; i < Reverb::numParameters; ++i)
        EXPECT_EQ (reverb->getParameterSavedValue (i), reverb->getParameterValue (i)) << i;
    EXPECT_FALSE (reverb->getCurrentProgram().isModified());
}

TEST (SpaceReverbV1, SwitchingOffWithoutSpilloverPassesTheInputAndRestartsFromSilence)
{
    auto reverb = makeReverb();
    // Fills the delay lines, so that the silence expected at the end of the test can only come
    // from clearing them.
    runStereo (*reverb, noise (20000, 3));
    reverb->setParameter (Reverb::StatusParameter, 0.0f);
    EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Bypassed);
    const auto in = noise (2048, 4);
    const auto passed = runStereo (*reverb, in);
    // Bit-exact equality: when bypassed, the input does not even go through the pre-stage, which
    // would delay it by 1 ms.
    EXPECT_EQ (passed.left, in.left);
    EXPECT_EQ (passed.right, in.right);

    reverb->setParameter (Reverb::StatusParameter, 1.0f);
    // The layout is already stereo, so the helper does not set it again and cannot be what cleared
    // the lines. Exact zeros are expected, since the smallest remainder of the noise would show as
    // a nonzero sample.
    const auto out = runStereo (*reverb, silence (8192));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ (out.left[i], 0.0) << i;
        ASSERT_EQ (out.right[i], 0.0) << i;
    }
}

TEST (SpaceReverbV1, SwitchingOffWithSpilloverRingsThirtySecondsThenBypasses)
{
    auto reverb = makeReverb();
    runStereo (*reverb, noise (44100, 1));
    // Spillover has to be on before the status goes off, because the choice between a tail and an
    // immediate bypass is made at that moment.
    reverb->setParameter (Reverb::TailSpilloverParameter, 1.0f);
    reverb->setParameter (Reverb::StatusParameter, 0.0f);
    corvane::test::expectThirtySecondTailThenBypass (*reverb, blockSize);
}

TEST (SpaceReverbV1, SwitchingOnWithinTheTailContinuesTheRinging)
{
    auto reverb = makeReverb();
    runStereo (*reverb, noise (44100, 2));
    reverb->setParameter (Reverb::TailSpilloverParameter, 1.0f);
    reverb->setParameter (Reverb::StatusParameter, 0.0f);
    // 20 blocks are 10240 samples, about 0.23 s, so the 30 s tail is still running when the status
    // comes back on.
    runBlocks (*reverb, 20);
    reverb->setParameter (Reverb::StatusParameter, 1.0f);
    EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Active);
    const auto out = runStereo (*reverb, silence (blockSize));
    double energy = 0.0;
    for (size_t i = 0; i < out.left.size(); ++i)
        energy += out.left[i] * out.left[i] + out.right[i] * out.right[i];
    // The input is silent, so energy in this block can only be the old ringing. Had switching on
    // cleared the lines, as it does after a bypass without spillover, the sum would be 0.
    EXPECT_GT (energy, 1e-3);
}

TEST (SpaceReverbV1, TheMainSwitchRingsOutAndComesBackFromTheStatus)
{
    auto reverb = makeReverb();
    // Leaves the reverb active, in stereo and with spillover on, which is why the second half has
    // to turn spillover off itself.
    corvane::test::expectMainSwitchTailAndReturn (*reverb, Reverb::TailSpilloverParameter, blockSize);

    // Without spillover the main switch clears at once: on again, silence stays silent.
    runStereo (*reverb, noise (8192, 5));
    reverb->setParameter (Reverb::TailSpilloverParameter, 0.0f);
    reverb->setProcessingState (AudioProcessor::Bypassed, false);
    // The reported state stays Active here, unlike after switching the status off. The effect of
    // the main switch is seen instead in the silence that follows.
    EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Active);
    reverb->setProcessingState (AudioProcessor::Active, false);
    const auto out = runStereo (*reverb, silence (4096));
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ (out.left[i], 0.0) << i;
}

TEST (SpaceReverbV1, TheDryPathIsThePreStageOutput)
{
    auto reverb = makeReverb();
    // With the wet level at 0 and the dry gain at its default of 1, the output is the dry path
    // alone and can be compared without scaling.
    reverb->setParameter (Reverb::WetLevelParameter, 0.0f);
    reverb->setParameter (Reverb::PreModulationDepthParameter, 0.6f);
    // A separate pre-stage, set up by the same function and given the same modulation depth, rate
    // and block size. Any difference in these would shift its sweep against the one inside the
    // reverb and break the exact comparison.
    Reverb::PreStage reference (String ("Filtered Ping Pong Delay"));
    ReverbStages::setUpPreStage (reference);
    reference.setParameter (Reverb::PreStage::ModulationDepthParameter, 0.6f);
    reference.setSampleRate (44100.0f);
    reference.setBlockSize (blockSize);

    const auto in = noise (4096, 6);
    const auto out = runStereo (*reverb, in);
    // The reference runs in mono on the left input only, so equality also shows that the left dry
    // path takes nothing from the right channel.
    reference.setChannelLayout (AudioProcessor::Mono);
    const auto expected = corvane::test::renderInBlocks (
        in.left, blockSize, [&] (const double* x, double* y, int n) { reference.processDoubleLayout0 (x, y, n); });
    EXPECT_EQ (out.left, expected);

    // Unmodulated, an impulse comes out 1 ms (44 samples) late, shaped only by the pre-stage's sections.
    reverb->setParameter (Reverb::PreModulationDepthParameter, 0.0f);
    // Clears the noise left in the lines; otherwise it would come out ahead of the impulse and
    // spoil the search for the peak.
    reverb->reset();
    Stereo impulse = silence (256);
    impulse.left[0] = impulse.right[0] = 1.0;
    const auto late = runStereo (*reverb, impulse);
    const auto peak = std::max_element (late.left.begin(), late.left.end());
    // 1 ms is 44.1 samples at this rate, and the peak is expected at index 44. The loop below
    // requires exact zeros at indices 0 to 43, so nothing may arrive early.
    EXPECT_EQ (peak - late.left.begin(), 44);
    EXPECT_GT (*peak, 0.85);
    for (size_t i = 0; i < 44; ++i)
        ASSERT_EQ (late.left[i], 0.0) << i;
}

TEST (SpaceReverbV1, LongBlocksMatchPreparedBlocksAndNothingAllocates)
{
    auto a = makeReverb(), b = makeReverb();
    // Modulation is turned up on both, so a sweep that advanced differently with the call size
    // would show in the samples.
    for (auto* r : { a.get(), b.get() })
    {
        r->setParameter (Reverb::PreModulationDepthParameter, 0.7f);
        r->setParameter (Reverb::PreModulationRateParameter, 0.3f);
        r->setParameter (Reverb::EarlyReflectionsParameter, 0.5f);
    }
    const auto in = noise (6144, 7);
    const auto prepared = runStereo (*a, in, blockSize);
    // Calls four times as long as the prepared size. The 6144 samples make 12 calls of 512 or 3 of
    // 2048, so neither run ends on a partial block, and the outputs must match bit for bit.
    const auto longer = runStereo (*b, in, 2048);
    EXPECT_EQ (prepared.left, longer.left);
    EXPECT_EQ (prepared.right, longer.right);

    // Every kind of setting applied at the start of a block: lengths, windows, filters, taps, clearing.
    b->setParameter (Reverb::PreDelayParameter, 0.9f);
    b->setParameter (Reverb::ShimmerPreDelayParameter, 1.0f);
    b->setParameter (Reverb::ShimmerModeParameter, 1.0f);
    b->setParameter (Reverb::OutputNodesParameter, 1.0f);
    b->setParameter (Reverb::HighPassFrequencyParameter, 0.4f);
    b->setParameter (Reverb::ModulationSpeedParameter, 0.0f);
    // Off and on again before a block runs, so that the clearing is still to be done when the
    // counted blocks start.
    b->setParameter (Reverb::StatusParameter, 0.0f);
    b->setParameter (Reverb::StatusParameter, 1.0f);
    // Allocated outside the counted lambda, because the count covers whatever this thread
    // allocates inside it.
    std::vector<double> l (blockSize), r (blockSize);
    const auto& x = in.left;
    for (auto layout : { AudioProcessor::Stereo, AudioProcessor::MonoToStereo, AudioProcessor::Mono })
    {
        // The layout is set before counting starts, so only processing is held to zero
        // allocations. The pending settings are applied in the first counted block, that of the
        // stereo pass.
        b->setChannelLayout (layout);
        EXPECT_EQ (AllocationCounter::countOnThisThread (
                       [&]
                       {
                           for (int i = 0; i < 20; ++i)
                               if (layout == AudioProcessor::Stereo)
                                   b->processDoubleLayout3 (x.data(), x.data(), l.data(), r.data(), blockSize);
                               else if (layout == AudioProcessor::MonoToStereo)
                                   b->processDoubleLayout2 (x.data(), l.data(), r.data(), blockSize);
                               else
                                   b->processDoubleLayout0 (x.data(), l.data(), blockSize);
                       }),
                   0)
            << layout;
    }
    // Shows that the settings really were applied during the counted blocks: the full window is 2
    // s x 44100 = 88200 samples, and a pre-delay of 0.9 x 200 ms = 180 ms is 7938.
    EXPECT_EQ (b->network.shifterLeft.maximum, 88200);
    EXPECT_EQ (b->network.preDelayRight.initialDelay, 7938);
}

TEST (SpaceReverbV1, EveryLayoutRuns)
{
    auto reverb = makeReverb();
    // Wet only, so the energies below measure the network and cannot be met by the input passing
    // through.
    reverb->setParameter (Reverb::DryLevelParameter, 0.0f);
    const auto x = corvane::test::uniformNoise (16384, 9);
    std::vector<double> left (x.size()), right (x.size());
    reverb->setChannelLayout (AudioProcessor::Mono);
    const auto mono = corvane::test::renderInBlocks (
        x, blockSize, [&] (const double* in, double* out, int n) { reverb->processDoubleLayout0 (in, out, n); });
    // Clears the tail of the mono run, so that the second layout also starts from silence and the
    // outputs can be compared.
    reverb->reset();
    reverb->setChannelLayout (AudioProcessor::MonoToStereo);
    corvane::test::forEachBlock (
        x.size(), blockSize,
        [&] (size_t s, int n) { reverb->processDoubleLayout2 (x.data() + s, left.data() + s, right.data() + s, n); });
    double monoEnergy = 0.0;
    for (double v : mono)
    {
        ASSERT_TRUE (std::isfinite (v));
        monoEnergy += v * v;
    }
    const auto stats = corvane::test::stereoStatistics (left, right);
    EXPECT_GT (monoEnergy, 1.0);
    EXPECT_GT (stats.leftEnergy, 1.0);
    EXPECT_GT (stats.rightEnergy, 1.0);
    // The same mono input feeds both outputs, so a difference between them has to come from the
    // network.
    EXPECT_NE (left, right);
    EXPECT_NE (left, mono); // the right half hears the input only in stereo
}

/** Reverberation time of the wet impulse response, with its left/right correlation. */
double impulseRt60 (float regeneration, double* correlation = nullptr)
{
    auto reverb = makeReverb();
    reverb->setParameter (Reverb::RegenerationParameter, regeneration);
    reverb->setParameter (Reverb::DryLevelParameter, 0.0f);
    // The block puts the settings in place and the reset then clears the lines, so the impulse
    // meets a silent reverb that already runs at the requested regeneration.
    runBlocks (*reverb, 1);
    reverb->reset();
    const size_t n = 30 * 44100;
    Stereo in = silence (n);
    in.left[0] = in.right[0] = 1.0;
    const auto out = runStereo (*reverb, in);
    std::vector<double> energy (n);
    // The energy is summed over both sides, so the decay time does not depend on how the tail
    // moves between them.
    for (size_t i = 0; i < n; ++i)
        energy[i] = out.left[i] * out.left[i] + out.right[i] * out.right[i];
    if (correlation != nullptr)
        *correlation = corvane::test::stereoStatistics (out.left, out.right).correlation;
    // A fall from -5 to -35 dB that takes 1 s is returned as 2 s. A tail that does not fall that
    // far within the 30 s gives -1, which fails the comparisons in the test below.
    return corvane::test::schroederT30 (energy, 44100.0);
}

TEST (SpaceReverbV1, DecayRisesWithRegenerationAndTheSidesAreDecorrelated)
{
    // Starts at full correlation, so the check at the end fails if the function does not write a
    // value.
    double correlation = 1.0;
    const double atDefault = impulseRt60 (0.344f, &correlation);
    const double longest = impulseRt60 (1.0f);
    EXPECT_GT (atDefault, 1.5);
    EXPECT_LT (atDefault, 3.5);
    // Tied to the measured default: with 2 s there, the longest setting must exceed 6 s.
    EXPECT_GT (longest, 3.0 * atDefault);
    EXPECT_LT (std::abs (correlation), 0.1);
}

TEST (SpaceReverbV1, TheRunawayCornerStaysBounded)
{
    constexpr int second = 44100;
    for (float mode : { 0.0f, 1.0f })
    {
        auto reverb = makeReverb();
        reverb->setParameter (Reverb::RegenerationParameter, 1.0f);
        reverb->setParameter (Reverb::ShimmerFactorParameter, 1.0f);
        reverb->setParameter (Reverb::ShimmerPreDelayParameter, 0.0f);
        reverb->setParameter (Reverb::ShimmerModeParameter, mode);
        // The blocks are passed to the stereo entry directly, without the helper that would choose
        // the layout.
        reverb->setChannelLayout (AudioProcessor::Stereo);
        std::mt19937 generator (23);
        std::uniform_real_distribution<double> full (-1.0, 1.0);
        std::vector<double> inLeft (blockSize), inRight (blockSize), l (blockSize), r (blockSize);
        double peak = 0.0;
        // `s` counts samples: 10 s of independent full-scale noise on each side, then 60 s of
        // silence in which the loop is left to itself and a runaway would have time to build up.
        for (int s = 0; s < 70 * second; s += blockSize)
        {
            const bool driven = s < 10 * second;
            for (int i = 0; i < blockSize; ++i)
            {
                inLeft[(size_t) i] = driven ? full (generator) : 0.0;
                inRight[(size_t) i] = driven ? full (generator) : 0.0;
            }
            reverb->processDoubleLayout3 (inLeft.data(), inRight.data(), l.data(), r.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                // Checked at each sample because std::max drops a NaN: the comparison with it is
                // false, so the peak would keep its old value and the bound below would still
                // pass.
                ASSERT_TRUE (std::isfinite (l[(size_t) i]) && std::isfinite (r[(size_t) i])) << mode << " " << s;
                peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
            }
        }
        // A bound on runaway growth and not on loudness: 20 is about 26 dB above full scale.
        EXPECT_LE (peak, 20.0) << mode;
    }
}

// With the plug-in's voicing and full-scale noise, every cross-feed value stays far inside the
// limit's identity range: at these settings the network sounds exactly as without the limit.
TEST (SpaceReverbV1, TheFixedVoicingNeverReachesTheCrossFeedLimit)
{
    auto reverb = makeReverb();
    // Brings the fixed voicing into the network, which is driven directly from here on, past the
    // plug-in's pre-stages and filters.
    runBlocks (*reverb, 1);
    auto& network = reverb->network;
    const auto left = corvane::test::uniformNoise (10 * 44100, 41);
    const auto right = corvane::test::uniformNoise (10 * 44100, 42);
    double largest = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Read before the network moves on, while the read indices still point at the ends of the
        // two lines. Multiplied by the regeneration, these are the values compared with the limit.
        const double ends[] = { network.lineL4.buffer[network.lineL4.readIndex],
                                network.lineR4.buffer[network.lineR4.readIndex] };
        for (double end : ends)
            largest = std::max (largest, std::abs (end * network.regeneration));
        // The early parts of both sides run before processSample for the same input sample; the
        // order is part of how the network is driven.
        network.processEarlyLeft (left[i]);
        network.processEarlyRight (right[i]);
        network.processSample (left[i], right[i]);
    }
    // The lower bound shows that signal really reached the line ends; with an idle network the
    // upper bound would hold without proving anything.
    EXPECT_GT (largest, 0.1);
    EXPECT_LT (largest, 0.5 * Reverb::Network::crossFeedLinearLimit);
}

// The shimmer window keeps its milliseconds as the lines do: a reverb moved to a rate plays as one
// built there.
TEST (SpaceReverbV1, RateChangesKeepTheCountsAndTheShimmerWindowInMilliseconds)
{
    auto reverb = makeReverb();
    // Reads the fields anew at each call, so the same four counts can be compared before and after
    // the changes of rate.
    const auto counts = [&]
    {
        return std::vector<int> { reverb->network.preDelayLeft.initialDelay, reverb->network.lineL2.initialDelay,
                                  reverb->getTransitionLength(), reverb->network.shifterRight.maximum };
    };
    const auto first = counts();
    reverb->setSampleRate (48000.0f);
    // The durations stay and the counts follow the rate: 20 ms is 882 samples at 44.1 kHz and 960
    // at 48 kHz, and the 30 s tail grows from 1323000 to 1440000.
    EXPECT_EQ (reverb->network.preDelayLeft.initialDelay, 960);
    EXPECT_EQ (reverb->getTransitionLength(), 1440000);
    EXPECT_EQ (reverb->network.shifterLeft.maximum, 24000);
    EXPECT_EQ (reverb->network.shifterRight.maximum, 21600);
    EXPECT_FLOAT_EQ (reverb->highPassLeft.sampleRate, 48000.0f);
    reverb->setSampleRate (44100.0f);
    // Going there and back must restore the exact counts, so no rounding may build up from one
    // change of rate to the next.
    EXPECT_EQ (counts(), first);

    // Setting the window again derives it at the running rate.
    reverb->setSampleRate (48000.0f);
    // 0.25 of 2 s is 500 ms, the window the reverb already had. The count of 24000 must therefore
    // be the same whether it is derived anew or carried over by the change of rate.
    reverb->setParameter (Reverb::ShimmerPreDelayParameter, 0.25f);
    runBlocks (*reverb, 1);
    EXPECT_EQ (reverb->network.shifterLeft.maximum, 24000);
}

TEST (SpaceReverbV1, ParametersSetFromAnotherThreadWhileBlocksRun)
{
    auto reverb = makeReverb();
    // The helper picks 1 + (int) (v x 25.99), which gives indices 1 to 26 and leaves parameter 0
    // alone.
    corvane::test::expectFiniteWhileAnotherThreadSetsParameters (*reverb, 26);
}

// As for the rack's reverb: the rotating modulators against sines evaluated at every sample (the
// differences found are below 1e-11).
TEST (SpaceReverbV1, RotatingModulatorsSoundAsEvaluatedSines)
{
    auto turned = makeReverb(), evaluated = makeReverb();
    // Gives the pre-stage modulators a clear depth; at 0 their sweep would not reach the output
    // and an error in them would go unnoticed.
    for (auto* r : { turned.get(), evaluated.get() })
        r->setParameter (Reverb::PreModulationDepthParameter, 0.8f);
    // An interval of 1 makes these modulators evaluate the sine at each sample instead of rotating
    // between evaluations. The modulators in both chains and in both pre-stages have to be
    // switched, or the reference would share the error it is meant to reveal.
    for (auto* chain : { &evaluated->network.chain3, &evaluated->network.chain4 })
        chainModulatedAllPass (*chain).modulator.resyncInterval = 1;
    for (auto* stage : { &evaluated->preStageLeft, &evaluated->preStageRight })
        stage->modulatorLeft.resyncInterval = stage->modulatorRight.resyncInterval = 1;

    // Ten seconds, so that a drift of the rotation has time to add up; both reverbs hear the same
    // noise.
    const auto in = noise (10 * 44100, 33);
    const auto a = runStereo (*turned, in), b = runStereo (*evaluated, in);
    double largest = 0.0;
    for (size_t i = 0; i < a.left.size(); ++i)
        largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    EXPECT_LT (largest, 1e-10);
}

// The plug-in's voicing, and a strong shimmer over its longest window, an octave and a fifth up: in every layout the reverb rests within seconds of its tail falling below the inaudible
// level and, woken by the signal again, plays within -140 dBFS of continuous play (its modulators,
// the shifters' sweeps and its level control moved on while it rested); before the silence, not a
// sample differs.
TEST (SpaceReverbV1, RestsAfterItsTailAndWakesWithinTheInaudibleLevel)
{
    struct Case
    {
        const char* name;
        bool strongShimmer;
        // The number of the processing entry: 0 is mono, 2 mono to stereo and 3 stereo.
        int layout;
    };
    const Case cases[] = {
        { "fixed voicing, mono", false, 0 },           { "fixed voicing, mono to stereo", false, 2 },
        { "fixed voicing, stereo", false, 3 },         { "strong shimmer, mono", true, 0 },
        { "strong shimmer, mono to stereo", true, 2 }, { "strong shimmer, stereo", true, 3 },
    };
    constexpr int block = 128;
    // At 48 kHz, 375 blocks of 128 samples are exactly 1 s, so the signal lasts 1 s and the
    // silence 20 s.
    constexpr int signalBlocks = 375;
    constexpr int silentBlocks = 375 * 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Builds both reverbs from the same steps, so that the flag passed to runThroughSilence is
        // the only difference between the two runs.
        const auto make = [&]
        {
            auto reverb = makeReverb (true, 48000.0f, block);
            if (c.strongShimmer)
            {
                reverb->setParameter (Reverb::ShimmerFactorParameter, 0.6f);
                reverb->setParameter (Reverb::ShimmerPreDelayParameter, 1.0f);
                reverb->setParameter (Reverb::ShimmerModeParameter, 1.0f);
                reverb->setParameter (Reverb::ModulationSpeedParameter, 0.8f);
            }
            reverb->reset();
            return reverb;
        };
        auto continuousReverb = make();
        auto restingReverb = make();
        const auto continuous =
            corvane::test::runThroughSilence (*continuousReverb, c.layout, block, false, signalBlocks, silentBlocks);
        const auto resting =
            corvane::test::runThroughSilence (*restingReverb, c.layout, block, true, signalBlocks, silentBlocks);
        // -1 stands for a run that did not rest, which confirms that this one is a continuous
        // reference.
        EXPECT_EQ (continuous.blocksToRest, -1);
        // The block of the silence from which continuous play stays below -160 dBFS.
        const size_t channels = c.layout == 0 ? 1 : 2;
        const size_t perBlock = size_t (block) * channels;
        // Walks back from the end of the silence while whole blocks stay at or below 1e-8, which
        // is -160 dBFS. If block 2999 is the last with a louder sample, the loop stops with
        // quietFrom at 3000.
        int quietFrom = silentBlocks;
        while (quietFrom > 0)
        {
            const auto start = continuous.output.begin() + long ((size_t (signalBlocks + quietFrom - 1)) * perBlock);
            if (! std::all_of (start, start + long (perBlock), [] (double v) { return std::abs (v) <= 1.0e-8; }))
                break;
            --quietFrom;
        }
        // At least 1000 blocks, about 2.7 s, must be quiet at the end, so that the reverb has room
        // to come to rest before the signal returns.
        EXPECT_LT (quietFrom, silentBlocks - 1000);
        // Stops here on failure, because the -1 of a reverb that did not rest would pass the upper
        // bound below.
        ASSERT_GT (resting.blocksToRest, 0);
        // Within three seconds of it (the shimmer's heads read two seconds back).
        EXPECT_LE (resting.blocksToRest - quietFrom, 1125) << "quiet from block " << quietFrom;
        // 1e-7 is the -140 dBFS allowed over the whole run, including what is played after waking.
        EXPECT_LE (corvane::test::largestDifference (continuous, resting), 1.0e-7);
        // The samples of the opening signal, counted over the channels. Being allowed to rest must
        // not change anything here, so they are compared exactly.
        const size_t before = size_t (signalBlocks) * perBlock;
        EXPECT_TRUE (
            std::equal (continuous.output.begin(), continuous.output.begin() + long (before), resting.output.begin()));
    }
}

} // namespace
