#include "ReverbTestSignals.h"
#include "dsp/reverbs/FractionalTappedDelayLine.h"
#include "dsp/reverbs/LineWrites.h"
#include "dsp/reverbs/MultiReverb.h"
#include "dsp/reverbs/SpaceReverbV1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// A clear only touches the lines that were written since the last one (or that a rate change
// re-laid): a program load resets every reverb, and clearing silent megabytes again would take time
// and memory. Whatever a clear skips, the reverb must play exactly as one cleared in full.

namespace
{

using namespace Norvex;
using corvane::test::Stereo;

constexpr int blockSize = 512;

TEST (LineWrites, TakingTheMarkAnswersOnceAndTheLineClearsOnlyWhenWritten)
{
    LineWrites writes;
    EXPECT_FALSE (writes.take());
    writes.mark();
    EXPECT_TRUE (writes.take());
    EXPECT_FALSE (writes.take());

    DelayLine<double> line (4);
    line.buffer[2] = 0.5;
    line.readIndex = 3;
    clearDelayLine (line, false);
    EXPECT_EQ (line.buffer[2], 0.5); // the owner vouched for zeros: the samples are left alone
    EXPECT_EQ (line.readIndex, 0);
    EXPECT_EQ (line.writeIndex, 4);
    line.readIndex = 3;
    clearDelayLine (line, true);
    EXPECT_EQ (line.buffer[2], 0.0);
    EXPECT_EQ (line.readIndex, 0);
    EXPECT_EQ (line.writeIndex, 4);
}

// A line that keeps positions of its own (the reverse line reads backwards from the end) takes
// them back through the same clear: after playing and a clear, written or not, an impulse comes out
// exactly as from a fresh line.
TEST (LineWrites, AClearedReverseLinePlaysAnImpulseAsAFreshOne)
{
    auto impulseResponse = [] (ReverseDelayLine<double>& line)
    {
        std::vector<double> y (40);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = line.processSample (i == 0 ? 1.0 : 0.0);
        return y;
    };
    ReverseDelayLine<double> fresh (8), reset (8); // length 16
    const auto reference = impulseResponse (fresh);
    EXPECT_GT (*std::max_element (reference.begin(), reference.end()), 0.25);
    reset.reset();
    EXPECT_EQ (impulseResponse (reset), reference);

    for (const bool written : { false, true })
    {
        ReverseDelayLine<double> line (8);
        for (int i = 0; i < 11; ++i) // silence when the owner will vouch for zeros
            line.processSample (written ? 0.25 * (i + 1) : 0.0);
        clearDelayLine (line, written);
        EXPECT_EQ (impulseResponse (line), reference) << (written ? "written" : "not written");
    }
}

TEST (FractionalTappedDelayLine, AResetClearsWhatWasWrittenOrWhatTheOwnerAskedToClear)
{
    FractionalTappedDelayLine<double> line;
    line.addTap (1.0, 1.0);
    auto& buffer = line.line.buffer;
    const int last = line.line.length - 1;

    line.processSample (1.0);
    line.reset();
    EXPECT_EQ (buffer[line.line.initialDelay], 0.0);

    // Nothing written since: a stray sample planted in the line shows that the reset skipped it.
    buffer[last] = 2.0;
    line.reset();
    EXPECT_EQ (buffer[last], 2.0);

    line.setSampleRate (48000.0f); // a rate change alone leaves a line that is never played alone
    line.reset();
    EXPECT_EQ (buffer[last], 2.0);

    line.markWritten();
    line.reset();
    EXPECT_EQ (buffer[last], 0.0);
}

struct ReverbCase
{
    const char* name;
    std::function<std::unique_ptr<AudioProcessor> (float rate)> make;
};

std::unique_ptr<AudioProcessor> prepared (std::unique_ptr<AudioProcessor> reverb, float rate)
{
    reverb->setSampleRate (rate);
    reverb->setBlockSize (blockSize);
    return reverb;
}

std::unique_ptr<AudioProcessor> multiReverb (float algorithm, float rate)
{
    auto reverb = std::make_unique<MultiReverb> (String ("Reverb"));
    reverb->setParameter (MultiReverb::AlgorithmParameter, algorithm);
    return prepared (std::move (reverb), rate);
}

std::unique_ptr<AudioProcessor> spaceReverb (float rate)
{
    auto reverb = std::make_unique<SpaceReverbV1> (String ("Spaceverb"));
    reverb->applyFixedValues();
    return prepared (std::move (reverb), rate);
}

const ReverbCase reverbCases[] = {
    { "long plate", [] (float rate) { return multiReverb (0.0f, rate); } },
    { "plate", [] (float rate) { return multiReverb (0.5f, rate); } },
    { "hall", [] (float rate) { return multiReverb (1.0f, rate); } },
    { "space with shimmer", [] (float rate) { return spaceReverb (rate); } },
};

Stereo play (AudioProcessor& reverb)
{
    const Stereo input { corvane::test::uniformNoise (6000, 7), corvane::test::uniformNoise (6000, 8) };
    return corvane::test::runStereo (reverb, input, blockSize);
}

TEST (ReverbClears, ResetsWithoutPlayingInBetweenPlayAsAReverbClearedInFull)
{
    for (const ReverbCase& c : reverbCases)
        for (float rate : { 44100.0f, 48000.0f })
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate);
            const Stereo fresh = play (*c.make (rate));

