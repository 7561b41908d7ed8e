/*
 * Builds cabinet packs in memory as zip archives, loads them and checks the resulting grid, the
 * message and what is left after a failure. A pack holds a Config.json with the grid's counts,
 * length and rate, response waves placed by their names, and an optional Filter.wav. ReadPack
 * loads in its constructor, so a test only has to look at the finished result. The refused packs
 * are told apart by their message, which must appear both in the returned result and in the
 * cabinet's status.
 */
#include "dsp/cabinets/CabinetPackReader.h"
#include "support/CabinetPackWriter.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Norvex;
using namespace corvane::test;

namespace
{
struct ReadPack
{
    explicit ReadPack (const std::string& bytes)
        : data (bytes), archive (data.data(), static_cast<int64_t> (data.size()))
    {
        // Runs in the body because the cabinet and result members are declared after the archive
        // and must exist before the load writes to them.
        result = loadCabinetV2Pack (cabinet, archive);
    }

    std::string message() const { return result.getMessage().toStdString(); }

    // A copy of the bytes, since callers pass temporaries and the archive is built on a pointer
    // into this string. It must stay declared before archive.
    std::string data;
    ZipFile archive;
    CorvaneCabinetV2 cabinet;
    Result result { Result::ok() };
};

// Covers a missing section, a section of the wrong type and a count, length or rate out of range
// alike.
const char* const missingData = "Cabinet config file is missing mandatory data";
// Shared by bad names, indices outside the grid, short or undecodable waves and an incomplete
// grid, so only the case label tells which one failed.
const char* const badResponse = "Error loading IR, data may be corrupted";

std::string packWithConfig (const std::string& config)
{
    CabinetPackLayout layout;
    layout.config = config;
    return makeCabinetPack (layout);
}

// Load has to be present for the config to be accepted; the "no Load" case below leaves it out.
std::string configWith (const std::string& irs, const std::string& render = "{}")
{
    return "{\"IRs\": " + irs + ", \"Load\": 1, \"Render\": " + render + "}";
}
} // namespace

TEST (CabinetPackReader, AValidPackFillsTheWholeGrid)
{
    CabinetPackLayout layout;
    layout.radiusCount = 3;
    layout.withFilter = true;
    ReadPack pack (makeCabinetPack (layout));
    ASSERT_TRUE (pack.result.wasOk()) << pack.message();
    // A successful result still carries this text, so success has to be judged by wasOk and not by
    // an empty message.
    EXPECT_EQ (pack.message(), "Not initialized");
    const auto& g = *pack.cabinet.handler;
    EXPECT_EQ (g.radiusCount, 3);
    EXPECT_EQ (g.irLength, 64);
    EXPECT_EQ (g.sampleRate, 48000.0f);
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < 2; ++a)
            for (int z = 0; z < 2; ++z)
                for (int w = 0; w < 2; ++w)
                {
                    // The last axis runs fastest. Radius 2, angle 1, z 0, w 1 is entry ((2 * 2 +
                    // 1) * 2 + 0) * 2 + 1 = 21 of 24.
                    const float* samples = g.irs[((r * 2 + a) * 2 + z) * 2 + w];
                    ASSERT_NE (samples, nullptr);
                    // The centre serves every angle.
                    EXPECT_FLOAT_EQ (samples[0], responseValue (r, r == 0 ? 0 : a, z, w)) << r << a << z << w;
                }
    ASSERT_NE (g.filterResponse, nullptr);
    EXPECT_FLOAT_EQ (g.filterResponse[0], 0.5f);
    EXPECT_TRUE (g.distanceDelay);
    EXPECT_FLOAT_EQ (g.distanceMax, 0.5f);
    EXPECT_FLOAT_EQ (g.gainOffsetDb, -3.0f);
    EXPECT_TRUE (g.isUsable());
}

