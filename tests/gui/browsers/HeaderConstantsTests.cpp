/*
 * Checks that translation units share one object for a constant, by comparing text and address
 * with the other unit's, and that the sign mask works in each lane.
 */
#include "HeaderConstantsOtherUnit.h"
#include "common/HeaderConstants.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (HeaderConstants, UnitsShareOneObjectOfEachText)
{
    EXPECT_EQ (corvane::test::favouritesMessageFromOtherUnit(),
               juce::String (FavouritePresetsChangedActionMessage) + FilterValueSeparator + FavouritesTypeLabels[2]);
    EXPECT_EQ (corvane::test::favouritesMessageAddressInOtherUnit(), &FavouritePresetsChangedActionMessage);
    EXPECT_EQ (FavouritesTypeLabels.size(), 3);
    EXPECT_EQ (BackendModeInfoText.length(), 247);
    // The blank line starts right after "faster.", 7 characters on; with neither text found, -1
    // against 6 would fail.
    EXPECT_EQ (BackendModeInfoText.indexOf ("\n\n"), BackendModeInfoText.indexOf ("faster.") + 7);
}

// And-not with the mask clears the sign bits of four lanes at once.
TEST (HeaderConstants, FloatSignMaskGivesAbsoluteValues)
{
    EXPECT_EQ (alignof (FloatLaneMask), 16u);
    const float input[4] = { -1.5f, 0.0f, -0.0f, 2.0f };
    const float expected[4] = { 1.5f, 0.0f, 0.0f, 2.0f };
    for (int lane = 0; lane < 4; ++lane)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &input[lane], sizeof bits);
        bits &= ~FloatSignMask.lanes[lane];
        float result;
        std::memcpy (&result, &bits, sizeof result);
        EXPECT_EQ (result, expected[lane]);
        // -0.0f equals 0.0f in the comparison above, so this check is what shows its sign is gone.
        EXPECT_FALSE (std::signbit (result));
    }
}
