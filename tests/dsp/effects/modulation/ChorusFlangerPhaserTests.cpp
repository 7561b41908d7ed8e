/*
 * Pins the delay lengths, sweep ranges, comb feedback and all-pass response of the chorus, flanger
 * and phaser, then checks that a table of modulation, delay and pitch blocks can rest in silence.
 * The earlier tests run buffers through the process calls and read either the output or the
 * processor's own LFO, line and stage fields. The closing test builds two identical blocks from a
 * factory for each table entry, lets one of them rest and not the other, and compares the two
 * recordings. Each test constructs its own processors, so no state carries over between tests.
 */
#include "dsp/effects/delay/GuitarDoubler.h"
#include "dsp/effects/delay/MultimodeDelay.h"
#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"
#include "dsp/effects/pitch/Droptaver.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/effects/pitch/Transposer.h"
#include "support/AllocationCounter.h"
#include "support/RestThroughSilence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

using std::numbers::pi;

// Returns 0, 1, 2 and so on, so a tap reading d samples back yields i − d, and linear
// interpolation between neighbours adds no error for a fractional d.
std::vector<double> ramp (size_t n)
{
    std::vector<double> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = (double) i;
    return x;
}

TEST (Chorus, DefaultWetTapSweepsFifteenMillisecondsBehindAQuarterWetMix)
{
    // A ramp makes the interpolated tap exact: the wet part tells its delay in samples.
    Chorus chorus;
    // 1323 samples are 30 ms at 44.1 kHz, twice the 15 ms that the tap is expected to sweep.
    EXPECT_EQ (chorus.voice1.line.initialDelay, 1323);
    EXPECT_NEAR (chorus.voice1.lfo.frequency, 0.59, 1e-5);
    const size_t n = 44100 * 2; // more than one cycle at 0.59 Hz
    const auto x = ramp (n);
    std::vector<double> left (n), right (n);
    chorus.processDoubleLayout2 (x.data(), left.data(), right.data(), (int) n);
    // Both start values lie far outside the possible delays, so the first measured sample replaces
    // them.
    double shortest = 1e9, longest = -1e9;
    // The start is skipped because early taps can reach back before the ramp began, where the
    // value read is no longer i − d.
    for (size_t i = 2000; i < n; ++i)
    {
        // Undoes the mix. With x[i] = 10000 and a tap 500 back, left is 7500 + 0.25 · 9500 = 9875;
        // (9875 − 7500) / 0.25 gives 9500 again, and the difference from x[i] is the delay.
        const double wet = (left[i] - 0.75 * x[i]) / 0.25;
        shortest = std::min (shortest, x[i] - wet);
        longest = std::max (longest, x[i] - wet);
    }
    EXPECT_NEAR (shortest, 0.0, 0.05);
    // 661.5 samples are 15 ms at 44.1 kHz.
    EXPECT_NEAR (longest, 661.5, 0.05);

    // At depth 0 the output has to equal the input in both channels, even though the lines still
    // hold the end of the long ramp from the run before.
    chorus.setParameter (Chorus::DepthParameter, 0.0f);
    chorus.processDoubleLayout3 (x.data(), x.data(), left.data(), right.data(), 4096);
    for (size_t i = 0; i < 4096; ++i)
    {
        ASSERT_NEAR (left[i], x[i], 1e-9) << i;
        ASSERT_NEAR (right[i], x[i], 1e-9) << i;
    }
}

TEST (Chorus, MonoKeepsTheRestingVoiceHalfACycleAway)
{
    Chorus chorus;
    std::vector<double> x (1000, 0.25), y (1000);
    for (int block = 0; block < 7; ++block)
        chorus.processDoubleLayout0 (x.data(), y.data(), 1000);
    // Phases wrap within one cycle, so the difference may be negative. Subtracting its floor
    // brings it into 0..1: 0.2 − 0.7 = −0.5 becomes 0.5. If the unused voice's LFO stood still in
    // mono, this distance would drift with the 7000 samples played.
    const double apart = chorus.voice2.lfo.phase - chorus.voice1.lfo.phase;
    EXPECT_NEAR (apart - std::floor (apart), 0.5, 1e-9);
    for (int i = 0; i < chorus.voice2.line.length; ++i)
        ASSERT_EQ (chorus.voice2.line.buffer[i], 0.0); // the resting voice's line holds what it held
}