TEST (CabinetPackReader, NamesPlaceResponsesAndOthersAreIgnored)
{
    EXPECT_EQ (readTwoDigitNumber ("07"), 7);
    EXPECT_EQ (readTwoDigitNumber (" 3"), 3);
    EXPECT_EQ (readTwoDigitNumber ("-1"), -1);
    EXPECT_EQ (readTwoDigitNumber ("4x"), 4);
    // No digits read as 0, the same as "00", so the number alone can't show that a name was
    // malformed.
    EXPECT_EQ (readTwoDigitNumber ("xx"), 0);

    // nc 3, na 2, nd 2, nr 4: "P_Z01_AL02_W03.wav" is entry ((2 x 2 + 1) x 2 + 1) x 4 + 3 = 47.
    CabinetPackLayout layout;
    layout.radiusCount = 3;
    layout.wCount = 4;
    ZipWriter zip;
    zip.add ("Config.json", makeCabinetConfig (layout));
    // The centre has one angle only, so it is written once and the reader has to spread it over
    // the angle entries.
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < (r == 0 ? 1 : 2); ++a)
            for (int z = 0; z < 2; ++z)
                for (int w = 0; w < 4; ++w)
                    zip.add (responseName (r, a, z, w), makeResponseWave (64, responseValue (r, a, z, w), 48000));
    zip.add ("P_Z01_AL02_W03.wav", makeResponseWave (64, 0.9f, 48000)); // a later entry replaces
    // These three differ from a response name in the case of the prefix, the case of the extension
    // and the folder. If one were taken for a response, its text would fail to decode and the load
    // would be refused.
    zip.add ("p_Z00_AC00_W00.wav", "not audio");
    zip.add ("P_Z00_AC00_W00.WAV", "not audio");
    zip.add ("folder/P_Z00_AC00_W00.wav", "not audio");
    ReadPack pack (zip.finish());
    ASSERT_TRUE (pack.result.wasOk()) << pack.message();
    EXPECT_FLOAT_EQ (pack.cabinet.handler->irs[47][0], 0.9f);
    // The centre gives 2 * 4 = 8 files and the two rings 32. The replaced response is still held
    // beside its replacement, which makes 41.
    EXPECT_EQ (pack.cabinet.files.size(), 2 * 4 + 2 * 2 * 2 * 4 + 1);
}

TEST (CabinetPackReader, DamagedOrHostilePacksAreRefused)
{
    struct Case
    {
        const char* what;
        std::string pack;
        std::string message;
    };
    const std::string valid = "{\"nc\": 2, \"na\": 2, \"nd\": 2, \"nr\": 2, \"ns\": 64, \"sr\": 48000}";
    // Appends the changed value after a complete set, so its key appears twice. The cases below
    // rely on the parser keeping the later one.
    auto irsWith = [] (const std::string& replaced) {
        return configWith ("{\"nc\": 2, \"na\": 2, \"nd\": 2, \"nr\": 2, \"ns\": 64, \"sr\": 48000, " + replaced + "}");
    };

    ZipWriter noConfig;
    noConfig.add (responseName (0, 0, 0, 0), makeResponseWave (64, 1.0f, 48000));
    ZipWriter shortName;
    shortName.add ("Config.json", configWith (valid));
    shortName.add ("P_Z00_AC.wav", makeResponseWave (64, 1.0f, 48000));
    ZipWriter outside;
    outside.add ("Config.json", configWith (valid));
    // Z05 asks for the sixth z step, while nd allows only 0 and 1.
    outside.add ("P_Z05_AC00_W00.wav", makeResponseWave (64, 1.0f, 48000));
    ZipWriter shortResponse;
    shortResponse.add ("Config.json", configWith (valid));
    shortResponse.add ("P_Z00_AC00_W00.wav", makeResponseWave (10, 1.0f, 48000));
    ZipWriter incomplete;
    // One good response leaves the other grid entries without samples, which has to be noticed
    // once the archive has been read.
    incomplete.add ("Config.json", configWith (valid));
    incomplete.add ("P_Z00_AC00_W00.wav", makeResponseWave (64, 1.0f, 48000));
    ZipWriter notAudio;
    notAudio.add ("Config.json", configWith (valid));
    notAudio.add ("P_Z00_AC00_W00.wav", "plain text");
    ZipWriter shortFilter;
    shortFilter.add ("Config.json", configWith (valid));
    // There are no responses in this pack either, yet the filter's message is expected: the filter
    // is refused before the empty grid is.
    shortFilter.add ("Filter.wav", makeResponseWave (10, 1.0f, 48000));
    ZipWriter damagedConfig;
    ZipWriter::Options wrongCrc;
    // The config's text is valid, so the checksum is the only reason left to refuse it.
    wrongCrc.wrongCrc = true;
    damagedConfig.add ("Config.json", configWith (valid), wrongCrc);

    // The limits are tried from both sides: counts up to 64, lengths up to 65536, and a grid size
    // limit of its own. In the table case each count is allowed, but 64 * 64 * 2 * 2 = 16384
    // entries are too many.
    const Case cases[] = {
        { "no config", noConfig.finish(), "Error retrieving Cabinet config file, content may be corrupted" },
        { "damaged config", damagedConfig.finish(), "Error reading cabinet file" },
        { "array", packWithConfig ("[1, 2]"), "Error parsing Cabinet config file" },
        { "not JSON", packWithConfig ("{\"IRs\""), "Error parsing Cabinet config file" },
        { "no Load", packWithConfig ("{\"IRs\": " + valid + ", \"Render\": {}}"), missingData },
        { "IRs not an object", packWithConfig (configWith ("[]")), missingData },
        { "Render not an object", packWithConfig (configWith (valid, "3")), missingData },
        { "nc 1", packWithConfig (irsWith ("\"nc\": 1")), missingData },
        { "na 0", packWithConfig (irsWith ("\"na\": 0")), missingData },
        { "nd fraction", packWithConfig (irsWith ("\"nd\": 2.5")), missingData },
        { "count 65", packWithConfig (irsWith ("\"nr\": 65")), missingData },
        { "table 4097+", packWithConfig (irsWith ("\"nc\": 64, \"na\": 64, \"nd\": 2")), missingData },
        { "ns 0", packWithConfig (irsWith ("\"ns\": 0")), missingData },
        { "ns 65537", packWithConfig (irsWith ("\"ns\": 65537")), missingData },
        { "sr low", packWithConfig (irsWith ("\"sr\": 100")), missingData },
        { "sr high", packWithConfig (irsWith ("\"sr\": 1e9")), missingData },
        { "short name", shortName.finish(), badResponse },
        { "index outside", outside.finish(), badResponse },
        { "short response", shortResponse.finish(), badResponse },
        { "not audio", notAudio.finish(), badResponse },
        { "grid incomplete", incomplete.finish(), badResponse },
        { "short filter", shortFilter.finish(), "Error loading Filter.wav IR, data may be corrupted" },
    };
    for (const Case& c : cases)
    {
        ReadPack pack (c.pack);
        EXPECT_TRUE (pack.result.failed()) << c.what;
        EXPECT_EQ (pack.message(), c.message) << c.what;
        // The cabinet keeps the failure itself, so it can be asked later without the returned
        // result.
        EXPECT_EQ (pack.cabinet.status.getMessage().toStdString(), c.message) << c.what;
    }
}

