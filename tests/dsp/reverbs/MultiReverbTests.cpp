/*
 * Runs the multi reverb block by block through its mono, mono-to-stereo and stereo layouts with
 * each of its three algorithms. Parameters are set as values from 0 to 1 and are picked up at the
 * start of the next block, so tests run blocks before they look at the result. The long plate
 * exists twice, as an active instance and a twin, and a changed setting is faded from one to the
 * other over half a second. The last tests take the reverb through signal, tail, rest and
 * returning signal, and compare skipped silence with processed silence.
 */
#include "ReverbTestSignals.h"
#include "dsp/reverbs/MultiReverb.h"
#include "dsp/reverbs/TankParts.h"
#include "support/AllocationCounter.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;
using LongPlateReverb = DattorroReverb<double>;

// Block counts in the tests follow from this size. The fade at 44.1 kHz lasts 22050 samples, so 45
// blocks, 23040 samples, are enough to start and finish one.
constexpr int blockSize = 512;

std::unique_ptr<MultiReverb> makeReverb (float rate = 44100.0f, int block = blockSize)
{
    auto reverb = std::make_unique<MultiReverb> (String ("Reverb"));
    reverb->setSampleRate (rate);
    reverb->setBlockSize (block);
    return reverb;
}

std::vector<double> noise (size_t n, unsigned seed)
{
    return corvane::test::uniformNoise (n, seed);
}

using corvane::test::silence;
using corvane::test::Stereo;

Stereo runStereo (MultiReverb& reverb, const Stereo& in, int block = blockSize)
{
    return corvane::test::runStereo (reverb, in, block);
}

// Feeds silence, which lets pending settings arrive and fades finish without putting a new signal
// into the reverb.
void runBlocks (MultiReverb& reverb, int blocks)
{
    runStereo (reverb, silence ((size_t) (blocks * blockSize)));
}

TEST (MultiReverb, DefaultsAndParameterMapping)
{
    auto reverb = makeReverb();
    // Has to be a reference to the live settings: the algorithm loop below reads it again after
    // each block, and a copy would still show the first values.
    const auto& s = reverb->getAppliedSettings();
    EXPECT_EQ (s.algorithm, MultiReverb::LongPlate);
    EXPECT_EQ (s.dryGain, 1.0);
    EXPECT_EQ (s.wetGain, 0.5);
    EXPECT_EQ (s.preDelayMs, 0.0);
    EXPECT_EQ (s.time, 1.0);
    EXPECT_FLOAT_EQ (reverb->highPassLeft.frequency, 20.0f);
    EXPECT_FLOAT_EQ (reverb->lowPassRight.frequency, 22050.0f);
    EXPECT_EQ (reverb->crossfader.getNumSlots(), 2);
    EXPECT_EQ (reverb->crossfader.getFadeLength(), 22050);
    // Both instances run fully wet. The dry and wet gains checked above are applied by the multi
    // reverb itself, so a dry part inside the plate would be heard twice.
    for (auto* instance : { &reverb->crossfader.getActive(), &reverb->crossfader.getTwin() })
    {
        EXPECT_EQ (instance->getParameter (LongPlateReverb::DryGainKind), 0.0);
        EXPECT_EQ (instance->getParameter (LongPlateReverb::WetGainKind), 1.0);
    }
    EXPECT_EQ (reverb->preStageLeft.lines[0].initialDelay, 45); // the 1 ms swept delay
    EXPECT_EQ (reverb->preStageLeft.excursion, 9);

    const struct
    {
        float v;
        // The value 1/3 already selects algorithm 1, and the top value 1.0 stays at the last
        // index, 2, instead of running past it.
        int algorithm;
    } algorithms[] = { { 0.0f, 0 }, { 1.0f / 3.0f, 1 }, { 0.5f, 1 }, { 5.0f / 6.0f, 2 }, { 1.0f, 2 } };
    for (const auto& a : algorithms)
    {
        reverb->setParameter (MultiReverb::AlgorithmParameter, a.v);
        runBlocks (*reverb, 1);
        EXPECT_EQ (s.algorithm, a.algorithm) << a.v;
    }

    const struct
    {
        int parameter;
        // Halfway, the control has covered a tenth of its range: 20 + 980 / 10 = 118 Hz for the
        // high pass and 4000 + 18050 / 10 = 5805 Hz for the low pass.
        float v, hz;
    } frequencies[] = { { MultiReverb::HighPassFrequencyParameter, 0.5f, 118.0f },
                        { MultiReverb::HighPassFrequencyParameter, 1.0f, 1000.0f },
                        { MultiReverb::LowPassFrequencyParameter, 0.5f, 5805.0f },
                        { MultiReverb::LowPassFrequencyParameter, 0.0f, 4000.0f } };
    for (const auto& f : frequencies)
    {
        reverb->setParameter (f.parameter, f.v);
        runBlocks (*reverb, 1);
        // Reads the high pass on the right and the low pass on the left. The defaults above were
        // read on the opposite sides, so together both sides of each filter are covered.
        auto& section =
            f.parameter == MultiReverb::HighPassFrequencyParameter ? reverb->highPassRight : reverb->lowPassLeft;
        EXPECT_NEAR (section.frequency, f.hz, 1e-3) << f.parameter << " " << f.v;
    }
}

