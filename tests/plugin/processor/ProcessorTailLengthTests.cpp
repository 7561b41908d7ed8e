/*
 * Checks the tail length a processor reports against decays measured by playing noise through
 * single effect blocks, then checks the rule behind it with hand-made settings. In the first test
 * each table row sets up a new processor, reads its reported tail, copies the matching rig block
 * and times the copy's fall to silence. The copy has to be made after the settings are applied,
 * since it takes its values from the rig. The second test needs no processor: it calls the tail
 * rule directly with a lookup function and compares the results with each other.
 */
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorTailLength.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tail_length
{
constexpr double rate = 48000.0;
// Shared by the processor's preparation, the copied blocks and the measuring loop, so all three
// work with the same block length.
constexpr int blockSize = 512;
using Processor = CorvaneProfilerAudioProcessor;
using Changes = std::vector<std::pair<int, float>>;

// A new block of the rig block's kind with the rig block's settings, prepared at the test's rate.
template <typename Block>
std::unique_ptr<Block> copyOf (const Block& source)
{
    // `Block` is deduced from the rig member passed in, so the copy has that member's concrete
    // type rather than a base class.
    auto block = std::make_unique<Block> (Norvex::String ("copy"));
    block->setSampleRate ((float) rate);
    block->setBlockSize (blockSize);
    for (int i = 1; i < source.getNumParameters(); ++i)
        block->setParameter (i, source.getParameterValue (i));
    // Parameter 0 is left out of the loop and written last, when the other parameters already hold
    // the source's values.
    block->setParameter (0, source.getParameterValue (0));
    return block;
}

// A null algorithm or model leaves that choice as the processor has it. The function returns void
// because the fatal ASSERT macros leave it with a plain return.
void apply (Processor& processor, const char* reverbAlgorithm, const char* delayModel, const Changes& changes)
{
    if (reverbAlgorithm != nullptr)
    {
        ASSERT_TRUE (
            processor.setProgramMetadataWithoutUndo ("ReverbAlgorithm", Norvex::Variant (reverbAlgorithm)).wasOk());
    }
    if (delayModel != nullptr)
    {
        ASSERT_TRUE (processor.setProgramMetadataWithoutUndo ("DelayModel", Norvex::Variant (delayModel)).wasOk());
    }
    for (const auto& [index, value] : changes)
        processor.getParameters()[index]->setValueNotifyingHost (value);
    // Messages are delivered both before and after the first silent block: the first delivery
    // covers what the setters posted, the second what the block itself posted. The second block
    // then runs with both handled, so the rig can be read afterwards.
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    processor.processBlock (buffer, midi);
}

// Seconds from the end of half a second of full-scale noise on both inputs until the block's output
// stays below -90 dBFS; negative when it is still above after `longest` seconds.
double secondsToMinus90 (Norvex::AudioProcessor& block, double longest, double hold = 2.5)
{
    if (block.getChannelLayout() != Norvex::AudioProcessor::Stereo)
        block.setChannelLayout (Norvex::AudioProcessor::Stereo);
    // As an amplitude this is 10 to the power -4.5, about 0.0000316 of full scale.
    const double threshold = std::pow (10.0, -90.0 / 20.0);
    // The fixed seed gives every measured effect the same noise sequence, so results can be
    // compared between runs.
    std::mt19937 generator (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> inLeft (blockSize), inRight (blockSize), left (blockSize), right (blockSize);
    const long inputLength = (long) (rate / 2);
    // The run extends past `longest` by the hold time, so sound that outlasts the limit is still
    // observed. With a hold of 2.5 s that adds 120000 samples.
    const long total = inputLength + (long) ((longest + hold) * rate);
    long lastLoud = inputLength;
    for (long start = 0; start < total; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const bool playing = start + i < inputLength;
            // Left and right draw separate values, so the two inputs carry different noise. After
            // sample 24000 both are zero and only the effect's own decay is left.
            inLeft[(size_t) i] = playing ? noise (generator) : 0.0;
            inRight[(size_t) i] = playing ? noise (generator) : 0.0;
        }
        block.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), blockSize);
        // The louder channel decides, so the tail ends only when both sides are below the
        // threshold.
        for (int i = 0; i < blockSize; ++i)
            if (std::max (std::abs (left[(size_t) i]), std::abs (right[(size_t) i])) >= threshold)
                lastLoud = start + i;
        // A quiet gap ends the run only once it exceeds the hold time. The default 2.5 s is longer
        // than the 2 s repeat at the top of the delay table, so the silence between two echoes is
        // not taken for the end; a longer repeat would need a longer hold.
        if (start > inputLength && start + blockSize - lastLoud > (long) (hold * rate))
            break;
    }
    // Counted from the end of the noise: a last loud sample at 72000 gives (72000 - 24000) / 48000
    // = 1 second.
    const double seconds = (double) (lastLoud - inputLength) / rate;
    return seconds > longest ? -1.0 : seconds;
}

