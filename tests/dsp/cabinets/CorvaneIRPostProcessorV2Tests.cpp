/*
 * Tests a section of two cabinet slots, each playing either a microphone grid or an external
 * response, mixed by a balance. The first tests compare its output with references: each slot
 * heard alone, a separate processor, or the same input cut into other blocks. The later ones cover
 * resting: after enough silence the section reports that it may skip processing, and a waking
 * section must match one that never stopped. Setting changes are followed by `settle` where the
 * output is to be measured, and left unsettled where waking itself is under test.
 */
#include "SettledSection.h"
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"
#include "dsp/cabinets/ExternalIRPathKey.h"
#include "support/AudioFixtureWriter.h"
#include "support/BoundedWait.h"
#include "support/RenderInBlocks.h"
#include "support/RestThroughSilence.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Norvex;

namespace
{
using Section = CorvaneIRPostProcessorV2<float>;

// Two sines of 0.05 and 0.7 radians per sample, about 382 Hz and 5.3 kHz at 48 kHz, with a peak of
// at most 0.75. The phase starts at zero on each call, so separate runs get identical input.
std::vector<float> testSignal (int length)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t> (i)] =
            0.5f * std::sin (0.05f * static_cast<float> (i)) + 0.25f * std::sin (0.7f * static_cast<float> (i));
    return x;
}

class SectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        section.setSampleRate (48000.0f);
        section.setBlockSize (blockSize);
        // Tell the slots apart: slot 1 plays its external processor, which starts unfiltered here.
        section.setCabinetIRMode (1, 1);
        section.getExternalIRProcessor (1).setParameter (ExternalIRProcessor::LowPassParameter, 0.5f);
        corvane::test::settle (section, blockSize);
    }

    // Settles first, so a setting changed just before the call is not measured halfway through its
    // change. The signal is the same each time, which lets callers compare two runs sample by
    // sample.
    std::vector<float> run (int length = 1024, int block = blockSize)
    {
        corvane::test::settle (section, blockSize);
        return corvane::test::renderInBlocks (testSignal (length), block,
                                              [&] (const float* in, float* out, int n)
                                              { section.processFloatLayout0 (in, out, n); });
    }

    // Isolates a slot through the balance: 0 weights slot 0 by 1 and slot 1 by 0, and 1 does the
    // reverse. Both slots stay enabled and the balance stays moved afterwards, so a test that
    // needs other values must set them again.
    std::vector<float> slotAlone (int slot)
    {
        section.setCabinetEnabled (0, true);
        section.setCabinetEnabled (1, true);
        section.setCabinetBalance (slot == 0 ? 0.0f : 1.0f);
        return run();
    }

    static constexpr int blockSize = 256;
    Section section;
};

// Largest magnitude in the signal; an empty one gives 0.
float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float s : x)
        m = std::max (m, std::abs (s));
    return m;
}
} // namespace

TEST_F (SectionTest, BalanceMixesTheEnabledSlots)
{
    const auto slot0 = slotAlone (0);
    const auto slot1 = slotAlone (1);
    // Guards the comparison below: if either reference were silent, a section that ignored that
    // slot would pass as well.
    ASSERT_GT (peak (slot0), 0.1f);
    ASSERT_GT (peak (slot1), 0.1f);

    struct Case
    {
        bool enabled0, enabled1;
        float balance;
    };
    // A slot switched off leaves its share empty and the other is not raised to fill it: with slot
    // 1 off at balance 0.5, slot 0 is heard at half level. With both off the output must be
    // silent.
    const Case cases[] = {
        { true, true, 0.5f }, { true, false, 0.5f },  { false, true, 0.5f }, { true, true, 0.0f },
        { true, true, 1.0f }, { false, false, 0.5f }, { true, true, 0.25f },
    };
    for (const Case& c : cases)
    {
        section.setCabinetEnabled (0, c.enabled0);
        section.setCabinetEnabled (1, c.enabled1);
        section.setCabinetBalance (c.balance);
        const auto out = run();
        for (size_t k = 0; k < out.size(); ++k)
        {
            // The weights are linear and add up to 1. At balance 0.25 the result is a quarter of
            // slot 1 plus three quarters of slot 0.
            const float expected =
                (c.enabled1 ? slot1[k] : 0.0f) * c.balance + (c.enabled0 ? slot0[k] : 0.0f) * (1.0f - c.balance);
            ASSERT_NEAR (out[k], expected, 1e-5f) << c.enabled0 << c.enabled1 << c.balance << " at " << k;
        }
    }
}

