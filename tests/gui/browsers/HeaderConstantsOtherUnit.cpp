/*
 * Reads the shared constants in a second translation unit and returns their text and address for a
 * test to compare.
 */
#include "HeaderConstantsOtherUnit.h"

#include "common/HeaderConstants.h"

namespace corvane::test
{
juce::String favouritesMessageFromOtherUnit()
{
    return juce::String (FavouritePresetsChangedActionMessage) + FilterValueSeparator + FavouritesTypeLabels[2];
}

const void* favouritesMessageAddressInOtherUnit()
{
    return &FavouritePresetsChangedActionMessage;
}
} // namespace corvane::test
