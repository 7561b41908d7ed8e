/*
 * Tests a nonlinear circuit that is solved iteratively, one input sample per call to
 * solveCircuitSample. After each call lastSample tells how the solution was found (iterations,
 * attempt, failure), and nodes, nodeOutputs and capacitorCurrents carry the state into the next
 * sample. The tests pin a reference waveform, the resting state, the two ways back to it
 * (non-finite input and the stuck-output watchdog), the voltages handed to the transistor models,
 * and the effect of changing pots or rate on the fly. The last one sweeps levels, frequencies and
 * rates and prints how much work the solver needed. Pots are set as conductances, so resistances
 * are inverted first.
 */
#include "dsp/pedals/lib/SwollenPickleCircuit.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
using namespace NorvexLib;
using Circuit = SwollenPickleCircuit;

constexpr double twoPi = 6.283185307179586;

// Sustain 0.5, Clip 0 and Crunch 0.5 as the knobs write them.
void setDefaultKnobs (Circuit& circuit)
{
    // The two sustain legs always add up to 101001 ohms and the two clip legs to 500002, here and
    // in knobSettings, so a knob moves resistance from one leg to the other. No resistance reaches
    // 0, where the conductance would be infinite.
    circuit.setPotConductance (Circuit::sustainUpperLeg, 1.0 / 54001.0);
    circuit.setPotConductance (Circuit::sustainLowerLeg, 1.0 / 47000.0);
    circuit.setPotConductance (Circuit::clipLegA, 1.0 / 500001.0);
    circuit.setPotConductance (Circuit::clipLegB, 1.0 / 1.0);
    circuit.setPotConductance (Circuit::crunchResistor, 1.0 / 47100.0);
}

// A 1 kHz sine of 0.5 V peak, 44.1 samples per cycle. The step is fixed at 1/44100 s and does not
// follow a change of circuitSampleRate.
double referenceSine (int n)
{
    return 0.5 * std::sin (twoPi * 1000.0 * n / 44100.0);
}

TEST (SwollenPickleCircuit, ReferenceSequenceAtDefaultKnobs)
{
    struct Expected
    {
        int n;
        double volts;
    };
    // Must stay in ascending n and within the loop's 0 to 40: the check waits for one entry at a
    // time, so an entry out of order would block those after it.
    const std::vector<Expected> expected { { 0, 0.0 },       { 1, -0.0165912 }, { 2, -0.127290 },
                                           { 3, -0.433893 }, { 4, -0.883029 },  { 10, -1.62170 },
                                           { 20, -1.64357 }, { 30, 0.0810206 }, { 40, 1.40932 } };
    Circuit circuit;
    setDefaultKnobs (circuit);
    size_t next = 0;
    for (int n = 0; n <= 40; ++n)
    {
        const double out = circuit.solveCircuitSample (referenceSine (n));
        // iterationCount is expected back at 0 after each sample; the number of iterations used is
        // read from lastSample instead.
        EXPECT_EQ (circuit.iterationCount, 0.0) << n;
        EXPECT_FALSE (circuit.lastSample.failed) << n;
        // Solved on the first attempt, without a retry.
        EXPECT_EQ (circuit.lastSample.attempt, 1) << n;
        EXPECT_GE (circuit.lastSample.iterations, 1) << n;
        EXPECT_LE (circuit.lastSample.iterations, 10) << n;
        if (next < expected.size() && expected[next].n == n)
        {
            EXPECT_NEAR (out, expected[next].volts, 1e-5) << n;
            ++next;
        }
    }
}

// Compares two stored values of each node with its DC value. A tolerance of 0 demands exact
// equality, which expectReset uses.
void expectAtOperatingPoint (const Circuit& circuit, double within)
{
    for (size_t n = 0; n < Circuit::nodeCount; ++n)
    {
        EXPECT_NEAR (circuit.nodes[n][1], circuit.initialState[n], within) << n;
        EXPECT_NEAR (circuit.nodes[n][2], circuit.initialState[n], within) << n;
    }
}

// What a reset has to leave behind: nodes exactly at the DC point, and no current, output or input
// history from earlier samples.
void expectReset (const Circuit& circuit)
{
    expectAtOperatingPoint (circuit, 0.0);
    for (const double i : circuit.capacitorCurrents)
        EXPECT_EQ (i, 0.0);
    for (const double v : circuit.nodeOutputs)
        EXPECT_EQ (v, 0.0);
    EXPECT_EQ (circuit.inputHistory[0], 0.0);
    EXPECT_EQ (circuit.inputHistory[1], 0.0);
}

struct KnobSetting
{
    const char* name;
    double sustainUpper, sustainLower, clipA, clipB, crunch; // ohms
};