TEST_F (SectionTest, ExternalModeWithoutAFilePlaysTheProcessorsUnitImpulse)
{
    section.setCabinetIRMode (0, 1);
    const auto out = slotAlone (0);

    // A processor of the same kind outside any section, at the same rate and block size. Slot 0 is
    // heard at weight 1, so the section must add nothing of its own beyond 1e-6.
    ExternalIRProcessor reference;
    reference.setSampleRate (48000.0f);
    reference.setBlockSize (blockSize);
    std::vector<float> expected = testSignal (1024);
    corvane::test::processInBlocks (expected, blockSize,
                                    [&] (float* data, int n) { reference.processFloatLayout0 (data, data, n); });
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR (out[k], expected[k], 1e-6f) << k;
}

TEST_F (SectionTest, CabinetLevelIsNarrowedToAttenuation)
{
    // Taken before the level is touched. The first case expects a ratio of 1 at normalised 1.0, so
    // the level must start at the top of its range.
    const float atConstruction = peak (slotAlone (0));
    struct Case
    {
        float normalised;
        float decibels;
    };
    // The range is linear in decibels, 36 * normalised - 36. The middle gives -18 dB, a ratio of
    // about 0.126, and the bottom -36 dB, about 0.016 rather than silence.
    const Case cases[] = { { 1.0f, 0.0f }, { 0.5f, -18.0f }, { 0.0f, -36.0f } };
    for (const Case& c : cases)
    {
        section.getCabinet (0).setParameter (Azimut4::LevelParameter, c.normalised);
        corvane::test::settle (section, blockSize);
        EXPECT_NEAR (peak (slotAlone (0)) / atConstruction, std::pow (10.0f, c.decibels / 20.0f), 1e-3f)
            << c.normalised;
    }
}

TEST (Section, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    const std::vector<float> input = testSignal (3000);
    // Each call builds its own section, so neither run inherits a tail or a setting from the
    // other. Only the size of the blocks handed over differs.
    auto render = [&input] (int block)
    {
        Section fresh;
        fresh.setSampleRate (48000.0f);
        fresh.setBlockSize (256);
        fresh.setCabinetIRMode (1, 1);
        corvane::test::settle (fresh, 256);
        return corvane::test::renderInBlocks (
            input, block, [&] (const float* in, float* out, int n) { fresh.processFloatLayout0 (in, out, n); });
    };
    const auto inBlocks = render (256);
    // 3000 samples in one call exceed the announced 256; cut to that size they make 11 full pieces
    // and one of 184.
    const auto inOneCall = render (3000);
    for (size_t k = 0; k < inBlocks.size(); ++k)
        ASSERT_NEAR (inOneCall[k], inBlocks[k], 1e-5f) << k;
}

TEST_F (SectionTest, EmptyBlockTouchesNothing)
{
    float in = 1.0f, out = 7.0f;
    // The output starts at 7, a value the section would hardly write, so any write for a block of
    // length zero shows.
    section.processFloatLayout0 (&in, &out, 0);
    EXPECT_EQ (out, 7.0f);
}

TEST (Section, EachSlotDeclaresItsExternalResponsePathEmpty)
{
    Section section;
    for (int slot = 0; slot < Section::numSlots; ++slot)
    {
        auto& external = section.getExternalIRProcessor (slot);
        // The entry is the shared prefix and the convolver's number, the one name the tracer sets.
        ASSERT_TRUE (external.hasMetadata (irPathMetadataName (0))) << slot;
        EXPECT_EQ (irPathMetadataName (0), String ("IRPath0"));
        const Variant& path = external.getMetadata (irPathMetadataName (0));
        EXPECT_TRUE (path.isString()) << slot;
        EXPECT_TRUE (path.getString().isEmpty()) << slot;
        // The bare prefix is no entry of its own; only the name with the number appended may
        // exist.
        EXPECT_FALSE (external.hasMetadata (irPathMetadataPrefix)) << slot;
    }
}

