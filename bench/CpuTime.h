#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <limits>

namespace corvane::bench
{
// CPU time, not wall-clock time: a figure taken while other programs share the core counts only the
// time this thread (or this process) actually ran, so a pre-empted run does not read as slow.
inline double cpuSeconds (clockid_t clock) noexcept
{
    timespec now {};
    clock_gettime (clock, &now);
    return double (now.tv_sec) + 1e-9 * double (now.tv_nsec);
}

// The calling thread's CPU time, for work done on this thread alone.
inline double threadCpuSeconds() noexcept
{
    return cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
}

// The whole process's CPU time, for work spread over worker threads.
inline double processCpuSeconds() noexcept
{
    return cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
}

// Times two pieces of work against each other on the calling thread: `repetitions` rounds, each
// timing `calls` calls of the first and then of the second in thread CPU time, and keeps each side's
// fastest round. Alternating the two sides within one run puts both under the same conditions, and
// the minimum drops the rounds a busy machine disturbed.
struct PairedCpuTiming
{
    double firstNs = std::numeric_limits<double>::max();
    double secondNs = std::numeric_limits<double>::max();

    // First's time over second's (below 1: first is faster).
    double ratio() const noexcept { return firstNs / secondNs; }

    template <typename First, typename Second>
    static PairedCpuTiming measure (First&& first, Second&& second, double secondsPerRound = 2e-3, int repetitions = 15)
    {
        const auto fastest = fastestRounds (secondsPerRound, repetitions, first, second);
        PairedCpuTiming timing;
        timing.firstNs = fastest[0];
        timing.secondNs = fastest[1];
        return timing;
    }

    // The same for any number of pieces of work, taking turns in the order given: each one's fastest
    // round, in thread CPU nanoseconds per call.
    template <typename... Works>
    static std::array<double, sizeof...(Works)> fastestRounds (double secondsPerRound, int repetitions, Works&... works)
    {
        const std::array<std::int64_t, sizeof...(Works)> calls { callsFilling (works, secondsPerRound)... };
        std::array<double, sizeof...(Works)> fastest;
        fastest.fill (std::numeric_limits<double>::max());
        for (int round = 0; round < repetitions; ++round)
        {
            std::size_t i = 0;
            ((fastest[i] = std::min (fastest[i], nanosecondsPerCall (works, calls[i])), ++i), ...);
        }
        return fastest;
    }

    // Thread CPU nanoseconds per call over `calls` calls of `work`.
    template <typename Work>
    static double nanosecondsPerCall (Work& work, std::int64_t calls)
    {
        const double start = threadCpuSeconds();
        for (std::int64_t i = 0; i < calls; ++i)
            work();
        return 1e9 * (threadCpuSeconds() - start) / double (calls);
    }

    // How many calls of `work` take about `seconds` of thread CPU time (at least one); the calls made
    // to find out also warm the caches.
    template <typename Work>
    static std::int64_t callsFilling (Work& work, double seconds)
    {
        std::int64_t calls = 0;
        const double start = threadCpuSeconds();
        double elapsed = 0.0;
        do
        {
            work();
            ++calls;
            elapsed = threadCpuSeconds() - start;
        } while (elapsed < seconds);
        return calls;
    }
};
} // namespace corvane::bench
