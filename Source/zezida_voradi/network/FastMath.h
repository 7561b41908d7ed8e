#pragma once

#include <cstdint>
#include <cstring>

namespace Norvex
{
// Table-driven single-precision e^t and ln v for per-sample work on the audio thread. The tables
// are filled once while the library loads (static initialisation) and only read afterwards.
struct FastExpTable
{
    float lowerBound[8];
    float upperBound[8];
    float scale[8];        // table steps per unit of argument, 1024 / ln 2
    float inverseScale[8]; // ln 2 / 1024
    float one[8];
    uint32_t exponentBias[8]; // 127 × 1024
    uint32_t indexMask[8];
    uint32_t absMask[8];
    uint32_t mantissa[1024]; // fraction field of 2^(i / 1024)
};

struct FastLogEntry
{
    float value;
    float slope; // per unit of the low 12 fraction bits
};

struct FastLogTable
{
    uint32_t exponentMask[4];
    uint32_t indexMask[4];
    uint32_t interpolationMask[4];
    float ln2PerExponentUnit[4];
    uint32_t exponentBias[4];
    FastLogEntry entries[2048];
    float ln2PerExponentUnitScalar;
};

extern FastExpTable fastExpTable;
extern FastLogTable fastLogTable;

// Fills the tables unless already filled (done at load; callable again at no cost).
void setUpFastExpTable();
void setUpFastLogTable();

// e^t for finite t, with t limited to [−88, 88].
inline float fastExp (float t)
{
    const FastExpTable& table = fastExpTable;
    t = t < table.lowerBound[0] ? table.lowerBound[0] : (t > table.upperBound[0] ? table.upperBound[0] : t);
    const auto n = int32_t (__builtin_rintf (t * table.scale[0]));
    const float r = t - float (n) * table.inverseScale[0];
    const uint32_t bits = (((uint32_t (n) << 13) & 0xFF800000u) + 0x3F800000u) | table.mantissa[uint32_t (n) & 1023u];
    float p;
    std::memcpy (&p, &bits, sizeof (p));
    return (r + 1.0f) * p;
}

// ln v for positive normal v.
inline float fastLog (float v)
{
    const FastLogTable& table = fastLogTable;
    uint32_t b;
    std::memcpy (&b, &v, sizeof (b));
    const float e = float (int32_t ((b & 0x7F800000u) - 0x3F800000u));
    const FastLogEntry& entry = table.entries[(b >> 12) & 0x7FFu];
    const float f = float (b & 0xFFFu);
    return (e * table.ln2PerExponentUnitScalar + entry.value) + f * entry.slope;
}
} // namespace Norvex
