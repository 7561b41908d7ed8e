/*
 * Checks that index and name bindings can be looked up in both directions, and shows that the two
 * directions are kept independently. A bind writes a forward entry and a reverse entry, while an
 * unbind erases the forward one by its first argument and the reverse one by its second. The
 * binding counts follow the forward entries alone, so a reverse entry can outlive its binding.
 * Each test starts with a fresh binder.
 */
#include "framework/program/ParameterBinder.h"

#include <gtest/gtest.h>

using namespace Norvex;

TEST (ParameterBinder, BindsIndexesBothWays)
{
    ParameterBinder binder;
    binder.bindIndex (3, 7);
    EXPECT_EQ (binder.getBoundIndex (3), 7);
    EXPECT_EQ (binder.getSourceIndex (7), 3);
    EXPECT_EQ (binder.getNumIndexBindings(), 1);
    EXPECT_TRUE (binder.isIndexBound (3));
    EXPECT_TRUE (binder.isSourceIndexBound (7));
    EXPECT_FALSE (binder.isIndexBound (7));
    EXPECT_FALSE (binder.isSourceIndexBound (3));
}

TEST (ParameterBinder, RebindingKeepsTheOldReverseEntry)
{
    ParameterBinder binder;
    binder.bindIndex (3, 7);
    binder.bindIndex (3, 8);
    EXPECT_EQ (binder.getBoundIndex (3), 8);
    EXPECT_EQ (binder.getSourceIndex (7), 3);
    EXPECT_EQ (binder.getSourceIndex (8), 3);
    EXPECT_EQ (binder.getNumIndexBindings(), 1);

    ParameterBinder shared;
    shared.bindIndex (1, 5);
    // Two sources may share a target. Both forward entries stay, but the reverse side holds one
    // source per target, so the later bind wins and 5 leads back to 2.
    shared.bindIndex (2, 5);
    EXPECT_EQ (shared.getBoundIndex (1), 5);
    EXPECT_EQ (shared.getBoundIndex (2), 5);
    EXPECT_EQ (shared.getSourceIndex (5), 2);
}

TEST (ParameterBinder, UnbindRemovesEachDirectionByItsOwnKey)
{
    ParameterBinder binder;
    binder.bindIndex (3, 7);
    // 9 was never a target, so only the forward entry for 3 goes; the reverse entry for 7 stays.
    binder.unbindIndex (3, 9);
    EXPECT_FALSE (binder.isIndexBound (3));
    EXPECT_TRUE (binder.isSourceIndexBound (7));
    binder.unbindIndex (42, 43); // absent keys are ignored
    EXPECT_EQ (binder.getNumIndexBindings(), 0);
}

TEST (ParameterBinder, FallbacksAndNegativeKeys)
{
    ParameterBinder binder;
    EXPECT_EQ (binder.getBoundIndex (-4, 0), 0);
    EXPECT_EQ (binder.getSourceIndex (-4, -1), -1);
    binder.bindIndex (-4, -9);
    EXPECT_EQ (binder.getBoundIndex (-4, 0), -9);
    EXPECT_EQ (binder.getSourceIndex (-9, 0), -4);
    // Has to run before the loop below, which binds 4 to 1004.
    EXPECT_EQ (binder.getBoundIndex (4, 11), 11);

    for (int i = 0; i < 100; ++i)
        binder.bindIndex (i, 1000 + i);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ (binder.getBoundIndex (i), 1000 + i);
        EXPECT_EQ (binder.getSourceIndex (1000 + i), i);
    }
    // The 100 bindings from the loop plus the one for -4.
    EXPECT_EQ (binder.getNumIndexBindings(), 101);
}

TEST (ParameterBinder, BindsNamesCaseSensitively)
{
    ParameterBinder binder;
    binder.bindName ("Gain", "Drive");
    EXPECT_TRUE (binder.isNameBound ("Gain"));
    EXPECT_FALSE (binder.isNameBound ("gain"));
    EXPECT_EQ (binder.getBoundName ("Gain"), String ("Drive"));
    EXPECT_EQ (binder.getSourceName ("Drive"), String ("Gain"));
    EXPECT_EQ (binder.getBoundName ("gain", "none"), String ("none"));
    EXPECT_EQ (binder.getSourceName ("drive", "none"), String ("none"));
    EXPECT_EQ (binder.getBoundName ("Gain", "none"), String ("Drive"));
    EXPECT_EQ (binder.getNumNameBindings(), 1);

    binder.bindName ("Gain", "Level");
    EXPECT_EQ (binder.getBoundName ("Gain"), String ("Level"));
    EXPECT_EQ (binder.getSourceName ("Drive"), String ("Gain"));
    EXPECT_TRUE (binder.isSourceNameBound ("Level"));

    // Names "Level", so the reverse entry "Drive" from the first bind survives.
    binder.unbindName ("Gain", "Level");
    EXPECT_FALSE (binder.isNameBound ("Gain"));
    EXPECT_FALSE (binder.isSourceNameBound ("Level"));
    EXPECT_TRUE (binder.isSourceNameBound ("Drive"));
    EXPECT_EQ (binder.getNumNameBindings(), 0);
}