// Reads the active instance only. During a fade the twin can hold another length, so callers let
// the fade finish first.
int longPlatePreDelay (MultiReverb& reverb)
{
    return reverb.crossfader.getActive().preDelay.initialDelay;
}

TEST (MultiReverb, PreDelayOfEveryAlgorithmAndRateChangesKeepTheCounts)
{
    auto reverb = makeReverb();
    runBlocks (*reverb, 45); // the first blocks fade the long plate over to its settings
    EXPECT_FALSE (reverb->crossfader.isFading());
    // Collects the lengths of all three algorithms and of the fade in one vector, so that a change
    // of rate and back can be compared as a whole.
    auto counts = [&]
    {
        return std::vector<int> { longPlatePreDelay (*reverb),
                                  reverb->plate.preDelay.initialDelay,
                                  reverb->hall.preDelayLeft.initialDelay,
                                  reverb->hall.preDelayRight.initialDelay,
                                  reverb->hall.tankLeft2.initialDelay,
                                  reverb->crossfader.getFadeLength(),
                                  reverb->plate.id1.line.initialDelay };
    };
    const auto first = counts();
    // A pre-delay of 0 ms means something different for each algorithm: one sample for the long
    // plate, 5 ms (220.5 samples, rounded to 221) for the plate and nothing for the hall.
    EXPECT_EQ (first[0], 1);
    EXPECT_EQ (first[1], 221);
    EXPECT_EQ (first[2], 0);
    EXPECT_EQ (first[3], 0);

    reverb->setSampleRate (48000.0f);
    EXPECT_EQ (reverb->crossfader.getFadeLength(), 24000);
    // The plate's 5 ms follow the rate: 240 samples at 48 kHz. The lengths are read straight after
    // setSampleRate(), with no block in between.
    EXPECT_EQ (reverb->plate.preDelay.initialDelay, 240);
    reverb->setSampleRate (44100.0f);
    EXPECT_EQ (counts(), first);

    reverb->setParameter (MultiReverb::PreDelayParameter, 0.5f); // 100 ms
    runBlocks (*reverb, 45);
    EXPECT_EQ (longPlatePreDelay (*reverb), 4410);
    // The plate's 5 ms are a lower limit and not an addition: at 100 ms it has the same 4410
    // samples as the others, where a sum would give 4631.
    EXPECT_EQ (reverb->plate.preDelay.initialDelay, 4410);
    EXPECT_EQ (reverb->hall.preDelayLeft.initialDelay, 4410);
}