namespace
{
// A grid of 2 x 2 x 2 x 2 ringing responses: every microphone place hears a long tail.
struct RingingGrid
{
    // Fills the four axes of two places each, 2 * 2 * 2 * 2 = 16 responses, and varies the last
    // argument from 7 to 22 so that the places differ. One length is taken from the first
    // response, which holds for the rest because duration and rate are the same.
    explicit RingingGrid (double seconds)
    {
        for (uint32_t k = 0; k < 16; ++k)
            responses.push_back (corvane::test::ringingResponse (seconds, 48000.0, 7u + k));
        handler.radiusCount = handler.angleCount = handler.zCount = handler.wCount = 2;
        handler.irLength = static_cast<int32_t> (responses.front().size());
        handler.sampleRate = 48000.0f;
        // The handler gets pointers into `responses` and no samples of its own. They stay valid
        // only while this object lives and its vectors are left alone, so a grid is declared
        // before the sections that use it.
        handler.irs = std::make_unique<const float*[]> (16);
        for (size_t k = 0; k < 16; ++k)
            handler.irs[k] = responses[k].data();
    }

    std::vector<std::vector<float>> responses;
    RadialIR4DCabinetProcessor::IRHandler handler;
};

// A ringing response file, written under the test's home.
std::string ringingResponseFile (const corvane::test::TempHome& home, const char* name, double seconds, uint32_t rate)
{
    const auto path = home.path() / name;
    corvane::test::writeFileBytes (path, corvane::test::ringingResponseWave (seconds, rate));
    return path.string();
}

constexpr int restBlock = 256;
// What a section that rested may change of what it plays when it wakes: -140 dBFS.
constexpr double wakeTolerance = 1.0e-7;

// A section as the chain runs it, at 48 kHz with the ringing grid in both cabinets.
struct RestingSection
{
    // Both slots get the same grid, and settling ends the set-up, so two sections built this way
    // start out alike.
    explicit RestingSection (const RadialIR4DCabinetProcessor::IRHandler& grid)
    {
        section.setSampleRate (48000.0f);
        section.setBlockSize (restBlock);
        for (int slot = 0; slot < Section::numSlots; ++slot)
            setCabinetIRHandler (section, slot, &grid);
        corvane::test::settle (section, restBlock);
    }

    Section section;
};

// A section's set-up for the rest cases and the longest response it plays, in seconds.
struct SectionRestCase
{
    const char* name;
    std::function<void (Section&, const corvane::test::TempHome&)> setUp;
    // Length of the response as written; the test shortens it where an external response exceeds
    // the processor's frame limit.
    double tailSeconds;
};
} // namespace