// One row of the measurement table. The two pointers also select the effect: a delay model means a
// delay, a reverb algorithm alone means the reverb, and both null means the space reverb. `name`
// only labels failures.
struct Setting
{
    const char* name;
    const char* reverbAlgorithm;
    const char* delayModel;
    Changes changes;
};

// Call it after `apply`, because the copy takes the values the rig's blocks hold at that moment.
// The delay model is tested first, so it wins if a row names both a model and an algorithm.
std::unique_ptr<Norvex::AudioProcessor> effectBlockOf (Processor& processor, const Setting& s)
{
    const auto& blocks = processor.getRig().blocks();
    if (s.delayModel != nullptr && std::string (s.delayModel) == "DelayModelDigital")
        return copyOf (blocks.pingPongDelayPost);
    if (s.delayModel != nullptr)
    {
        auto multimode = copyOf (blocks.multimodeDelayPost);
        // The active model is carried over by its index, in addition to the parameters `copyOf`
        // has transferred.
        multimode->chooseModel (blocks.multimodeDelayPost.getActiveModelIndex());
        return multimode;
    }
    if (s.reverbAlgorithm != nullptr)
        return copyOf (blocks.reverbPost);
    return copyOf (blocks.spaceReverb);
}

// The tail the host reads against the measured decay of each effect from half a second of full-scale
// noise, for every reverb algorithm and delay model at its longest decay, its highest feedback and
// typical settings, on the measured settings and between them: at least the time the effect takes to
// fall below -90 dBFS, at most three times that and a second, and infinite where it is still above
// -90 dBFS after the longest finite tail. The effect plays alone, a new block given the rig's settings,
// at 48 kHz: the blocks' decays follow the rate only through their filters, so the table holds one rate.
TEST (ProcessorTailLength, TheReportedTailCoversEachEffectsMeasuredDecayWithinABound)
{
    // Indices are looked up by control name, so the table does not depend on the order of the
    // host's parameters.
    const int effects = ControlMap::hostIndex ("Effects Status"), delay = ControlMap::hostIndex ("Delay Status"),
              reverb = ControlMap::hostIndex ("Reverb Status"), space = ControlMap::hostIndex ("Spaceverb Status"),
              reverbTime = ControlMap::hostIndex ("Reverb Time"),
              reverbWet = ControlMap::hostIndex ("Reverb Wet Level"),
              spaceTime = ControlMap::hostIndex ("Spaceverb Time"),
              shimmer = ControlMap::hostIndex ("Spaceverb Shimmer Level"),
              window = ControlMap::hostIndex ("Spaceverb Shimmer Delay"),
              mode = ControlMap::hostIndex ("Spaceverb Shimmer Mode"),
              spaceWet = ControlMap::hostIndex ("Spaceverb Wet Level"), sync = ControlMap::hostIndex ("Delay BPM Sync"),
              time = ControlMap::hostIndex ("Delay Delay Time"), tempo = ControlMap::hostIndex ("Delay Delay Tempo"),
              feedback = ControlMap::hostIndex ("Delay Feedback"), mix = ControlMap::hostIndex ("Delay Mix");
    // Switches the other two effects off explicitly, so the reported tail belongs to the same
    // single effect that is measured. The values are normalised host values from 0 to 1.
    const auto reverbAlone = [&] (float length, float wet) -> Changes
    {
        return { { effects, 1.0f }, { delay, 0.0f },        { space, 0.0f },
                 { reverb, 1.0f },  { reverbTime, length }, { reverbWet, wet } };
    };
    const auto spaceAlone = [&] (float length, float level, float shimmerWindow, float shimmerMode) -> Changes
    {
        return { { effects, 1.0f },         { delay, 0.0f },       { reverb, 0.0f },
                 { space, 1.0f },           { spaceTime, length }, { shimmer, level },
                 { window, shimmerWindow }, { mode, shimmerMode }, { spaceWet, 1.0f } };
    };
    // A free repeat time in milliseconds of the lab delays' 5 to 2000 ms (the digital delay plays half).
    const auto delayAlone = [&] (double ms, float amount, float wet) -> Changes
    {
        // 105 ms becomes 100 / 1995, about 0.05, and 2000 ms becomes exactly 1. Sync is off so
        // that this time is the one in force.
        return { { effects, 1.0f },    { reverb, 0.0f }, { space, 0.0f },
                 { delay, 1.0f },      { sync, 0.0f },   { time, (float) ((ms - 5.0) / 1995.0) },
                 { feedback, amount }, { mix, wet } };
    };
    // Sets the tempo division in place of a time in milliseconds; the free time keeps the new
    // processor's value.
    const auto syncedDelay = [&] (float division, float amount) -> Changes
    {
        return { { effects, 1.0f }, { reverb, 0.0f },    { space, 0.0f },      { delay, 1.0f },
                 { sync, 1.0f },    { tempo, division }, { feedback, amount }, { mix, 0.5f } };
    };
    const char* digital = "DelayModelDigital";
    // The algorithm and model columns must agree with the helper in the last column. A delay row
    // built with `reverbAlone`, for example, would report one effect's tail and measure another's.
    const Setting settings[] = {
        { "long plate, longest", "LongPlate", nullptr, reverbAlone (1.0f, 1.0f) },
        { "long plate, typical", "LongPlate", nullptr, reverbAlone (0.5f, 0.5f) },
        { "long plate, between", "LongPlate", nullptr, reverbAlone (0.6f, 0.3f) },
        { "plate, longest", "Plate", nullptr, reverbAlone (1.0f, 1.0f) },
        { "plate, shortest and quiet", "Plate", nullptr, reverbAlone (0.0f, 0.1f) },
        { "hall, longest", "Hall", nullptr, reverbAlone (1.0f, 1.0f) },
        { "hall, typical", "Hall", nullptr, reverbAlone (0.5f, 0.5f) },
        { "hall, between", "Hall", nullptr, reverbAlone (0.85f, 0.7f) },
        { "space, its defaults", nullptr, nullptr, spaceAlone (1.0f, 0.5f, 0.5f, 0.0f) },
        { "space, longest without shimmer", nullptr, nullptr, spaceAlone (1.0f, 0.0f, 0.5f, 0.0f) },
        { "space, longest, strongest fifth", nullptr, nullptr, spaceAlone (1.0f, 1.0f, 1.0f, 1.0f) },
        { "space, shortest window sustains", nullptr, nullptr, spaceAlone (1.0f, 1.0f, 0.0f, 0.0f) },
        { "space, between", nullptr, nullptr, spaceAlone (0.85f, 0.4f, 0.4f, 0.0f) },
        { "digital, its defaults", nullptr, digital, syncedDelay (0.5f, 0.5f) },
        { "digital, short, highest feedback", nullptr, digital, delayAlone (105.0, 1.0f, 1.0f) },
        { "digital, 2 s at 0.9", nullptr, digital, delayAlone (2000.0, 0.9f, 1.0f) },
        { "digital, typical", nullptr, digital, delayAlone (500.0, 0.3f, 0.5f) },
        { "analog, highest feedback", nullptr, "DelayModelAnalog", delayAlone (105.0, 1.0f, 1.0f) },
        { "analog, between", nullptr, "DelayModelAnalog", delayAlone (300.0, 0.6f, 0.5f) },
        { "analog, long at 0.9", nullptr, "DelayModelAnalog", delayAlone (1000.0, 0.9f, 1.0f) },
        { "slapback, longest, highest feedback", nullptr, "DelayModelSlapback", delayAlone (2000.0, 1.0f, 1.0f) },
        { "cassette, 200 ms at 0.9", nullptr, "DelayModelCassette", delayAlone (205.0, 0.9f, 1.0f) },
        { "cassette, longest, highest feedback", nullptr, "DelayModelCassette", delayAlone (2000.0, 1.0f, 1.0f) },
        { "cassette, between", nullptr, "DelayModelCassette", delayAlone (750.0, 0.85f, 0.7f) },
        { "50s echo, highest feedback", nullptr, "DelayModel50sEcho", delayAlone (1000.0, 1.0f, 1.0f) },
        { "50s echo, longest, highest feedback", nullptr, "DelayModel50sEcho", delayAlone (2000.0, 1.0f, 1.0f) },
        { "50s echo, between", nullptr, "DelayModel50sEcho", delayAlone (300.0, 0.5f, 0.5f) },
    };
    for (const Setting& s : settings)
    {
        SCOPED_TRACE (s.name);
        // A new processor for each row, since a row sets only the controls it lists and would
        // otherwise inherit the rest from the row before.
        auto processor = std::make_unique<Processor>();
        processor->prepareToPlay (rate, blockSize);
        apply (*processor, s.reverbAlgorithm, s.delayModel, s.changes);
        const double reported = processor->getTailLengthSeconds();
        const double measured =
            secondsToMinus90 (*effectBlockOf (*processor, s), ProcessorTailLength::longestFiniteSeconds);
        // A negative result means the effect outlasted the longest finite tail, so the bounds
        // below have no measured time to work with and only the infinite value is accepted.
        if (measured < 0.0)
        {
            EXPECT_EQ (reported, ProcessorTailLength::infinite) << "still above -90 dBFS after a minute";
            continue;
        }
        EXPECT_GE (reported, measured);
        // A measured 4 s allows a report of up to 13 s. The added second matters for short decays,
        // where three times almost nothing would leave no room.
        EXPECT_LE (reported, 3.0 * measured + 1.0);
    }
}
} // namespace tail_length

