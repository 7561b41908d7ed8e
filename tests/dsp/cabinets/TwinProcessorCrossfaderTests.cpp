/*
 * Drives a crossfader that wraps two identical gain-and-offset processors, so the level of the
 * output shows which instance is heard and how far a fade has gone. A test sets rate and block
 * size, registers the parameters to crossfade, posts changes and then runs blocks: a block hands a
 * waiting change to the twin, ramps over to it and swaps the two roles at the end of the fade.
 * Blocks of ones keep the arithmetic plain: gain 0.5 reads 0.5, and a half-finished fade from 1 to
 * 0.5 reads 0.75.
 */
#include "dsp/cabinets/TwinProcessorCrossfader.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{

// out = in * gain + offset on every channel; parameter 0 is the gain, 1 the offset.
class GainOffsetProcessor : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    GainOffsetProcessor() : ProgrammableSpecializedAudioProcessor<float> ("GainOffset", 2, 2, 2)
    {
        addParameter (0, "Gain", ParameterRange (0.0f, 1.0f), 1.0f);
        addParameter (1, "Offset", ParameterRange (0.0f, 1.0f), 0.0f);
        applyProgram();
    }

    // Every index other than 0 lands on the offset, so registering a third parameter would need a
    // change here.
    void applyParameter (int index, float value) override { (index == 0 ? gain : offset) = value; }
    bool isReadyForCrossfade() const override { return ready.load(); }

    // Cleared on the twin by tests that hold back a fade while values still arrive there.
    std::atomic<bool> ready { true };
    int resets = 0;

protected:
    void onReset() override { ++resets; }
    void processActiveFloat0 (const float* input, float* output, int n) override
    {
        // Each input sample is read before its output is written, so input and output may be the
        // same buffer, as the tests pass them.
        for (int k = 0; k < n; ++k)
            output[k] = input[k] * gain + offset;
    }
    void processActiveFloat3 (const float* inL, const float* inR, float* left, float* right, int n) override
    {
        processActiveFloat0 (inL, left, n);
        processActiveFloat0 (inR, right, n);
    }

private:
    float gain = 1.0f;
    float offset = 0.0f;
};

// GoogleTest builds a new fixture for each test, so each starts with both instances at gain 1 and
// offset 0.
struct CrossfaderFixture : ::testing::Test
{
    using Crossfader = SpecializedAudioProcessorCrossfader<float>;

    Crossfader crossfader { std::make_unique<GainOffsetProcessor>(), std::make_unique<GainOffsetProcessor>() };

    // Registers the gain only. The offset reaches both instances at once unless a test registers
    // it as well.
    void prepare (float rate, int blockSize)
    {
        crossfader.setSampleRate (rate);
        crossfader.setBlockSize (blockSize);
        crossfader.addCrossfadedParameter (0);
    }

    // One mono block of ones; returns the output.
    std::vector<float> runBlock (int n)
    {
        std::vector<float> buffer (static_cast<size_t> (n), 1.0f);
        crossfader.processFloatLayout0 (buffer.data(), buffer.data(), n);
        return buffer;
    }

    // Names a role, not an object: after a swap the same call returns the other instance. Keep a
    // pointer to follow one object across a fade.
    GainOffsetProcessor& active() { return static_cast<GainOffsetProcessor&> (crossfader.getActive()); }
    GainOffsetProcessor& twin() { return static_cast<GainOffsetProcessor&> (crossfader.getTwin()); }
};

} // namespace

TEST_F (CrossfaderFixture, FadeLastsTwoHundredMillisecondsAtEveryRate)
{
    struct Case
    {
        float rate;
        int length;
    };
    // The last case goes back to the first rate on the same crossfader, so a length that only grew
    // or only shrank would be caught. 0.2 s at 44100 Hz is 8820 samples.
    for (const Case c :
         { Case { 44100.0f, 8820 }, Case { 96000.0f, 19200 }, Case { 22050.0f, 4410 }, Case { 44100.0f, 8820 } })
    {
        crossfader.setSampleRate (c.rate);
        EXPECT_EQ (crossfader.getFadeLength(), c.length) << c.rate;
    }
}

