/*
 * Fills the tables that fastExp and fastLog read; a flag per table makes a repeated set-up call
 * return at once. The static initialiser below calls both functions during load. Tables and flags
 * have no run-time initialiser of their own, so values filled by an earlier call from another
 * file's static initialisation are kept.
 */
#include "zezida_voradi/network/FastMath.h"

#include <cmath>

namespace Norvex
{
FastExpTable fastExpTable;
FastLogTable fastLogTable;

namespace
{
bool fastExpReady = false;
bool fastLogReady = false;

uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatOf (uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

[[maybe_unused]] const bool tablesFilledAtLoad = []
{
    setUpFastExpTable();
    setUpFastLogTable();
    return true;
}();
} // namespace

void setUpFastExpTable()
{
    if (fastExpReady)
        return;
    fastExpReady = true;
    FastExpTable& t = fastExpTable;
    for (int lane = 0; lane < 8; ++lane)
    {
        t.lowerBound[lane] = -88.0f;
        t.upperBound[lane] = 88.0f;
        t.scale[lane] = floatOf (0x44B8AA3Bu);
        t.inverseScale[lane] = floatOf (0x3A317218u);
        t.one[lane] = 1.0f;
        t.exponentBias[lane] = 127u * 1024u;
        t.indexMask[lane] = 1023u;
        t.absMask[lane] = 0x7FFFFFFFu;
    }
    // 2^(i / 1024) lies in [1, 2), so the mask drops a constant exponent field of 127; fastExp ORs
    // its own exponent over the fraction.
    for (int i = 0; i < 1024; ++i)
        t.mantissa[i] = bitsOf (exp2f (float (i) * 0x1p-10f)) & 0x7FFFFFu;
}

void setUpFastLogTable()
{
    if (fastLogReady)
        return;
    fastLogReady = true;
    FastLogTable& t = fastLogTable;
    // ln 2 / 2^23, because fastLog leaves the exponent in its bit position: v = 8 gives e = 3 ·
    // 2^23, and the product is 3 ln 2.
    const float ln2PerUnit = floatOf (0x33B17218u);
    for (int lane = 0; lane < 4; ++lane)
    {
        t.exponentMask[lane] = 0x7F800000u;
        t.indexMask[lane] = 0x7FF000u;
        t.interpolationMask[lane] = 0xFFFu;
        t.ln2PerExponentUnit[lane] = ln2PerUnit;
        t.exponentBias[lane] = 0x3F800000u;
    }
    for (int i = 0; i < 2048; ++i)
    {
        const double x = 1.0 + double (i) / 2048.0;
        // Secant of ln over the cell: 2^-11 spans 4096 float steps of 2^-23, less half a step at
        // the end, hence 4095.5. The last entry takes the tangent 1/x instead.
        const double slope =
            i < 2047 ? (std::log ((x + 0x1p-11) - 0x1p-24) - std::log (x)) / 4095.5 : 1.0 / (x * 0x1p23);
        t.entries[i] = { float (std::log (x)), float (slope) };
    }
    t.ln2PerExponentUnitScalar = ln2PerUnit;
}
} // namespace Norvex
