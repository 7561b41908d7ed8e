#pragma once

// The "Algorithm" metadata of the pitch blocks and the names of the three vocoder sizes.
namespace Norvex::PitchShifterAlgorithms
{
static constexpr const char* algorithmKey = "Algorithm";
static constexpr const char* lowQualityName = "RazodIzor LQ / LL";
static constexpr const char* mediumQualityName = "RazodIzor MQ / ML";
static constexpr const char* highQualityName = "RazodIzor HQ / HL";
} // namespace Norvex::PitchShifterAlgorithms
