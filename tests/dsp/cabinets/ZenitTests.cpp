/*
 * Feeds impulse response files to ExternalIRProcessor and checks what it then plays. Files are
 * written to a temporary home and loaded either through the static loadResponse, which returns the
 * normalised samples, or through the IRPath0 metadata, which also installs them in the processor.
 * Tests mostly listen by sending a single 1 through the processor after a reset, so the output is
 * the response itself. Two absolute sums recur: 4 for a loaded response and 1 for the unit impulse
 * that plays when there is none.
 */
#include "dsp/cabinets/Zenit.h"
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// Format 3 with 32 bits is the WAVE form for float samples, so values reach the loader without
// integer rounding, including infinities and NaN. With more than one channel the caller passes the
// samples interleaved.
std::string floatWave (const std::vector<float>& samples, uint32_t rate, uint16_t channels = 1)
{
    WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = rate;
    layout.channels = channels;
    std::string bytes;
    for (float s : samples)
        bytes += floatLittleEndian (s);
    return makeWave (layout, bytes);
}

class ZenitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setSampleRate (44100.0f);
        processor.setBlockSize (256);
        processor.setChannelLayout (AudioProcessor::Mono);
        // Both sections at the ends of their ranges are bypassed: the response is heard exactly.
        processor.setParameter (ExternalIRProcessor::HighPassParameter, 0.0f);
        processor.setParameter (ExternalIRProcessor::LowPassParameter, 1.0f);
    }

    std::string write (const std::string& name, const std::string& bytes)
    {
        const auto path = home.path() / name;
        writeFileBytes (path, bytes);
        return path.string();
    }

    // The first samples of the channel's impulse response heard through layout 0.
    std::vector<float> impulseResponse (int length = 512)
    {
        // Clears what earlier signals left behind, so that two calls with unchanged settings can
        // be compared for exact equality.
        processor.reset();
        std::vector<float> signal (static_cast<size_t> (length), 0.0f);
        signal[0] = 1.0f;
        processor.processFloatLayout0 (signal.data(), signal.data(), length);
        return signal;
    }

    // Declared before the processor and therefore destroyed after it, so the files exist as long
    // as the processor does.
    TempHome home;
    ExternalIRProcessor processor;
};

// The magnitude sum that normalisation works on. It also exposes a tail that a check of the first
// sample alone would miss.
float absoluteSum (const std::vector<float>& h)
{
    return std::accumulate (h.begin(), h.end(), 0.0f, [] (float a, float s) { return a + std::abs (s); });
}
} // namespace

TEST_F (ZenitTest, EmptyPathIsAcceptedAndPlaysTheUnitImpulse)
{
    const Result result = processor.setMetadata ("IRPath0", Variant (String()));
    EXPECT_TRUE (result.wasOk());
    EXPECT_EQ (result.getMessage().toStdString(), "OK");
    const auto h = impulseResponse();
    EXPECT_NEAR (h[0], 1.0f, 1e-3f);
    // Together with the first sample near 1, this leaves at most about 0.011 for all other
    // samples.
    EXPECT_NEAR (absoluteSum (h), 1.0f, 1e-2f);
}

TEST_F (ZenitTest, UnknownKeyIsRefused)
{
    EXPECT_EQ (processor.validateMetadata ("Gain", Variant ("x")).getMessage().toStdString(),
               "Unknown Metadata key: Gain");
}

