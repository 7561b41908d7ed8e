#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <vector>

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

// The clock the paired timer reads (its tests give it one of their own).
struct ThreadCpuClock
{
    static double seconds() noexcept { return threadCpuSeconds(); }
};

// Times pieces of work against each other on the calling thread: `repetitions` rounds, each timing a
// number of calls of every piece in turn, keeping each piece's fastest round. Alternating the
// pieces within one run puts them all under the same conditions, and the minimum drops the rounds a
// busy machine disturbed.
//
// A round holds enough calls to fill `secondsPerRound` and to make the round's two clock reads less
// than 1 % of it (a thread CPU clock read is a system call on some machines, over a microsecond).
// The count is found without the first call and confirmed by a second batch of the same size, and
// only rounds that last that long count, so slow first calls (cold caches, first-touch page faults,
// lazy set-up) cannot leave rounds of one call that the clock reads then swamp.
template <typename Clock>
struct BasicPairedTiming
{
    double firstNs = std::numeric_limits<double>::max();
    double secondNs = std::numeric_limits<double>::max();

    // First's time over second's (below 1: first is faster).
    double ratio() const noexcept { return firstNs / secondNs; }

    // The clock reads of a round stay below this share of it.
    static constexpr double clockShare = 0.01;

    template <typename First, typename Second>
    static BasicPairedTiming measure (First&& first, Second&& second, double secondsPerRound = 2e-3,
                                      int repetitions = 15)
    {
        const auto fastest = fastestRounds (secondsPerRound, repetitions, first, second);
        BasicPairedTiming timing;
        timing.firstNs = fastest[0];
        timing.secondNs = fastest[1];
        return timing;
    }

    // The same for any number of pieces of work, taking turns in the order given: each one's fastest
    // round, in nanoseconds per call. A round shorter than the least length (the work got quicker
    // after its count was found: a run of slow first calls) is not counted, and that piece's count
    // grows for the next round.
    template <typename... Works>
    static std::array<double, sizeof...(Works)> fastestRounds (double secondsPerRound, int repetitions, Works&... works)
    {
        constexpr std::size_t count = sizeof...(Works);
        const double round = roundSeconds (secondsPerRound);
        std::array<std::int64_t, count> calls { callsFilling (works, round)... };
        std::array<double, count> fastest, fastestShort;
        fastest.fill (std::numeric_limits<double>::max());
        fastestShort.fill (std::numeric_limits<double>::max());
        std::array<int, count> counted {};
        const int wanted = std::max (repetitions, 1);
        // Each too-short round at least doubles a count, so the extra rounds are few; the bound
        // only keeps a clock that stands still from looping.
        for (int r = 0; r < 4 * wanted + 64 && *std::min_element (counted.begin(), counted.end()) < wanted; ++r)
        {
            std::size_t i = 0;
            ((timeRound (works, calls[i], round, fastest[i], fastestShort[i], counted[i]), ++i), ...);
        }
        for (std::size_t i = 0; i < count; ++i)
            if (counted[i] == 0)
                fastest[i] = fastestShort[i];
        return fastest;
    }

    // The same pieces taking turns, round by round: for each round in which every piece's batch lasted
    // the least length, each one's nanoseconds per call. A load that comes and goes falls on all the
    // pieces of a round alike, so a ratio taken within each round, and the median of those over the
    // rounds, follows the code rather than the machine (a fastest round of each side may come from
    // different moments of the run).
    template <typename... Works>
    static std::vector<std::array<double, sizeof...(Works)>> interleavedRounds (double secondsPerRound, int repetitions,
                                                                                Works&... works)
    {
        constexpr std::size_t count = sizeof...(Works);
        const double round = roundSeconds (secondsPerRound);
        std::array<std::int64_t, count> calls { callsFilling (works, round)... };
        std::vector<std::array<double, count>> rounds;
        const int wanted = std::max (repetitions, 1);
        for (int r = 0; r < 4 * wanted + 64 && int (rounds.size()) < wanted; ++r)
        {
            std::array<double, count> ns {};
            bool allLong = true;
            std::size_t i = 0;
            ((timeTurn (works, calls[i], round, ns[i], allLong), ++i), ...);
            if (allLong)
                rounds.push_back (ns);
        }
        return rounds;
    }