TEST_F (CrossfaderFixture, CrossfadedChangeFadesLinearlyToTheTwinThenSwaps)
{
    prepare (44100.0f, 512);
    GainOffsetProcessor* first = &active();
    crossfader.setParameter (0, 0.5f);
    EXPECT_EQ (active().getParameterValue (0), 1.0f) << "nothing reaches the instances before a block";

    std::vector<float> heard;
    // 17 blocks give 8704 samples, still inside the fade; the 18th brings 9216 and ends it part
    // way through the block.
    while (heard.size() < 8820)
    {
        const auto block = runBlock (512);
        heard.insert (heard.end(), block.begin(), block.end());
        if (heard.size() < 8820)
        {
            EXPECT_TRUE (crossfader.isFading());
        }
    }
    // A step of 97 does not divide the block size, so the checks fall at changing places within
    // the blocks. At k = 4365, f is about 0.495 and the expected output about 0.753.
    for (size_t k = 0; k < 8820; k += 97)
    {
        const float f = static_cast<float> (k) / 8820.0f;
        EXPECT_NEAR (heard[k], f * 0.5f + (1.0f - f), 1e-4f) << k;
    }
    EXPECT_FALSE (crossfader.isFading());
    // Comparing addresses proves that the roles were swapped, which equal parameter values alone
    // would not show.
    EXPECT_NE (&active(), first);
    EXPECT_EQ (active().getParameterValue (0), 0.5f);
    // The instance faded out must catch up too, or the next fade would start from a twin with old
    // settings.
    EXPECT_EQ (twin().getParameterValue (0), 0.5f);
    EXPECT_EQ (runBlock (16)[0], 0.5f);
}

TEST_F (CrossfaderFixture, EqualValueAndUnregisteredParametersStartNoFade)
{
    prepare (44100.0f, 256);
    crossfader.setParameter (0, 1.0f); // what the active instance holds already
    // The comparison with the active value can only show after a block, since posted changes wait
    // until then.
    runBlock (256);
    EXPECT_FALSE (crossfader.isFading());

    crossfader.setParameter (1, 0.25f); // no mailbox: both at once
    EXPECT_EQ (active().getParameterValue (1), 0.25f);
    EXPECT_EQ (twin().getParameterValue (1), 0.25f);
    EXPECT_FLOAT_EQ (runBlock (4)[0], 1.25f);
    EXPECT_FALSE (crossfader.isFading());
}

TEST_F (CrossfaderFixture, ChangesDuringAFadeLeadToOneMoreFadeToTheLast)
{
    prepare (44100.0f, 512);
    crossfader.addCrossfadedParameter (1);
    crossfader.setParameter (0, 0.5f);
    crossfader.setParameter (1, 0.5f);
    runBlock (512);
    // The checks on the twin below mean something only while this fade runs, hence the assertion.
    ASSERT_TRUE (crossfader.isFading());
    EXPECT_EQ (twin().getParameterValue (0), 0.5f);
    EXPECT_EQ (twin().getParameterValue (1), 0.5f) << "one fade carries both";

    // Only the last of the three values may be heard: 0.1 and 0.2 are overwritten before a block
    // can take them.
    for (float v : { 0.1f, 0.2f, 0.3f })
        crossfader.setParameter (0, v);
    EXPECT_EQ (twin().getParameterValue (0), 0.5f) << "waits in the mailbox during the fade";

    while (crossfader.isFading())
        runBlock (512);
    EXPECT_EQ (active().getParameterValue (1), 0.5f);
    // The fade that ended did not start the next one in the same block, so one more block is
    // needed to pick up the waiting 0.3.
    runBlock (512);
    EXPECT_TRUE (crossfader.isFading());
    EXPECT_EQ (twin().getParameterValue (0), 0.3f);
    while (crossfader.isFading())
        runBlock (512);
    // Had an older value been left queued, this extra block would start a third fade.
    runBlock (512);
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (active().getParameterValue (0), 0.3f);
}

