#include "zezida_voradi/network/TracerKernels.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Norvex
{
namespace
{
std::vector<const TracerKernels*> supportedKernelSets()
{
    std::vector<const TracerKernels*> sets;
    for (SimdVariant variant : allSimdVariants)
        if (SimdDispatch::isSupported (variant))
            sets.push_back (&TracerKernels::forVariant (variant));
    return sets;
}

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
    for (const TracerKernels* kernels : supportedKernelSets())
        for (const Case& c : { Case { 0.5f, 0.46211731f }, Case { 1.0f, 0.76159441f }, Case { 3.0f, 0.99505496f } })
        {
            const float y = activated (*kernels, c.x);
            EXPECT_LE (std::fabs (y - c.expected), std::nextafter (c.expected, 2.0f) - c.expected) << c.x;
            EXPECT_EQ (activated (*kernels, -c.x), -y) << "odd";
        }
}

TEST (LayerActivation, ClampsToOneAndKeepsZero)
{
    for (const TracerKernels* kernels : supportedKernelSets())
    {
        for (float x : { 7.7539053f, 8.0f, 100.0f, 1.0e30f })
        {
            EXPECT_NEAR (activated (*kernels, x), 1.0f, 1e-6f) << x;
            EXPECT_NEAR (activated (*kernels, -x), -1.0f, 1e-6f) << x;
        }
        EXPECT_EQ (activated (*kernels, 0.0f), 0.0f);
    }
}

TEST (LayerActivation, EveryVariantAndBlockLengthGivesTheSameBits)
{
    const auto sets = supportedKernelSets();
    for (size_t length : { 1, 15, 16, 17, 100 })
    {
        std::vector<float> input (length);
        for (size_t i = 0; i < length; ++i)
            input[i] = float (i) * 0.173f - 6.0f;
        std::vector<float> first = input;
        sets.front()->activate (first.data(), length);
        for (size_t i = 0; i < length; ++i)
            EXPECT_EQ (first[i], activated (*sets.front(), input[i])) << "block element " << i;
        for (const TracerKernels* kernels : sets)
        {
            std::vector<float> other = input;
            kernels->activate (other.data(), length);
            EXPECT_EQ (std::memcmp (other.data(), first.data(), length * sizeof (float)), 0) << length;
        }
    }
}
} // namespace
} // namespace Norvex
