#include "framework/dsp/ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Kept out of the optimiser's reach so that the products are computed at run time.
volatile double smallest = std::numeric_limits<double>::min();
volatile double half = 0.5;

TEST (ScopedFlushDenormals, FlushesSubnormalResultsWhileItLivesAndRestoresAfterwards)
{
    const double before = smallest * half;
    EXPECT_EQ (std::fpclassify (before), FP_SUBNORMAL);
    {
        Norvex::ScopedFlushDenormals guard;
        const double flushed = smallest * half;
#if defined(__SSE__) || defined(__x86_64__) || defined(__aarch64__)
        EXPECT_EQ (flushed, 0.0);
#else
        EXPECT_EQ (flushed, before);
#endif
    }
    EXPECT_EQ (std::fpclassify (smallest * half), FP_SUBNORMAL);
}

} // namespace
