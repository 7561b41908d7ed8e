/*
 * Runs toLowerCaseCodePoint over the whole range 0 to 0x10FFFF, checking that exactly 669 code
 * points change and that lowering a changed result again gives the same code point.
 */
#include "framework/core/CharacterTable.h"

#include <gtest/gtest.h>

TEST (CharacterTable, HoldsExactlyTheListedMappings)
{
    int changed = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp)
        if (Norvex::toLowerCaseCodePoint (cp) != cp)
            ++changed;
    EXPECT_EQ (changed, 669);
}

TEST (CharacterTable, EveryMappingGivesOneCodePointThatStaysPut)
{
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp)
    {
        const uint32_t lower = Norvex::toLowerCaseCodePoint (cp);
        if (lower != cp)
        {
            EXPECT_EQ (Norvex::toLowerCaseCodePoint (lower), lower) << std::hex << cp;
        }
    }
}
