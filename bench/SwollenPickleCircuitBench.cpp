// The fuzz's three-stage circuit solve at 176.4 kHz (the core runs its stomps at four times
// 44.1 kHz), one sample at a time; items are samples. Counters: Newton iterations per sample, the
// slowest single sample in thread CPU time (worstNs, found apart from the timed loop) and the share
// of one core a channel takes at 192 kHz (48 kHz run four times over).
#include "dsp/pedals/lib/SwollenPickleCircuit.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include "CpuTime.h"
#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using corvane::bench::PairedCpuTiming;
using NorvexLib::SwollenPickleCircuit;

constexpr double rate = 176400.0;
constexpr double twoPi = 6.283185307179586;

struct Knobs
{
    double sustainUpper, sustainLower, clipA, clipB, crunch; // ohms
};

constexpr Knobs defaultKnobs { 54001.0, 47000.0, 500001.0, 1.0, 47100.0 };
constexpr Knobs lowKnobs { 100001.0, 1000.0, 500001.0, 1.0, 100.0 };
constexpr Knobs highKnobs { 8001.0, 93000.0, 1.0, 500001.0, 470100.0 };

void apply (SwollenPickleCircuit& circuit, const Knobs& k)
{
    circuit.circuitSampleRate = static_cast<float> (rate);
    circuit.setPotConductance (SwollenPickleCircuit::sustainUpperLeg, 1.0 / k.sustainUpper);
    circuit.setPotConductance (SwollenPickleCircuit::sustainLowerLeg, 1.0 / k.sustainLower);
    circuit.setPotConductance (SwollenPickleCircuit::clipLegA, 1.0 / k.clipA);
    circuit.setPotConductance (SwollenPickleCircuit::clipLegB, 1.0 / k.clipB);
    circuit.setPotConductance (SwollenPickleCircuit::crunchResistor, 1.0 / k.crunch);
}

// One second of 0.5 V at 1 kHz.
std::vector<double> referenceSine()
{
    std::vector<double> s (static_cast<size_t> (rate));
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = 0.5 * std::sin (twoPi * 1000.0 * static_cast<double> (n) / rate);
    return s;
}

// Three plucked notes of half a second each, 0.5 V at the attack, with two harmonics.
std::vector<double> pluckedPhrase()
{
    std::vector<double> s (static_cast<size_t> (1.5 * rate));
    const double notes[3] { 110.0, 146.83, 196.0 };
    const auto noteLength = s.size() / 3;
    for (size_t n = 0; n < s.size(); ++n)
    {
        const double hz = notes[n / noteLength];
        const double t = static_cast<double> (n % noteLength) / rate;
        s[n] = 0.5 * std::exp (-4.0 * t)
               * (std::sin (twoPi * hz * t) + 0.5 * std::sin (twoPi * 2.0 * hz * t)
                  + 0.25 * std::sin (twoPi * 3.0 * hz * t))
               / 1.75;
    }
    return s;
}

// The slowest single sample in thread CPU time. A sample takes less than a read of the thread's CPU
// clock costs on some machines, so samples are not timed one by one in CPU time: a pass timed by the
// cheap monotonic clock only picks the candidates (a pre-empted sample is a wasted candidate, never a
// figure), then each candidate is solved over and over from the state before it, in CPU time with
// enough calls per round for the clock reads not to count, less the time of restoring that state.
double slowestSampleCpuNs (const std::vector<double>& signal, const Knobs& knobs)
{
    constexpr size_t candidates = 24;
    std::vector<std::pair<double, size_t>> wallNs;
    wallNs.reserve (signal.size());
    {
        SwollenPickleCircuit circuit;
        apply (circuit, knobs);
        for (size_t n = 0; n < signal.size(); ++n)
        {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (circuit.solveCircuitSample (signal[n]));
            const auto end = std::chrono::steady_clock::now();
            wallNs.emplace_back (std::chrono::duration<double, std::nano> (end - start).count(), n);
        }
    }
    const size_t kept = std::min (candidates, wallNs.size());
    std::partial_sort (wallNs.begin(), wallNs.begin() + long (kept), wallNs.end(), std::greater<>());
    std::vector<size_t> picked;
    for (size_t i = 0; i < kept; ++i)
        picked.push_back (wallNs[i].second);
    std::sort (picked.begin(), picked.end());

    // The state before each candidate, from a second pass.
    std::vector<SwollenPickleCircuit> before;
    {
        SwollenPickleCircuit circuit;
        apply (circuit, knobs);
        size_t next = 0;
        for (size_t n = 0; n < signal.size() && next < picked.size(); ++n)
        {
            if (n == picked[next])
            {
                before.push_back (circuit);
                ++next;
            }
            benchmark::DoNotOptimize (circuit.solveCircuitSample (signal[n]));
        }
    }

    double worst = 0.0;
    const double roundSeconds = corvane::bench::windowSeconds (2e-4);
    const int rounds = int (corvane::bench::runCount (5));
    for (size_t i = 0; i < before.size(); ++i)
    {
        SwollenPickleCircuit trial = before[i];
        const double x = signal[picked[i]];
        auto restoreAndSolve = [&]
        {
            trial = before[i];
            benchmark::DoNotOptimize (trial.solveCircuitSample (x));
        };
        auto restore = [&]
        {
            trial = before[i];
            benchmark::DoNotOptimize (trial);
        };
        const auto fastest = PairedCpuTiming::fastestRounds (roundSeconds, rounds, restoreAndSolve, restore);
        worst = std::max (worst, fastest[0] - fastest[1]);
    }
    return worst;
}

