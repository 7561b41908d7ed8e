// Writes the seed corpora of the fuzz targets that read audio files or archives with the test
// support writers: valid archives and WAV/AIFF/AIFC files of every sample format the loader reads,
// plus a few near-valid ones and responses without a level to normalise. Each target has its own
// folder, named like the target. Run from the repository: corvane_fuzz_seed_writer fuzz/corpus

#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"
#include "support/ZipWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace corvane::test;

namespace
{
// A short sine of frameCount frames per channel, interleaved, as integers or floats.
std::string samples (int frameCount, int channels, int bytes, bool bigEndianOrder, bool isFloat)
{
    // With isFloat set, the bytes argument plays no part in the encoding. Without it, each sample
    // takes the given byte count, so 24 stereo frames of 3 bytes make 144 bytes.
    std::string data;
    for (int f = 0; f < frameCount; ++f)
        for (int c = 0; c < channels; ++c)
        {
            // Adding the channel number to the phase makes the channels differ, so a reader that
            // swaps or merges them gives other values. The peak of 0.5 leaves headroom, so
            // rounding cannot push an integer sample out of range.
            const double value = 0.5 * std::sin (0.3 * f + c);
            if (isFloat)
                data += bigEndianOrder ? floatBigEndian ((float) value) : floatLittleEndian ((float) value);
            else if (bytes == 1 && ! bigEndianOrder)
                data += littleEndian ((int64_t) std::lround (value * 127.0) + 128, 1); // WAV 8-bit is unsigned
            else
            {
                // The factor is the full scale of a signed sample: 32768 for 2 bytes, 8388608 for
                // 3. Big-endian 8-bit samples come this way too, with a factor of 128 and no
                // offset, because AIFF stores them signed.
                const auto scaled = (int64_t) std::lround (value * std::ldexp (1.0, 8 * bytes - 1));
                data += bigEndianOrder ? bigEndian (scaled, bytes) : littleEndian (scaled, bytes);
            }
        }
    return data;
}

void writeWaves (const std::filesystem::path& folder)
{
    // One row for each file. The header fields and the sample bytes both come from the same row,
    // so the two agree.
    struct Kind
    {
        const char* name;
        // 1 stands for integer PCM and 3 for IEEE float, as in the WAVE format tag. The value also
        // decides how the samples are encoded.
        uint16_t format;
        uint16_t channels;
        // Must be a multiple of 8, since the bytes per sample are bits / 8.
        uint16_t bits;
        bool extensible;
    };
    for (const Kind kind :
         { Kind { "pcm8", 1, 1, 8, false }, Kind { "pcm16", 1, 1, 16, false }, Kind { "pcm16-stereo", 1, 2, 16, false },
           Kind { "pcm24", 1, 2, 24, false }, Kind { "pcm32", 1, 1, 32, false }, Kind { "float32", 3, 2, 32, false },
           Kind { "extensible-pcm24", 1, 2, 24, true }, Kind { "extensible-float", 3, 1, 32, true } })
    {
        WaveLayout layout;
        layout.format = kind.format;
        layout.channels = kind.channels;
        layout.bitsPerSample = kind.bits;
        layout.extensible = kind.extensible;
        // The two lowest bits name the front left and front right speakers. Plain headers leave
        // the mask at 0.
        layout.channelMask = kind.extensible ? 3u : 0u;
        writeFileBytes (folder / (std::string (kind.name) + ".wav"),
                        makeWave (layout, samples (24, kind.channels, kind.bits / 8, false, kind.format == 3)));
    }

    // Another chunk stands before the samples, so a reader has to walk the chunks by their sizes
    // and cannot expect the data at a fixed offset.
    WaveLayout listFirst;
    listFirst.chunksBeforeData = makeChunk ("LIST", "INFOISFT\x05\x00\x00\x00odd!", false);
    writeFileBytes (folder / "list-chunk.wav", makeWave (listFirst, samples (16, 1, 2, false, false)));
    // Here the samples come before the chunk that describes them, so a reader must remember where
    // they are until it knows the format.
    WaveLayout dataFirst;
    dataFirst.dataBeforeFormat = true;
    writeFileBytes (folder / "data-first.wav", makeWave (dataFirst, samples (16, 1, 2, false, false)));
    WaveLayout longClaim;
    // Just below 2^31, so it stays positive as a signed 32-bit number, while only 8 frames of 2
    // bytes, 16 bytes in all, follow.
    longClaim.statedDataSize = 0x7FFFFFF0u;
    writeFileBytes (folder / "data-claims-more.wav", makeWave (longClaim, samples (8, 1, 2, false, false)));
}

void writeAiffs (const std::filesystem::path& folder)
{
    struct Kind
    {
        const char* name;
        bool aifc;
        // "NONE" selects big-endian integers and the other values floats. The two spellings of the
        // float type each get a file.
        const char* compression;
        uint16_t channels;
        uint16_t bits;
    };
    for (const Kind kind : { Kind { "pcm8", false, "NONE", 1, 8 }, Kind { "pcm16", false, "NONE", 2, 16 },
                             Kind { "pcm24", false, "NONE", 1, 24 }, Kind { "pcm32", false, "NONE", 2, 32 },
                             Kind { "aifc-none16", true, "NONE", 1, 16 }, Kind { "aifc-FL32", true, "FL32", 2, 32 },
                             Kind { "aifc-fl32", true, "fl32", 1, 32 } })
    {
        AiffLayout layout;
        layout.aifc = kind.aifc;
        layout.compression = kind.compression;
        layout.channels = kind.channels;
        layout.bitsPerSample = kind.bits;
        layout.sampleRate = 48000.0;
        // Made a std::string first, because comparing two const char* with != would compare
        // addresses instead of text.
        const bool isFloat = std::string (kind.compression) != "NONE";
        writeFileBytes (folder / (std::string (kind.name) + (kind.aifc ? ".aifc" : ".aiff")),
                        makeAiff (layout, samples (24, kind.channels, kind.bits / 8, true, isFloat)));
    }
    AiffLayout offset;
    // The offset counts the bytes to skip before the first sample. The four zero bytes put in
    // front of the samples below fill exactly that gap, so the two numbers must change together.
    offset.soundOffset = 4;
    writeFileBytes (folder / "sound-offset.aiff",
                    makeAiff (offset, std::string (4, '\0') + samples (8, 1, 2, true, false)));
}

void writeArchives (const std::filesystem::path& folder)
{
    // Shared by two of the archives, once deflated and once added without that option, so both
    // ways of storing carry the same audio.
    std::string wave;
    {
        WaveLayout layout;
        wave = makeWave (layout, samples (64, 1, 2, false, false));
    }
    ZipWriter::Options deflated;
    deflated.deflate = true;

    ZipWriter cabinet;
    cabinet.add ("Config.json", "{ \"Name\" : \"4x12\", \"Microphones\" : [ \"57\", \"121\" ] }", deflated);
    cabinet.add ("Filter.wav", wave, deflated);
    writeFileBytes (folder / "cabinet-pack.zip", cabinet.finish());

    ZipWriter stored;
    stored.add ("readme.txt", "stored text");
    stored.addFolder ("irs/");
    stored.add ("irs/a.wav", wave);
    // An entry comment has a variable length in the central directory, so a reader must skip it to
    // find the record of the next entry.
    ZipWriter::Options commented;
    commented.comment = "entry comment";
    stored.add ("irs/b.wav", wave, commented);
    writeFileBytes (folder / "stored-with-folder.zip", stored.finish());

    ZipWriter mixed;
    mixed.add ("empty.txt", "");
    // Even with no content, a deflated entry holds a short compressed stream, so its compressed
    // size is not 0 while its uncompressed size is.
    mixed.add ("empty-deflated.txt", "", deflated);
    // One repeated letter shrinks to a few bytes and unpacks through back references that overlap
    // their own output.
    mixed.add ("text.txt", std::string (3000, 'x'), deflated);
    writeFileBytes (folder / "empty-and-repetitive.zip", mixed.finish());

    // Each entry has a single defect, so a reader that refuses one can still be tried on the next.
    ZipWriter damaged;
    ZipWriter::Options wrongCrc;
    wrongCrc.wrongCrc = true;
    damaged.add ("wrong-crc.txt", "text", wrongCrc);
    ZipWriter::Options encrypted;
    encrypted.encryptedFlag = true;
    damaged.add ("encrypted.txt", "text", encrypted);
    ZipWriter::Options claims;
    claims.deflate = true;
    // States 1 GiB for a text of 4 bytes, which shows whether a reader reserves memory on the word
    // of the header.
    claims.statedUncompressedSize = 1u << 30;
    damaged.add ("claims-more.txt", "text", claims);
    writeFileBytes (folder / "damaged-entries.zip", damaged.finish());

    writeFileBytes (folder / "no-entries.zip", ZipWriter().finish());
}

// Float responses a stranger may hand over: subnormal only, silent, with a NaN and an infinity.
void writeHostileResponses (const std::filesystem::path& folder)
{
    WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    // Frame 3 takes the odd value and the rest decay slowly from level: frame 63 still has about
    // 0.53 of it.
    const auto floats = [] (int frameCount, float level, float odd)
    {
        std::string data;
        for (int f = 0; f < frameCount; ++f)
            data += floatLittleEndian (f == 3 ? odd : level * std::exp (-0.01f * static_cast<float> (f)));
        return data;
    };
    // 1.0e-42 lies below the smallest normal float, about 1.18e-38. The peak is not 0, yet a gain
    // of 1 / peak would be 1e42, beyond the largest float.
    writeFileBytes (folder / "subnormal-decay.wav", makeWave (layout, floats (64, 1.0e-42f, 1.0e-42f)));
    // The peak is exactly 0, so dividing by it has no finite result.
    writeFileBytes (folder / "silent.wav", makeWave (layout, floats (64, 0.0f, 0.0f)));
    // A NaN compares false with every number, so a peak search can pass over it and leave it in
    // the samples.
    writeFileBytes (folder / "nan-sample.wav", makeWave (layout, floats (64, 0.5f, std::nanf (""))));
    // With an infinite peak the gain becomes 0, and infinity times 0 gives a NaN.
    writeFileBytes (folder / "infinite-sample.wav", makeWave (layout, floats (64, 0.5f, HUGE_VALF)));
}

// The cabinet pack target reads a mode byte first: 0 for a whole archive, 1 for a "Config.json".
void writeCabinetPacks (const std::filesystem::path& archives, const std::filesystem::path& folder)
{
    std::filesystem::create_directories (folder);
    // The iteration order is unspecified but does not matter, as each output is named after its
    // archive.
    for (const auto& entry : std::filesystem::directory_iterator (archives))
    {
        std::string input = readFileBytes (entry.path());
        input.insert (input.begin(), '\0');
        writeFileBytes (folder / ("archive-" + entry.path().filename().string()), input);
    }
    // The target's archive holds a centre response at z 0, w 0 and one at radius 1, z 1, w 1, of 4 frames.
    const char* configs[] = {
        R"({ "IRs" : { "nc" : 2, "na" : 1, "nd" : 2, "nr" : 2, "ns" : 4, "sr" : 48000 }, "Load" : {}, "Render" : {} })",
        R"({ "IRs" : { "nc" : 1, "na" : 1, "nd" : 1, "nr" : 1, "ns" : 4, "sr" : 48000 }, "Load" : {}, "Render" : {} })",
        R"({ "IRs" : { "nc" : 2, "na" : 2, "nd" : 2, "nr" : 2, "ns" : 0, "sr" : 0 }, "Load" : 1, "Render" : [] })",
    };
    // Numbers the files config-0.json to config-2.json. The last configuration has zero counts and
    // rates, and a number and an array where the others have objects.
    int index = 0;
    for (const char* config : configs)
    {
        // The count and character constructor makes one byte of value 1, the mode for a bare
        // configuration.
        std::string input (1, '\1');
        input += config;
        writeFileBytes (folder / ("config-" + std::to_string (index++) + ".json"), input);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root (argv[1]);
    // Users' impulse responses are audio files too.
    for (const char* target : { "AudioFileFuzz", "ExternalIRFuzz" })
    {
        writeWaves (root / target);
        writeAiffs (root / target);
    }
    // Only this target gets them, added to the ordinary files written just above.
    writeHostileResponses (root / "ExternalIRFuzz");
    // Downloaded packs are archives.
    for (const char* target : { "ZipFuzz", "PackArchiveFuzz" })
        writeArchives (root / target);
    // Must come after the archives are written, because it reads them back from the ZipFuzz folder
    // and puts the mode byte in front of each.
    writeCabinetPacks (root / "ZipFuzz", root / "CabinetPackFuzz");
    return 0;
}