TEST_F (ZenitTest, RefusedPathsKeepThePreviousResponse)
{
    const std::string good = write ("good.wav", floatWave ({ 0.0f, 1.0f, 0.5f }, 44100));
    ASSERT_TRUE (processor.setMetadata ("IRPath0", Variant (String (good.c_str()))).wasOk());
    // The reference that each refused path must leave untouched, sample for sample.
    const auto before = impulseResponse();

    // The folder and the pipe carry a .wav name, so the extension alone cannot be what gets them
    // refused.
    const std::string folder = (home.path() / "folder.wav").string();
    ::mkdir (folder.c_str(), 0700);
    const std::string fifo = (home.path() / "pipe.wav").string();
    // Opening a pipe for reading normally blocks until a writer appears, so the refusal has to
    // come without such an open. Asserted because the case proves nothing if the pipe was not
    // created.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    const std::string text = write ("text.wav", "this is not audio at all");
    const std::string missing = (home.path() / "missing.wav").string();

    struct Case
    {
        std::string value;
        std::string message;
    };
    // The home forms must expand to the temporary home, which is why their messages carry the full
    // path of text.wav. /dev/zero never ends, so reading it to its end would hang the test.
    const Case cases[] = {
        { missing, "File: " + missing + " does not exist" },
        { text, "File: " + text + " is not a valid audio format" },
        { "~/text.wav", "File: " + text + " is not a valid audio format" },
        { "${home}/text.wav", "File: " + text + " is not a valid audio format" },
        { folder, "File: " + folder + " is not a valid audio format" },
        { fifo, "File: " + fifo + " is not a valid audio format" },
        { "/dev/zero", "File: /dev/zero is not a valid audio format" },
        { "//server/share/ir.wav", " does not exist" },
        { "\\\\server\\share\\ir.wav", " does not exist" },
        { "smb://server/ir.wav", " does not exist" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.value);
        const Result result = processor.setMetadata ("IRPath0", Variant (String (c.value.c_str())));
        EXPECT_TRUE (result.failed());
        const std::string message = result.getMessage().toStdString();
        // rfind with position 0 tests for a prefix: a message given from its start is compared
        // whole, the network paths only by the fragment listed.
        if (c.message.rfind ("File: ", 0) == 0)
            EXPECT_EQ (message, c.message);
        else
            EXPECT_NE (message.find (c.message), std::string::npos) << message;
        // The stored path must stay with the response it belongs to, so a refusal changes neither.
        EXPECT_EQ (processor.getMetadata ("IRPath0").toString().toStdString(), good);
        EXPECT_EQ (impulseResponse(), before);
    }
}

TEST_F (ZenitTest, ResponseIsNormalisedWithItsFirstExtremePositive)
{
    struct Case
    {
        std::vector<float> samples;
        float firstHeard; // the file's first non-zero sample, normalised
    };
    // The gain is 4 divided by the absolute sum. The first two cases sum to 1, so 0.5 becomes 2;
    // the third sums to 2, so its -1 becomes -2 and then 2 by inversion.
    const Case cases[] = {
        { { 0.5f, -0.25f, 0.25f }, 2.0f }, // maximum first: kept
        { { -0.5f, 0.25f, 0.25f }, 2.0f }, // minimum first: inverted
        { { 0.0f, -1.0f, 1.0f }, 2.0f },   // same magnitudes, minimum first: inverted
    };
    for (const Case& c : cases)
    {
        const auto h = ExternalIRProcessor::loadResponse (
            String (write ("r.wav", floatWave (c.samples, 44100)).c_str()), 44100.0f);
        ASSERT_EQ (h.size(), c.samples.size());
        EXPECT_NEAR (absoluteSum (h), 4.0f, 1e-5f);
        // The third case begins with a zero, which normalisation leaves at zero, so its first
        // audible sample is at index 1.
        const float firstNonZero = c.samples[0] != 0.0f ? h[0] : h[1];
        EXPECT_NEAR (firstNonZero, c.firstHeard, 1e-5f);
    }
}