TEST (MultiReverb, TimeChangedWhileTheHallRunsIsFadedInWhenTheLongPlateReturns)
{
    auto reverb = makeReverb();
    runBlocks (*reverb, 45);
    reverb->setParameter (MultiReverb::AlgorithmParameter, 1.0f);
    reverb->setParameter (MultiReverb::TimeParameter, 0.5f);
    runBlocks (*reverb, 50);
    EXPECT_FALSE (reverb->crossfader.isFading());
    // The long plate is not running, so it neither fades nor takes the new time and keeps the size
    // of 1.0 it had. The hall and the plate have already taken theirs, with the hall's factor at 1
    // + 2.4 * 0.5 = 2.2.
    EXPECT_EQ (reverb->crossfader.getActive().getParameter (LongPlateReverb::SizeKind), 1.0);
    EXPECT_DOUBLE_EQ (reverb->hall.decayFactor, (double) (1.0f + 2.4f * 0.5f));
    EXPECT_NEAR (reverb->plate.size, 0.55, 1e-6);

    reverb->setParameter (MultiReverb::AlgorithmParameter, 0.0f);
    runBlocks (*reverb, 1);
    EXPECT_TRUE (reverb->crossfader.isFading());
    // With the block above this makes 44 blocks, 22528 samples, just past the fade of 22050. With
    // one block fewer, 22016 samples, the fade would still be running.
    runBlocks (*reverb, 43);
    EXPECT_FALSE (reverb->crossfader.isFading());
    EXPECT_NEAR (reverb->crossfader.getActive().getParameter (LongPlateReverb::SizeKind), 0.55, 1e-6);
    // After the fade both instances must agree, or the next fade would start from an outdated
    // twin.
    EXPECT_NEAR (reverb->crossfader.getTwin().getParameter (LongPlateReverb::SizeKind), 0.55, 1e-6);
}

TEST (MultiReverb, VoicingOfThePlateKindsAndTheHallArrivesAtTheNextBlock)
{
    auto reverb = makeReverb();
    runBlocks (*reverb, 45);
    const struct
    {
        int kind;
        double value;
    } plateKinds[] = { { LongPlateReverb::EarlyReflectionLevelKind, 0.5 },
                       { LongPlateReverb::DecayKind, 0.0 },
                       { LongPlateReverb::BandwidthKind, 1.0 },
                       { LongPlateReverb::DampingKind, 0.5 },
                       { LongPlateReverb::DecayDiffusionKind, 0.45 } };
    for (const auto& k : plateKinds)
        reverb->setLongPlateParameter (k.kind, k.value);
    // Read, changed and written back, so that only the three fields set here differ from the
    // hall's present voicing.
    auto voicing = reverb->getHallVoicing();
    voicing.inputFeedback = 0.01;
    voicing.modulationDepth = 0.311;
    voicing.alternativeOutputs = true;
    reverb->setHallVoicing (voicing);
    EXPECT_FALSE (reverb->hall.alternativeOutputs); // nothing changes under a running block

    reverb->setChannelLayout (AudioProcessor::Stereo);
    std::vector<double> x (blockSize, 0.0), l (blockSize), r (blockSize);
    // Taking over the voicing happens inside this one process call, so it is part of what must not
    // allocate.
    EXPECT_EQ (AllocationCounter::countOnThisThread (
                   [&] { reverb->processDoubleLayout3 (x.data(), x.data(), l.data(), r.data(), blockSize); }),
               0);
    // These kinds are written to both instances at once and start no fade, which is why one block
    // is enough for the active instance and the twin to hold the exact values.
    EXPECT_FALSE (reverb->crossfader.isFading());
    for (const auto& k : plateKinds)
    {
        EXPECT_EQ (reverb->crossfader.getActive().getParameter (k.kind), k.value) << k.kind;
        EXPECT_EQ (reverb->crossfader.getTwin().getParameter (k.kind), k.value) << k.kind;
    }
    EXPECT_TRUE (reverb->hall.alternativeOutputs);
    EXPECT_EQ (reverb->hall.inputFilterRight.gain, 0.01);
    EXPECT_EQ (reverb->hall.getVoicing().modulationDepth, 0.311);

    // Kinds with a slot are faded in.
    reverb->setLongPlateParameter (LongPlateReverb::SizeKind, 0.5);
    runBlocks (*reverb, 1);
    EXPECT_TRUE (reverb->crossfader.isFading());
    // When a fade starts, the twin is the instance that carries the new value.
    EXPECT_EQ (reverb->crossfader.getTwin().getParameter (LongPlateReverb::SizeKind), 0.5);
}

