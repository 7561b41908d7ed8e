#include "CabinetPackWriter.h"

#include "AudioFixtureWriter.h"
#include "ZipWriter.h"

#include <cstdio>

namespace corvane::test
{
float responseValue (int r, int a, int z, int w)
{
    return 0.001f * static_cast<float> (1 + ((r * 8 + a) * 8 + z) * 8 + w);
}

std::string responseName (int r, int a, int z, int w)
{
    char name[32];
    const char letter = r == 0 ? 'C' : (a == 0 ? 'R' : 'L');
    std::snprintf (name, sizeof (name), "P_Z%02d_A%c%02d_W%02d.wav", z, letter, r, w);
    return name;
}

std::string makeResponseWave (int frames, float first, int sampleRate)
{
    WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = static_cast<uint32_t> (sampleRate);
    std::string bytes = floatLittleEndian (first);
    for (int i = 1; i < frames; ++i)
        bytes += floatLittleEndian (0.0f);
    return makeWave (layout, bytes);
}

std::string makeCabinetConfig (const CabinetPackLayout& l)
{
    return "{\"IRs\": {\"nc\": " + std::to_string (l.radiusCount) + ", \"na\": " + std::to_string (l.angleCount)
           + ", \"nd\": " + std::to_string (l.zCount) + ", \"nr\": " + std::to_string (l.wCount)
           + ", \"ns\": " + std::to_string (l.irLength) + ", \"sr\": " + std::to_string (l.sampleRate)
           + "}, \"Load\": {}, \"Render\": {\"sdd\": true, \"zmin\": 0.05, \"zmax\": 0.5, \"rgl\": 1.5, "
             "\"zgl\": 2, \"wgl\": 0.5, \"ggv\": -3}}";
}

std::string makeCabinetPack (const CabinetPackLayout& l)
{
    ZipWriter zip;
    ZipWriter::Options deflated;
    deflated.deflate = true;
    zip.add ("Config.json", l.config.empty() ? makeCabinetConfig (l) : l.config, deflated);
    for (int r = 0; r < l.radiusCount; ++r)
        for (int a = 0; a < (r == 0 ? 1 : l.angleCount); ++a)
            for (int z = 0; z < l.zCount; ++z)
                for (int w = 0; w < l.wCount; ++w)
                    zip.add (responseName (r, a, z, w),
                             makeResponseWave (l.irLength, responseValue (r, a, z, w), l.sampleRate));
    if (l.withFilter)
        zip.add ("Filter.wav", makeResponseWave (l.irLength, 0.5f, l.sampleRate));
    return zip.finish();
}
} // namespace corvane::test
