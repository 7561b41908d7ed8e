// Renders of every amplifier part against the stored renders in golden/ (see AmpGoldenRenders.h).
#include "AmpGoldenRenders.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
// Equal up to the last few bits; the build fixes the floating-point rules, so a model that has not
// changed renders the same samples.
constexpr double goldenTolerance = 1e-12;

const std::string fixtureFolder = CORVANE_AMP_GOLDEN_DIR;

class AmpGoldenRender : public testing::TestWithParam<GoldenRenderCase>
{
};
} // namespace

TEST_P (AmpGoldenRender, MatchesTheStoredRender)
{
    EXPECT_EQ (checkGoldenRow (fixtureFolder, GetParam(), goldenTolerance), "");
}

INSTANTIATE_TEST_SUITE_P (Rows, AmpGoldenRender, testing::ValuesIn (ampGoldenRenders()),
                          [] (const testing::TestParamInfo<GoldenRenderCase>& info) { return info.param.name; });

TEST (AmpGoldenRenders, EveryFixtureBelongsToARow)
{
    EXPECT_EQ (checkGoldenFolderMatchesRows (fixtureFolder, ampGoldenRenders()), "");
}

TEST (AmpGoldenRenders, AFixtureReadsBackAsTheRecordWritten)
{
    const auto record = makeGoldenRecord ({ 0.1, -1.0 / 3.0, 2.5e-17, 1.0e10 }, 4);
    const auto read = parseGoldenRecord (formatGoldenRecord ("Check", record));
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (compareGoldenRecords (record, *read, 0.0), "");
    EXPECT_EQ (read->sumOfSquares, record.sumOfSquares);
    EXPECT_EQ (read->samples, record.samples);
    EXPECT_NE (compareGoldenRecords (record, makeGoldenRecord ({ 0.1, -1.0 / 3.0, 2.6e-17, 1.0e10 }, 4), 0.0), "");
}
