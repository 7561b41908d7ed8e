/*
 * Adapts the test layout to the product's own pack writer, so test packs have the format that
 * writer produces. Each response is silent except for its first sample, whose value tells which
 * grid position it came from.
 */
#include "CabinetPackWriter.h"

#include "dsp/cabinets/CabinetPackWriter.h"

namespace corvane::test
{
namespace
{
Norvex::CabinetPackLayout productLayout (const CabinetPackLayout& l)
{
    Norvex::CabinetPackLayout layout;
    layout.radiusCount = l.radiusCount;
    layout.angleCount = l.angleCount;
    layout.zCount = l.zCount;
    layout.wCount = l.wCount;
    layout.irLength = l.irLength;
    layout.sampleRate = l.sampleRate;
    return layout;
}

std::vector<float> markedResponse (int frames, float first)
{
    // A negative frame count is treated as zero and gives an empty response, which has no first
    // sample to mark.
    std::vector<float> samples (static_cast<size_t> (frames > 0 ? frames : 0), 0.0f);
    if (! samples.empty())
        samples[0] = first;
    return samples;
}
} // namespace

float responseValue (int r, int a, int z, int w)
{
    // Reads the indices as base-8 digits, so values stay distinct while a, z and w are below 8:
    // (1, 2, 3, 4) gives 668 + 1, or 0.669. The added 1 keeps the first position from being
    // silent.
    return 0.001f * static_cast<float> (1 + ((r * 8 + a) * 8 + z) * 8 + w);
}

std::string responseName (int r, int a, int z, int w)
{
    return Norvex::cabinetPackResponseName (r, a, z, w);
}

std::string makeResponseWave (int frames, float first, int sampleRate)
{
    return Norvex::makeFloatWave (markedResponse (frames, first), sampleRate);
}

std::string makeCabinetConfig (const CabinetPackLayout& l)
{
    return Norvex::makeCabinetPackConfig (productLayout (l));
}

std::string makeCabinetPack (const CabinetPackLayout& l)
{
    return Norvex::makeCabinetPack (
        productLayout (l),
        [&l] (int r, int a, int z, int w) { return markedResponse (l.irLength, responseValue (r, a, z, w)); },
        l.withFilter ? markedResponse (l.irLength, 0.5f) : std::vector<float>(), l.config);
}
} // namespace corvane::test
