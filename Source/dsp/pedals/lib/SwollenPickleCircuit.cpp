/*
 * Simulates a three-transistor circuit one sample at a time by driving the net current into each
 * solved node to zero with Newton steps. Nodes that join just one capacitor and one resistor are
 * computed from their neighbours, which keeps them out of the equation system. The tables below
 * describe the connections; the residual, the Jacobian and the compile-time elimination pattern
 * are all built from them. A sample is predicted from the last two, iterated until the step is
 * small, and then accepted: capacitor currents are updated first, and the voltage history shifts
 * after that.
 */
#include "dsp/pedals/lib/SwollenPickleCircuit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace NorvexLib
{
namespace
{
// Built in place at load and never destroyed, so that a circuit still running while the program
// exits never sees a model half torn down.
template <typename T>
class Permanent
{
public:
    template <typename... Args>
    explicit Permanent (Args&&... args)
    {
        new (storage) T (std::forward<Args> (args)...);
    }

    // The object was created by placement new in raw bytes, so std::launder is needed to reach it
    // through a pointer to the storage.
    const T& get() const { return *std::launder (reinterpret_cast<const T*> (storage)); }

private:
    // A plain byte array would be aligned for bytes alone; alignas makes the address valid for T.
    alignas (T) unsigned char storage[sizeof (T)];
};

// In this order: base model, collector model, transistor record, diode pairs 1 to 3.
const Permanent<EbersMollBJTBaseCurrentModel> baseCurrentModel (2.04e-15, 38.75968992248062, 400.0, 3.377);
const Permanent<EbersMollBJTCollectorCurrentModel> collectorCurrentModel (9.654012739584001e-6, 16.666666666666664,
                                                                          114.24, 217.8, 80.64);
// Holds pointers to the two models above, so those must live at least as long as the record;
// Permanent ensures this.
const Permanent<BJTModelRecord> transistorRecord (BJTModelRecord {
    &collectorCurrentModel.get(), &baseCurrentModel.get(), { 1.0, 1.0 }, { 4.667e-12, 2.992e-12 } });

constexpr double diodeSaturationCurrent = 2.2282239999999998e-8;
constexpr double diodeConductance = 1.92e-7;
constexpr double diodeExponentFactor = 17.691988579516337;

const Permanent<ShockleyAntiparallelDiodesCurrentModel>
    diodePair1 (makeAntiparallelDiodes (diodeSaturationCurrent, diodeExponentFactor, diodeConductance));
const Permanent<ShockleyAntiparallelDiodesCurrentModel>
    diodePair2 (makeAntiparallelDiodes (diodeSaturationCurrent, 11.794659053010891, diodeConductance));
const Permanent<ShockleyAntiparallelDiodesCurrentModel>
    diodePair3 (makeAntiparallelDiodes (diodeSaturationCurrent, diodeExponentFactor, diodeConductance));
} // namespace

// These references stand after the models because objects within one source file are initialised
// from top to bottom.
const EbersMollBJTBaseCurrentModel& swollenPickleTransistorBaseCurrent = baseCurrentModel.get();
const EbersMollBJTCollectorCurrentModel& swollenPickleTransistorCollectorCurrent = collectorCurrentModel.get();
const BJTModelRecord& swollenPickleTransistor = transistorRecord.get();
const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair1 = diodePair1.get();
const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair2 = diodePair2.get();
const ShockleyAntiparallelDiodesCurrentModel& swollenPickleDiodePair3 = diodePair3.get();

namespace
{
// Not an array index: a lookup by node number has to test for it first. Ground has a fixed voltage
// of 0 and no equation.
constexpr int ground = -1;

// Entries of componentValues (zero-based).
constexpr int supply1 = 0, supply2 = 1, supply3 = 2, inputConductance = 3;

// The position in this list is the row and column of the unknown, so unknown 3 is node 4. The
// order also sets the order of elimination and with it how many extra entries fill in.
constexpr std::array<int, SwollenPickleCircuit::solvedCount> solvedNodes {
    0, 1, 2, 4, 6, 9, 10, 11, 12, 14, 16, 17, 18
};

constexpr std::array<int, SwollenPickleCircuit::nodeCount> makeSolvedIndex()
{
    std::array<int, SwollenPickleCircuit::nodeCount> index {};
    for (auto& i : index)
        i = -1;
    // Inverts solvedNodes: index[4] becomes 3, while a derived node such as 3 keeps -1.
    for (int k = 0; k < SwollenPickleCircuit::solvedCount; ++k)
        index[static_cast<size_t> (solvedNodes[static_cast<size_t> (k)])] = k;
    return index;
}

constexpr auto solvedIndex = makeSolvedIndex();

// A capacitor's current flows from a to b: i = 2 C fs ((va - vb) - (va' - vb')) - i'.
struct Capacitor
{
    // `entry` indexes componentValues, which holds a capacitance here. `a` and `b` are circuit
    // nodes, and their order fixes the sign of the stored current.
    int entry, a, b;
};

// The position in this table is also the index into capacitorCurrents and the `capacitor` field of
// derivedNodes, so moving a row means updating derivedNodes too.
constexpr std::array<Capacitor, SwollenPickleCircuit::capacitorCount> capacitors { {
    { 6, 0, 1 },
    { 8, ground, 1 },
    { 9, 1, 3 },
    { 13, 4, 5 },
    { 19, 6, 11 },
    { 20, 7, 9 },
    { 21, 8, 10 },
    { 23, ground, 11 },
    { 24, 11, 13 },
    { 30, 14, 17 },
    { 31, 15, 16 },
    { 33, ground, 17 },
    { 34, 17, 19 },
} };

struct Resistor
{
    // The entry holds a conductance, the reciprocal of the resistance, so the branch current is a
    // product and not a division.
    int entry, a, b;
};

// Resistors between nodes or to ground; the supply and input resistors come separately.
constexpr std::array<Resistor, 17> resistors { {
    { 4, 0, 1 },
    { 5, 0, ground },
    { 10, 2, ground },
    { 11, 3, 4 },
    { 12, 4, ground },
    { 14, 5, 6 },
    { 15, 6, 8 },
    { 16, 6, 7 },
    { 17, 6, 11 },
    { 18, 6, ground },
    { 25, 12, ground },
    { 26, 13, 14 },
    { 27, 14, 15 },
    { 28, 14, 17 },
    { 29, 14, ground },
    { 35, 18, ground },
    { 36, 19, ground },
} };

struct SupplyResistor
{
    int supply, entry, node;
};

// A supply is a fixed voltage and not a node, so such a resistor contributes to one row only.
constexpr std::array<SupplyResistor, 3> supplyResistors { {
    { supply1, 7, 1 },
    { supply2, 22, 11 },
    { supply3, 32, 17 },
} };

// A node joining one capacitor (index into capacitors, to the solved node `across`) and one
// resistor (to the solved node `resistorTo`, or ground).
struct DerivedNode
{
    int node, capacitor, across, resistorEntry, resistorTo;
};

// Each row must agree with the two tables above. The first says that node 3 meets capacitor 2,
// whose other end is node 1, and the conductance of entry 11, whose other end is node 4. No
// derived node refers to another derived node, so they can be computed in one pass in any order.
constexpr std::array<DerivedNode, 7> derivedNodes { {
    { 3, 2, 1, 11, 4 },
    { 5, 3, 4, 14, 6 },
    { 7, 5, 9, 16, 6 },
    { 8, 6, 10, 15, 6 },
    { 13, 8, 11, 26, 14 },
    { 15, 10, 16, 27, 14 },
    { 19, 12, 17, 36, ground },
} };

struct Transistor
{
    int base, collector, emitter;
};

// The position selects the entry of transistorModels. All nine terminals are solved nodes, which
// lets the evaluation index rows without testing for -1.
constexpr std::array<Transistor, 3> transistors { { { 0, 1, 2 }, { 6, 11, 12 }, { 14, 17, 18 } } };

struct DiodePair
{
    int from, to;
};

// The position selects the entry of diodeModels.
constexpr std::array<DiodePair, 3> diodePairs { { { 9, 11 }, { 10, 11 }, { 16, 17 } } };

// The three collectors and the emitter of the third transistor; the other two emitters move
// freely.
constexpr std::array<int, 4> limitedNodes { 1, 11, 17, 18 };
// Equals the default of the first supply but is a constant of its own, so a changed
// componentValues[0] does not move it.
constexpr double nodeCeiling = 9.0;

using Vector = std::array<double, SwollenPickleCircuit::solvedCount>;
using Matrix = std::array<Vector, SwollenPickleCircuit::solvedCount>;

// Which entries of the Jacobian can be non-zero, and where elimination in the natural order of the
// solved nodes fills in: the same for every sample, so it is worked out once, at compile time.
struct EliminationPattern
{
    using Lists = std::array<std::array<int, SwollenPickleCircuit::solvedCount>, SwollenPickleCircuit::solvedCount>;
    Lists below {}; // per column k: the rows under the diagonal that hold an entry
    Lists right {}; // per row k: the columns right of the diagonal that hold an entry
    std::array<int, SwollenPickleCircuit::solvedCount> belowCount {}, rightCount {};
};

// Runs the elimination on true/false marks instead of numbers. The marks must cover each entry
// that buildLinearJacobian and evaluateEquations can write: an element added there but not here
// would leave entries that solveLinear passes over, and the steps would be wrong without any
// error.
constexpr EliminationPattern makeEliminationPattern()
{
    constexpr int n = SwollenPickleCircuit::solvedCount;
    std::array<std::array<bool, n>, n> entry {};

    // The solved nodes a node's voltage depends on: itself, or a derived node's two neighbours.
    auto dependsOn = [] (int node, int& first, int& second)
    {
        first = second = -1;
        if (node == ground)
            return;
        if (solvedIndex[static_cast<size_t> (node)] >= 0)
        {
            first = solvedIndex[static_cast<size_t> (node)];
            return;
        }
        for (const auto& d : derivedNodes)
            if (d.node == node)
            {
                // A derived voltage is a weighted sum of its two neighbours, so a dependence on it
                // becomes a dependence on both. The one tied to ground has a single neighbour.
                first = solvedIndex[static_cast<size_t> (d.across)];
                second = d.resistorTo == ground ? -1 : solvedIndex[static_cast<size_t> (d.resistorTo)];
            }
    };
    auto mark = [&] (int row, int node)
    {
        int first = -1, second = -1;
        dependsOn (node, first, second);
        for (const int column : { first, second })
            if (row >= 0 && column >= 0)
                entry[static_cast<size_t> (row)][static_cast<size_t> (column)] = true;
    };
    auto rowOfNode = [] (int node) { return node == ground ? -1 : solvedIndex[static_cast<size_t> (node)]; };
    // A branch current appears in the equations of both ends and depends on both voltages. A
    // grounded or derived end has row -1, and mark ignores it.
    auto markBranch = [&] (int a, int b)
    {
        for (const int row : { rowOfNode (a), rowOfNode (b) })
        {
            mark (row, a);
            mark (row, b);
        }
    };

    // The input and supply conductances touch the diagonal alone, so marking it in full covers
    // them without a loop of their own.
    for (int k = 0; k < n; ++k)
        entry[static_cast<size_t> (k)][static_cast<size_t> (k)] = true;
    for (const auto& r : resistors)
        markBranch (r.a, r.b);
    for (const auto& c : capacitors)
        markBranch (c.a, c.b);
    for (const auto& q : transistors)
        for (const int row : { q.base, q.collector, q.emitter })
            for (const int column : { q.base, q.collector, q.emitter })
                mark (rowOfNode (row), column);
    for (const auto& d : diodePairs)
        markBranch (d.from, d.to);

    EliminationPattern pattern;
    for (int k = 0; k < n; ++k)
    {
        const auto kk = static_cast<size_t> (k);
        for (int r = k + 1; r < n; ++r)
        {
            const auto rr = static_cast<size_t> (r);
            if (! entry[rr][kk])
                continue;
            // Fill-in: subtracting a multiple of row k from row r puts an entry wherever row k has
            // one. It must be marked before later columns are examined, because it can cause
            // further fill-in there.
            for (int c = k + 1; c < n; ++c)
                if (entry[kk][static_cast<size_t> (c)])
                    entry[rr][static_cast<size_t> (c)] = true;
            pattern.below[kk][static_cast<size_t> (pattern.belowCount[kk]++)] = r;
        }
        // Row k is final at this point, since the earlier pivots have already added their fill-in
        // to it.
        for (int c = k + 1; c < n; ++c)
            if (entry[kk][static_cast<size_t> (c)])
                pattern.right[kk][static_cast<size_t> (pattern.rightCount[kk]++)] = c;
    }
    return pattern;
}

constexpr auto eliminationPattern = makeEliminationPattern();

// Solves J d = F in place (F becomes d) by elimination without pivoting, visiting only the entries
// the circuit can fill. Each row's diagonal holds its node's own conductances and capacitances, so
// the pivots stay away from zero; a singular or non-finite system leaves NaN or infinity in the
// step, which never counts as converged.
void solveLinear (Matrix& j, Vector& f)
{
    constexpr size_t n = SwollenPickleCircuit::solvedCount;
    const auto& p = eliminationPattern;
    // Kept from the forward pass so that back substitution can multiply instead of dividing a
    // second time.
    std::array<double, n> inversePivots {};
    for (size_t k = 0; k < n; ++k)
    {
        const double inversePivot = 1.0 / j[k][k];
        inversePivots[k] = inversePivot;
        for (int b = 0; b < p.belowCount[k]; ++b)
        {
            const auto r = static_cast<size_t> (p.below[k][static_cast<size_t> (b)]);
            // The entry at j[r][k] is not set to zero afterwards, because nothing reads it again.
            const double factor = j[r][k] * inversePivot;
            for (int a = 0; a < p.rightCount[k]; ++a)
            {
                const auto c = static_cast<size_t> (p.right[k][static_cast<size_t> (a)]);
                j[r][c] -= factor * j[k][c];
            }
            f[r] -= factor * f[k];
        }
    }
    // Counts from n - 1 down to 0 without wrapping the unsigned index. When row k is reached, f[c]
    // already holds the solution for each column c to its right.
    for (size_t k = n; k-- > 0;)
    {
        double sum = f[k];
        for (int a = 0; a < p.rightCount[k]; ++a)
        {
            const auto c = static_cast<size_t> (p.right[k][static_cast<size_t> (a)]);
            sum -= j[k][c] * f[c];
        }
        f[k] = sum * inversePivots[k];
    }
}
} // namespace

// componentValues mixes units: entries 0 to 2 are volts, the entries named in the capacitor table
// are farads, and the remaining ones are conductances in siemens. A new resistance therefore has
// to be written as its reciprocal.
SwollenPickleCircuit::SwollenPickleCircuit()
    : componentValues { 9.0,
                        7.88,
                        7.86,
                        1.0 / 33000.0,
                        1.0 / 470000.0,
                        1.0 / 100000.0,
                        470e-12,
                        1.0 / 10000.0,
                        3.3e-9,
                        100e-9,
                        1.0 / 100.0,
                        1.0 / 90000.0,
                        1.0 / 11000.0,
                        1e-6,
                        1.0 / 10000.0,
                        1.0 / 250000.0,
                        1.0 / 250000.0,
                        1.0 / 470000.0,
                        1.0 / 100000.0,
                        470e-12,
                        100e-9,
                        47e-9,
                        1.0 / 10000.0,
                        3.3e-9,
                        1e-6,
                        1.0 / 100.0,
                        1.0 / 10000.0,
                        1.0 / 47000.0,
                        1.0 / 470000.0,
                        1.0 / 100000.0,
                        470e-12,
                        100e-9,
                        1.0 / 10000.0,
                        3.3e-9,
                        1e-6,
                        1.0 / 100.0,
                        1.0 / 33000.0 },
      initialState { 0.255763418656971, 5.100542611378563, 0.037963769804968, 7.396e-12,         4.282e-12,
                     0.308779208437337, 0.308779208436904, 0.308779208435937, 0.308779208436393, 1.76004152348601,
                     1.760041523485698, 1.760041523486162, 0.060890805556715, 0.308423648569948, 0.308423648570201,
                     0.308423648570658, 1.758014832004442, 1.758014832009604, 0.060711428031332, 0.0 }
{
    // The shared models by default; the owner may point the slots elsewhere.
    transistorModels = { &swollenPickleTransistor, &swollenPickleTransistor, &swollenPickleTransistor };
    // In the order of diodePairs, because slot p is evaluated for pair p.
    diodeModels = { &swollenPickleDiodePair1, &swollenPickleDiodePair2, &swollenPickleDiodePair3 };
    // The three values per node are the present iterate, the previous sample and the one before
    // that. The start is a bias point: node 1 at 5.10 V draws (9 - 5.10) / 10000 = 0.39 mA from
    // its supply, close to the 0.38 mA that node 2 passes to ground through 100 ohms.
    for (size_t n = 0; n < nodeCount; ++n)
        nodes[n] = { initialState[n], initialState[n], initialState[n] };
}

// Leaves nodes[n][0] alone: the next sample overwrites it by extrapolation for solved nodes and by
// computeDerivedNodes for the others. With both history values equal, that extrapolation starts
// exactly at the initial state. The cached Jacobian stays valid because it does not depend on the
// voltages.
void SwollenPickleCircuit::resetCircuitState()
{
    for (size_t n = 0; n < nodeCount; ++n)
    {
        nodes[n][1] = initialState[n];
        nodes[n][2] = initialState[n];
    }
    inputHistory = {};
    capacitorCurrents = {};
    nodeOutputs = {};
}

// Solves the current balance of each derived node directly: what arrives through the capacitor and
// the resistor adds up to zero. Reads the present voltages of the solved nodes, so it must run
// again after they change, and the previous capacitor currents, so it must run before those are
// updated.
void SwollenPickleCircuit::computeDerivedNodes()
{
    const double twoFs = 2.0 * static_cast<double> (circuitSampleRate);
    for (const auto& d : derivedNodes)
    {
        const auto& cap = capacitors[static_cast<size_t> (d.capacitor)];
        const double k = twoFs * componentValues[static_cast<size_t> (cap.entry)];
        const double g = componentValues[static_cast<size_t> (d.resistorEntry)];
        const auto& across = nodes[static_cast<size_t> (d.across)];
        const double previous = nodes[static_cast<size_t> (d.node)][1];
        const double history = capacitorCurrents[static_cast<size_t> (d.capacitor)];
        // The stored current counts from a to b. It enters the derived node when that node is b
        // and leaves it when the node is a, which flips the sign of the history term.
        const double towardsDerived = d.node == cap.b ? -history : history;
        const double resistorSide = d.resistorTo == ground ? 0.0 : g * nodes[static_cast<size_t> (d.resistorTo)][0];
        nodes[static_cast<size_t> (d.node)][0] =
            (k * (across[0] - across[1] + previous) + resistorSide + towardsDerived) / (g + k);
    }
}

void SwollenPickleCircuit::limitCollectorAndEmitterNodes()
{
    for (const int n : limitedNodes)
    {
        double& x = nodes[static_cast<size_t> (n)][0];
        // Written as a negated test so that NaN, which fails every comparison, is also replaced by
        // the ceiling.
        if (! (x <= nodeCeiling))
            x = nodeCeiling;
        else if (x < 0.0)
            x = 0.0;
    }
}

namespace
{
// Position of each derived node in derivedNodes, -1 for the others.
constexpr std::array<int, SwollenPickleCircuit::nodeCount> makeDerivedSlot()
{
    std::array<int, SwollenPickleCircuit::nodeCount> slot {};
    for (auto& i : slot)
        i = -1;
    for (size_t k = 0; k < derivedNodes.size(); ++k)
        slot[static_cast<size_t> (derivedNodes[k].node)] = static_cast<int> (k);
    return slot;
}

constexpr auto derivedSlot = makeDerivedSlot();

// Returns -1 for ground and for derived nodes; neither has an equation of its own.
int rowOf (int node)
{
    return node == ground ? -1 : solvedIndex[static_cast<size_t> (node)];
}
} // namespace

// Builds the part of the Jacobian that does not depend on voltages, so that an iteration has only
// transistors and diodes to add. A residual is the net current into a node, which makes a node's
// own conductance enter the diagonal with a minus sign.
void SwollenPickleCircuit::buildLinearJacobian()
{
    const double twoFs = 2.0 * static_cast<double> (circuitSampleRate);
    auto& j = linearJacobian;
    for (auto& row : j)
        row = {};

    // Derived nodes as linear functions of the solved ones: weights of `across` and of `resistorTo`.
    std::array<double, derivedNodes.size()> acrossWeight {}, resistorWeight {};
    for (size_t k = 0; k < derivedNodes.size(); ++k)
    {
        const auto& d = derivedNodes[k];
        const double c =
            twoFs * componentValues[static_cast<size_t> (capacitors[static_cast<size_t> (d.capacitor)].entry)];
        const double g = componentValues[static_cast<size_t> (d.resistorEntry)];
        // For node 5 at 48 kHz, c is 96000 * 1e-6 = 0.096 and g is 0.0001, so it follows node 4
        // with weight 0.999 and node 6 with 0.001. The history terms are constant within a sample
        // and have no derivative.
        acrossWeight[k] = c / (g + c);
        resistorWeight[k] = g / (g + c);
    }

    // Adds `value` to row's derivative by the voltage of `node`, through a derived node's weights.
    auto addDerivative = [&] (int row, int node, double value)
    {
        if (row < 0 || node == ground)
            return;
        auto& jr = j[static_cast<size_t> (row)];
        const int solved = solvedIndex[static_cast<size_t> (node)];
        if (solved >= 0)
        {
            jr[static_cast<size_t> (solved)] += value;
            return;
        }
        const auto k = static_cast<size_t> (derivedSlot[static_cast<size_t> (node)]);
        const auto& d = derivedNodes[k];
        // Chain rule: the derivative by a derived voltage is shared between the solved nodes that
        // determine it. Without this the Jacobian would not match the residual and convergence
        // would suffer.
        jr[static_cast<size_t> (solvedIndex[static_cast<size_t> (d.across)])] += value * acrossWeight[k];
        if (d.resistorTo != ground)
            jr[static_cast<size_t> (solvedIndex[static_cast<size_t> (d.resistorTo)])] += value * resistorWeight[k];
    };

    // A branch of conductance g from a to b: the current g (va - vb) leaves a and enters b.
    auto stampConductance = [&] (int a, int b, double g)
    {
        // Stamps both ends by both voltages. Calls whose row or node is ground, or whose row is a
        // derived node, drop out in addDerivative.
        addDerivative (rowOf (a), a, -g);
        addDerivative (rowOf (a), b, g);
        addDerivative (rowOf (b), a, g);
        addDerivative (rowOf (b), b, -g);
    };

    j[0][0] -= componentValues[inputConductance];
    for (const auto& s : supplyResistors)
    {
        const auto row = static_cast<size_t> (rowOf (s.node));
        j[row][row] -= componentValues[static_cast<size_t> (s.entry)];
    }
    for (const auto& r : resistors)
        stampConductance (r.a, r.b, componentValues[static_cast<size_t> (r.entry)]);
    // Within one sample a capacitor acts as a conductance of 2 C fs plus a constant current. 470
    // pF at 48 kHz gives 4.5e-5 siemens, about 22 kilohms.
    for (const auto& cap : capacitors)
        stampConductance (cap.a, cap.b, twoFs * componentValues[static_cast<size_t> (cap.entry)]);
}

// Fills f with the net current into each solved node and j with its derivatives at the present
// voltages. Derived nodes must be up to date and linearJacobian must be built for the present rate
// and components; solveCircuitSample arranges both.
void SwollenPickleCircuit::evaluateEquations (Vector& f, Matrix& j) const
{
    const double twoFs = 2.0 * static_cast<double> (circuitSampleRate);
    f = {};
    // A fresh copy per iteration, because solveLinear destroys the matrix it is given.
    j = linearJacobian;

    auto voltage = [this] (int node) { return node == ground ? 0.0 : nodes[static_cast<size_t> (node)][0]; };
    auto previousVoltage = [this] (int node) { return node == ground ? 0.0 : nodes[static_cast<size_t> (node)][1]; };

    // A current i leaving node a and entering node b.
    auto addBranchCurrent = [&] (int a, int b, double i)
    {
        // The share of a grounded or derived end is dropped: ground absorbs any current, and the
        // balance at a derived node already holds by construction.
        if (const int ra = rowOf (a); ra >= 0)
            f[static_cast<size_t> (ra)] -= i;
        if (const int rb = rowOf (b); rb >= 0)
            f[static_cast<size_t> (rb)] += i;
    };

    f[0] += componentValues[inputConductance] * (input - voltage (0));
    for (const auto& s : supplyResistors)
        f[static_cast<size_t> (rowOf (s.node))] +=
            componentValues[static_cast<size_t> (s.entry)]
            * (componentValues[static_cast<size_t> (s.supply)] - voltage (s.node));
    for (const auto& r : resistors)
        addBranchCurrent (r.a, r.b, componentValues[static_cast<size_t> (r.entry)] * (voltage (r.a) - voltage (r.b)));
    for (size_t c = 0; c < capacitorCount; ++c)
    {
        const auto& cap = capacitors[c];
        const double k = twoFs * componentValues[static_cast<size_t> (cap.entry)];
        addBranchCurrent (
            cap.a, cap.b,
            k * ((voltage (cap.a) - voltage (cap.b)) - (previousVoltage (cap.a) - previousVoltage (cap.b)))
                - capacitorCurrents[c]);
    }

    for (size_t t = 0; t < transistors.size(); ++t)
    {
        const auto& q = transistors[t];
        const double vb = voltage (q.base), ve = voltage (q.emitter), vc = voltage (q.collector);
        double ib, dIbdvb, dIbdve, dIbdvc, ic, dIcdvb, dIcdve, dIcdvc;
        transistorModels[t]->baseModel->evaluate (ib, dIbdvb, dIbdve, dIbdvc, vb, ve, vc);
        transistorModels[t]->collectorModel->evaluate (ic, dIcdvb, dIcdve, dIcdvc, vb, ve, vc);

        // The base current leaves the base, the collector current the collector; both enter the emitter.
        const auto rb = static_cast<size_t> (rowOf (q.base));
        const auto rc = static_cast<size_t> (rowOf (q.collector));
        const auto re = static_cast<size_t> (rowOf (q.emitter));
        f[rb] -= ib;
        f[rc] -= ic;
        // The emitter receives exactly what the other two terminals lose, so a transistor adds no
        // net current to the circuit. The Jacobian rows below keep the same balance.
        f[re] += ib + ic;
        // Base, emitter, collector: the order in which the models take voltages and return
        // derivatives. The transistor table lists the collector second, so the two orders must not
        // be mixed up.
        const std::array<size_t, 3> columns { rb, re, rc };
        const std::array<double, 3> dIb { dIbdvb, dIbdve, dIbdvc };
        const std::array<double, 3> dIc { dIcdvb, dIcdve, dIcdvc };
        for (size_t k = 0; k < 3; ++k)
        {
            j[rb][columns[k]] -= dIb[k];
            j[rc][columns[k]] -= dIc[k];
            j[re][columns[k]] += dIb[k] + dIc[k];
        }
    }

    // A pair's current flows from its from node into its to node; both nodes are solved.
    for (size_t p = 0; p < diodePairs.size(); ++p)
    {
        const auto& d = diodePairs[p];
        double i, dIdTo, dIdFrom;
        // Takes the `to` voltage before the `from` voltage and returns the derivatives in that
        // same order, the reverse of the field order in DiodePair.
        diodeModels[p]->evaluateSymmetric (&i, &dIdTo, &dIdFrom, voltage (d.to), voltage (d.from));
        const auto from = static_cast<size_t> (rowOf (d.from));
        const auto to = static_cast<size_t> (rowOf (d.to));
        f[from] -= i;
        f[to] += i;
        j[from][from] -= dIdFrom;
        j[from][to] -= dIdTo;
        j[to][from] += dIdFrom;
        j[to][to] += dIdTo;
    }
}

// True when the present and the last two inputs exceed 1e-9 in size, the matching three outputs
// stay below 1e-6, and this sample converged in a single pass. It must be called before the
// histories shift, while index 0 of inputHistory and index 1 of the output node still mean the
// previous sample.
bool SwollenPickleCircuit::stuck (double u) const
{
    constexpr double silentInput = 1e-9, silentOutput = 1e-6;
    const auto& output = nodes[static_cast<size_t> (outputNode)];
    return std::abs (u) > silentInput && iterationCount == 1.0 && std::abs (inputHistory[0]) > silentInput
           && std::abs (output[1]) < silentOutput && std::abs (output[0]) < silentOutput
           && std::abs (inputHistory[1]) > silentInput && std::abs (output[2]) < silentOutput;
}

void SwollenPickleCircuit::acceptSample()
{
    // The last Newton step moved the solved nodes after the derived ones were computed, so these
    // are brought into line before the capacitor currents are taken from them.
    computeDerivedNodes();
    const double twoFs = 2.0 * static_cast<double> (circuitSampleRate);
    for (size_t c = 0; c < capacitorCount; ++c)
    {
        const auto& cap = capacitors[c];
        const double k = twoFs * componentValues[static_cast<size_t> (cap.entry)];
        const double va = cap.a == ground ? 0.0 : nodes[static_cast<size_t> (cap.a)][0];
        const double vb = cap.b == ground ? 0.0 : nodes[static_cast<size_t> (cap.b)][0];
        const double pa = cap.a == ground ? 0.0 : nodes[static_cast<size_t> (cap.a)][1];
        const double pb = cap.b == ground ? 0.0 : nodes[static_cast<size_t> (cap.b)][1];
        // Trapezoidal rule: the new current is 2 C fs times the change in voltage, minus the old
        // current. It reads the previous voltages at index 1, so the history may not have shifted
        // yet.
        capacitorCurrents[c] = k * ((va - vb) - (pa - pb)) - capacitorCurrents[c];
    }
}

// Advances the circuit by one sample and returns the voltage of the output node. It returns 0 and
// resets the circuit when the input is not finite, when no attempt converges, or when the circuit
// is found stuck.
double SwollenPickleCircuit::solveCircuitSample (double u)
{
    input = u;
    lastSample = { 0, 1, false };
    // Every attempt would fail on a non-finite input; take the failure path at once.
    if (! std::isfinite (u))
    {
        lastSample.failed = true;
        resetCircuitState();
        return 0.0;
    }

    for (const int n : solvedNodes)
    {
        auto& x = nodes[static_cast<size_t> (n)];
        // Starts from the straight line through the last two samples: 5.08 followed by 5.10
        // predicts 5.12. Derived nodes need no prediction because the loop computes them from the
        // solved ones.
        x[0] = 2.0 * x[1] - x[2];
    }

    double scale = 1.0;
    int limit = iterationLimit;
    int attemptIterations = 0;
    const auto bound = static_cast<double> (tolerance);
    Vector f;
    Matrix j;
    // Conductances and the sample rate stay as they are for the whole sample.
    if (linearJacobianRate != circuitSampleRate || linearJacobianComponents != componentValues)
    {
        // Both keys are compared by value on each sample, so a change to a component or to the
        // rate takes effect at the next sample without a separate notification.
        buildLinearJacobian();
        linearJacobianRate = circuitSampleRate;
        linearJacobianComponents = componentValues;
    }

    for (;;)
    {
        // The count is tested before a pass and raised after it, so an attempt may run limit + 1
        // passes.
        if (attemptIterations > limit)
        {
            // The fourth attempt was the last.
            if (2 * limit > 199)
            {
                lastSample.failed = true;
                resetCircuitState();
                return 0.0;
            }
            // A later attempt multiplies its steps by stepDamping once more and gets twice the
            // passes.
            scale *= stepDamping;
            // Returns to the last accepted voltages and not to the prediction, which also discards
            // any NaN or infinity the failed attempt left behind.
            for (const int n : solvedNodes)
                nodes[static_cast<size_t> (n)][0] = nodes[static_cast<size_t> (n)][1];
            limit *= 2;
            attemptIterations = 0;
            ++lastSample.attempt;
        }

        // Counts the passes of all attempts for this sample, so stuck sees 1 only if the first
        // attempt succeeded at once.
        iterationCount += 1.0;
        ++lastSample.iterations;
        // The order matters: derived nodes depend on limited ones such as 1, 11 and 17, the
        // equations read both kinds, and solveLinear then turns the residual in f into the Newton
        // step.
        limitCollectorAndEmitterNodes();
        computeDerivedNodes();
        evaluateEquations (f, j);
        solveLinear (j, f);

        bool converged = true;
        for (size_t k = 0; k < solvedCount; ++k)
        {
            nodes[static_cast<size_t> (solvedNodes[k])][0] -= scale * f[k];
            // Tests the full step before scaling, so damping cannot make an unfinished solution
            // look converged. All thirteen unknowns have to pass, and NaN fails the comparison.
            converged = converged && std::abs (f[k]) <= bound;
        }
        ++attemptIterations;
        if (converged)
            break;
    }

    // Comes before the stuck test and the history shift, since both use the final voltages and
    // this call still needs the previous ones.
    acceptSample();
    if (stuck (u))
    {
        // The present input is not stored either. With the input history cleared, at least two
        // further samples must be accepted before the test can succeed again.
        resetCircuitState();
        iterationCount = 0.0;
        return 0.0;
    }

    inputHistory = { u, inputHistory[0] };
    for (size_t n = 0; n < nodeCount; ++n)
    {
        auto& x = nodes[n];
        // Oldest value first; the other way round the previous sample would be lost and the next
        // prediction would have no slope.
        x[2] = x[1];
        x[1] = x[0];
        nodeOutputs[n] = x[0];
    }
    iterationCount = 0.0;
    return nodeOutputs[static_cast<size_t> (outputNode)];
}
} // namespace NorvexLib
