#include "BlockChangeCells.h"

namespace Norvex
{
BlockChangeCells::BlockChangeCells (const std::vector<Block*>& blocks)
    : slots (std::make_unique<Slot[]> (blocks.size())), numSlots (blocks.size())
{
    size_t total = 0;
    size_t index = 0;
    for (Block* block : blocks)
    {
        Slot& slot = slots[index++];
        slot.block = block;
        slot.firstCell = total;
        slot.numCells = block->getNumParameters();
        total += static_cast<size_t> (slot.numCells);
    }
    cells = std::make_unique<Cell[]> (total);
}

int BlockChangeCells::slotOf (const Block& block) const noexcept
{
    for (size_t i = 0; i < numSlots; ++i)
        if (slots[i].block == &block)
            return static_cast<int> (i);
    return -1;
}

void BlockChangeCells::postParameter (int slotIndex, int parameter, float value) noexcept
{
    if (slotIndex < 0 || static_cast<size_t> (slotIndex) >= numSlots)
        return;
    Slot& slot = slots[static_cast<size_t> (slotIndex)];
    if (parameter < 0 || parameter >= slot.numCells)
        return;
    Cell& cell = cells[slot.firstCell + static_cast<size_t> (parameter)];
    // The value before the flags: whoever sees a flag raised reads this value or a later one.
    cell.value.store (value, std::memory_order_relaxed);
    cell.raised.store (true, std::memory_order_release);
    slot.changed.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void BlockChangeCells::postReset (int slotIndex) noexcept
{
    if (slotIndex < 0 || static_cast<size_t> (slotIndex) >= numSlots)
        return;
    slots[static_cast<size_t> (slotIndex)].resetRequested.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void BlockChangeCells::applyPending() noexcept
{
    // Flags are lowered before their values are read, so a write racing with this one is either
    // applied now or stays raised for the next block: the last value is never lost.
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return;
    for (size_t i = 0; i < numSlots; ++i)
    {
        Slot& slot = slots[i];
        if (! slot.changed.exchange (false, std::memory_order_acq_rel))
            continue;
        for (int parameter = 0; parameter < slot.numCells; ++parameter)
        {
            Cell& cell = cells[slot.firstCell + static_cast<size_t> (parameter)];
            if (cell.raised.exchange (false, std::memory_order_acq_rel))
                slot.block->setParameter (parameter, cell.value.load (std::memory_order_relaxed));
        }
    }
    for (size_t i = 0; i < numSlots; ++i)
        if (slots[i].resetRequested.exchange (false, std::memory_order_acq_rel))
            slots[i].block->reset();
}
} // namespace Norvex