// The Crunch value for a knob at 0.5 is far from the middle of its range: 47100 lies 47000 above
// the lowest value of 100, a tenth of the 470000 ohm span.
const std::array<KnobSetting, 3> knobSettings { {
    { "default", 54001.0, 47000.0, 500001.0, 1.0, 47100.0 },
    { "all low", 100001.0, 1000.0, 500001.0, 1.0, 100.0 },
    { "all high", 8001.0, 93000.0, 1.0, 500001.0, 470100.0 },
} };

// Sets all five pots, so nothing from an earlier setting remains.
void apply (Circuit& circuit, const KnobSetting& k)
{
    circuit.setPotConductance (Circuit::sustainUpperLeg, 1.0 / k.sustainUpper);
    circuit.setPotConductance (Circuit::sustainLowerLeg, 1.0 / k.sustainLower);
    circuit.setPotConductance (Circuit::clipLegA, 1.0 / k.clipA);
    circuit.setPotConductance (Circuit::clipLegB, 1.0 / k.clipB);
    circuit.setPotConductance (Circuit::crunchResistor, 1.0 / k.crunch);
}

// The pots sit only in capacitor-coupled branches, so the DC operating point holds at any setting.
TEST (SwollenPickleCircuit, SilenceKeepsTheDcOperatingPointAtAnyKnobSetting)
{
    for (const auto& knobs : knobSettings)
    {
        Circuit circuit;
        apply (circuit, knobs);
        for (int n = 0; n < 4410; ++n)
        {
            EXPECT_NEAR (circuit.solveCircuitSample (0.0), 0.0, 1e-9) << knobs.name << " " << n;
            // The solver starts at the solution, so a single iteration confirms it. More would
            // mean that the stored operating point does not satisfy the circuit at this knob
            // setting.
            EXPECT_EQ (circuit.lastSample.iterations, 1) << knobs.name << " " << n;
        }
        expectAtOperatingPoint (circuit, 1e-9);
    }
}

TEST (SwollenPickleCircuit, NonFiniteInputGivesZeroAndRestartsFromTheDcPoint)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        Circuit circuit;
        setDefaultKnobs (circuit);
        // Moves the circuit away from rest first; otherwise the reset would have nothing to undo.
        for (int n = 0; n < 100; ++n)
            circuit.solveCircuitSample (referenceSine (n));

        EXPECT_EQ (circuit.solveCircuitSample (bad), 0.0);
        EXPECT_TRUE (circuit.lastSample.failed);
        // No iterations: the sample is given up before the solver starts on it.
        EXPECT_EQ (circuit.lastSample.iterations, 0);
        expectReset (circuit);

        // The next sample is a fresh circuit's first one.
        Circuit fresh;
        setDefaultKnobs (fresh);
        // Exact equality, although the knobs are not set again on the reset circuit. It therefore
        // proves two things: no trace of the old signal remains, and the pot settings survive a
        // reset.
        EXPECT_EQ (circuit.solveCircuitSample (0.3), fresh.solveCircuitSample (0.3));
    }
}

TEST (SwollenPickleCircuit, StuckOutputWatchdogResetsTheCircuit)
{
    Circuit circuit;
    setDefaultKnobs (circuit);
    // Just above the silence threshold of 1e-9, so the input counts as a signal while the output
    // stays below 1e-6 and looks stuck.
    const double tiny = 2e-9;
    for (int n = 0; n < 2; ++n)
    {
        const double out = circuit.solveCircuitSample (tiny);
        EXPECT_LT (std::abs (out), 1e-6);
        // The first two answers are small but not zero. That makes the exact 0 of the third the
        // mark of a reset and not of a quiet circuit.
        EXPECT_NE (out, 0.0);
    }
    // The third quiet answer in a row to a non-silent input, found in one iteration.
    EXPECT_EQ (circuit.solveCircuitSample (tiny), 0.0);
    EXPECT_EQ (circuit.lastSample.iterations, 1);
    EXPECT_EQ (circuit.iterationCount, 0.0);
    expectReset (circuit);

    // Inputs at the silence threshold never fire it.
    Circuit quiet;
    setDefaultKnobs (quiet);
    for (int n = 0; n < 3; ++n)
        quiet.solveCircuitSample (1e-9);
    // A reset would have zeroed the capacitor currents, so a nonzero one after three samples shows
    // that the watchdog stayed quiet.
    EXPECT_NE (quiet.capacitorCurrents[12], 0.0);
}

