/*
 * Feeds WAVE and AIFF images, built in memory or written to a temporary folder, to
 * Norvex::AudioFile and checks the result codes, header facts and decoded samples. Small layout
 * helpers fill three case tables (decoding, failures, header claims) that parameterised tests run,
 * and single tests cover masks, rate rounding, frame caps and header-only loads. Samples come back
 * as one float array per channel through a SampleReader, which holds the file's current buffer
 * while it lives. A load therefore has to come after earlier readers on the same thread are gone,
 * and the last test checks that wait across two threads.
 */
#include "framework/core/AudioFile.h"

#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using corvane::test::AiffLayout;
using corvane::test::bigEndian;
using corvane::test::littleEndian;
using corvane::test::WaveLayout;
using Channels = std::vector<std::vector<float>>;

// Copies the samples out, so the reader is gone on return and the caller can load into the same
// file again. A null channel gives an empty list, which then differs from the expected channels
// instead of being read.
Channels samplesOf (const Norvex::AudioFile& file)
{
    Norvex::AudioFile::SampleReader reader (file);
    Channels channels;
    for (int c = 0; c < reader.getNumChannels(); ++c)
    {
        const float* data = reader.getChannel (c);
        if (data == nullptr)
            return {};
        // Relies on each channel being one contiguous run of getNumFrames() floats.
        channels.emplace_back (data, data + reader.getNumFrames());
    }
    return channels;
}

// The size goes along explicitly, so zero bytes inside the image count as data.
int loadBytes (Norvex::AudioFile& file, const std::string& bytes)
{
    return file.loadFromMemory (bytes.data(), static_cast<int64_t> (bytes.size()));
}

// Joins the values with the lowest byte first, each taking the given number of bytes: 16384 in 2
// bytes becomes 00 40. The 64-bit element type lets signed and unsigned samples, from -2147483648
// to 255, share one helper.
std::string le (std::initializer_list<int64_t> values, int bytes)
{
    std::string out;
    for (auto v : values)
        out += littleEndian (v, bytes);
    return out;
}

// The AIFF counterpart of le, highest byte first: 16384 in 2 bytes becomes 40 00.
std::string be (std::initializer_list<int64_t> values, int bytes)
{
    std::string out;
    for (auto v : values)
        out += bigEndian (v, bytes);
    return out;
}

// A file image with what a load of it must give. There has to be at least one expected channel,
// because the test takes the frame count from the first.
struct DecodeCase
{
    const char* name;
    std::string file;
    // Indexed by channel and then frame, whereas the file image interleaves the channels.
    Channels expected;
    // The width stated in the header, not the decoded one: the "fl32" case states 16 and expects
    // 16 although its samples are 32-bit floats.
    int bits;
};

// The format is the WAVE tag: 1 is integer PCM, 2 is ADPCM and 3 is IEEE float. All three
// parameters have the same type, so swapped arguments would still compile.
WaveLayout wave (uint16_t format, uint16_t channels, uint16_t bits)
{
    WaveLayout layout;
    layout.format = format;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    return layout;
}

AiffLayout aiff (uint16_t channels, uint16_t bits)
{
    AiffLayout layout;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    return layout;
}

// Starts from the plain AIFF layout and adds the four-character compression type that tells a
// reader how the samples are coded.
AiffLayout aifc (const char* compression, uint16_t channels, uint16_t bits)
{
    AiffLayout layout = aiff (channels, bits);
    layout.aifc = true;
    layout.compression = compression;
    return layout;
}

