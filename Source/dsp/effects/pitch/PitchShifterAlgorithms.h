#pragma once

#include "framework/core/Result.h"
#include "framework/core/Variant.h"

// The "Algorithm" metadata of the pitch blocks and the names of the three vocoder sizes.
namespace Norvex::PitchShifterAlgorithms
{
static constexpr const char* algorithmKey = "Algorithm";
static constexpr const char* lowQualityName = "RazodIzor LQ / LL";
static constexpr const char* mediumQualityName = "RazodIzor MQ / ML";
static constexpr const char* highQualityName = "RazodIzor HQ / HL";

// The pitch blocks take only a text under "Algorithm" and no other metadata.
inline Result validate (const String& name, const Variant& value)
{
    if (name == String (algorithmKey) && value.isString())
        return Result::ok();
    return Result::fail (String ("KO"));
}
} // namespace Norvex::PitchShifterAlgorithms