TEST_F (CrossfaderFixture, BlockLongerThanTheFadeEndsItInside)
{
    prepare (22050.0f, 8192);
    crossfader.setParameter (0, 0.5f);
    const auto out = runBlock (8192);
    EXPECT_FALSE (crossfader.isFading());
    // One sample before the end f is 4409 / 4410, so the old gain still adds 0.5 / 4410 above the
    // target.
    EXPECT_NEAR (out[4409], 0.5f + 0.5f / 4410.0f, 1e-4f);
    // The ramp accumulates in single precision: it reaches 1 within a few samples of the length.
    EXPECT_NEAR (out[4410], 0.5f, 1e-4f);
    // Starting 90 samples after the nominal end leaves room for the rounding of the ramp; from
    // there on the output must be exact.
    for (size_t k = 4500; k < out.size(); k += 101)
        EXPECT_EQ (out[k], 0.5f) << k;
    EXPECT_EQ (active().getParameterValue (0), 0.5f);
}

TEST_F (CrossfaderFixture, BlockLongerThanAnnouncedGoesInPieces)
{
    prepare (22050.0f, 100); // twin buffers of 128
    crossfader.setParameter (0, 0.0f);
    // The block is far larger than a twin buffer, so the fade position must carry on from piece to
    // piece. Sample 2205 is the middle of the 4410-sample fade from 1 to 0, hence 0.5.
    const auto out = runBlock (8192);
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_NEAR (out[2205], 0.5f, 1e-3f);
    EXPECT_EQ (out[8000], 0.0f);
}

TEST_F (CrossfaderFixture, ResetEndsARunningFadeAtTheTwin)
{
    prepare (44100.0f, 512);
    GainOffsetProcessor* first = &active();
    crossfader.setParameter (0, 0.0f);
    runBlock (512);
    runBlock (512);
    // The position counts samples, not blocks: 2 * 512 = 1024.
    EXPECT_EQ (crossfader.getFadePosition(), 1024);
    crossfader.reset();
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (crossfader.getFadePosition(), 0);
    EXPECT_NE (&active(), first);
    EXPECT_EQ (active().getParameterValue (0), 0.0f);
    // Both instances must hold the target after the reset, otherwise the next block would find a
    // difference and fade again.
    EXPECT_EQ (twin().getParameterValue (0), 0.0f);
    EXPECT_EQ (runBlock (512)[0], 0.0f);
    EXPECT_FALSE (crossfader.isFading());
}

// Preparation applies what waits to both instances: in a mailbox, for a twin not ready yet, or
// fading. The first block after it plays the new values without a fade.
TEST_F (CrossfaderFixture, ABlockSizeChangeSettlesEveryChangeWaiting)
{
    enum class Waiting
    {
        inMailbox,
        forTheTwin,
        fading
    };
    for (const Waiting waiting : { Waiting::inMailbox, Waiting::forTheTwin, Waiting::fading })
    {
        SCOPED_TRACE (static_cast<int> (waiting));
        Crossfader fader { std::make_unique<GainOffsetProcessor>(), std::make_unique<GainOffsetProcessor>() };
        fader.setSampleRate (44100.0f);
        fader.setBlockSize (512);
        fader.addCrossfadedParameter (0);
        // Only the second case holds the twin back; it is set before the block that would
        // otherwise start the fade.
        static_cast<GainOffsetProcessor&> (fader.getTwin()).ready = waiting != Waiting::forTheTwin;
        fader.setParameter (0, 0.25f);
        std::vector<float> buffer (512, 1.0f);
        // Without a block the change never leaves the mailbox, which is the first case.
        if (waiting != Waiting::inMailbox)
            fader.processFloatLayout0 (buffer.data(), buffer.data(), 512);
        EXPECT_EQ (fader.isFading(), waiting == Waiting::fading);

        fader.setBlockSize (1024);
        EXPECT_FALSE (fader.isFading());
        EXPECT_EQ (fader.getActive().getParameterValue (0), 0.25f);
        EXPECT_EQ (fader.getTwin().getParameterValue (0), 0.25f);
        // The earlier block was processed in place, so the input has to be refilled with ones
        // before the output can be read as the gain.
        std::fill (buffer.begin(), buffer.end(), 1.0f);
        fader.processFloatLayout0 (buffer.data(), buffer.data(), 512);
        EXPECT_FALSE (fader.isFading());
        EXPECT_EQ (buffer[0], 0.25f);
        EXPECT_EQ (buffer[511], 0.25f);
    }
}

