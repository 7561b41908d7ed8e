/*
 * Checks the activate kernel of each set under test, which works in place on a block of floats.
 * Known values, clamping and odd symmetry come first; then the results must be the same bits
 * whatever the variant, the block length or an element's place in the block. Bits are compared
 * because == cannot match NaNs and treats both zeros as equal.
 */
#include "TracerKernelSets.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Norvex
{
namespace
{
float activated (const TracerKernels& kernels, float x)
{
    kernels.activate (&x, 1);
    return x;
}

TEST (LayerActivation, KnownValuesWithinOneUnitInTheLastPlace)
{
    struct Case
    {
        float x, expected;
    };
    // The expected values are those of the kernel's approximation, not of tanh, which is about
    // 0.76159416 at 1; std::tanh could not replace them at this tolerance.
    for (const auto& [name, kernels] : tracerKernelSetsUnderTest())
        for (const Case& c : { Case { 0.5f, 0.46211731f }, Case { 1.0f, 0.76159441f }, Case { 3.0f, 0.99505496f } })
        {
            const float y = activated (*kernels, c.x);
            // The distance to the next float above the expected value is one unit in its last
            // place.
            EXPECT_LE (std::fabs (y - c.expected), std::nextafter (c.expected, 2.0f) - c.expected)
                << name << " " << c.x;
            EXPECT_EQ (activated (*kernels, -c.x), -y) << name << " odd";
        }
}

TEST (LayerActivation, ClampsToOneAndKeepsZero)
{
    for (const auto& [name, kernels] : tracerKernelSetsUnderTest())
    {
        for (float x : { 7.7539053f, 8.0f, 100.0f, 1.0e30f })
        {
            EXPECT_NEAR (activated (*kernels, x), 1.0f, 1e-6f) << name << " " << x;
            EXPECT_NEAR (activated (*kernels, -x), -1.0f, 1e-6f) << name << " " << x;
        }
        EXPECT_EQ (activated (*kernels, 0.0f), 0.0f) << name;
    }
}

TEST (LayerActivation, EveryVariantAndBlockLengthGivesTheSameBits)
{
    const auto sets = tracerKernelSetsUnderTest();
    // Lengths on and beside multiples of 16 leave different remainders, such as 1 for 17 and 4 for
    // 100. At length 100 the inputs from element 80 on exceed the clamp limit.
    for (size_t length : { 1, 15, 16, 17, 31, 33, 100 })
    {
        std::vector<float> input (length);
        for (size_t i = 0; i < length; ++i)
            input[i] = float (i) * 0.173f - 6.0f;
        std::vector<float> first = input;
        sets.front().kernels->activate (first.data(), length);
        // Each element computed alone must equal its result within the block, so vector body and
        // remainder have to agree.
        for (size_t i = 0; i < length; ++i)
            EXPECT_EQ (first[i], activated (*sets.front().kernels, input[i])) << "block element " << i;
        for (const auto& [name, kernels] : sets)
        {
            std::vector<float> other = input;
            kernels->activate (other.data(), length);
            EXPECT_EQ (std::memcmp (other.data(), first.data(), length * sizeof (float)), 0) << name << " " << length;
        }
    }
}

uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

float fromBits (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// The patterns where a clamp on the bits could part from one on the magnitude: both zeros, the
// subnormals' ends, the limit and its neighbours, the infinities and NaNs of either sign; then a
// sweep over every 4099th pattern. Each variant gives the portable variant's bits, a block at a time,
// and a NaN is held at the limit with its sign.
TEST (LayerActivation, EdgePatternsAndASweepGiveThePortableBitsInEveryVariant)
{
    const uint32_t limit = bitsOf (7.7539053f);
    std::vector<uint32_t> patterns;
    for (uint32_t magnitude : { 0u, 1u, 0x007FFFFFu, 0x00800000u, 0x3F800000u, limit - 1, limit, limit + 1, 0x7F7FFFFFu,
                                0x7F800000u, 0x7F800001u, 0x7FC00000u, 0x7FFFFFFFu })
        for (uint32_t sign : { 0u, 0x80000000u })
            patterns.push_back (magnitude | sign);
    // The counter has 64 bits because a 32-bit one would wrap before reaching 2^32 and the loop
    // would never end.
    for (uint64_t bits = 0; bits < (uint64_t (1) << 32); bits += 4099)
        patterns.push_back (uint32_t (bits));

    std::vector<float> input (patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i)
        input[i] = fromBits (patterns[i]);
    const auto sets = tracerKernelSetsUnderTest();
    // The bits of the first set serve as the reference below, so it has to be the portable one.
    ASSERT_EQ (sets.front().kernels, &TracerKernels::forVariant (SimdVariant::Portable));
    std::vector<float> reference = input;
    sets.front().kernels->activate (reference.data(), reference.size());

    const uint32_t heldHigh = bitsOf (activated (*sets.front().kernels, 7.7539053f));
    for (size_t i = 0; i < patterns.size(); ++i)
        if (std::isnan (input[i]))
        {
            // A positive NaN gives the same bits as the limit itself, and a negative one gives
            // those bits with the sign set.
            ASSERT_EQ (bitsOf (reference[i]), heldHigh | (patterns[i] & 0x80000000u)) << std::hex << patterns[i];
        }
    // The signs are pushed in pairs after each magnitude, so index 1 is zero with the sign bit.
    EXPECT_EQ (bitsOf (reference[1]), 0x80000000u) << "minus zero";

    for (const auto& [name, kernels] : sets)
    {
        std::vector<float> other = input;
        kernels->activate (other.data(), other.size());
        size_t mismatches = 0;
        // The increment runs only when the bits differ, so every mismatch is counted while just
        // the first five are printed.
        for (size_t i = 0; i < patterns.size(); ++i)
            if (bitsOf (other[i]) != bitsOf (reference[i]) && mismatches++ < 5)
                ADD_FAILURE() << name << ", pattern " << std::hex << patterns[i] << ": " << bitsOf (other[i])
                              << " against " << bitsOf (reference[i]);
        EXPECT_EQ (mismatches, 0u) << name;
    }
}
} // namespace
} // namespace Norvex
