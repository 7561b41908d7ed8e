#pragma once

#include <cstdint>
#include <string>

namespace corvane::test
{
// A valid cabinet pack in memory, made by the product's cabinet pack writer: "Config.json" and one
// 32-bit float WAV response per grid point (the centre once per z and w, letter "C"; other radii at
// angle letters "R" and "L"). Response samples: sample 0 holds responseValue (r, a, z, w), the rest
// zeros, so a test can tell them apart.
struct CabinetPackLayout
{
    int radiusCount = 2;
    int angleCount = 2;
    int zCount = 2;
    int wCount = 2;
    int irLength = 64;
    int sampleRate = 48000;
    bool withFilter = false;
    std::string config; // replaces the generated "Config.json" when not empty
};

float responseValue (int r, int a, int z, int w);
std::string responseName (int r, int a, int z, int w);
std::string makeCabinetConfig (const CabinetPackLayout& layout);
std::string makeCabinetPack (const CabinetPackLayout& layout);
// One float WAV of `frames` samples starting with `first`.
std::string makeResponseWave (int frames, float first, int sampleRate);
} // namespace corvane::test