TEST (ChorusAndFlanger, LinesKeepTheirLengthInMillisecondsAcrossRates)
{
    Chorus chorus;
    Flanger flanger;
    // Sets the longest delay, 10 ms, which is 480 samples at 48 kHz and 1920 at 192 kHz.
    flanger.setParameter (Flanger::DelayParameter, 1.0f);
    chorus.setSampleRate (48000.0f);
    flanger.setSampleRate (48000.0f);
    EXPECT_EQ (chorus.voice1.line.initialDelay, 1440);
    EXPECT_EQ (chorus.voice2.line.initialDelay, 1440);
    EXPECT_EQ (flanger.line.initialDelay, 480);
    flanger.setSampleRate (192000.0f);
    EXPECT_EQ (flanger.line.initialDelay, 1920);
    // The buffer has to grow with the rate as well; a length kept from a lower rate could not hold
    // a 1920-sample delay.
    EXPECT_GT (flanger.line.length, 1921);
}

TEST (Flanger, DelayInSamplesAndANonDecayingComb)
{
    struct Case
    {
        float position;
        int samples;
    };
    // The ends and the middle of the delay range at 44.1 kHz, where 441 samples are 10 ms.
    // Position 0 still leaves a delay of 5 samples, not none.
    const Case cases[] = { { 1.0f, 441 }, { 0.0f, 5 }, { 0.5f, 223 } };
    for (const auto& c : cases)
    {
        Flanger flanger;
        flanger.setParameter (Flanger::DelayParameter, c.position);
        EXPECT_EQ (flanger.line.initialDelay, c.samples) << c.position;
    }

    // "Feedback" 1 at depth 0: every 441 samples the impulse comes round again at full strength.
    Flanger flanger;
    flanger.setParameter (Flanger::DelayParameter, 1.0f);
    flanger.setParameter (Flanger::DepthParameter, 0.0f);
    flanger.setParameter (Flanger::FeedbackParameter, 1.0f);
    flanger.setParameter (Flanger::MixParameter, 1.0f); // half dry, half line
    // One sample longer than twenty periods, so that the twentieth repeat at index 8820 is still
    // inside the buffer.
    std::vector<double> x (441 * 20 + 1, 0.0), y (x.size());
    x[0] = 1.0;
    flanger.processDoubleLayout0 (x.data(), y.data(), (int) x.size());
    // At sample 0 both halves of the mix carry the impulse, 0.5 + 0.5 = 1. Later the dry half is
    // zero and the line alone gives 0.5. The comparison is exact, so a loss of any size per round
    // would show.
    EXPECT_EQ (y[0], 1.0);
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ (y[(size_t) (441 * k)], 0.5) << k;
    // Index 1330 lies between the third and fourth repeats, where nothing may sound.
    EXPECT_EQ (y[441 * 3 + 7], 0.0);
}

// Steady-state gain and phase (radians) of a sine at `frequency` through one stage.
std::pair<double, double> stageResponse (Phaser::Stage stage, double frequency, double rate)
{
    // Correlates the output with sine and cosine. For an output A · sin(w + φ) the sums come to
    // about A · cos φ · length / 2 and A · sin φ · length / 2, so hypot gives the gain and atan2
    // the phase. The stage is taken by value, so the caller's filter memory stays as it was.
    double re = 0.0, im = 0.0;
    const int settle = 20000, length = (int) (rate * 2.0);
    for (int i = 0; i < settle + length; ++i)
    {
        const double w = 2.0 * pi * frequency * i / rate;
        const double y = stage.process (std::sin (w));
        // Sums only after 20000 samples, when the start-up transient has died away; counting it
        // would bias both gain and phase.
        if (i >= settle)
        {
            re += y * std::sin (w);
            im += y * std::cos (w);
        }
    }
    return { 2.0 * std::hypot (re, im) / length, std::atan2 (im, re) };
}

TEST (Phaser, StageCornersFollowTheResistance)
{
    struct Case
    {
        double resistance, analogCornerHz;
    };
    const Case cases[] = { { 24000.0, 141.09 }, { 2000.0, 1693.1 } };
    for (const auto& c : cases)
    {
        const double capacitance = 4.7e-8;
        // Checks the table itself: 1 / (2π · 24000 · 4.7e-8) is about 141.09 Hz.
        EXPECT_NEAR (1.0 / (2.0 * pi * c.resistance * capacitance), c.analogCornerHz, 0.05);
        Phaser::Stage stage;
        // The stage takes a conductance, the reciprocal of the resistance in ohms.
        stage.setConductance (1.0 / c.resistance);
        // The trapezoidal stage reaches a quarter-cycle shift at the warped corner, at unit gain.
        const double digitalCorner = 44100.0 / pi * std::atan (pi * c.analogCornerHz / 44100.0);
        const auto [gain, phase] = stageResponse (stage, digitalCorner, 44100.0);
        EXPECT_NEAR (gain, 1.0, 1e-3) << c.resistance;
        // Only the size of the shift is checked, so either sign passes.
        EXPECT_NEAR (std::abs (phase), pi / 2.0, 2e-3) << c.resistance;
        // Far from the corner the gain has to be 1 too, which sets an all-pass stage apart from a
        // low-pass or high-pass that merely matches at one frequency.
        EXPECT_NEAR (stageResponse (stage, 5000.0, 44100.0).first, 1.0, 1e-3);
    }
}

