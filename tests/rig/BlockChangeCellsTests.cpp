#include "rig/BlockChangeCells.h"

#include "dsp/effects/NoiseGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Norvex::BlockChangeCells;

// One writer floods a block's cells from its own thread while this thread applies them as the audio
// thread would: when the writer is done, one more application leaves every parameter on the last
// value written, and a value written once between two applications is applied once.
TEST (BlockChangeCells, TheLastValueOfEachParameterIsNeverLost)
{
    Norvex::NoiseGate gate (Norvex::String ("Noise Gate"));
    Norvex::NoiseGate other (Norvex::String ("Noise Gate"));
    BlockChangeCells cells ({ &other, &gate });
    const int slot = cells.slotOf (gate);
    ASSERT_EQ (slot, 1);
    const int count = gate.getNumParameters();
    ASSERT_GT (count, 2);

    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            for (int round = 1; round <= 20000; ++round)
                for (int p = 0; p < count; ++p)
                    cells.postParameter (slot, p, static_cast<float> ((round * 7 + p) % 1000) / 1000.0f);
            done = true;
        });
    while (! done)
        cells.applyPending();
    writer.join();
    cells.applyPending();
    EXPECT_FALSE (cells.hasPending());
    for (int p = 0; p < count; ++p)
        EXPECT_EQ (gate.getParameterValue (p), static_cast<float> ((20000 * 7 + p) % 1000) / 1000.0f) << p;
    // Parameters outside a block's list and blocks outside the cells change nothing.
    cells.postParameter (slot, count, 0.5f);
    cells.postParameter (7, 0, 0.5f);
    EXPECT_FALSE (cells.hasPending());
}

// Parameters and a reset asked for reach the block only when the cells are applied.
TEST (BlockChangeCells, ChangesWaitForTheNextApplication)
{
    Norvex::NoiseGate gate (Norvex::String ("Noise Gate"));
    BlockChangeCells cells ({ &gate });
    gate.setSampleRate (48000.0f);
    gate.setBlockSize (64);
    cells.postParameter (0, 1, 0.25f);
    cells.postReset (0);
    EXPECT_TRUE (cells.hasPending());
    EXPECT_NE (gate.getParameterValue (1), 0.25f);
    cells.applyPending();
    EXPECT_EQ (gate.getParameterValue (1), 0.25f);
    EXPECT_FALSE (cells.hasPending());
}