void solve (benchmark::State& state, const std::vector<double>& signal, const Knobs& knobs)
{
    Norvex::ScopedFlushDenormals flush;

    double iterations = 0.0, failed = 0.0;
    {
        SwollenPickleCircuit circuit;
        apply (circuit, knobs);
        for (size_t n = 0; n < signal.size(); ++n)
        {
            benchmark::DoNotOptimize (circuit.solveCircuitSample (signal[n]));
            iterations += circuit.lastSample.iterations;
            failed += circuit.lastSample.failed ? 1.0 : 0.0;
        }
    }
    const double worstNs = slowestSampleCpuNs (signal, knobs);

    SwollenPickleCircuit circuit;
    apply (circuit, knobs);
    constexpr size_t block = 4096;
    size_t offset = 0;
    for (auto _ : state)
    {
        for (size_t n = 0; n < block; ++n)
            benchmark::DoNotOptimize (circuit.solveCircuitSample (signal[(offset + n) % signal.size()]));
        offset = (offset + block) % signal.size();
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (block));

    const double count = static_cast<double> (signal.size());
    state.counters["iterationsPerSample"] = iterations / count;
    state.counters["failedSamples"] = failed;
    state.counters["worstNs"] = worstNs;
    // Seconds per sample times 192000 samples per second: the time divided by samples / 192000.
    state.counters["coreShareAt192k"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * static_cast<double> (block) / 192000.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SwollenPickleSineDefault (benchmark::State& state)
{
    solve (state, referenceSine(), defaultKnobs);
}
void BM_SwollenPickleSineLow (benchmark::State& state)
{
    solve (state, referenceSine(), lowKnobs);
}
void BM_SwollenPickleSineHigh (benchmark::State& state)
{
    solve (state, referenceSine(), highKnobs);
}
void BM_SwollenPicklePluckDefault (benchmark::State& state)
{
    solve (state, pluckedPhrase(), defaultKnobs);
}
void BM_SwollenPicklePluckLow (benchmark::State& state)
{
    solve (state, pluckedPhrase(), lowKnobs);
}
void BM_SwollenPicklePluckHigh (benchmark::State& state)
{
    solve (state, pluckedPhrase(), highKnobs);
}

BENCHMARK (BM_SwollenPickleSineDefault);
BENCHMARK (BM_SwollenPickleSineLow);
BENCHMARK (BM_SwollenPickleSineHigh);
BENCHMARK (BM_SwollenPicklePluckDefault);
BENCHMARK (BM_SwollenPicklePluckLow);
BENCHMARK (BM_SwollenPicklePluckHigh);

// A sample that never converges: all four attempts, 304 iterations, then the reset.
void BM_SwollenPickleFailingSample (benchmark::State& state)
{
    Norvex::ScopedFlushDenormals flush;
    SwollenPickleCircuit circuit;
    apply (circuit, defaultKnobs);
    circuit.tolerance = -1.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize (circuit.solveCircuitSample (0.1));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_SwollenPickleFailingSample);
} // namespace