TEST (Phaser, DepthZeroHoldsTwoKilohms)
{
    Phaser phaser;
    phaser.setParameter (Phaser::DepthParameter, 0.0f);
    std::vector<double> x (512, 0.1), y (512);
    phaser.processDoubleLayout0 (x.data(), y.data(), 512);
    for (const auto& stage : phaser.stages)
        EXPECT_DOUBLE_EQ (stage.conductance, 1.0 / 2000.0);
    phaser.setParameter (Phaser::DepthParameter, 1.0f);
    // Conductance runs opposite to resistance: the lowest one belongs to 24 kΩ and the highest to
    // 2 kΩ. The start values 1.0 and 0.0 lie outside that range, so the first block replaces them.
    double lowest = 1.0, highest = 0.0;
    // 200 blocks of 512 samples are about 2.3 s at 44.1 kHz. The sweep is looked at only once per
    // block, after its last sample, so the extremes are met approximately and the checks allow a
    // few ohms.
    for (int block = 0; block < 200; ++block)
    {
        phaser.processDoubleLayout0 (x.data(), y.data(), 512);
        lowest = std::min (lowest, phaser.stages[0].conductance);
        highest = std::max (highest, phaser.stages[3].conductance);
    }
    EXPECT_NEAR (1.0 / lowest, 24000.0, 50.0);
    EXPECT_NEAR (1.0 / highest, 2000.0, 5.0);
}

TEST (Phaser, AResetStartsTheStagesAgainAsBuilt)
{
    // A phaser that has played, reset and its sweep restarted, plays as a new one: the stages do
    // not start on the resistance the last sample before the reset left.
    Phaser played, fresh;
    std::vector<double> x (1000, 0.1), y (x.size());
    played.processDoubleLayout0 (x.data(), y.data(), (int) x.size());
    // Makes sure that playing has moved the conductance; otherwise the comparison below would pass
    // without a reset doing anything.
    ASSERT_NE (played.stages[0].conductance, fresh.stages[0].conductance);
    // Both phasers go through the same calls, so that playing beforehand is the only difference
    // between them.
    for (Phaser* phaser : { &played, &fresh })
    {
        phaser->reset();
        phaser->setParameter (Phaser::WaveformParameter, 0.0f); // restarts the sweep
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (played.stages[i].conductance, 1.0 / 24000.0) << i;
    std::vector<double> a (x.size()), b (x.size());
    played.processDoubleLayout0 (x.data(), a.data(), (int) x.size());
    fresh.processDoubleLayout0 (x.data(), b.data(), (int) x.size());
    // Compares the vectors for exact equality, so even a rounding difference left over from the
    // earlier play fails.
    EXPECT_EQ (a, b);
}

TEST (ChorusFlangerPhaser, AutomationOnTheAudioThreadAllocatesNothing)
{
    Chorus chorus;
    Flanger flanger;
    Phaser phaser;
    ProgrammableSpecializedAudioProcessor<double>* blocks[] = { &chorus, &flanger, &phaser };
    for (auto* block : blocks)
        block->setSampleRate (48000.0f);
    std::vector<double> x (256), left (256), right (256);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.07 * (double) i);
    // The buffers are allocated before the count begins, so what is counted comes from the
    // parameter changes, the processing and the resets.
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
                for (auto* block : blocks)
                {
                    // Since 5 and 13 share no factor, the 13 steps take each parameter through all
                    // of 0/12 to 12/12 in a jumping order: parameter 0 gets 0, 5, 10, 2, 7, 12 and
                    // so on, over 12.
                    for (int index = 0; index < block->getNumParameters(); ++index)
                        block->setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                    // The sweep leaves parameter 0 at a changing value, 0 at the first step, so it
                    // is put back to 1 before processing.
                    block->setParameter (0, 1.0f);
                    block->processDoubleLayout0 (x.data(), left.data(), 256);
                    block->processDoubleLayout2 (x.data(), left.data(), right.data(), 256);
                    block->reset();
                }
        });
    EXPECT_EQ (allocations, 0);
    // The buffers are overwritten by each block in turn, so this sees the output of the phaser at
    // the last step.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

} // namespace

