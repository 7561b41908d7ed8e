// The fuzz's three-stage circuit solve at 176.4 kHz (the core runs its stomps at four times
// 44.1 kHz), one sample at a time; items are samples. Counters: Newton iterations per sample, the
// slowest single sample (timed in passes of their own) and the share of one core a channel takes at
// 192 kHz (48 kHz run four times over).
#include "dsp/pedals/lib/SwollenPickleCircuit.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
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

void solve (benchmark::State& state, const std::vector<double>& signal, const Knobs& knobs)
{
    Norvex::ScopedFlushDenormals flush;

    // The slowest sample and the iteration count, from passes of their own. Each sample's time is
    // the least of three passes, so that a pre-empted sample does not count as slow.
    double iterations = 0.0, failed = 0.0;
    std::vector<double> sampleNs (signal.size(), std::numeric_limits<double>::max());
    for (int pass = 0; pass < 3; ++pass)
    {
        SwollenPickleCircuit circuit;
        apply (circuit, knobs);
        for (size_t n = 0; n < signal.size(); ++n)
        {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (circuit.solveCircuitSample (signal[n]));
            const auto end = std::chrono::steady_clock::now();
            sampleNs[n] = std::min (sampleNs[n], std::chrono::duration<double, std::nano> (end - start).count());
            if (pass == 0)
            {
                iterations += circuit.lastSample.iterations;
                failed += circuit.lastSample.failed ? 1.0 : 0.0;
            }
        }
    }
    const double worstNs = *std::max_element (sampleNs.begin(), sampleNs.end());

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