TEST (MultiReverb, SwitchingOffWithSpilloverRingsThirtySecondsThenBypasses)
{
    auto reverb = makeReverb();
    reverb->setParameter (MultiReverb::AlgorithmParameter, 0.5f);
    runStereo (*reverb, { noise (44100, 1), noise (44100, 2) });
    // The spillover has to be on before the status goes off. Without it the reverb is bypassed at
    // once, as the next test shows, and there would be no tail to follow.
    reverb->setParameter (MultiReverb::TailSpilloverParameter, 1.0f);
    reverb->setParameter (MultiReverb::StatusParameter, 0.0f);
    corvane::test::expectThirtySecondTailThenBypass (*reverb, blockSize);
}

TEST (MultiReverb, SwitchingOffWithoutSpilloverClearsTheReverb)
{
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        auto reverb = makeReverb();
        reverb->setParameter (MultiReverb::AlgorithmParameter, algorithm);
        runStereo (*reverb, { noise (20000, 3), noise (20000, 4) });
        reverb->setParameter (MultiReverb::StatusParameter, 0.0f);
        // The spillover is left at its default here, which is off, so the state changes as soon as
        // the parameter is set, with no block run in between.
        EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Bypassed);
        reverb->setParameter (MultiReverb::StatusParameter, 1.0f);
        // Switched on again and fed silence, each algorithm must give exact zeros. A line or
        // filter that kept some of the noise would be heard here.
        const auto out = runStereo (*reverb, silence (4096));
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_EQ (out.left[i], 0.0) << algorithm << " " << i;
            ASSERT_EQ (out.right[i], 0.0) << algorithm << " " << i;
        }
    }
}

TEST (MultiReverb, TheMainSwitchRingsOutAndComesBackFromTheStatus)
{
    auto reverb = makeReverb();
    corvane::test::expectMainSwitchTailAndReturn (*reverb, MultiReverb::TailSpilloverParameter, blockSize);

    reverb->setParameter (MultiReverb::TailSpilloverParameter, 0.0f);
    // With the spillover off and the status still on, a request for bypass does not last: the
    // state must read Active straight afterwards.
    reverb->setProcessingState (AudioProcessor::Bypassed, false);
    EXPECT_EQ (reverb->getActiveProcessingState(), AudioProcessor::Active);
}

TEST (MultiReverb, LongBlocksMatchPreparedBlocksAndNothingAllocates)
{
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        auto a = makeReverb(), b = makeReverb();
        for (auto* r : { a.get(), b.get() })
        {
            r->setParameter (MultiReverb::AlgorithmParameter, algorithm);
            // Modulation is turned up so that the comparison also covers the modulators, which
            // have to continue across block borders without depending on where those lie.
            r->setParameter (MultiReverb::ModulationDepthParameter, 0.7f);
            r->setParameter (MultiReverb::ModulationRateParameter, 0.3f);
        }
        // 6144 samples are 12 blocks of 512 or 3 of 2048, so both runs use whole blocks. The
        // longer ones exceed the prepared size of 512 and must still give identical samples.
        const Stereo in { noise (6144, 5), noise (6144, 6) };
        const auto prepared = runStereo (*a, in, blockSize);
        Stereo longer;
        b->setChannelLayout (AudioProcessor::Stereo);
        longer = runStereo (*b, in, 2048);
        for (size_t i = 0; i < in.left.size(); ++i)
        {
            ASSERT_EQ (prepared.left[i], longer.left[i]) << algorithm << " " << i;
            ASSERT_EQ (prepared.right[i], longer.right[i]) << algorithm << " " << i;
        }

        // Settings applied at the start of a block: lengths, filters, levels, algorithm, clearing.
        b->setParameter (MultiReverb::PreDelayParameter, 0.3f);
        b->setParameter (MultiReverb::TimeParameter, 0.2f);
        b->setParameter (MultiReverb::HighPassFrequencyParameter, 0.4f);
        // Off and on again with the spillover off leaves the clearing to be done as well, so it
        // falls inside the counted blocks.
        b->setParameter (MultiReverb::StatusParameter, 0.0f);
        b->setParameter (MultiReverb::StatusParameter, 1.0f);
        b->setChannelLayout (AudioProcessor::Stereo);
        std::vector<double> l (512), r (512);
        const auto& x = in.left;
        EXPECT_EQ (AllocationCounter::countOnThisThread (
                       [&]
                       {
                           // 50 blocks are 25600 samples, longer than the fade of 22050. For the
                           // long plate the count therefore covers the start of the fade, its
                           // whole run and its end.
                           for (int i = 0; i < 50; ++i)
                               b->processDoubleLayout3 (x.data(), x.data(), l.data(), r.data(), 512);
                       }),
                   0)
            << algorithm;
    }
}

