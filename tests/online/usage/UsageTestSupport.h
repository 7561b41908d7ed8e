/*
 * Gives the usage tests control over time and storage: a clock set by hand and a store that counts
 * and can fail on demand. A test hands both to the handler and keeps its own hold on them, so it
 * can change the time or the failure flag while the handler runs. The values shared this way are
 * atomic, as worker threads may read them meanwhile.
 */
#pragma once

#include "online/session/DbStorage.h"
#include "online/usage/ExtendedReportHandler.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace corvane::test
{
// A steady clock that moves only when a test says so.
struct ManualClock
{
    using Clock = std::chrono::steady_clock;

    Clock::time_point start = Clock::now();
    // Shared with the functions already handed out, so they follow later changes.
    std::shared_ptr<std::atomic<long long>> offsetSeconds = std::make_shared<std::atomic<long long>> (0);

    // Counts from `start`, not from the last setting: 374 and then 375 moves the clock by one
    // second.
    void setSeconds (long long seconds) { *offsetSeconds = seconds; }
    std::function<Clock::time_point()> function() const
    {
        // Captures copies instead of `this`, so the function does not depend on this object's
        // lifetime.
        return [start = start, offset = offsetSeconds] { return start + std::chrono::seconds (offset->load()); };
    }
};

// Passes every operation to another store (when given), counting them; throws instead while
// `failing` is set.
class WatchedStore : public ExtendedReportStore
{
public:
    explicit WatchedStore (std::shared_ptr<ExtendedReportStore> innerToUse = {}) : inner (std::move (innerToUse)) {}

    void insertRow (ExtendedReport& row) override
    {
        // Counted before the check, so a write that throws is counted as an attempt.
        ++writes;
        check();
        if (inner)
            inner->insertRow (row);
    }
    void updateRow (const ExtendedReport& row) override
    {
        ++writes;
        check();
        if (inner)
            inner->updateRow (row);
    }
    void deleteRow (int64_t id) override
    {
        ++writes;
        check();
        if (inner)
            inner->deleteRow (id);
    }
    int64_t countClosed (const std::string& email) override
    {
        ++counts;
        check();
        return inner ? inner->countClosed (email) : 0;
    }
    std::vector<ExtendedReport> selectClosed (const std::string& email, int limit) override
    {
        check();
        return inner ? inner->selectClosed (email, limit) : std::vector<ExtendedReport> {};
    }
    std::unique_ptr<Transaction> beginExclusive() override
    {
        check();
        return inner->beginExclusive();
    }

    std::atomic<int> writes { 0 };
    std::atomic<int> counts { 0 };
    std::atomic<bool> failing { false };

private:
    void check()
    {
        // Thrown before the inner store is reached, which leaves its rows untouched.
        if (failing)
            throw std::runtime_error ("disk unavailable");
    }
    std::shared_ptr<ExtendedReportStore> inner;
};
} // namespace corvane::test