namespace tail_length
{
// The settings the rule reads beyond each effect's own decay controls: a synced delay follows the
// tempo, a wet level at zero leaves only the chain's ring, a raised output level lengthens the fall,
// and nothing switched on reports the chain alone.
TEST (ProcessorTailLength, TheTempoTheWetLevelsAndTheOutputLevelShapeTheReportedTail)
{
    // Feeds the rule directly, without a processor or audio, so each result depends only on the
    // listed controls and the tempo.
    const auto secondsWith = [] (std::vector<std::pair<int, float>> changes, double tempo = 120.0)
    {
        ProcessorTailLength::Settings settings;
        // The list is captured by copy, so the lookup owns its values. If an index is listed
        // twice, the first entry wins.
        settings.hostValue = [changes] (int index)
        {
            for (const auto& [changed, value] : changes)
                if (changed == index)
                    return value;
            // Unlisted controls read as 0, which leaves every effect off. The output level is the
            // exception: its 0.5 is the reference for the raised level tested at the end.
            return index == ControlMap::hostIndex ("Output Level") ? 0.5f : 0.0f;
        };
        settings.tempo = tempo;
        return ProcessorTailLength::secondsFor (settings);
    };
    const int effects = ControlMap::hostIndex ("Effects Status"), delay = ControlMap::hostIndex ("Delay Status"),
              sync = ControlMap::hostIndex ("Delay BPM Sync"), division = ControlMap::hostIndex ("Delay Delay Tempo"),
              feedback = ControlMap::hostIndex ("Delay Feedback"), mix = ControlMap::hostIndex ("Delay Mix"),
              reverb = ControlMap::hostIndex ("Reverb Status"), length = ControlMap::hostIndex ("Reverb Time"),
              wet = ControlMap::hostIndex ("Reverb Wet Level"), output = ControlMap::hostIndex ("Output Level");
    // The baseline with nothing switched on. It is subtracted below so that ratios compare the
    // effects' own shares of the tail.
    const double chain = secondsWith ({});
    EXPECT_GT (chain, 0.0);
    // The main effects switch adds nothing while each single effect is still off.
    EXPECT_EQ (secondsWith ({ { effects, 1.0f } }), chain);

    const std::vector<std::pair<int, float>> synced { { effects, 1.0f },  { delay, 1.0f },    { sync, 1.0f },
                                                      { division, 0.5f }, { feedback, 0.5f }, { mix, 0.5f } };
    // At 60 beats per minute a synced repeat lasts twice as long as at 120, so with equal feedback
    // the delay's share should about double; the bounds accept 1.8 to 2.2 times.
    const double atHalfTempo = secondsWith (synced, 60.0) - chain, atTempo = secondsWith (synced, 120.0) - chain;
    EXPECT_GT (atHalfTempo, 1.8 * atTempo);
    EXPECT_LT (atHalfTempo, 2.2 * atTempo);

    const std::vector<std::pair<int, float>> longReverb {
        { effects, 1.0f }, { reverb, 1.0f }, { length, 1.0f }, { wet, 1.0f }
    };
    auto silentReverb = longReverb;
    // Relies on the wet level being the last entry of `longReverb`; keep it there when adding
    // controls.
    silentReverb.back().second = 0.0f;
    EXPECT_EQ (secondsWith (silentReverb), chain);
    auto raised = longReverb;
    raised.push_back ({ output, 1.0f });
    // At a steady decay in decibels per second, time grows with the distance to fall. Raising the
    // output from 0.5 to 1.0 counts as 24 dB more, so a 9 s share becomes 9 * 114 / 90 = 11.4 s.
    EXPECT_NEAR ((secondsWith (raised) - chain) / (secondsWith (longReverb) - chain), (90.0 + 24.0) / 90.0, 1e-9);
}
} // namespace tail_length