            auto resetOnly = c.make (rate);
            resetOnly->reset();
            resetOnly->reset();
            const Stereo afterResets = play (*resetOnly);
            EXPECT_EQ (afterResets.left, fresh.left);
            EXPECT_EQ (afterResets.right, fresh.right);

            // Played, then reset twice: the second reset has nothing to clear.
            auto played = c.make (rate);
            play (*played);
            played->reset();
            const Stereo afterOneReset = play (*played);
            played->reset();
            played->reset();
            const Stereo afterTwoResets = play (*played);
            EXPECT_EQ (afterTwoResets.left, afterOneReset.left);
            EXPECT_EQ (afterTwoResets.right, afterOneReset.right);
        }
}

// Both channels sample for sample; a difference is told by its first sample and its largest size.
void expectSamePlay (const Stereo& heard, const Stereo& expected, const char* what)
{
    for (const auto& [h, e, channel] :
         { std::tuple { &heard.left, &expected.left, "left" }, std::tuple { &heard.right, &expected.right, "right" } })
    {
        ASSERT_EQ (h->size(), e->size());
        long first = -1;
        double largest = 0.0;
        for (size_t i = 0; i < h->size(); ++i)
            if ((*h)[i] != (*e)[i])
            {
                first = first < 0 ? (long) i : first;
                largest = std::max (largest, std::abs ((*h)[i] - (*e)[i]));
            }
        EXPECT_EQ (first, -1) << what << ", " << channel << ": up to " << largest << " apart";
    }
}

// A program's settings as a host gives them to a prepared reverb: lengths, times and the shimmer's
// window, interval and level.
void setProgram (AudioProcessor& reverb)
{
    if (auto* multi = dynamic_cast<MultiReverb*> (&reverb))
    {
        multi->setParameter (MultiReverb::PreDelayParameter, 0.15f);
        multi->setParameter (MultiReverb::TimeParameter, 0.8f);
    }
    else if (auto* space = dynamic_cast<SpaceReverbV1*> (&reverb))
    {
        space->setParameter (SpaceReverbV1::PreDelayParameter, 0.1f);
        space->setParameter (SpaceReverbV1::ShimmerPreDelayParameter, 0.3f);
        space->setParameter (SpaceReverbV1::ShimmerModeParameter, 1.0f);
        space->setParameter (SpaceReverbV1::ShimmerFactorParameter, 0.8f);
    }
}

// A reverb prepared at the first of `rates` (and given the program there when asked), reset and
// played, then moved to each of the others in turn, reset and played: what it plays at the last.
Stereo playAtRates (const ReverbCase& c, std::initializer_list<float> rates, bool withProgram)
{
    auto reverb = c.make (*rates.begin());
    if (withProgram)
        setProgram (*reverb);
    reverb->reset();
    Stereo heard = play (*reverb);
    for (auto rate = rates.begin() + 1; rate != rates.end(); ++rate)
    {
        reverb->setSampleRate (*rate);
        reverb->reset();
        heard = play (*reverb);
    }
    return heard;
}

// A host that prepares the rack's reverbs at one rate and then at another hears what reverbs
// prepared only at the second rate play: nothing set or rounded at the first rate stays behind.
TEST (ReverbClears, ARateChangeLeavesNothingOfTheRateBefore)
{
    for (const ReverbCase& c : reverbCases)
        for (const auto& [first, second] :
             { std::pair { 48000.0f, 44100.0f }, std::pair { 96000.0f, 48000.0f }, std::pair { 44100.0f, 192000.0f } })
        {
            SCOPED_TRACE (testing::Message() << c.name << " from " << first << " to " << second);
            expectSamePlay (playAtRates (c, { first, second }, false), playAtRates (c, { second }, false),
                            "at the second rate");
        }
}

// Settings given at one rate and then a rate change play as the same settings given to a reverb
// prepared at the second rate only, and a rate change and back plays as a reverb prepared once.
TEST (ReverbClears, SettingsGivenBeforeARateChangePlayAsSettingsGivenAfterIt)
{
    for (const ReverbCase& c : reverbCases)
        for (const auto& [first, second] : { std::pair { 48000.0f, 44100.0f }, std::pair { 44100.0f, 96000.0f } })
        {
            SCOPED_TRACE (testing::Message() << c.name << " from " << first << " to " << second);
            expectSamePlay (playAtRates (c, { first, second }, true), playAtRates (c, { second }, true),
                            "at the second rate");
            expectSamePlay (playAtRates (c, { first, second, first }, true), playAtRates (c, { first }, true),
                            "back at the first rate");
        }
}
} // namespace
