#include "check/Goals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The speed check judges every width of kernels this processor runs: none is left without goals, so
// neither tier can pass by timing nothing.
namespace
{
using corvane::bench::allWidthGoals;
using corvane::bench::judgedWidths;
using corvane::bench::WidthGoals;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

bool judges (SimdVariant variant)
{
    const auto widths = judgedWidths();
    return std::any_of (widths.begin(), widths.end(),
                        [variant] (const WidthGoals* w) { return w->variant == variant; });
}

bool hasFftSize (const WidthGoals& width, std::size_t size)
{
    return std::any_of (width.fft.begin(), width.fft.end(), [size] (const auto& g) { return g.size == size; });
}

TEST (BenchGoals, EveryVectorWidthThisProcessorRunsIsJudged)
{
#if defined(__x86_64__)
    // 128 bits is every x86-64 processor's: with AVX2 or without, the check judges something.
    for (const SimdVariant variant : { SimdVariant::Vector128, SimdVariant::Avx2, SimdVariant::Avx512 })
        EXPECT_EQ (judges (variant), SimdDispatch::isSupported (variant)) << SimdDispatch::getName (variant);
    EXPECT_TRUE (judges (SimdVariant::Vector128));
#else
    if (judgedWidths().empty())
        GTEST_SKIP() << "no goals for this processor family";
#endif
    EXPECT_FALSE (judgedWidths().empty());
    EXPECT_FALSE (judges (SimdVariant::Portable)) << "the plain kernels are no width of vectors";
}

TEST (BenchGoals, EachKindOfProcessorHasOneTableAWidth)
{
    // Processors that run 512-bit kernels and those whose widest vectors are 256 bits each judge the
    // widths they run against tables of their own kind, one a width; only the first kind runs 512 bits.
    for (const bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "processors with 512-bit kernels" : "processors without");
        std::vector<SimdVariant> variants;
        for (const WidthGoals* width : allWidthGoals())
            if (width->forWideProcessors == wide)
            {
                EXPECT_EQ (std::count (variants.begin(), variants.end(), width->variant), 0) << width->name;
                variants.push_back (width->variant);
            }
        EXPECT_EQ (std::count (variants.begin(), variants.end(), SimdVariant::Avx512), wide ? 1 : 0);
        EXPECT_EQ (std::count (variants.begin(), variants.end(), SimdVariant::Avx2), 1);
#if defined(__x86_64__)
        EXPECT_EQ (std::count (variants.begin(), variants.end(), SimdVariant::Vector128), 1);
#endif
    }
    const bool wide = SimdDispatch::isSupported (SimdVariant::Avx512);
    for (const WidthGoals* width : judgedWidths())
        EXPECT_EQ (width->forWideProcessors, wide) << width->name;
}

TEST (BenchGoals, EveryWidthHasRowsInBothTiers)
{
    // The fine tier (and its quick form, sizes 256 and 4096) and the coarse tier each judge the
    // transforms, the network and the trainer's step; the fine tier also the architectures. Both
    // kinds of processor's tables are checked on any machine.
    for (const WidthGoals* width : allWidthGoals())
    {
        SCOPED_TRACE (width->name);
        SCOPED_TRACE (width->forWideProcessors ? "processors with 512-bit kernels" : "processors without");
        EXPECT_FALSE (width->fft.empty());
        EXPECT_TRUE (hasFftSize (*width, 256) && hasFftSize (*width, 4096));
        EXPECT_FALSE (width->coarseFft.empty());
        EXPECT_GT (width->network, 0.0);
        EXPECT_GT (width->coarseNetwork, 0.0);
        EXPECT_GT (width->trainer, 0.0);
        EXPECT_GT (width->coarseTrainer, 0.0);
        EXPECT_FALSE (width->architectures.empty());
        // A width narrower than the widest of its kind of processor is judged with its own kernels
        // forced.
        if (width->variant != (width->forWideProcessors ? SimdVariant::Avx512 : SimdVariant::Avx2))
        {
            EXPECT_TRUE (width->forced);
        }
    }
    for (const WidthGoals* width : judgedWidths())
        if (width->variant != SimdDispatch::best())
        {
            EXPECT_TRUE (width->forced) << width->name;
        }
}
TEST (BenchGoals, SharesOfTheMultiplyAddLoopAreJudgedForNamedArchitectures)
{
    // The 256-bit width of processors whose widest vectors are 256 bits judges the share of its loop
    // where an architecture reaches half of it; each goal, named once, is a lower bound no higher than
    // half the loop (a busy core's readings sit just above it) and above what a network 1.5 times
    // slower than half the loop reads.
    for (const WidthGoals* width : allWidthGoals())
    {
        SCOPED_TRACE (width->name);
        if (width->variant == SimdVariant::Avx2 && ! width->forWideProcessors)
        {
            EXPECT_FALSE (width->shares.empty());
        }
        for (std::size_t i = 0; i < width->shares.size(); ++i)
        {
            EXPECT_LE (width->shares[i].share, 0.5) << width->shares[i].name;
            EXPECT_GT (width->shares[i].share, 0.5 / 1.5) << width->shares[i].name;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_STRNE (width->shares[i].name, width->shares[j].name);
        }
    }
}
} // namespace