// Integer samples are scaled by 2 to the power (bits - 1), so 16-bit 32767 becomes 32767 / 32768 =
// 0.999969482421875. WAVE stores 8-bit samples unsigned around 128, so 255 gives 127 / 128 =
// 0.9921875, while 8-bit AIFF is signed and 64 gives 0.5. Float samples pass unclamped, as 1.5 and
// -3.0 show.
std::vector<DecodeCase> decodeCases()
{
    using namespace corvane::test;
    // The samples must still be read as floats behind an extensible header. The bits of 0.125f are
    // 0x3E000000, which taken as a 32-bit integer would give 0.484375 instead.
    WaveLayout extensibleFloat = wave (3, 1, 32);
    extensibleFloat.extensible = true;
    // RIFF pads a chunk of odd size to an even length, so after this three-byte body the data
    // chunk is found only if the pad byte is skipped too.
    WaveLayout withList = wave (1, 1, 16);
    withList.chunksBeforeData = makeChunk ("LIST", std::string ("abc", 3), false);
    // The samples come before the facts needed to decode them, so the reader has to remember where
    // they are until it meets the format.
    WaveLayout dataFirst = wave (1, 1, 16);
    dataFirst.dataBeforeFormat = true;
    // The sound chunk states where its first sample starts. The expected 8192 / 32768 = 0.25
    // appears only if that offset is applied.
    AiffLayout offsetSound = aiff (1, 16);
    offsetSound.soundOffset = 4;
    // In the stereo cases 0, 16384, -32768, 32767 splits into a left channel of 0 and -1 and a
    // right channel of 0.5 and 0.99997.
    return {
        { "Wave16Stereo",
          makeWave (wave (1, 2, 16), le ({ 0, 16384, -32768, 32767 }, 2)),
          { { 0.0f, -1.0f }, { 0.5f, 0.999969482421875f } },
          16 },
        { "Wave8", makeWave (wave (1, 1, 8), le ({ 128, 0, 255 }, 1)), { { 0.0f, -1.0f, 0.9921875f } }, 8 },
        { "Wave24",
          makeWave (wave (1, 1, 24), le ({ 8388607, -8388608, 4194304, -1 }, 3)),
          { { 8388607.0f / 8388608.0f, -1.0f, 0.5f, -1.0f / 8388608.0f } },
          24 },
        { "Wave32", makeWave (wave (1, 1, 32), le ({ -2147483648LL, 1 << 30, 0 }, 4)), { { -1.0f, 0.5f, 0.0f } }, 32 },
        { "WaveFloat",
          makeWave (wave (3, 2, 32), floatLittleEndian (0.25f) + floatLittleEndian (-0.75f) + floatLittleEndian (1.5f)
                                         + floatLittleEndian (-2.0f)),
          { { 0.25f, 1.5f }, { -0.75f, -2.0f } },
          32 },
        { "WaveExtensibleFloat", makeWave (extensibleFloat, floatLittleEndian (0.125f)), { { 0.125f } }, 32 },
        { "WaveListChunkOfOddSize", makeWave (withList, le ({ 16384 }, 2)), { { 0.5f } }, 16 },
        { "WaveDataBeforeFormat", makeWave (dataFirst, le ({ -16384 }, 2)), { { -0.5f } }, 16 },
        { "Aiff16Stereo",
          makeAiff (aiff (2, 16), be ({ 0, 16384, -32768, 32767 }, 2)),
          { { 0.0f, -1.0f }, { 0.5f, 0.999969482421875f } },
          16 },
        { "Aiff8Signed", makeAiff (aiff (1, 8), be ({ 0, -128, 64 }, 1)), { { 0.0f, -1.0f, 0.5f } }, 8 },
        { "Aiff24", makeAiff (aiff (1, 24), be ({ -8388608, 4194304 }, 3)), { { -1.0f, 0.5f } }, 24 },
        { "Aiff32", makeAiff (aiff (1, 32), be ({ 1 << 30, -2147483648LL }, 4)), { { 0.5f, -1.0f } }, 32 },
        { "AifcNone", makeAiff (aifc ("NONE", 1, 16), be ({ -16384 }, 2)), { { -0.5f } }, 16 },
        { "AifcFloatUpper",
          makeAiff (aifc ("FL32", 1, 32), floatBigEndian (0.375f) + floatBigEndian (-3.0f)),
          { { 0.375f, -3.0f } },
          32 },
        { "AifcFloatLowerWhateverBits",
          makeAiff (aifc ("fl32", 1, 16), floatBigEndian (-0.0625f)),
          { { -0.0625f } },
          16 },
        { "AiffSoundOffset", makeAiff (offsetSound, be ({ 8192 }, 2)), { { 0.25f } }, 16 },
    };
}

class AudioFileDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

// Compares floats without a tolerance, which works because each expected value can be held exactly
// in a float.
TEST_P (AudioFileDecoding, GivesExactPlanarSamples)
{
    const auto& c = GetParam();
    Norvex::AudioFile file;
    ASSERT_EQ (loadBytes (file, c.file), 0);
    EXPECT_EQ (file.getNumChannels(), c.expected.size());
    EXPECT_EQ (file.getNumFrames(), c.expected[0].size());
    EXPECT_EQ (file.getBitsPerSample(), c.bits);
    // No decode case sets a rate, so this is the layouts' default.
    EXPECT_EQ (file.getSampleRate(), 44100);
    EXPECT_EQ (samplesOf (file), c.expected);
}

// GoogleTest takes these names as test name suffixes, so each must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (Formats, AudioFileDecoding, ::testing::ValuesIn (decodeCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// The codes fall into groups: -2 for a known container whose contents are missing, incomplete or
// impossible, -6 for a container that is neither WAVE nor AIFF, and -7 for a sample format that is
// not supported.
struct FailureCase
{
    const char* name;
    std::string file;
    int code;
};

std::vector<FailureCase> failureCases()
{
    using namespace corvane::test;
    // Two 16-bit channels need 4 bytes per frame, so a stated 2 contradicts the rest of the
    // header.
    WaveLayout badAlign = wave (1, 2, 16);
    badAlign.blockAlign = 2;
    WaveLayout noData = wave (1, 1, 16);
    noData.includeData = false;
    // States 1000 bytes of data where the case supplies only 4.
    WaveLayout shortData = wave (1, 1, 16);
    shortData.statedDataSize = 1000;
    // 0xFFFFFFF8 is a multiple of the 8-byte frame, so alignment is no ground for refusal. It also
    // lies so close to the 32-bit limit that adding a chunk offset in 32 bits would wrap.
    WaveLayout hugeData = wave (1, 2, 32);
    hugeData.statedDataSize = 0xFFFFFFF8u;
    // Ten stated frames make the absent sound chunk an error. With zero stated frames the same
    // absence is accepted, as AiffWithoutFramesLoadsWithoutSamples shows.
    AiffLayout noSound = aiff (1, 16);
    noSound.includeSound = false;
    noSound.statedFrames = 10;
    // 65535 channels of 4 bytes over 4294967295 frames come to about 1.1e15 bytes, a product that
    // would wrap in 32 bits and then could look small enough to read.
    AiffLayout hugeFrames = aiff (65535, 32);
    hugeFrames.statedFrames = 0xFFFFFFFFu;
    const std::string riffNotWave = std::string ("RIFF", 4) + littleEndian (4, 4) + std::string ("AVI ", 4);
    return {
        { "WaveBlockAlignMismatch", makeWave (badAlign, le ({ 1, 2 }, 2)), -7 },
        { "WaveDoubleFloat", makeWave (wave (3, 1, 64), le ({ 0 }, 8)), -7 },
        { "WaveAdpcm", makeWave (wave (2, 1, 4), le ({ 0 }, 1)), -7 },
        { "WaveNoChannels", makeWave (wave (1, 0, 16), le ({ 0 }, 2)), -2 },
        { "WaveMissingData", makeWave (noData, ""), -2 },
        { "WaveDataShorterThanStated", makeWave (shortData, le ({ 1, 2 }, 2)), -2 },
        { "WaveHugeStatedData", makeWave (hugeData, le ({ 1, 2 }, 4)), -2 },
        { "RiffButNotWave", riffNotWave, -6 },
        { "NeitherRiffNorForm", std::string ("OggS and more"), -6 },
        { "AifcUnknownCompression", makeAiff (aifc ("ulaw", 1, 16), be ({ 0 }, 2)), -7 },
        { "AiffNoSoundChunk", makeAiff (noSound, ""), -2 },
        { "AiffHugeStatedFrames", makeAiff (hugeFrames, be ({ 0, 0 }, 4)), -2 },
        { "AiffNoBits", makeAiff (aiff (1, 0), be ({ 0 }, 2)), -2 },
    };
}