    // The least length of a round: the one asked for, or long enough for the clock reads to stay
    // below clockShare of it.
    static double roundSeconds (double secondsPerRound)
    {
        return std::max (secondsPerRound, 2.0 * clockReadSeconds() / clockShare);
    }

    // What one clock read costs: the fastest of a few batches of reads.
    static double clockReadSeconds()
    {
        constexpr int reads = 16;
        double fastest = std::numeric_limits<double>::max();
        for (int batch = 0; batch < 4; ++batch)
        {
            const double start = Clock::seconds();
            double last = start;
            for (int i = 1; i < reads; ++i)
                last = Clock::seconds();
            fastest = std::min (fastest, (last - start) / double (reads - 1));
        }
        return std::max (fastest, 0.0);
    }

    // Nanoseconds per call over `calls` calls of `work`.
    template <typename Work>
    static double nanosecondsPerCall (Work& work, std::int64_t calls)
    {
        return 1e9 * batchSeconds (work, calls) / double (calls);
    }

    // How many calls of `work` take at least `seconds`: a first call that is not counted, then
    // batches of growing size until two batches of one size in a row both take that long (one
    // slow call can stretch only one of them). The calls made to find out also warm the caches.
    template <typename Work>
    static std::int64_t callsFilling (Work& work, double seconds)
    {
        work();
        std::int64_t calls = 1;
        for (;;)
        {
            double took = batchSeconds (work, calls);
            if (took >= seconds)
            {
                took = batchSeconds (work, calls);
                if (took >= seconds)
                    return calls;
            }
            const std::int64_t next = grown (calls, took, seconds);
            if (next == calls)
                return calls;
            calls = next;
        }
    }

private:
    // One piece's turn in an interleaved round; a batch that came out short grows for the next round.
    template <typename Work>
    static void timeTurn (Work& work, std::int64_t& calls, double round, double& ns, bool& allLong)
    {
        const double took = batchSeconds (work, calls);
        ns = 1e9 * took / double (calls);
        if (took < round)
        {
            allLong = false;
            calls = std::max (grown (calls, took, round), 2 * calls);
        }
    }

    template <typename Work>
    static void timeRound (Work& work, std::int64_t& calls, double round, double& fastest, double& fastestShort,
                           int& counted)
    {
        const double took = batchSeconds (work, calls);
        const double ns = 1e9 * took / double (calls);
        if (took >= round)
        {
            fastest = std::min (fastest, ns);
            ++counted;
        }
        else
        {
            fastestShort = std::min (fastestShort, ns);
            calls = std::max (grown (calls, took, round), 2 * calls);
        }
    }

    template <typename Work>
    static double batchSeconds (Work& work, std::int64_t calls)
    {
        const double start = Clock::seconds();
        for (std::int64_t i = 0; i < calls; ++i)
            work();
        return Clock::seconds() - start;
    }

    // The next batch size: enough for `seconds` at the rate just seen with a little to spare, at
    // least one more call and at most a hundred times as many (a batch too quick to read says
    // little about the rate).
    static std::int64_t grown (std::int64_t calls, double took, double seconds)
    {
        constexpr std::int64_t most = std::int64_t (1) << 40;
        const double wanted = took > 0.0 ? std::ceil (1.1 * double (calls) * seconds / took) : double (100 * calls);
        const double bounded = std::clamp (wanted, double (calls + 1), double (100 * calls));
        return std::min (std::int64_t (bounded), most);
    }
};

using PairedCpuTiming = BasicPairedTiming<ThreadCpuClock>;

// The median of some figures (the mean of the middle two for an even count); 0 for none.
inline double medianOf (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t middle = values.size() / 2;
    std::nth_element (values.begin(), values.begin() + std::ptrdiff_t (middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    return 0.5 * (upper + *std::max_element (values.begin(), values.begin() + std::ptrdiff_t (middle)));
}
} // namespace corvane::bench
