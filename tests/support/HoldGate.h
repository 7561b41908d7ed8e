#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane::test
{
// Holds another thread (a stand-in server's handler, a product callback) at a point until the test
// lets it go on: the thread waits at the gate while it is closed, the test opens and closes it. The
// gate opens when it goes, and a thread waits at most `patience`, so a test that returns early (a
// failed ASSERT) never leaves a thread waiting, nor whatever joins that thread (a server's shutdown,
// a destructor). A thread that may arrive after the gate has gone keeps a passage (by value)
// instead of a reference to the gate.
class HoldGate
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable released;
        bool closed = false;
    };

public:
    // Far longer than any test holds an answer back, even on a loaded machine.
    static constexpr std::chrono::seconds patience { 60 };

    // The waiting side of a gate, sharing its state; copies are cheap.
    class Passage
    {
    public:
        // Waits while the gate is closed, for at most `patience`; false when it stayed closed.
        bool pass() const
        {
            std::unique_lock<std::mutex> lock (state->mutex);
            return state->released.wait_for (lock, patience, [this] { return ! state->closed; });
        }

    private:
        friend class HoldGate;
        explicit Passage (std::shared_ptr<State> shared) : state (std::move (shared)) {}
        std::shared_ptr<State> state;
    };

    HoldGate() = default;
    ~HoldGate() { open(); }
    HoldGate (const HoldGate&) = delete;
    HoldGate& operator= (const HoldGate&) = delete;

    void close()
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->closed = true;
    }
    void open()
    {
        {
            const std::lock_guard<std::mutex> lock (state->mutex);
            state->closed = false;
        }
        state->released.notify_all();
    }
    bool pass() const { return passage().pass(); }
    Passage passage() const { return Passage (state); }

private:
    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace corvane::test