// Delegates to the shared models and notes the voltages each transistor terminal was given.
struct VoltageRange
{
    // Starts inverted, so the first voltage noted sets both ends.
    double lowest = 1e300, highest = -1e300;
    void note (double v)
    {
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
};

// Stands in for a transistor's collector model without changing the result. Only evaluate takes
// notes; the single-value functions just pass the call on.
class RecordingCollectorModel final : public BJTCollectorCurrentModel
{
public:
    double current (double vb, double ve, double vc) const override { return shared().current (vb, ve, vc); }
    double derivativeCollector (double vb, double ve, double vc) const override
    {
        return shared().derivativeCollector (vb, ve, vc);
    }
    double derivativeBase (double vb, double ve, double vc) const override
    {
        return shared().derivativeBase (vb, ve, vc);
    }
    double derivativeEmitter (double vb, double ve, double vc) const override
    {
        return shared().derivativeEmitter (vb, ve, vc);
    }
    void evaluate (double& i, double& dIdvb, double& dIdve, double& dIdvc, double vb, double ve,
                   double vc) const override
    {
        collector.note (vc);
        emitter.note (ve);
        shared().evaluate (i, dIdvb, dIdve, dIdvc, vb, ve, vc);
    }

    // Mutable because evaluate is const in the interface but has to record.
    mutable VoltageRange collector, emitter;

private:
    static const BJTCollectorCurrentModel& shared() { return swollenPickleTransistorCollectorCurrent; }
};

TEST (SwollenPickleCircuit, DevicesNeverSeeLimitedNodesOutsideTheSupplyRange)
{
    // Declared before the circuit so that they outlive it: the circuit points to the records, and
    // the records point to the recorders.
    std::array<RecordingCollectorModel, 3> recorders;
    std::array<BJTModelRecord, 3> records {};
    Circuit circuit;
    for (size_t q = 0; q < 3; ++q)
    {
        // Each transistor gets its own copy of the shared record, so exchanging the model leaves
        // the shared one alone and the three recordings stay apart.
        records[q] = swollenPickleTransistor;
        records[q].collectorModel = &recorders[q];
        circuit.transistorModels[q] = &records[q];
    }
    // Ten cycles at 100 Hz and 5 V peak, ten times the level of the reference sine, to push the
    // nodes towards both limits.
    for (int n = 0; n < 4410; ++n)
        circuit.solveCircuitSample (5.0 * std::sin (twoPi * 100.0 * n / 44100.0));

    for (size_t q = 0; q < 3; ++q)
    {
        EXPECT_GE (recorders[q].collector.lowest, 0.0) << q;
        EXPECT_LE (recorders[q].collector.highest, 9.0) << q;
        // The collectors really swing: the range is reached, not avoided.
        EXPECT_GT (recorders[q].collector.highest - recorders[q].collector.lowest, 1.0) << q;
    }
    EXPECT_GE (recorders[2].emitter.lowest, 0.0);
    EXPECT_LE (recorders[2].emitter.highest, 9.0);
    // The solved node voltages may pass the 0 to 9 V range by 1.1 mV, whereas the values given to
    // the devices above must keep to it exactly.
    for (const int n : { 1, 11, 17, 18 })
    {
        EXPECT_GE (circuit.nodeOutputs[static_cast<size_t> (n)], -0.0011) << n;
        EXPECT_LE (circuit.nodeOutputs[static_cast<size_t> (n)], 9.0011) << n;
    }
}

TEST (SwollenPickleCircuit, RateChangeKeepsTheState)
{
    Circuit circuit;
    setDefaultKnobs (circuit);
    double last = 0.0;
    for (int n = 0; n < 200; ++n)
        last = circuit.solveCircuitSample (referenceSine (n));
    // Copies, not references, because the circuit's own arrays are compared with them after the
    // rate has changed.
    const auto capacitorCurrents = circuit.capacitorCurrents;

    const auto nodeOutputs = circuit.nodeOutputs;

    // A plain assignment. The new rate matters only when the next sample is solved, so the state
    // must be identical right after it.
    circuit.circuitSampleRate = 88200.0f;
    EXPECT_EQ (circuit.capacitorCurrents, capacitorCurrents);
    EXPECT_EQ (circuit.nodeOutputs, nodeOutputs);
    // The next sample, half a step later, continues the waveform instead of starting over from 0.
    const double next = circuit.solveCircuitSample (0.5 * std::sin (twoPi * 1000.0 * 199.5 / 44100.0));
    EXPECT_FALSE (circuit.lastSample.failed);
    EXPECT_NEAR (next, last, 0.2);
}

TEST (SwollenPickleCircuit, SolvingAllocatesNothing)
{
    Circuit circuit;
    setDefaultKnobs (circuit);
    // The circuit is built outside the counted function, so only solving is measured.
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int n = 0; n < 2000; ++n)
                circuit.solveCircuitSample (3.0 * referenceSine (n));
            // The non-finite input adds the failure and reset path to the count.
            circuit.solveCircuitSample (std::numeric_limits<double>::quiet_NaN());
        });
    EXPECT_EQ (allocations, 0);
}