// A section rests once its input has been silent for as long as the responses it plays ring (and
// not before), whether a slot plays the microphone grid or an external response, long ones
// included; woken, it plays within -140 dBFS of continuous play.
TEST (SectionRest, RestsAfterTheTailsAndWakesAsContinuousPlay)
{
    const RingingGrid grid (0.5);
    // Each case gives the longest tail among the slots it plays: the third pairs a 0.5 s grid with
    // a 2 s file, so the section may rest only after the 2 s.
    const SectionRestCase cases[] = {
        { "both grids", [] (Section& s, const corvane::test::TempHome&) { s.setCabinetBalance (0.3f); }, 0.5 },
        { "grid with its peaks, delay and resonance, the other slot off",
          [] (Section& s, const corvane::test::TempHome&)
          {
              Azimut4& cabinet = s.getCabinet (0);
              cabinet.setParameter (Azimut4::Peak1GainParameter, 1.0f);
              cabinet.setParameter (Azimut4::Peak1QParameter, 0.5f);
              cabinet.setParameter (Azimut4::Peak3GainParameter, 0.0f);
              cabinet.setParameter (Azimut4::ResonanceParameter, 0.6f);
              cabinet.setParameter (Azimut4::DelayParameter, 0.5f);
              cabinet.setParameter (Azimut4::HighPassParameter, 0.4f);
              s.setCabinetEnabled (1, false);
              s.setCabinetBalance (0.0f);
          },
          0.5 },
        { "a grid and a 2 s external response",
          [] (Section& s, const corvane::test::TempHome& home)
          {
              s.setCabinetIRMode (1, 1);
              ASSERT_TRUE (
                  s.getExternalIRProcessor (1)
                      .setMetadata (irPathMetadataName (0),
                                    Variant (String (ringingResponseFile (home, "two.wav", 2.0, 48000).c_str())))
                      .wasOk());
              s.setCabinetBalance (0.7f);
          },
          2.0 },
        { "two 5 s external responses at another rate, with their filters and delay",
          [] (Section& s, const corvane::test::TempHome& home)
          {
              const String path (ringingResponseFile (home, "five.wav", 5.0, 44100).c_str());
              for (int slot = 0; slot < Section::numSlots; ++slot)
              {
                  s.setCabinetIRMode (slot, 1);
                  ExternalIRProcessor& external = s.getExternalIRProcessor (slot);
                  ASSERT_TRUE (external.setMetadata (irPathMetadataName (0), Variant (path)).wasOk());
                  external.setParameter (ExternalIRProcessor::ResonanceParameter, 0.5f);
                  external.setParameter (ExternalIRProcessor::HighPassParameter, 0.3f);
                  external.setParameter (ExternalIRProcessor::LowPassParameter, 0.4f);
                  external.setParameter (ExternalIRProcessor::DelayParameter, 0.3f);
              }
          },
          5.0 },
    };
    for (const SectionRestCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the sections, so it is destroyed after them and the response files
        // outlive their users.
        corvane::test::TempHome home;
        RestingSection continuous (grid.handler), resting (grid.handler);
        // Both sections go through the same set-up, so a difference in what they play can come
        // only from the resting.
        for (RestingSection* s : { &continuous, &resting })
        {
            c.setUp (s->section, home);
            corvane::test::settle (s->section, restBlock);
        }
        // The external responses are read to at most their frame limit.
        const double tail = std::min (c.tailSeconds, ExternalIRProcessor::maximumFrames / 44100.0);
        // Three seconds beyond the tail, while rest is due within 2.5, so the run always reaches
        // it. A tail of 0.5 s gives 3.5 * 48000 / 256, cut to 656 blocks.
        const int silentBlocks = int ((tail + 3.0) * 48000.0) / restBlock;
        const auto played =
            corvane::test::runThroughSilence (continuous.section, 0, restBlock, false, 375, silentBlocks);
        const auto rested = corvane::test::runThroughSilence (resting.section, 0, restBlock, true, 375, silentBlocks);
        EXPECT_LE (corvane::test::largestDifference (played, rested), wakeTolerance);
        EXPECT_LE (corvane::test::largestDifference (played, rested), wakeTolerance);
        // Without this a section that never rested would match the continuous one and pass.
        ASSERT_GT (rested.blocksToRest, 0);
        // Not before the tail has played out (the responses end at -60 dB), and once the closing
        // 10 Hz high-pass has fallen from full scale through the single-precision range (about 2 s).
        EXPECT_GE (rested.blocksToRest * restBlock, int (0.5 * tail * 48000.0));
        // For a 0.5 s tail the two limits are 12000 and 144000 samples, so rest has to begin
        // between block 47 and block 562.
        EXPECT_LE (rested.blocksToRest * restBlock, int ((tail + 2.5) * 48000.0));
    }
}

namespace
{
// Blocks of silence until the section rests, at most `limit`; the blocks it took (-1: none).
int silenceUntilRest (Section& section, int limit)
{
    std::vector<float> zeros (restBlock, 0.0f), out (restBlock);
    for (int b = 0; b < limit; ++b)
    {
        if (section.restsOnSilence())
            return b;
        section.processFloatLayout0 (zeros.data(), out.data(), restBlock);
    }
    return section.restsOnSilence() ? limit : -1;
}

// Leaves the section ringing and drops its output. The tone starts again at phase zero in each
// block, which does not matter here since only the state left behind counts.
void playTone (Section& section, int blocks)
{
    std::vector<float> out (restBlock);
    for (int b = 0; b < blocks; ++b)
    {
        const std::vector<float> tone = testSignal (restBlock);
        section.processFloatLayout0 (tone.data(), out.data(), restBlock);
    }
}
} // namespace

