/*
 * Builds a cabinet pack in memory as one byte string, in the form loadCabinetV2Pack reads.
 * makeCabinetPack writes the configuration, then walks the grid, asks the caller's source for each
 * response and stores it as a WAV under a name that encodes its position. The layout is written as
 * given, so keeping within the reader's limits is up to the caller.
 */
#include "dsp/cabinets/CabinetPackWriter.h"

#include "framework/core/ZipWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Norvex
{

namespace
{
// Nine significant digits are enough to restore any float, the type the reader narrows to. The
// value must be finite, since JSON cannot express anything else.
std::string number (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

// Shifts make the result independent of the host's byte order: 48000 (0xBB80) in 4 bytes becomes
// 80 BB 00 00.
void putLittleEndian (std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xFF));
}
} // namespace

std::string makeCabinetPackConfig (const CabinetPackLayout& l)
{
    return "{\"IRs\": {\"nc\": " + std::to_string (l.radiusCount) + ", \"na\": " + std::to_string (l.angleCount)
           + ", \"nd\": " + std::to_string (l.zCount) + ", \"nr\": " + std::to_string (l.wCount)
           + ", \"ns\": " + std::to_string (l.irLength) + ", \"sr\": " + std::to_string (l.sampleRate)
           + "}, \"Load\": {}, \"Render\": {\"sdd\": " + (l.distanceDelay ? "true" : "false")
           + ", \"zmin\": " + number (l.distanceMin) + ", \"zmax\": " + number (l.distanceMax)
           + ", \"rgl\": " + number (l.radiusGainDb) + ", \"zgl\": " + number (l.zGainDb)
           + ", \"wgl\": " + number (l.wGainDb) + ", \"ggv\": " + number (l.gainOffsetDb) + "}}";
}

// The reader finds the fields by position, so radius, z and w must stay within 0 to 99.
std::string cabinetPackResponseName (int radius, int angle, int z, int w)
{
    char name[32];
    const char letter = radius == 0 ? 'C' : (angle == 0 ? 'R' : 'L');
    std::snprintf (name, sizeof (name), "P_Z%02d_A%c%02d_W%02d.wav", z, letter, radius, w);
    return name;
}

std::string makeFloatWave (const std::vector<float>& samples, int sampleRate)
{
    const auto dataSize = static_cast<uint32_t> (samples.size() * sizeof (float));
    std::string wave = "RIFF";
    // Counts all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples. 64 samples give 36 + 256 = 292.
    putLittleEndian (wave, 36 + dataSize, 4);
    wave += "WAVEfmt ";
    putLittleEndian (wave, 16, 4);
    putLittleEndian (wave, 3, 2); // IEEE float
    putLittleEndian (wave, 1, 2); // mono
    putLittleEndian (wave, static_cast<uint32_t> (sampleRate), 4);
    putLittleEndian (wave, static_cast<uint32_t> (sampleRate) * 4, 4);
    putLittleEndian (wave, 4, 2);
    putLittleEndian (wave, 32, 2);
    wave += "data";
    putLittleEndian (wave, dataSize, 4);
    for (const float sample : samples)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &sample, sizeof (bits));
        putLittleEndian (wave, bits, 4);
    }
    return wave;
}

std::string makeCabinetPack (const CabinetPackLayout& l, const CabinetResponseSource& responses,
                             const std::vector<float>& filter, const std::string& config)
{
    ZipWriter zip;
    ZipWriter::Options deflated;
    deflated.deflate = true;
    // A supplied text does not alter the loops below, so its counts must agree with the layout.
    zip.add ("Config.json", config.empty() ? makeCabinetPackConfig (l) : config, deflated);
    for (int r = 0; r < l.radiusCount; ++r)
        for (int a = 0; a < (r == 0 ? 1 : l.angleCount); ++a)
            for (int z = 0; z < l.zCount; ++z)
                for (int w = 0; w < l.wCount; ++w)
                    zip.add (cabinetPackResponseName (r, a, z, w), makeFloatWave (responses (r, a, z, w), l.sampleRate),
                             deflated);
    if (! filter.empty())
        zip.add ("Filter.wav", makeFloatWave (filter, l.sampleRate), deflated);
    return zip.finish();
}

} // namespace Norvex
