// Renders of every pedal against the stored renders in golden/ (see PedalGoldenRenders.h).
#include "PedalGoldenRenders.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
// Equal up to the last few bits, as for the amplifier's renders.
constexpr double goldenTolerance = 1e-12;

const std::string fixtureFolder = CORVANE_PEDAL_GOLDEN_DIR;

class PedalGoldenRender : public testing::TestWithParam<GoldenRenderCase>
{
};
} // namespace

TEST_P (PedalGoldenRender, MatchesTheStoredRender)
{
    EXPECT_EQ (checkGoldenRow (fixtureFolder, GetParam(), goldenTolerance), "");
}

INSTANTIATE_TEST_SUITE_P (Rows, PedalGoldenRender, testing::ValuesIn (pedalGoldenRenders()),
                          [] (const testing::TestParamInfo<GoldenRenderCase>& info) { return info.param.name; });

TEST (PedalGoldenRenders, EveryFixtureBelongsToARow)
{
    EXPECT_EQ (checkGoldenFolderMatchesRows (fixtureFolder, pedalGoldenRenders()), "");
}
