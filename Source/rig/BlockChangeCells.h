#pragma once

#include "framework/processor/ProgrammableProcessor.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace Norvex
{
// Carries changes of the rig's blocks from any thread to the audio thread: a latest-value cell for
// every parameter of every block, and a reset flag per block. A writer stores the value and raises
// the cell's flag; the audio thread, at the start of a block, applies every raised cell in block
// and parameter order, then the resets asked for. A cell holds the last value written, so however
// often a parameter changes between two blocks the block ends on its last value; neither side
// allocates, locks or waits.
class BlockChangeCells
{
public:
    using Block = ProgrammableSpecializedAudioProcessor<double>;

    // Message thread, before any audio: a slot per block, in the order given, with a cell for each
    // parameter the block has.
    explicit BlockChangeCells (const std::vector<Block*>& blocks);

    // The slot of a block given at construction, or -1.
    int slotOf (const Block& block) const noexcept;
    // The block of a slot given by slotOf.
    Block& blockAt (int slot) const noexcept { return *slots[static_cast<size_t> (slot)].block; }

    // Any thread. A parameter outside the block's list changes nothing, as a block's own setter.
    void postParameter (int slot, int parameter, float value) noexcept;
    void postReset (int slot) noexcept;

    bool hasPending() const noexcept { return anyPending.load (std::memory_order_acquire); }

    // The thread that runs the blocks: every pending parameter, then every pending reset.
    void applyPending() noexcept;

private:
    struct Cell
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> raised { false };
    };

    struct Slot
    {
        Block* block = nullptr;
        size_t firstCell = 0;
        int numCells = 0;
        std::atomic<bool> changed { false };
        std::atomic<bool> resetRequested { false };
    };

    std::unique_ptr<Slot[]> slots;
    size_t numSlots = 0;
    std::unique_ptr<Cell[]> cells;
    std::atomic<bool> anyPending { false };
};
} // namespace Norvex
