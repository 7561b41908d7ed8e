#pragma once

#include <cstdint>
#include <cstdlib>

namespace corvane::bench
{
// A smoke run (CORVANE_BENCH_SMOKE set in the environment, as the test suite runs every bench program)
// only shows that each benchmark still builds and runs: its windows and counts shrink to their least,
// and its figures mean nothing.
inline bool isSmokeRun() noexcept
{
    static const bool smoke = std::getenv ("CORVANE_BENCH_SMOKE") != nullptr;
    return smoke;
}

// A benchmark's own time window: `seconds`, or a moment in a smoke run.
inline double windowSeconds (double seconds) noexcept
{
    return isSmokeRun() ? 1e-6 : seconds;
}

// A benchmark's own count of iterations or rounds: `count`, or one in a smoke run.
inline std::int64_t runCount (std::int64_t count) noexcept
{
    return isSmokeRun() ? 1 : count;
}
} // namespace corvane::bench