TEST (CabinetPackReader, MissingRenderValuesReadAsZero)
{
    CabinetPackLayout layout;
    layout.config =
        configWith ("{\"nc\": 2, \"na\": 2, \"nd\": 2, \"nr\": 2, \"ns\": 64, \"sr\": 48000}", "{\"zmax\": 0.25}");
    ReadPack pack (makeCabinetPack (layout));
    ASSERT_TRUE (pack.result.wasOk()) << pack.message();
    // Only zmax is given in Render. The other values count as zero, which turns the distance delay
    // off and leaves the gain unchanged instead of refusing the pack.
    EXPECT_FALSE (pack.cabinet.handler->distanceDelay);
    EXPECT_EQ (pack.cabinet.handler->gainOffsetDb, 0.0f);
    EXPECT_FLOAT_EQ (pack.cabinet.handler->distanceMax, 0.25f);
}

TEST (CabinetPackReader, AFailingFileStopsTheReaderAndKeepsWhatWasLoaded)
{
    // The order of the entries matters here: a good response, a broken one, then another good one
    // that must not be reached.
    ZipWriter zip;
    zip.add ("Config.json", configWith ("{\"nc\": 2, \"na\": 2, \"nd\": 2, \"nr\": 2, \"ns\": 64, \"sr\": 48000}"));
    zip.add (responseName (0, 0, 0, 0), makeResponseWave (64, 1.0f, 48000));
    zip.add (responseName (0, 0, 0, 1), "broken");
    zip.add (responseName (0, 0, 1, 0), makeResponseWave (64, 1.0f, 48000));
    ReadPack pack (zip.finish());
    EXPECT_EQ (pack.message(), badResponse);
    EXPECT_EQ (pack.cabinet.files.size(), 2);
    ASSERT_NE (pack.cabinet.handler, nullptr);
    // A failed load can leave a handler with part of its grid filled, so a handler that isn't null
    // doesn't prove that the pack was accepted.
    EXPECT_NE (pack.cabinet.handler->irs[0], nullptr);
}