TEST (MultiReverb, EveryLayoutRunsEveryAlgorithm)
{
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        auto reverb = makeReverb();
        reverb->setParameter (MultiReverb::AlgorithmParameter, algorithm);
        // Dry off and wet full up, so the energies below can only come from the reverb and not
        // from the noise passing through.
        reverb->setParameter (MultiReverb::DryLevelParameter, 0.0f);
        reverb->setParameter (MultiReverb::WetLevelParameter, 1.0f);
        const auto x = noise (8192, 9);
        std::vector<double> left (x.size()), right (x.size());
        reverb->setChannelLayout (AudioProcessor::Mono);
        const auto mono = corvane::test::renderInBlocks (
            x, blockSize, [&] (const double* in, double* out, int n) { reverb->processDoubleLayout0 (in, out, n); });
        // Clears the tail of the mono run, so that it cannot add to the energy measured in the
        // next layout.
        reverb->reset();
        reverb->setChannelLayout (AudioProcessor::MonoToStereo);
        corvane::test::forEachBlock (
            x.size(), blockSize,
            [&] (size_t s, int n)
            { reverb->processDoubleLayout2 (x.data() + s, left.data() + s, right.data() + s, n); });
        const auto stats = corvane::test::stereoStatistics (left, right);
        double monoEnergy = 0.0;
        for (double v : mono)
        {
            ASSERT_TRUE (std::isfinite (v));
            monoEnergy += v * v;
        }
        EXPECT_GT (monoEnergy, 1.0) << algorithm;
        EXPECT_GT (stats.leftEnergy, 1.0) << algorithm;
        EXPECT_GT (stats.rightEnergy, 1.0) << algorithm;
        // One input feeds both outputs here, so a difference between the sides has to be made by
        // the reverb.
        EXPECT_NE (left, right) << algorithm;
    }
}

double impulseRt60 (float algorithm, float time, double* correlation = nullptr)
{
    auto reverb = makeReverb();
    reverb->setParameter (MultiReverb::AlgorithmParameter, algorithm);
    reverb->setParameter (MultiReverb::TimeParameter, time);
    reverb->setParameter (MultiReverb::DryLevelParameter, 0.0f);
    reverb->setParameter (MultiReverb::WetLevelParameter, 1.0f);
    runBlocks (*reverb, 45); // the long plate takes its settings
    // The blocks before this let the long plate finish its fade, which would otherwise mix two
    // decays into the first half second. The reset then makes sure that the impulse meets an empty
    // reverb.
    reverb->reset();
    const size_t n = 20 * 44100;
    Stereo in = silence (n);
    in.left[0] = in.right[0] = 1.0;
    const auto out = runStereo (*reverb, in);
    std::vector<double> energy (n);
    for (size_t i = 0; i < n; ++i)
        energy[i] = out.left[i] * out.left[i] + out.right[i] * out.right[i];
    // The correlation is optional: callers that pass nothing get only the decay time.
    if (correlation != nullptr)
        *correlation = corvane::test::stereoStatistics (out.left, out.right).correlation;
    return corvane::test::schroederT30 (energy, 44100.0);
}

TEST (MultiReverb, DecayRisesWithTimeForEveryAlgorithmAndTheSidesAreDecorrelated)
{
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        // Starts at 1.0, fully correlated, so the check below fails if the value is never filled
        // in.
        double correlation = 1.0;
        const double shortest = impulseRt60 (algorithm, 0.0f);
        const double longest = impulseRt60 (algorithm, 1.0f, &correlation);
        ASSERT_GT (shortest, 0.0) << algorithm;
        EXPECT_GT (longest, shortest * 1.2) << algorithm;
        if (algorithm == 1.0f)
        {
            EXPECT_GE (longest, 3.0 * shortest);
        }
        EXPECT_LT (std::abs (correlation), 0.1) << algorithm;
    }
}

