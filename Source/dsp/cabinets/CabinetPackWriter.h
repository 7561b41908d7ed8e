#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Norvex
{

/** The grid and render settings of a cabinet pack, as its "Config.json" states them. */
struct CabinetPackLayout
{
    int radiusCount = 2; // the centre included
    int angleCount = 2;  // 1 or 2: the reader knows the letters "R"/"C" (0) and "L" (1)
    int zCount = 2;
    int wCount = 2;
    int irLength = 64;
    int sampleRate = 48000;
    bool distanceDelay = true;
    double distanceMin = 0.05;
    double distanceMax = 0.5;
    double radiusGainDb = 1.5;
    double zGainDb = 2.0;
    double wGainDb = 0.5;
    double gainOffsetDb = -3.0;
};

/** The response of a grid point (radius, angle, z, w); the centre (radius 0) is asked for once per z
    and w, with angle 0. */
using CabinetResponseSource = std::function<std::vector<float> (int radius, int angle, int z, int w)>;

/** The "Config.json" text of a layout. */
std::string makeCabinetPackConfig (const CabinetPackLayout& layout);

/** The entry name of a grid point's response: "P_Z<z>_A<letter><radius>_W<w>.wav", two digits each,
    the letter "C" at the centre, else "R" for angle 0 and "L" for angle 1. */
std::string cabinetPackResponseName (int radius, int angle, int z, int w);

/** A mono WAV file of 32-bit float samples. */
std::string makeFloatWave (const std::vector<float>& samples, int sampleRate);

/** A cabinet pack (a zip archive, entries deflated): the configuration ("Config.json", or `config`
    when that is not empty), one float WAV response per grid point in radius, angle, z, w order, and
    "Filter.wav" when `filter` is not empty. The same arguments give the same bytes. */
std::string makeCabinetPack (const CabinetPackLayout& layout, const CabinetResponseSource& responses,
                             const std::vector<float>& filter = {}, const std::string& config = {});

} // namespace Norvex
