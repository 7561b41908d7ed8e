/*
 * Pins the list of tempo division names, both its wording and its order.
 */
#include "gui/controls/TempoDivisionNames.h"

#include <gtest/gtest.h>

TEST (TempoDivisionNames, TwentyOneDivisionsFromTheShortestTripletToTheLongestDottedNote)
{
    const juce::StringArray expected { "1/32 T", "1/32",  "1/32 D", "1/16 T", "1/16",  "1/16 D", "1/8 T",
                                       "1/8",    "1/8 D", "1/4 T",  "1/4",    "1/4 D", "1/2 T",  "1/2",
                                       "1/2 D",  "1 T",   "1",      "1 D",    "2 T",   "2",      "2 D" };
    EXPECT_EQ (getTempoDivisionNames(), expected);
    // Equal addresses show that each call returns the same list, not a fresh copy.
    EXPECT_EQ (&getTempoDivisionNames(), &getTempoDivisionNames());
}