TEST (MultiReverb, TwoMinutesOfFullScaleNoiseStayBoundedAndDieAway)
{
    constexpr int second = 44100;
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        auto reverb = makeReverb();
        reverb->setParameter (MultiReverb::AlgorithmParameter, algorithm);
        reverb->setParameter (MultiReverb::DryLevelParameter, 0.0f);
        reverb->setParameter (MultiReverb::WetLevelParameter, 1.0f);
        reverb->setChannelLayout (AudioProcessor::Stereo);
        std::mt19937 generator (21);
        std::uniform_real_distribution<double> full (-1.0, 1.0);
        std::vector<double> inLeft (blockSize), inRight (blockSize), l (blockSize), r (blockSize);
        double peak = 0.0, previousEnergy = INFINITY;
        // The counter s is in samples and moves on by whole blocks: 120 seconds of noise, then 60
        // of silence.
        for (int s = 0; s < 180 * second; s += blockSize)
        {
            const bool driven = s < 120 * second;
            for (int i = 0; i < blockSize; ++i)
            {
                inLeft[(size_t) i] = driven ? full (generator) : 0.0;
                inRight[(size_t) i] = driven ? full (generator) : 0.0;
            }
            reverb->processDoubleLayout3 (inLeft.data(), inRight.data(), l.data(), r.data(), blockSize);
            double energy = 0.0;
            for (int i = 0; i < blockSize; ++i)
            {
                peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
                energy += l[(size_t) i] * l[(size_t) i] + r[(size_t) i] * r[(size_t) i];
            }
            ASSERT_TRUE (std::isfinite (energy)) << algorithm << " " << s;
            // Ten seconds into the silence the tail only falls, block by block over whole seconds.
            if (! driven && s >= 130 * second && s % (10 * second) < blockSize)
            {
                EXPECT_LE (energy, previousEnergy) << algorithm << " " << s;
                previousEnergy = energy;
            }
        }
        EXPECT_LT (peak, 4.0) << algorithm;
        // Holds the energy of the block at 170 s. Had no block been picked, it would still be
        // infinity and fail.
        EXPECT_LT (previousEnergy, 1e-6) << algorithm;
    }
}

TEST (MultiReverb, ParametersSetFromAnotherThreadWhileBlocksRun)
{
    auto reverb = makeReverb();
    corvane::test::expectFiniteWhileAnotherThreadSetsParameters (*reverb, 10);
}

// The modulators turn a phasor instead of evaluating a sine at every sample. Evaluating it at every
// sample (the plain form) gives the same reverb to within 1e-10 of full scale over ten seconds (the
// differences found are below 1e-12).
TEST (MultiReverb, RotatingModulatorsSoundAsEvaluatedSines)
{
    for (float algorithm : { 0.0f, 0.5f, 1.0f })
    {
        auto turned = makeReverb(), evaluated = makeReverb();
        for (auto* r : { turned.get(), evaluated.get() })
        {
            r->setParameter (MultiReverb::AlgorithmParameter, algorithm);
            r->setParameter (MultiReverb::ModulationDepthParameter, 0.8f);
            r->setParameter (MultiReverb::ModulationRateParameter, 0.4f);
        }
        // An interval of 1 makes a modulator evaluate its sine at each sample. The twin needs it
        // as well as the active instance, because the settings above are faded in and the two
        // change roles during the run.
        for (auto* instance : { &evaluated->crossfader.getActive(), &evaluated->crossfader.getTwin() })
            instance->modulator.resyncInterval = 1;
        evaluated->plate.modulator.resyncInterval = 1;
        for (auto* chain : { &evaluated->hall.chainC, &evaluated->hall.chainD })
            chainModulatedAllPass (*chain).modulator.resyncInterval = 1;
        // Each side of the pre-stage has two modulators of its own, so four are set here.
        for (auto* stage : { &evaluated->preStageLeft, &evaluated->preStageRight })
            stage->modulatorLeft.resyncInterval = stage->modulatorRight.resyncInterval = 1;

        const Stereo in { noise (10 * 44100, 31), noise (10 * 44100, 32) };
        const auto a = runStereo (*turned, in), b = runStereo (*evaluated, in);
        double largest = 0.0;
        for (size_t i = 0; i < a.left.size(); ++i)
            largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
        EXPECT_LT (largest, 1e-10) << algorithm;
    }
}

} // namespace

