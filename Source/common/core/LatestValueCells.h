#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// Hands values from any thread to one reading thread: a latest-value cell per index, each with a
// raised flag, and one flag for any cell. A writer stores the value, then raises the flags; the
// reader lowers a flag before it reads its value, so a racing write is either taken now or stays
// raised for the next drain, and the last value is never lost. Neither side allocates, locks or waits.
template <size_t numCells>
class LatestValueCells
{
public:
    // Any thread; an index outside the cells changes nothing.
    void post (size_t cell, float value = 0.0f) noexcept
    {
        if (cell >= numCells)
            return;
        values[cell].store (value, std::memory_order_relaxed);
        raised[cell].store (true, std::memory_order_release);
        anyRaised.store (true, std::memory_order_release);
    }

    bool hasPending() const noexcept { return anyRaised.load (std::memory_order_acquire); }

    // The reading thread: apply (cell, value) for every raised cell, in cell order.
    template <typename Apply>
    void drain (Apply&& apply)
    {
        if (! anyRaised.exchange (false, std::memory_order_acq_rel))
            return;
        for (size_t cell = 0; cell < numCells; ++cell)
            if (raised[cell].exchange (false, std::memory_order_acq_rel))
                apply (cell, values[cell].load (std::memory_order_relaxed));
    }

private:
    std::array<std::atomic<float>, numCells> values {};
    std::array<std::atomic<bool>, numCells> raised {};
    std::atomic<bool> anyRaised { false };
};