// Whatever another thread hands a resting section for its next block wakes it: a switch or mode
// turned, a response, handler or setting of a slot it plays, a microphone move (which rests again
// only once its crossfade has ended). A setting of a processor no slot plays leaves it at rest.
TEST (SectionRest, AChangeForTheNextBlockWakesIt)
{
    const RingingGrid grid (0.1);
    corvane::test::TempHome home;
    const std::string file = ringingResponseFile (home, "short.wav", 0.1, 48000);
    struct Change
    {
        const char* name;
        std::function<void (Section&)> make;
        bool wakes;
    };
    // What counts is whether a slot that is played is affected. Slot 1 plays its external
    // response, so a peak of its grid changes nothing heard. The balance only weights the two
    // slots, and at rest both are silent.
    const Change changes[] = {
        { "second slot switched off", [] (Section& s) { s.setCabinetEnabled (1, false); }, true },
        { "first slot to its external response", [] (Section& s) { s.setCabinetIRMode (0, 1); }, true },
        { "external response loaded",
          [&file] (Section& s)
          {
              ASSERT_TRUE (s.getExternalIRProcessor (1)
                               .setMetadata (irPathMetadataName (0), Variant (String (file.c_str())))
                               .wasOk());
          },
          true },
        { "external high-pass moved",
          [] (Section& s) { s.getExternalIRProcessor (1).setParameter (ExternalIRProcessor::HighPassParameter, 0.5f); },
          true },
        { "grid peak turned", [] (Section& s) { s.getCabinet (0).setParameter (Azimut4::Peak2GainParameter, 0.8f); },
          true },
        { "grid delay set", [] (Section& s) { s.getCabinet (0).setParameter (Azimut4::DelayParameter, 0.4f); }, true },
        { "grid cabinet handed over", [&grid] (Section& s) { setCabinetIRHandler (s, 0, &grid.handler); }, true },
        { "microphone moved", [] (Section& s) { s.getCabinet (0).setParameter (Azimut4::XParameter, 0.9f); }, true },
        { "balance turned", [] (Section& s) { s.setCabinetBalance (0.9f); }, false },
        { "unheard grid's peak turned",
          [] (Section& s) { s.getCabinet (1).setParameter (Azimut4::Peak2GainParameter, 0.8f); }, false },
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE (change.name);
        // A new section for each change, so none starts with the settings of the one before.
        Section section;
        section.setSampleRate (48000.0f);
        section.setBlockSize (restBlock);
        setCabinetIRHandler (section, 0, getTransparentCabinet().handler.get());
        section.setCabinetIRMode (1, 1);
        corvane::test::settle (section, restBlock);
        playTone (section, 20);
        // The tone must leave it awake, and rest must then take at least one block: both 0 and -1
        // fail the next check. The limit of 2000 blocks is about 10.7 s of audio.
        ASSERT_FALSE (section.restsOnSilence());
        ASSERT_GT (silenceUntilRest (section, 2000), 0);
        // Confirmed just before the change, so that a different answer afterwards is the work of
        // the change alone.
        ASSERT_TRUE (section.staysAtRestOnSilence());
        change.make (section);
        // Asked before any further block is processed: the pending change alone must already show,
        // or a caller that skips silence would never hand over the block that takes it in.
        EXPECT_EQ (section.staysAtRestOnSilence(), ! change.wakes);
        // A section that stayed at rest has nothing to take in, so the remaining checks do not
        // apply.
        if (! change.wakes)
            continue;
        // Taken by the next block: a crossfade or a response being prepared keeps it awake until done.
        std::vector<float> zeros (restBlock, 0.0f), out (restBlock);
        section.processFloatLayout0 (zeros.data(), out.data(), restBlock);
        if (section.getCabinet (0).getCrossfader().isFading())
        {
            EXPECT_FALSE (section.restsOnSilence());
        }
        // Each step plays one more silent block, since the section gets on with its change only as
        // blocks arrive. The wait is bounded by time, so a section that never rests again fails
        // here instead of hanging.
        bool rests = false;
        corvane::test::pollUntil ([&] { return rests; }, std::chrono::seconds (30),
                                  [&]
                                  {
                                      section.processFloatLayout0 (zeros.data(), out.data(), restBlock);
                                      rests = section.restsOnSilence();
                                  });
        EXPECT_TRUE (rests);
    }
}