namespace
{
// One reverb through a few blocks of a layout: 0 mono, 1 mono to stereo, 2 stereo.
void processLayout (MultiReverb& reverb, int layout, const double* left, const double* right, double* outLeft,
                    double* outRight, int n)
{
    // The test's layout numbers are not those of the methods: 0, 1 and 2 stand for
    // processDoubleLayout0, 2 and 3. Mono uses only the left buffers, and mono to stereo ignores
    // the right input.
    if (layout == 0)
        reverb.processDoubleLayout0 (left, outLeft, n);
    else if (layout == 1)
        reverb.processDoubleLayout2 (left, outLeft, outRight, n);
    else
        reverb.processDoubleLayout3 (left, right, outLeft, outRight, n);
}

struct RestRun
{
    std::vector<float> heard; // what a float chain carries on from the returning signal
    // Stays false if the time allowed for coming to rest runs out, so callers check it before they
    // compare what was heard.
    bool rested = false;
    int leadInBlocks = 0;
    int blocksToRest = 0; // of silence
};

// A modulated short plate rings out; once it rests, silenceBlocks more blocks are processed, or
// skipped (moving on, or, to show that moving on matters, not even told), then a signal returns.
enum class Silence
{
    processed,
    skipped,
    frozenWithoutMovingOn
};

// Four stages follow each other: a lead-in of one second, silence until the reverb reports rest,
// silenceBlocks more treated as the mode says, and one second of returning signal, which alone is
// recorded. Runs that differ only in the mode are identical up to the moment of rest.
RestRun runThroughRest (int layout, Silence silence, int silenceBlocks, int algorithm = MultiReverb::LongPlate,
                        double leadInLevel = 1.0e-90)
{
    constexpr int block = 128;
    auto reverb = makeReverb (48000.0f, block);
    // Aims at the middle of the algorithm's third of the range: 1/6, 1/2 or 5/6 for 0, 1 and 2. No
    // rounding at a border can then pick a neighbour.
    reverb->setParameter (MultiReverb::AlgorithmParameter, (static_cast<float> (algorithm) + 0.5f) / 3.0f);
    reverb->setParameter (MultiReverb::TimeParameter, 0.0f);
    reverb->setParameter (MultiReverb::ModulationDepthParameter, 0.7f);
    reverb->setParameter (MultiReverb::ModulationRateParameter, 0.6f);
    reverb->setLongPlateParameter (LongPlateReverb::DecayKind, 0.2);
    std::vector<double> left (block), right (block), outLeft (block), outRight (block);
    std::mt19937 generator (7);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    const auto play = [&] (double level)
    {
        for (int i = 0; i < block; ++i)
        {
            // Silent blocks draw no random numbers. The returning noise is therefore the same
            // sequence in every run, however many silent blocks were played, and differences in
            // what is heard come from the reverb alone.
            left[i] = level == 0.0 ? 0.0 : level * noise (generator);
            // Half the left level on the right gives the stereo layout two different inputs.
            right[i] = 0.5 * left[i];
        }
        processLayout (*reverb, layout, left.data(), right.data(), outLeft.data(), outRight.data(), block);
    };
    RestRun run;
    // Rung in (just above the floor the reverb rests below, for a rest that changes nothing a float
    // carries, or with a signal).
    for (int b = 0; b < 375; ++b)
        play (leadInLevel);
    // 375 blocks of 128 are 48000 samples, one second at 48 kHz.
    run.leadInBlocks = 375;
    // At most ten minutes of silence to come to rest.
    for (int b = 0; b < 375 * 600 && ! run.rested; ++b)
    {
        play (0.0);
        // Asked after each silent block, so the loop stops at the first block that leaves the
        // reverb at rest and blocksToRest includes that block.
        run.rested = reverb->restsOnSilence();
        ++run.blocksToRest;
    }
    for (int b = 0; b < silenceBlocks; ++b)
    {
        if (silence == Silence::processed)
            play (0.0);
        else if (silence == Silence::skipped && reverb->staysAtRestOnSilence())
            reverb->skipSilence (block);
    }
    for (int b = 0; b < 375; ++b)
    {
        play (1.0);
        for (int i = 0; i < block; ++i)
        {
            // Rounded to float before comparing, so leftovers far below a float's precision do not
            // count as a difference.
            run.heard.push_back (static_cast<float> (outLeft[i]));
            // The mono layout never writes the right buffer, so it is left out.
            if (layout != 0)
                run.heard.push_back (static_cast<float> (outRight[i]));
        }
    }
    return run;
}
} // namespace