TEST_F (CrossfaderFixture, FadeWaitsForTheTwinToBeReady)
{
    prepare (44100.0f, 512);
    twin().ready = false;
    crossfader.setParameter (0, 0.5f);
    EXPECT_EQ (runBlock (512)[100], 1.0f);
    EXPECT_FALSE (crossfader.isFading());
    crossfader.setParameter (0, 0.25f);
    runBlock (512);
    EXPECT_EQ (twin().getParameterValue (0), 0.25f) << "newer values still reach the waiting twin";
    twin().ready = true;
    // No new value is posted here: readiness alone lets the pending change start its fade.
    runBlock (512);
    EXPECT_TRUE (crossfader.isFading());
}

TEST_F (CrossfaderFixture, StereoLayoutMixesEachChannelWithItsOwnTwinBuffer)
{
    prepare (44100.0f, 64);
    crossfader.setChannelLayout (AudioProcessor::Stereo);
    crossfader.setParameter (0, 0.0f);
    std::vector<float> l (64), r (64);
    for (int block = 0; block < 70; ++block)
    {
        // The channels differ in sign and size, so a mix with the wrong twin buffer would show.
        // Processing in place overwrites them, hence the refill before each block.
        std::fill (l.begin(), l.end(), 1.0f);
        std::fill (r.begin(), r.end(), -2.0f);
        crossfader.processFloatLayout3 (l.data(), r.data(), l.data(), r.data(), 64);
    }
    // 4480 of 8820 samples faded: the gain moved from 1 towards 0 on both channels alike.
    std::fill (l.begin(), l.end(), 1.0f);
    std::fill (r.begin(), r.end(), -2.0f);
    crossfader.processFloatLayout3 (l.data(), r.data(), l.data(), r.data(), 64);
    // f is about 0.508, which leaves about 0.492 on the left and -0.984 on the right.
    const float f = 4480.0f / 8820.0f;
    EXPECT_NEAR (l[0], 1.0f - f, 1e-3f);
    EXPECT_NEAR (r[0], -2.0f * (1.0f - f), 1e-3f);
}

TEST_F (CrossfaderFixture, ProcessingAllocatesNothingWhileAWriterPosts)
{
    prepare (44100.0f, 128);
    crossfader.addCrossfadedParameter (1);
    std::atomic<bool> stop { false };
    std::thread writer (
        [&]
        {
            // The index alternates between the two registered parameters while the value cycles
            // through 0 to 6/7, so changes keep arriving throughout the blocks.
            for (int i = 0; ! stop.load(); ++i)
                crossfader.applyParameter (i % 2, static_cast<float> (i % 7) / 7.0f);
        });
    // Allocated before the counted work, so that its own memory is not part of the count.
    std::vector<float> buffer (128, 1.0f);
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int block = 0; block < 2000; ++block)
                crossfader.processFloatLayout0 (buffer.data(), buffer.data(), 128);
        });
    // Must come before the join, as the writer loops until it sees the flag.
    stop = true;
    writer.join();
    EXPECT_EQ (allocations, 0);
}

TEST_F (CrossfaderFixture, PresentsItselfAsTheWrappedProcessorAndPreparesBoth)
{
    EXPECT_EQ (crossfader.getName(), String ("GainOffset"));
    EXPECT_EQ (crossfader.getNumParameters(), 2);
    EXPECT_EQ (crossfader.getParameterValue (0), 1.0f);
    EXPECT_EQ (crossfader.getNumOutputChannels(), 2);

    crossfader.setSampleRate (48000.0f);
    crossfader.setBlockSize (300);
    crossfader.setTempo (90.0f);
    for (auto* instance : { &active(), &twin() })
    {
        EXPECT_EQ (instance->getSampleRate(), 48000.0f);
        EXPECT_EQ (instance->getBlockSize(), 300);
        EXPECT_EQ (instance->getTempo(), 90.0f);
    }
    // The capacity is rounded up to a power of two: 300 gives 512, just as 100 gives 128.
    EXPECT_EQ (crossfader.getTwinBufferCapacity(), 512);

    crossfader.setActiveProcessingState (AudioProcessor::Bypassed);
    EXPECT_EQ (active().getActiveProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ (twin().getActiveProcessingState(), AudioProcessor::Bypassed);
}