TEST_F (ZenitTest, SilentResponseFallsBackToTheUnitImpulse)
{
    const std::string silent = write ("silent.wav", floatWave (std::vector<float> (100, 0.0f), 44100));
    // An empty vector is how the loader reports silence; setMetadata turns it into the message
    // checked next.
    EXPECT_TRUE (ExternalIRProcessor::loadResponse (String (silent.c_str()), 44100.0f).empty());
    EXPECT_EQ (processor.setMetadata ("IRPath0", Variant (String (silent.c_str()))).getMessage().toStdString(),
               "File: " + silent + " is empty");
    const auto h = impulseResponse();
    EXPECT_NEAR (h[0], 1.0f, 1e-3f);
    // Dividing by the zero sum of a silent file would spread NaN or infinity through the output.
    for (float s : h)
        EXPECT_TRUE (std::isfinite (s));
}

// Files a stranger may hand over: each is either refused as silent, keeping the previous response,
// or loads as a finite response normalised to an absolute sum of 4.
TEST_F (ZenitTest, HostileResponsesAreRefusedAsSilentOrLoadFinite)
{
    const std::string good = write ("good.wav", floatWave ({ 0.0f, 1.0f, 0.5f }, 44100));
    ASSERT_TRUE (processor.setMetadata ("IRPath0", Variant (String (good.c_str()))).wasOk());
    const auto before = impulseResponse();

    // Falls to about 1.7 % of the level over 2048 samples. From 1e-42 every value is subnormal;
    // from 1e-30 every value stays a normal float.
    const auto decay = [] (float level, size_t n)
    {
        std::vector<float> x (n);
        for (size_t i = 0; i < n; ++i)
            x[i] = level * std::exp (-0.002f * static_cast<float> (i));
        return x;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();
    const float smallestNormal = std::numeric_limits<float>::min();
    struct Case
    {
        const char* what;
        std::vector<float> samples;
        uint32_t fileRate;
        bool refused;
    };
    // The subnormal decay sums to about 5e-40, so its gain of 4 / sum would exceed the float
    // range. The single smallest normal sample is the edge: 4 / 2^-126 is 2^128, just above the
    // largest float, although the wanted result of 4 is harmless. Near the limit the sum is 0.75
    // of the largest float and still fits, while 64 of the largest do not.
    const Case cases[] = {
        { "subnormal decay", decay (1.0e-42f, 2048), 44100, true },
        { "subnormal decay, resampled", decay (1.0e-42f, 2048), 48000, true },
        { "all zeros", std::vector<float> (2048, 0.0f), 44100, true },
        { "an infinite sample", { 0.5f, inf, 0.25f }, 44100, true },
        { "a NaN sample", { 0.5f, nan, 0.25f }, 44100, true },
        { "a NaN sample, resampled", { 0.5f, nan, 0.25f }, 48000, true },
        { "sum beyond float range", std::vector<float> (64, largest), 44100, true },
        { "tiny but normal decay", decay (1.0e-30f, 2048), 44100, false },
        { "tiny but normal decay, resampled", decay (1.0e-30f, 2048), 48000, false },
        { "one smallest normal sample", { 0.0f, smallestNormal, 0.0f }, 44100, false },
        { "near the float limit", { 0.5f * largest, -0.25f * largest }, 44100, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::string path = write ("hostile.wav", floatWave (c.samples, c.fileRate));
        // Both ways in are checked on the same file, so the loader and the metadata cannot
        // disagree about what is refused.
        const auto h = ExternalIRProcessor::loadResponse (String (path.c_str()), 44100.0f);
        const Result result = processor.setMetadata ("IRPath0", Variant (String (path.c_str())));
        if (c.refused)
        {
            EXPECT_TRUE (h.empty());
            EXPECT_EQ (result.getMessage().toStdString(), "File: " + path + " is empty");
            EXPECT_EQ (processor.getMetadata ("IRPath0").toString().toStdString(), good);
            EXPECT_EQ (impulseResponse(), before);
            continue;
        }
        ASSERT_FALSE (h.empty());
        EXPECT_TRUE (result.wasOk());
        for (float s : h)
            ASSERT_TRUE (std::isfinite (s));
        EXPECT_NEAR (absoluteSum (h), 4.0f, 1e-3f);
        for (float s : impulseResponse())
            ASSERT_TRUE (std::isfinite (s));
        // An accepted case has replaced the response and the path. Loading the good file again
        // restores what the next refused case compares with.
        ASSERT_TRUE (processor.setMetadata ("IRPath0", Variant (String (good.c_str()))).wasOk());
    }
}

TEST_F (ZenitTest, LengthAndLevelFollowTheRateConversion)
{
    struct Case
    {
        uint32_t fileRate;
        float processingRate;
        int frames;
        uint16_t channels;
        size_t expectedLength;
    };
    // Converted lengths are the whole part of frames * new rate / file rate, plus one: 20000 *
    // 44100 / 48000 is exactly 18375 and gives 18376, while 21768.7 gives 21769. Without a
    // conversion the length is kept, up to the limit of 20000 frames.
    const Case cases[] = {
        { 48000, 44100.0f, 20000, 1, 18376 },
        { 44100, 48000.0f, 20000, 1, 21769 },
        { 44100, 44100.0f, 25000, 1, 20000 }, // only the first 20000 frames
        { 44100, 44100.0f, 300, 2, 300 },     // only the first channel
    };
    for (const Case& c : cases)
    {
        std::vector<float> samples (static_cast<size_t> (c.frames) * c.channels, 0.0f);
        // Only the first channel of each interleaved frame is filled. In the stereo case 300
        // frames are 600 samples, so a loader that counted samples would return the wrong length.
        for (int i = 0; i < c.frames; ++i)
            samples[static_cast<size_t> (i) * c.channels] = std::exp (-0.01f * static_cast<float> (i));
        const std::string path = write ("rate.wav", floatWave (samples, c.fileRate, c.channels));
        const auto h = ExternalIRProcessor::loadResponse (String (path.c_str()), c.processingRate);
        EXPECT_EQ (h.size(), c.expectedLength);
        EXPECT_NEAR (absoluteSum (h), 4.0f, 1e-3f);
    }
}

TEST_F (ZenitTest, AiffResponseLoads)
{
    AiffLayout layout;
    // The values stand 2 to -1, so the magnitudes make 3 parts and the first sample becomes 4 * 2
    // / 3, about 2.667. The integer scale cancels out in the normalisation.
    std::string bytes = bigEndian (16384, 2) + bigEndian (-8192, 2);
    const std::string path = write ("ir.aiff", makeAiff (layout, bytes));
    EXPECT_TRUE (processor.setMetadata ("IRPath0", Variant (String (path.c_str()))).wasOk());
    const auto h = impulseResponse();
    EXPECT_NEAR (h[0], 4.0f * 2.0f / 3.0f, 1e-3f);
}

TEST_F (ZenitTest, StatusAndSoloDecideWhetherTheChannelSounds)
{
    struct Case
    {
        float status, solo;
        bool sounds;
    };
    // Solo wins over a status of 0, so the channel is silent only when both are 0.
    const Case cases[] = { { 1, 0, true }, { 0, 0, false }, { 0, 1, true }, { 1, 1, true } };
    for (const Case& c : cases)
    {
        processor.setParameter (ExternalIRProcessor::StatusParameter, c.status);
        processor.setParameter (ExternalIRProcessor::SoloParameter, c.solo);
        // No file is loaded, so a sounding channel gives the unit impulse with a sum near 1, well
        // clear of the 0.1 threshold.
        EXPECT_EQ (absoluteSum (impulseResponse()) > 0.1f, c.sounds) << c.status << " " << c.solo;
    }
}

TEST_F (ZenitTest, FiltersBypassOnlyAtTheEndsOfTheirRanges)
{
    // Before the first change both sections filter (10 Hz and 22 kHz).
    ExternalIRProcessor untouched;
    untouched.setSampleRate (44100.0f);
    untouched.setBlockSize (256);
    std::vector<float> first (256, 0.0f);
    first[0] = 1.0f;
    untouched.processFloatLayout0 (first.data(), first.data(), 256);
    EXPECT_GT (std::abs (first[0] - 1.0f), 1e-3f);
    struct Case
    {
        int index;
        float value;
        bool filters;
    };
    // The values just inside the range, 0.001 and 0.999, must still filter: the bypass belongs to
    // the end value itself, not to a zone around it.
    const Case cases[] = {
        { ExternalIRProcessor::HighPassParameter, 0.0f, false },
        { ExternalIRProcessor::HighPassParameter, 0.001f, true },
        { ExternalIRProcessor::LowPassParameter, 1.0f, false },
        { ExternalIRProcessor::LowPassParameter, 0.999f, true },
    };
    for (const Case& c : cases)
    {
        ExternalIRProcessor fresh;
        fresh.setSampleRate (44100.0f);
        fresh.setBlockSize (4096);
        fresh.setParameter (ExternalIRProcessor::HighPassParameter, 0.0f);
        fresh.setParameter (ExternalIRProcessor::LowPassParameter, 1.0f);
        // Comes after both sections were set to bypass, so only the section under test can change
        // the signal.
        fresh.setParameter (c.index, c.value);
        std::vector<float> signal (4096, 0.0f);
        signal[0] = 1.0f;
        fresh.processFloatLayout0 (signal.data(), signal.data(), 4096);
        // A bypassed section leaves exactly the impulse.
        const bool exact = std::abs (signal[0] - 1.0f) < 1e-6f && absoluteSum (signal) < 1.0f + 1e-5f;
        EXPECT_EQ (! exact, c.filters) << c.index << " " << c.value;
        if (! c.filters)
        {
            EXPECT_EQ (signal[0], 1.0f);
        }
    }
}

TEST_F (ZenitTest, ConsolidationMatchesTheLiveChain)
{
    const std::string path = write ("c.wav", floatWave ({ 1.0f, 0.5f, -0.25f, 0.125f }, 44100));
    ASSERT_TRUE (processor.setMetadata ("IRPath0", Variant (String (path.c_str()))).wasOk());
    // Puts the high-pass to work, so the render has to contain the filter as well as the file's
    // response.
    processor.setParameter (ExternalIRProcessor::HighPassParameter, 0.5f);
    const auto live = impulseResponse (2048);
    // Setting this parameter renders the chain as it stands now, so the path and the filter have
    // to be set before it.
    processor.setParameter (ExternalIRProcessor::ConsolidateParameter, 1.0f);
    ASSERT_TRUE (processor.isConsolidated());
    const auto consolidated = impulseResponse (2048);
    for (size_t i = 0; i < live.size(); ++i)
        ASSERT_NEAR (consolidated[i], live[i], 1e-4f) << i;

    // Renders stay until consolidation is redone.
    processor.setParameter (ExternalIRProcessor::StatusParameter, 0.0f);
    // The live chain would be silent with the status at 0; exact equality shows that the earlier
    // render is what plays.
    EXPECT_EQ (impulseResponse (2048), consolidated);
    processor.setParameter (ExternalIRProcessor::ConsolidateParameter, 0.0f);
    // Back on the live chain, the status set two steps earlier takes effect at last.
    EXPECT_LT (absoluteSum (impulseResponse (2048)), 1e-6f);
}

// Consolidation switched on before any preparation has nothing sized to render into: the renders
// stay the unit impulse they start as.
TEST (ZenitBeforePreparation, ConsolidationKeepsTheUnitImpulse)
{
    // Built here instead of taken from the fixture, whose setup would already have prepared it
    // with a rate and a block size.
    ExternalIRProcessor processor;
    processor.setParameter (ExternalIRProcessor::ConsolidateParameter, 1.0f);
    ASSERT_TRUE (processor.isConsolidated());
    std::vector<float> signal (64, 0.0f);
    signal[0] = 1.0f;
    processor.processFloatLayout0 (signal.data(), signal.data(), 64);
    EXPECT_EQ (signal[0], 1.0f);
    EXPECT_EQ (absoluteSum (signal), 1.0f);
}

TEST_F (ZenitTest, BlocksLongerThanAnnouncedAreProcessedInChunks)
{
    const auto reference = impulseResponse (256);
    std::vector<float> signal (3000, 0.0f);
    signal[0] = 1.0f;
    processor.reset();
    // 3000 samples are more than eleven times the announced 256, passed in one call. The start
    // must match what a single block of the announced size gives.
    processor.processFloatLayout0 (signal.data(), signal.data(), 3000);
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_NEAR (signal[i], reference[i], 1e-6f);
}

TEST_F (ZenitTest, RateChangeReloadsTheFileOrFallsBackToTheUnitImpulse)
{
    std::vector<float> samples (2000);
    // All samples are positive and the first is the largest, so no inversion takes place. Halving
    // every second sample adds strong high frequencies, which a rate conversion changes visibly.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::exp (-0.005f * static_cast<float> (i)) * (i % 2 == 0 ? 1.0f : 0.5f);
    const std::string path = write ("rate.wav", floatWave (samples, 44100));
    ASSERT_TRUE (processor.setMetadata ("IRPath0", Variant (String (path.c_str()))).wasOk());
    const auto at44 = impulseResponse (256);
    EXPECT_NEAR (at44[0], 4.0f * samples[0] / absoluteSum (samples), 1e-5f);

    // The path is not set again: the processor has to go back to the file on its own.
    processor.setSampleRate (48000.0f);
    const auto at48 = impulseResponse (256);
    EXPECT_NE (at48, at44); // resampled for the new rate

    // The file vanished: the old response would now play at the wrong rate.
    std::remove (path.c_str());
    processor.setSampleRate (44100.0f);
    const auto afterFailure = impulseResponse (256);
    // Returning to the first rate does not bring back the response once loaded for it, since each
    // rate change depends on reading the file.
    EXPECT_EQ (afterFailure[0], 1.0f);
    EXPECT_NEAR (absoluteSum (afterFailure), 1.0f, 1e-6f);
}

TEST_F (ZenitTest, ConsolidatedStereoLayoutsUseThePannedRenders)
{
    // Must be set before consolidation, because the renders keep the settings they were made with.
    // A value of 0.25 gives 1 - 0.25 = 0.75 on the left and 0.25 on the right.
    processor.setParameter (ExternalIRProcessor::PanningParameter, 0.25f);
    processor.setParameter (ExternalIRProcessor::ConsolidateParameter, 1.0f);
    struct Case
    {
        AudioProcessor::ChannelLayout layout;
        float leftGain, rightGain;
    };
    // Panning shows in the Stereo layout only; the two dual mono layouts play both sides at full
    // level. Consolidation is switched on once, before the loop, and has to serve all three.
    const Case cases[] = {
        { AudioProcessor::MonoToDualMono, 1.0f, 1.0f },
        { AudioProcessor::Stereo, 0.75f, 0.25f },
        { AudioProcessor::DualMono, 1.0f, 1.0f },
    };
    for (const Case& c : cases)
    {
        processor.setChannelLayout (c.layout);
        processor.reset();
        std::vector<float> inLeft (256, 0.0f), inRight (256, 0.0f), outLeft (256), outRight (256);
        inLeft[0] = 1.0f;
        // Both inputs carry the same impulse, so the expected gains hold for the layout with a
        // mono source as well.
        inRight[0] = 1.0f;
        const float* inputs[] = { inLeft.data(), inRight.data() };
        float* outputs[] = { outLeft.data(), outRight.data() };
        processor.process (inputs, outputs, 2, 2, 256);
        EXPECT_NEAR (outLeft[0], c.leftGain, 1e-5f) << c.layout;
        EXPECT_NEAR (outRight[0], c.rightGain, 1e-5f) << c.layout;
    }
}