namespace
{
// A modulation block of the rack as the rig prepares it, in one of its layouts.
struct RestCase
{
    const char* name;
    // A factory rather than an instance, because the test needs two equal blocks for each case.
    std::function<std::unique_ptr<Norvex::AudioProcessor>()> make;
    // 0 is mono, 2 mono to stereo and 3 stereo, matching the processDoubleLayout calls.
    int layout;
    // Blocks of silence, and the most it may take to rest (a delay's repeats ring for seconds).
    int silentBlocks = 1500;
    // Counted in blocks of 128 samples at 48 kHz: 563 blocks are about 1.5 s, and the 1500 blocks
    // of silence are 4 s.
    int restsWithin = 563;
};

template <typename Block>
std::unique_ptr<Norvex::AudioProcessor> prepared()
{
    auto block = std::make_unique<Block>();
    block->setSampleRate (48000.0f);
    block->setBlockSize (128);
    block->reset();
    return block;
}

// A multimode block switched on, running one of its models.
template <typename Block>
std::function<std::unique_ptr<Norvex::AudioProcessor>()> multimode (int model)
{
    return [model]
    {
        auto block = std::make_unique<Block>();
        block->setParameter (0, 1.0f);
        block->chooseModel (model);
        block->setSampleRate (48000.0f);
        block->setBlockSize (128);
        block->reset();
        return std::unique_ptr<Norvex::AudioProcessor> (std::move (block));
    };
}

// A pitch block on at a shift (or the tuner on, muted or not), its algorithm named when asked.
template <typename Block>
std::function<std::unique_ptr<Norvex::AudioProcessor>()> pitchBlock (int parameter, float value,
                                                                     const char* algorithm = nullptr,
                                                                     int secondParameter = -1, float secondValue = 0.0f)
{
    // Captures by value because the factory runs long after this call has returned. The algorithm
    // name is copied as a pointer only, so its text has to outlive the factory.
    return [=]
    {
        auto block = std::make_unique<Block> (Norvex::String ("Pitch"));
        block->setParameter (0, 1.0f);
        block->setParameter (parameter, value);
        // A negative index means that there is no second parameter. It is set after the first, as
        // in the continuous-shift case, where semitone mode goes off before the shift is chosen.
        if (secondParameter >= 0)
            block->setParameter (secondParameter, secondValue);
        if (algorithm != nullptr)
            block->setMetadata (Norvex::String (Norvex::PitchShifterAlgorithms::algorithmKey),
                                Norvex::Variant (algorithm));
        block->setSampleRate (48000.0f);
        block->setBlockSize (128);
        block->reset();
        return std::unique_ptr<Norvex::AudioProcessor> (std::move (block));
    };
}

// Entries that end at the layout take the defaults of 1500 and 563 blocks. Where both numbers are
// given and equal, as for the delays, the block only has to come to rest before the silence ends;
// 15000 blocks are 40 s and 7500 are 20 s.
const RestCase restCases[] = {
    { "chorus, mono", prepared<Norvex::Chorus>, 0 },
    { "chorus, mono to stereo", prepared<Norvex::Chorus>, 2 },
    { "chorus, stereo", prepared<Norvex::Chorus>, 3 },
    { "flanger", prepared<Norvex::Flanger>, 0 },
    { "phaser", prepared<Norvex::Phaser>, 0 },
    { "tremolo", prepared<Norvex::Tremolo>, 0 },
    { "doubler, mono to stereo", prepared<Norvex::GuitarDoubler>, 2 },
    { "doubler, stereo", prepared<Norvex::GuitarDoubler>, 3 },
    // The chorus models' voices feed back: their output takes up to three seconds to fall silent.
    { "ensemble chorus, mono", multimode<Norvex::MultimodeChorus> (0), 0, 1500, 1125 },
    { "juno chorus, mono to stereo", multimode<Norvex::MultimodeChorus> (1), 2, 1500, 1125 },
    { "spring chorus, stereo", multimode<Norvex::MultimodeChorus> (2), 3, 1500, 1125 },
    { "phaser chorus, mono to stereo", multimode<Norvex::MultimodeChorus> (3), 2, 1500, 1125 },
    // The delay models' repeats ring for seconds.
    { "analog delay, mono", multimode<Norvex::MultimodeDelay> (Norvex::MultimodeDelay::Analog), 0, 15000, 15000 },
    { "slapback delay, mono to stereo", multimode<Norvex::MultimodeDelay> (Norvex::MultimodeDelay::SlapBack), 2, 7500,
      7500 },
    { "cassette delay, stereo", multimode<Norvex::MultimodeDelay> (Norvex::MultimodeDelay::Cassette), 3, 7500, 7500 },
    { "50s echo, mono to stereo", multimode<Norvex::MultimodeDelay> (Norvex::MultimodeDelay::FiftiesEcho), 2, 7500,
      7500 },
    // The tremolo models run oversampled, their loops feeding back.
    { "pump tremolo, mono", multimode<Norvex::MultimodeTremolo> (Norvex::MultimodeTremolo::Pump), 0 },
    { "vintage tremolo, mono to stereo", multimode<Norvex::MultimodeTremolo> (Norvex::MultimodeTremolo::Vintage), 2 },
    { "vowel tremolo, stereo", multimode<Norvex::MultimodeTremolo> (Norvex::MultimodeTremolo::Vowel), 3 },
    { "doppler tremolo, mono to stereo", multimode<Norvex::MultimodeTremolo> (Norvex::MultimodeTremolo::Doppler), 2 },
    { "doppler tremolo, stereo", multimode<Norvex::MultimodeTremolo> (Norvex::MultimodeTremolo::Doppler), 3 },
    // The pitch blocks: the vocoders' phases and the filter bank's oscillators run on in silence.
    { "octaver", pitchBlock<Norvex::Droptaver> (Norvex::Droptaver::ShiftParameter, 0.0f), 0 },
    { "octaver, medium vocoder",
      pitchBlock<Norvex::Droptaver> (Norvex::Droptaver::ShiftParameter, 0.4f,
                                     Norvex::PitchShifterAlgorithms::mediumQualityName),
      0 },
    { "transposer", pitchBlock<Norvex::Transposer> (Norvex::Transposer::ShiftParameter, 0.3f), 0 },
    { "transposer, continuous shift",
      pitchBlock<Norvex::Transposer> (Norvex::Transposer::SemitoneModeParameter, 0.0f, nullptr,
                                      Norvex::Transposer::ShiftParameter, 0.71f),
      0 },
    { "transposer, high vocoder",
      pitchBlock<Norvex::Transposer> (Norvex::Transposer::ShiftParameter, 0.8f,
                                      Norvex::PitchShifterAlgorithms::highQualityName),
      0 },
    { "tuner", pitchBlock<Norvex::GuitarTuner> (Norvex::GuitarTuner::MuteParameter, 0.0f), 0 },
    { "tuner muted, stereo", pitchBlock<Norvex::GuitarTuner> (Norvex::GuitarTuner::MuteParameter, 1.0f), 3 },
};
} // namespace

