/*
 * Checks that a later post to a cell replaces the earlier one, and that a drain hands over the
 * waiting values by cell number and leaves nothing pending.
 */
#include "common/core/LatestValueCells.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Drained = std::vector<std::pair<size_t, float>>;

template <size_t numCells>
Drained drainAll (LatestValueCells<numCells>& cells)
{
    Drained drained;
    cells.drain ([&drained] (size_t cell, float value) { drained.emplace_back (cell, value); });
    return drained;
}

TEST (LatestValueCells, ADrainHandsEachRaisedCellItsLastValueInCellOrderOnce)
{
    LatestValueCells<4> cells;
    EXPECT_FALSE (cells.hasPending());
    // Cell 3 is posted first and last, so neither posting order nor its old value 0.25 may show in
    // the drain.
    cells.post (3, 0.25f);
    cells.post (1, 0.5f);
    cells.post (3, 0.75f);
    EXPECT_TRUE (cells.hasPending());

    EXPECT_EQ (drainAll (cells), (Drained { { 1, 0.5f }, { 3, 0.75f } }));
    EXPECT_FALSE (cells.hasPending());
    EXPECT_TRUE (drainAll (cells).empty());
}

TEST (LatestValueCells, AnIndexOutsideTheCellsChangesNothing)
{
    LatestValueCells<2> cells;
    // With two cells the valid indexes are 0 and 1.
    cells.post (2, 1.0f);
    EXPECT_FALSE (cells.hasPending());
    EXPECT_TRUE (drainAll (cells).empty());
}
} // namespace