TEST (SwollenPickleCircuit, KnobAndRateChangesTakeEffectAtTheNextSample)
{
    struct Change
    {
        const char* name;
        // A plain function pointer suffices, since the lambdas below capture nothing.
        void (*apply) (Circuit&);
    };
    const std::vector<Change> changes {
        { "crunch", [] (Circuit& c) { c.setPotConductance (Circuit::crunchResistor, 1.0 / 100.0); } },
        { "sustain", [] (Circuit& c) { c.setPotConductance (Circuit::sustainUpperLeg, 1.0 / 8001.0); } },
        { "rate", [] (Circuit& c) { c.circuitSampleRate = 48000.0f; } },
    };
    for (const auto& change : changes)
    {
        Circuit changed, unchanged;
        setDefaultKnobs (changed);
        setDefaultKnobs (unchanged);
        // Both circuits must agree bit for bit up to the change, so any later difference comes
        // from the change alone.
        for (int n = 0; n < 60; ++n)
            EXPECT_EQ (changed.solveCircuitSample (referenceSine (n)),
                       unchanged.solveCircuitSample (referenceSine (n)));
        change.apply (changed);
        double difference = 0.0;
        // Four samples are summed as absolute values, so differences of opposite sign cannot
        // cancel. The short window also demands that the change acts at once.
        for (int n = 60; n < 64; ++n)
            difference += std::abs (changed.solveCircuitSample (referenceSine (n))
                                    - unchanged.solveCircuitSample (referenceSine (n)));
        EXPECT_GT (difference, 1e-4) << change.name;
        EXPECT_FALSE (changed.lastSample.failed) << change.name;
    }
}

struct SweepCounts
{
    // laterAttempts counts samples that needed more than one attempt, not the attempts themselves.
    long samples = 0, iterations = 0, laterAttempts = 0, failed = 0;
    int mostIterations = 0;
};

// Runs a new circuit for each combination, so no state carries over between them. Apart from a
// finite output it asserts nothing and leaves the counts to the caller.
SweepCounts sweep (const KnobSetting& knobs, float rate, double peak, double frequency)
{
    Circuit circuit;
    circuit.circuitSampleRate = rate;
    apply (circuit, knobs);
    SweepCounts counts;
    // A fixed time, not a fixed number of samples: 2205 at 44100 Hz, 9600 at 192000 Hz. At 100 Hz
    // this covers five cycles.
    const int length = static_cast<int> (rate / 20.0f); // 50 ms
    for (int n = 0; n < length; ++n)
    {
        const double out = circuit.solveCircuitSample (peak * std::sin (twoPi * frequency * n / rate));
        EXPECT_TRUE (std::isfinite (out));
        ++counts.samples;
        counts.iterations += circuit.lastSample.iterations;
        counts.mostIterations = std::max (counts.mostIterations, circuit.lastSample.iterations);
        counts.laterAttempts += circuit.lastSample.attempt > 1 ? 1 : 0;
        counts.failed += circuit.lastSample.failed ? 1 : 0;
    }
    return counts;
}

TEST (SwollenPickleCircuit, ConvergenceAcrossLevelsFrequenciesAndRates)
{
    for (const auto& knobs : knobSettings)
        for (const float rate : { 44100.0f, 88200.0f, 176400.0f, 192000.0f })
        {
            // Sums 6 levels times 3 frequencies, 18 sweeps, for one printed line per knob setting
            // and rate.
            SweepCounts total;
            for (const double peak : { 0.01, 0.1, 0.5, 1.0, 2.0, 5.0 })
                for (const double frequency : { 100.0, 1000.0, 10000.0 })
                {
                    const auto c = sweep (knobs, rate, peak, frequency);
                    // Convergence on the first attempt is required only for the default knobs at
                    // 176400 and 192000 Hz with peaks up to 1 V; elsewhere the counts are just
                    // reported. The names are compared as pointers, which works because knobs
                    // refers to an element of knobSettings itself.
                    if (knobs.name == knobSettings[0].name && rate > 100000.0f && peak <= 1.0)
                    {
                        EXPECT_EQ (c.laterAttempts, 0) << rate << " Hz, " << peak << " V, " << frequency << " Hz";
                        EXPECT_EQ (c.failed, 0) << rate << " Hz, " << peak << " V, " << frequency << " Hz";
                    }
                    total.samples += c.samples;
                    total.iterations += c.iterations;
                    total.laterAttempts += c.laterAttempts;
                    total.failed += c.failed;
                    // The maximum over the sweeps, unlike the sums above, so the printed line
                    // shows the worst single sample beside the average.
                    total.mostIterations = std::max (total.mostIterations, c.mostIterations);
                }
            std::printf (
                "%-8s %6.0f Hz: %.2f iterations per sample, at most %d, %ld later attempts, %ld failed of %ld\n",
                knobs.name, static_cast<double> (rate), double (total.iterations) / double (total.samples),
                total.mostIterations, total.laterAttempts, total.failed, total.samples);
        }
}
} // namespace
