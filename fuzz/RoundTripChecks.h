#pragma once

#include "framework/core/JSON.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Checks shared by the fuzz targets that write what they read and read it back.
namespace corvane::fuzz
{
// Stops the run (a finding) when the condition does not hold.
inline void check (bool condition)
{
    if (! condition)
        std::abort();
}

// JSON text keeps six decimals: a float read back from it lies within that rounding of the value.
inline bool sameToTextPrecision (float written, float readBack)
{
    return std::fabs (written - readBack) <= 1.0e-6f + std::fabs (written) * 1.0e-6f;
}

// The fuzz input read as a JSON document; false when it is not one.
inline bool parseInput (const uint8_t* data, size_t size, Norvex::Variant& json)
{
    return Norvex::JSON::parse (Norvex::String (reinterpret_cast<const char*> (data), size), json).wasOk();
}
} // namespace corvane::fuzz