// Each modulation block and the doubler rest within a second and a half of silence after a signal (its lines
// and filters remember no longer) and, woken by the signal again, plays within -140 dBFS of
// continuous play: its LFOs moved on while it rested.
TEST (ModulationRest, EveryBlockRestsSoonAndWakesAsContinuousPlay)
{
    for (const auto& c : restCases)
    {
        SCOPED_TRACE (c.name);
        auto continuousBlock = c.make();
        auto restingBlock = c.make();
        // Runs 375 blocks of signal, 1 s at 48 kHz, before the silence. The flag is the only
        // difference between the two runs.
        const auto continuous =
            corvane::test::runThroughSilence (*continuousBlock, c.layout, 128, false, 375, c.silentBlocks);
        const auto resting = corvane::test::runThroughSilence (*restingBlock, c.layout, 128, true, 375, c.silentBlocks);
        EXPECT_EQ (continuous.blocksToRest, -1);
        // A value of −1 stands for never having rested and would slip through the upper bound
        // below, so it is ruled out first.
        EXPECT_GT (resting.blocksToRest, 0);
        EXPECT_LE (resting.blocksToRest, c.restsWithin);
        EXPECT_LE (corvane::test::largestDifference (continuous, resting), 1.0e-7);
        // Before the silence, not a sample differs.
        const size_t before = size_t (375 * 128 * (c.layout == 0 ? 1 : 2));
        EXPECT_TRUE (
            std::equal (continuous.output.begin(), continuous.output.begin() + long (before), resting.output.begin()));
    }
}