class AudioFileFailures : public ::testing::TestWithParam<FailureCase>
{
};

// Each case loads into a file that already holds one good frame, so a failed load that cleared or
// half replaced the old state would show in the frame count or in the sample 16384 / 32768 = 0.5.
TEST_P (AudioFileFailures, GiveTheirCodeAndKeepThePreviousLoad)
{
    const auto& c = GetParam();
    Norvex::AudioFile file;
    ASSERT_EQ (loadBytes (file, corvane::test::makeWave (wave (1, 1, 16), le ({ 16384 }, 2))), 0);
    EXPECT_EQ (loadBytes (file, c.file), c.code);
    EXPECT_EQ (file.getNumFrames(), 1u);
    EXPECT_EQ (samplesOf (file), (Channels { { 0.5f } }));
}

INSTANTIATE_TEST_SUITE_P (Files, AudioFileFailures, ::testing::ValuesIn (failureCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// Code -1 means there was nothing to open, as opposed to -6 for bytes that were read but not
// recognised.
TEST (AudioFile, MemoryWithoutDataCannotOpen)
{
    Norvex::AudioFile file;
    // The explicit length keeps the leading zero byte, at which the plain constructor would stop.
    // An image that begins with zero is refused with -1 even though more bytes follow.
    const std::string zeroFirst ("\0RIFF", 5);
    EXPECT_EQ (loadBytes (file, zeroFirst), -1);
    EXPECT_EQ (file.loadFromMemory (nullptr, 10), -1);
    EXPECT_EQ (file.load (nullptr, 0, false), -1);
    EXPECT_EQ (file.load ("", 0, false), -1);
    EXPECT_EQ (file.load ("/nonexistent/folder/file.wav", 0, false), -1);
}

// Loads an AIFF file into the same object afterwards, because a mask left over from the earlier
// WAVE file would otherwise go unnoticed.
TEST (AudioFile, ExtensibleWaveKeepsItsChannelMask)
{
    WaveLayout layout = wave (1, 2, 16);
    layout.extensible = true;
    layout.channelMask = 3;
    Norvex::AudioFile file;
    ASSERT_EQ (loadBytes (file, corvane::test::makeWave (layout, le ({ 16384, -16384 }, 2))), 0);
    EXPECT_EQ (file.getChannelMask(), 3u);
    EXPECT_EQ (samplesOf (file), (Channels { { 0.5f }, { -0.5f } }));

    ASSERT_EQ (loadBytes (file, corvane::test::makeAiff (aiff (1, 16), be ({ 0 }, 2))), 0);
    EXPECT_EQ (file.getChannelMask(), 0u);
}

TEST (AudioFile, AiffSampleRatesAreRounded)
{
    for (const auto& [rate, expected] : std::vector<std::pair<double, int>> {
             { 44100.0, 44100 }, { 48000.0, 48000 }, { 22050.5, 22051 }, { 8000.25, 8000 } })
    {
        AiffLayout layout = aiff (1, 16);
        layout.sampleRate = rate;
        Norvex::AudioFile file;
        ASSERT_EQ (loadBytes (file, corvane::test::makeAiff (layout, be ({ 0 }, 2))), 0);
        EXPECT_EQ (file.getSampleRate(), expected) << rate;
    }
}

// A file that states no frames may leave out the sound chunk. The load succeeds and keeps the
// channel count, and the reader gives a null pointer that callers have to expect.
TEST (AudioFile, AiffWithoutFramesLoadsWithoutSamples)
{
    AiffLayout layout = aiff (2, 16);
    layout.statedFrames = 0;
    layout.includeSound = false;
    Norvex::AudioFile file;
    ASSERT_EQ (loadBytes (file, corvane::test::makeAiff (layout, "")), 0);
    EXPECT_EQ (file.getNumChannels(), 2);
    EXPECT_EQ (file.getNumFrames(), 0u);
    Norvex::AudioFile::SampleReader reader (file);
    EXPECT_EQ (reader.getData(), nullptr);
}

// GoogleTest builds a new fixture for each test, so each one writes into its own home.
class AudioFileFromDisk : public ::testing::Test
{
protected:
    corvane::test::TempHome home;

    // Writes each frame's index as its sample, so a value tells which frame it came from. The
    // modulo keeps indexes within positive 16-bit range, and frame 32768 starts again at 0.
    std::string writeFrames (const char* name, int frameCount)
    {
        std::string samples;
        for (int i = 0; i < frameCount; ++i)
            samples += littleEndian (i % 32768, 2);
        WaveLayout layout = wave (1, 1, 16);
        // Differs from the 44100 of the other layouts, so a rate check on these files cannot pass
        // on the default.
        layout.sampleRate = 48000;
        const auto path = home.path() / name;
        corvane::test::writeFileBytes (path, corvane::test::makeWave (layout, samples));
        return path.string();
    }
};

// The second argument of load is an upper limit in frames: 20000 cuts 48000 down, leaves a file of
// 1000 alone, and 0 means no limit.
TEST_F (AudioFileFromDisk, CapsTheFramesRead)
{
    const std::string longFile = writeFrames ("long.wav", 48000);
    const std::string shortFile = writeFrames ("short.wav", 1000);
    Norvex::AudioFile file;
    ASSERT_EQ (file.load (longFile.c_str(), 20000, false), 0);
    EXPECT_EQ (file.getNumFrames(), 20000u);
    {
        // The inner block ends this reader before the next load. A load waits for readers of the
        // old buffer, so on the same thread it would never return.
        Norvex::AudioFile::SampleReader reader (file);
        ASSERT_NE (reader.getData(), nullptr);
        EXPECT_EQ (reader.getData()[19999], 19999.0f / 32768.0f);
    }
    ASSERT_EQ (file.load (shortFile.c_str(), 20000, false), 0);
    EXPECT_EQ (file.getNumFrames(), 1000u);
    ASSERT_EQ (file.load (longFile.c_str(), 0, false), 0);
    EXPECT_EQ (file.getNumFrames(), 48000u);
}

// The full load comes first, so the null pointers at the end show that a header-only load also
// drops samples held from before.
TEST_F (AudioFileFromDisk, HeaderOnlyGivesFactsAndNoSamples)
{
    const std::string path = writeFrames ("header.wav", 300);
    Norvex::AudioFile file;
    ASSERT_EQ (file.load (path.c_str(), 0, false), 0);
    ASSERT_EQ (file.load (path.c_str(), 0, true), 0);
    EXPECT_EQ (file.getNumFrames(), 300u);
    EXPECT_EQ (file.getNumChannels(), 1);
    EXPECT_EQ (file.getSampleRate(), 48000);
    Norvex::AudioFile::SampleReader reader (file);
    EXPECT_EQ (reader.getData(), nullptr);
    EXPECT_EQ (reader.getChannel (0), nullptr);
}

struct ClaimCase
{
    const char* name;
    std::string bytes;
    uint32_t headerFrames; // what a header-only load reports
    int fullLoadCode;      // a full load still refuses data shorter than stated
};

class AudioFileClaims : public ::testing::TestWithParam<ClaimCase>
{
};

// A header-only load reports no more frames than the file holds, whatever its header claims.
TEST_P (AudioFileClaims, HeaderOnlyReportsTheFramesTheFileHolds)
{
    corvane::test::TempHome home;
    // The name has no extension, so the type has to be found from the contents.
    const auto path = home.path() / "claim";
    corvane::test::writeFileBytes (path, GetParam().bytes);
    Norvex::AudioFile file;
    ASSERT_EQ (file.load (path.c_str(), 0, true), 0);
    EXPECT_EQ (file.getNumFrames(), GetParam().headerFrames);
    EXPECT_EQ (file.load (path.c_str(), 0, false), GetParam().fullLoadCode);
}

// Sixteen 16-bit values make 32 bytes, which is 8 stereo frames of 4 bytes. The expected header
// counts follow from that size and not from the stated one.
std::vector<ClaimCase> claimCases()
{
    std::string eightFrames;
    for (int i = 0; i < 16; ++i)
        eightFrames += littleEndian (i, 2);
    WaveLayout huge = wave (1, 2, 16);
    // Stands for 1073741820 frames of 4 bytes, against the 8 that are there.
    huge.statedDataSize = 0xFFFFFFF0u;
    WaveLayout honest = wave (1, 2, 16);
    AiffLayout claimed;
    // With this many channels a single frame is far longer than the 32 bytes supplied, so no whole
    // frame fits and the count is 0.
    claimed.channels = 65535;
    claimed.statedFrames = 0xFFFFFFFFu;
    AiffLayout stereo;
    stereo.channels = 2;
    stereo.statedFrames = 1000;
    std::string bigEndianFrames;
    for (int i = 0; i < 16; ++i)
        bigEndianFrames += bigEndian (i, 2);
    return {
        ClaimCase { "waveClaimingFourGigabytes", corvane::test::makeWave (huge, eightFrames), 8, -2 },
        ClaimCase { "honestWave", corvane::test::makeWave (honest, eightFrames), 8, 0 },
        ClaimCase { "aiffClaimingEveryFrame", corvane::test::makeAiff (claimed, bigEndianFrames), 0, -2 },
        ClaimCase { "aiffClaimingMoreFrames", corvane::test::makeAiff (stereo, bigEndianFrames), 8, -2 },
    };
}

INSTANTIATE_TEST_SUITE_P (Files, AudioFileClaims, ::testing::ValuesIn (claimCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (AudioFile, ReplacingWaitsForReadersOfTheOldBuffer)
{
    Norvex::AudioFile file;
    ASSERT_EQ (loadBytes (file, corvane::test::makeWave (wave (1, 1, 16), le ({ 16384, 8192 }, 2))), 0);
    const std::string replacement = corvane::test::makeWave (wave (1, 1, 16), le ({ -16384 }, 2));

    std::atomic<bool> loaded { false };
    // Declared outside the reader's block so that it can be joined after the reader is gone.
    // Joining inside the block would wait for a load that itself waits for the reader.
    std::thread loader;
    {
        Norvex::AudioFile::SampleReader reader (file);
        // A fatal check is possible here only because the thread has not started. Once it runs,
        // returning early would destroy a joinable std::thread and end the program, so the later
        // checks are EXPECT ones.
        ASSERT_NE (reader.getData(), nullptr);
        loader = std::thread (
            [&]
            {
                loadBytes (file, replacement);
                loaded = true;
            });
        // The load cannot complete while this reader holds the old buffer, which stays intact.
        for (int i = 0; i < 2000; ++i)
            std::this_thread::yield();
        // The yields give the loader time to reach its wait. If it has not run yet, the flag is
        // false as well, so slow scheduling cannot fail this check.
        EXPECT_FALSE (loaded.load());
        EXPECT_EQ (reader.getChannel (0)[0], 0.5f);
        EXPECT_EQ (reader.getChannel (0)[1], 0.25f);
        EXPECT_EQ (reader.getNumFrames(), 2u);
    }
    loader.join();
    EXPECT_TRUE (loaded.load());
    EXPECT_EQ (samplesOf (file), (Channels { { -0.5f } }));
}
} // namespace