// Resting on silence, the reverb's filters and lines keep their floor while its modulators and
// positions move on as processing would: the returning signal is heard exactly as after processed
// silence, in every layout. Frozen without moving on, it would not be.
TEST (MultiReverb, SkippedSilenceIsHeardAsProcessedSilence)
{
    for (int layout = 0; layout < 3; ++layout)
    {
        SCOPED_TRACE (layout);
        // The rest lasts 1000, 1037 or 1074 blocks depending on the layout, so the signal returns
        // after a different number of samples in each.
        const int silenceBlocks = 1000 + 37 * layout;
        const RestRun processed = runThroughRest (layout, Silence::processed, silenceBlocks);
        const RestRun skipped = runThroughRest (layout, Silence::skipped, silenceBlocks);
        const RestRun frozen = runThroughRest (layout, Silence::frozenWithoutMovingOn, silenceBlocks);
        ASSERT_TRUE (processed.rested && skipped.rested && frozen.rested);
        ASSERT_EQ (processed.heard.size(), skipped.heard.size());
        // Compares the bits, so even the last digit of a float or the sign of a zero would count.
        EXPECT_EQ (0,
                   std::memcmp (processed.heard.data(), skipped.heard.data(), processed.heard.size() * sizeof (float)));
        // The counter-check: if the frozen run matched too, the equality above would say nothing
        // about positions and modulators moving on.
        EXPECT_NE (0,
                   std::memcmp (processed.heard.data(), frozen.heard.data(), processed.heard.size() * sizeof (float)));
    }
}

// Every algorithm in every layout comes to rest within seconds of silence after a signal and,
// woken by the signal again after a rest of any length, plays within -140 dBFS of what continuous
// play gives.
TEST (MultiReverb, EveryAlgorithmRestsAfterItsTailAndWakesWithinTheInaudibleLevel)
{
    for (int algorithm : { MultiReverb::LongPlate, MultiReverb::Plate, MultiReverb::Hall })
        for (int layout = 0; layout < 3; ++layout)
        {
            SCOPED_TRACE (testing::Message() << "algorithm " << algorithm << ", layout " << layout);
            // A lead-in level of 1.0 leaves a real tail to ring out, unlike the default level of
            // 1e-90. The outputs are therefore held to a tolerance here and not compared bit by
            // bit.
            const int silenceBlocks = 1500 + 37 * layout;
            const RestRun processed = runThroughRest (layout, Silence::processed, silenceBlocks, algorithm, 1.0);
            const RestRun skipped = runThroughRest (layout, Silence::skipped, silenceBlocks, algorithm, 1.0);
            ASSERT_TRUE (processed.rested && skipped.rested);
            // Twenty seconds at 48 kHz in blocks of 128, from a full-scale signal.
            EXPECT_LT (skipped.blocksToRest, 7500);
            ASSERT_EQ (processed.heard.size(), skipped.heard.size());
            double largest = 0.0;
            // The floats are widened first, so the subtraction adds no float rounding of its own
            // to differences this small.
            for (size_t i = 0; i < processed.heard.size(); ++i)
                largest = std::max (largest, std::abs (double (processed.heard[i]) - double (skipped.heard[i])));
            // 1e-7 of full scale is 20 * log10(1e-7) = -140 dB.
            EXPECT_LE (largest, 1.0e-7);
        }
}