// A slot moved to its other processor while the first still rings keeps that one's tail where it
// stopped, resting or not; moved back while the section rests, it wakes it and plays on from there
// as continuous play does.
TEST (SectionRest, AProcessorLeftRingingPlaysOnWhenChosenAgain)
{
    const RingingGrid grid (0.5);
    RestingSection continuous (grid.handler), resting (grid.handler);
    std::vector<std::vector<float>> outputs;
    // The continuous section goes first, so `outputs[0]` is the reference and `outputs[1]` the one
    // that rested.
    for (RestingSection* s : { &continuous, &resting })
    {
        Section& section = s->section;
        // With slot 1 off and the balance at 0, slot 0 is heard alone at full weight.
        section.setCabinetEnabled (1, false);
        section.setCabinetBalance (0.0f);
        std::vector<float> rendered;
        std::vector<float> zeros (restBlock, 0.0f), out (restBlock);
        // Plays one block as a caller would: a silent block may be skipped when the section
        // agrees, a sounding one is always processed. A skipped block still has to be announced
        // through `skipSilence` and written as zeros, because `out` holds the previous block; this
        // also keeps both recordings aligned.
        const auto block = [&] (bool sounds, bool mayRest)
        {
            const std::vector<float> in = sounds ? testSignal (restBlock) : zeros;
            if (mayRest && ! sounds && section.restsOnSilence())
            {
                section.skipSilence (restBlock);
                std::fill (out.begin(), out.end(), 0.0f);
            }
            else
                section.processFloatLayout0 (in.data(), out.data(), restBlock);
            rendered.insert (rendered.end(), out.begin(), out.end());
        };
        const bool mayRest = s == &resting;
        for (int b = 0; b < 40; ++b)
            block (true, mayRest);
        section.setCabinetIRMode (0, 1); // the grid stops mid-tail
        // About 2.1 s of silence, enough for the external processor now chosen to fall quiet and
        // the section to rest with the grid's tail held back.
        for (int b = 0; b < 400; ++b)
            block (false, mayRest);
        if (mayRest)
        {
            EXPECT_TRUE (section.restsOnSilence());
        }
        // The grid still holds its unfinished tail, so going back must wake the section although
        // the input stays silent.
        section.setCabinetIRMode (0, 0);
        if (mayRest)
        {
            EXPECT_FALSE (section.staysAtRestOnSilence());
        }
        // About 1.07 s, longer than the grid's 0.5 s responses, so the held tail can play out
        // before the tone returns.
        for (int b = 0; b < 200; ++b)
            block (false, mayRest);
        for (int b = 0; b < 40; ++b)
            block (true, mayRest);
        outputs.push_back (rendered);
    }
    // Both runs play 40 + 400 + 200 + 40 blocks; equal sizes are required before one index is used
    // for both.
    ASSERT_EQ (outputs[0].size(), outputs[1].size());
    double largest = 0.0;
    for (size_t i = 0; i < outputs[0].size(); ++i)
        largest = std::max (largest, std::abs (double (outputs[0][i]) - double (outputs[1][i])));
    EXPECT_LE (largest, wakeTolerance);
    // Looks at the 200 silent blocks after the return to the grid, which end 40 blocks before the
    // end of the recording. If the tail had been lost in both runs they would still agree, so it
    // must be shown to sound.
    EXPECT_GT (peak (std::vector<float> (outputs[0].end() - 240 * restBlock, outputs[0].end() - 40 * restBlock)),
               1.0e-3f)
        << "the grid's tail plays on";
}
